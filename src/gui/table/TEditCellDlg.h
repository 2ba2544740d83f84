#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace tessel {

class CellGridView;
class Prompter;
class Workbook;

/**
 * The table editor of one project window: the workbook of the shown template or table and the
 * grid over it, which the project window places in its table area (the editor itself is never
 * shown). The project window tells it what is shown (node and kind) and the two template
 * switches; the editor enforces who may type and owns the grid's commands.
 */
class TEditCellDlg : public QObject
{
    Q_OBJECT
public:
    static constexpr int TemplateNode = 1;
    static constexpr int TableNode = 2;

    TEditCellDlg(Prompter &prompter, QWidget *gridParent, QObject *parent = nullptr);
    ~TEditCellDlg() override;

    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook; }

    // The node shown in the grid and its kind (template or table); empty id when none.
    void setNode(const QString &nodeId, int nodeType);
    QString nodeId() const { return m_nodeId; }
    int nodeType() const { return m_nodeType; }
    // The project window's template-edit toggle ("模板编辑") and template-editing mode.
    void setTemplateToggle(bool on) { m_templateToggle = on; }
    void setTemplateMode(bool on);
    bool templateMode() const { return m_templateMode; }
    // True when the user may type into the shown node.
    bool mayUserEdit() const;

    // "加载工程信息" of the editor's command set: shown only for a template in template-editing
    // mode.
    QAction *autoLoadAction() const { return m_autoLoad; }
    // The editor's command list (hotkey.xml set "EdtCell").
    const QList<QAction *> &commands() const { return m_commands; }

private:
    void refuseTemplateEdit();

    Prompter &m_prompter;
    Workbook *m_workbook = nullptr;
    CellGridView *m_grid = nullptr;
    QString m_nodeId;
    int m_nodeType = 0;
    bool m_templateToggle = false;
    bool m_templateMode = false;
    QAction *m_autoLoad = nullptr;
    QList<QAction *> m_commands;
};

} // namespace tessel
