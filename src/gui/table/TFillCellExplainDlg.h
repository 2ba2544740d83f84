/*
 * Declares the fill-in instructions dialog: it owns the workbook, the AttachDocument that loads
 * and stores it for one node, and the grid that shows it. Toolbar actions map onto private slots,
 * and the small inline slots only pick the style bit or alignment tag for a shared slot.
 */
#pragma once

#include "core/workbook/CellFormat.h"
#include "gui/shell/TBaseDlg.h"

#include <memory>

class QComboBox;
class QToolBar;

namespace tessel {

class AttachDocument;
class CellGridView;
class DbConnection;
class Workbook;
struct Cell;

/**
 * "填表说明": the fill-in instructions of a node, edited in a grid of their own with two
 * toolbars. "保存" stores them into the node and closes; "退出" closes without storing.
 */
class TFillCellExplainDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TFillCellExplainDlg(DbConnection &db, const QString &nodeId, QWidget *parent = nullptr);
    ~TFillCellExplainDlg() override;

    // The grid is a child widget of the dialog; the workbook belongs to m_workbook.
    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook.get(); }
    // The toolbar action of a caption ("保存", "插入行", ...), for the tests and shortcuts.
    QAction *action(const QString &caption) const;
    // The message of the last failed load or store; it stays empty until one of them fails.
    QString lastError() const { return m_error; }

private:
    void buildToolbars();
    QAction *add(QToolBar *bar, const QString &caption, void (TFillCellExplainDlg::*slot)());
    void save();
    void preview();
    void printSheet();
    void insertColumn();
    void insertRow();
    void appendColumn();
    void appendRow();
    void deleteColumn();
    void deleteRow();
    void merge();
    void unmerge();
    void mergeAcross();
    void mergeDown();
    void toggleReadOnly();
    void toggleStyle(int bit);
    const Cell &currentCell() const;
    void bold() { toggleStyle(CellFormat::Bold); }
    void italic() { toggleStyle(CellFormat::Italic); }
    void underline() { toggleStyle(CellFormat::Underline); }
    void backColor();
    void textColor();
    void wrap();
    void alignHorizontally(int tag);
    void alignVertically(int tag);
    void alignLeft() { alignHorizontally(CellFormat::AlignLeft); }
    void alignCentre() { alignHorizontally(CellFormat::AlignHCenter); }
    void alignRight() { alignHorizontally(CellFormat::AlignRight); }
    void alignTop() { alignVertically(CellFormat::AlignTop); }
    void alignMiddle() { alignVertically(CellFormat::AlignVCenter); }
    void alignBottom() { alignVertically(CellFormat::AlignBottom); }
    void cellProperties();
    void rowHeight();
    void columnWidth();
    void sheetSizeDialog();
    void sheetSizeToCurrent();

    // Declared before m_document, so it is made first and destroyed last of the two.
    std::unique_ptr<Workbook> m_workbook;
    std::unique_ptr<AttachDocument> m_document;
    CellGridView *m_grid = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    // Filled only by add(), in toolbar order.
    QList<QAction *> m_actions;
    QString m_error;
};

} // namespace tessel
