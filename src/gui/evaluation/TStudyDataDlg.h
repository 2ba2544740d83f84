#pragma once

#include "core/evaluation/StandardSetLines.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/TBaseDlg.h"
#include "gui/table/TEditCellDlg.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace tessel {

class Prompter;
class TSysSettingConfig;

/**
 * "学习数据设置": the standard set of the node shown in a table editor, one grid line per row.
 * A tool window that stays on top and is not modal; it follows the editor it is attached to and
 * reloads whenever that editor shows another node (and shows nothing without one). Every command
 * is a StandardSetLines operation, so each change is stored at once; 确定 and 关闭 only hide the
 * window. Positions come from the editor's current sheet and selection. 生成学习数据 and 表格评定
 * are requests to the owner (the generation run lives elsewhere). The main window keeps one
 * instance for the whole run of the program.
 */
class TStudyDataDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TStudyDataDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent = nullptr);

    // Opening from the main window: the rate fields go back to 100/100/0 (no line changes), the
    // pictures and lines are loaded for the editor's node, and the window shows.
    void showFor(TEditCellDlg *editor);
    // Follows this editor's shown node (null: none); loads at once.
    void setEditor(TEditCellDlg *editor);
    TEditCellDlg *editor() const { return m_editor; }
    QString nodeId() const { return m_lines ? m_lines->nodeId() : QString(); }
    // The lines shown; null without a template or table.
    const StandardSetLines *lines() const { return m_lines.get(); }
    QTableWidget *grid() const { return m_grid; }
    QSpinBox *rateField(StandardSetLines::Column column) const;
    QCheckBox *gbBox() const { return m_gb; }
    QCheckBox *qbBox() const { return m_qb; }
    QMenu *gridMenu() const { return m_menu; }
    // The question of 增加行列号 (tests answer it; nothing when cancelled).
    void setIntegerAsker(std::function<std::optional<QString>(const QString &label)> asker)
    {
        m_askInteger = std::move(asker);
    }

    void reload();
    void append();
    void removeSelected();
    void groupPosition();
    void cellSetting();
    void verdictPosition();
    void importData();
    void exportData();
    void copySelected();
    void selectAll();
    void gbToQb();
    void setSupervision();
    void shiftColumns();

signals:
    // "生成学习数据" (mode generate) and "表格评定" (evaluate only) on the shown table.
    void generateRequested();
    void evaluateRequested();

private:
    QAbstractButton *addButton(const QString &name, const QString &caption, void (TStudyDataDlg::*slot)());
    QAction *addMenuAction(const QString &name, const QString &caption, void (TStudyDataDlg::*slot)());
    void fillGrid();
    void fillLine(int line);
    void focusLine(int line);
    QList<int> selectedLines() const;
    void loadPictures();
    void onItemChanged(QTableWidgetItem *item);
    void onRateChanged(StandardSetLines::Column column, int value);
    void onStandardClicked(bool gb);

    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ProgressWindow m_progress;
    std::unique_ptr<StandardSetLines> m_lines;
    QPointer<TEditCellDlg> m_editor;
    QMetaObject::Connection m_shownConnection;
    QMetaObject::Connection m_destroyedConnection;
    QTableWidget *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QSpinBox *m_gbRate = nullptr;
    QSpinBox *m_qbRate = nullptr;
    QSpinBox *m_errRate = nullptr;
    QCheckBox *m_gb = nullptr;
    QCheckBox *m_qb = nullptr;
    QLabel *m_gbPicture = nullptr;
    QLabel *m_qbPicture = nullptr;
    bool m_filling = false;
    std::function<std::optional<QString>(const QString &)> m_askInteger;
};

} // namespace tessel
