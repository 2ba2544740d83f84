#pragma once

#include "gui/shell/TBaseDlg.h"

#include <QPointer>
#include <QString>

class QPushButton;
class QTableWidget;

namespace tessel {

class Prompter;
class TEditCellDlg;

/**
 * "表格编号设置": the numbering runs of the node shown in a table editor, one row each (sheet, row,
 * first column, cells, width). A tool window that stays on top and is not modal; it follows the
 * editor it is attached to and reloads whenever that editor shows another node (unsaved rows are
 * dropped then, as the dialog only ever edits the shown node). "保存" replaces the node's runs and
 * closes; the numbers appear the next time the table is shown. The main window keeps one instance.
 */
class TCellBhSetDlg : public TBaseDlg
{
    Q_OBJECT
public:
    enum Column { SheetColumn, RowColumn, StartColumn, CellsColumn, WidthColumn };

    explicit TCellBhSetDlg(Prompter &prompter, QWidget *parent = nullptr);

    // Follows this editor's shown node (null: none); loads at once.
    void setEditor(TEditCellDlg *editor);
    TEditCellDlg *editor() const { return m_editor; }
    // The node whose runs are listed; empty when the editor shows no template or table.
    QString nodeId() const { return m_nodeId; }
    QTableWidget *list() const { return m_list; }

    void reload();
    void addRow();
    void removeFocusedRow();
    // "编号位置": the focused row takes the editor's current sheet and the first cell of its selection.
    void takePosition();
    // False (the user told, the dialog open) when the runs could not be stored.
    bool save();

    // The cell count and width the last save ended with (offered for a node without runs).
    static int lastCells();
    static int lastWidth();

private:
    void appendRow(const QStringList &texts);
    QStringList rowTexts(int row) const;

    Prompter &m_prompter;
    QPointer<TEditCellDlg> m_editor;
    QMetaObject::Connection m_shownConnection;
    QMetaObject::Connection m_destroyedConnection;
    QString m_nodeId;
    QTableWidget *m_list = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tessel
