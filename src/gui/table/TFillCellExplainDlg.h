#pragma once

#include "gui/shell/TBaseDlg.h"

#include <memory>

class QComboBox;
class QToolBar;

namespace tessel {

class AttachDocument;
class CellGridView;
class DbConnection;
class Workbook;

/**
 * "填表说明": the fill-in instructions of a node, edited in a grid of their own with two
 * toolbars. "保存" stores them into the node and closes; "退出" closes without storing.
 */
class TFillCellExplainDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TFillCellExplainDlg(DbConnection &db, const QString &nodeId, const QString &tempDir, QWidget *parent = nullptr);
    ~TFillCellExplainDlg() override;

    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook.get(); }
    // The toolbar action of a caption ("保存", "插入行", ...), for the tests and shortcuts.
    QAction *action(const QString &caption) const;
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
    void bold() { toggleStyle(2); }
    void italic() { toggleStyle(4); }
    void underline() { toggleStyle(8); }
    void backColor();
    void textColor();
    void wrap();
    void align(int horizontal, int vertical);
    void alignLeft() { align(1, 0); }
    void alignCentre() { align(4, 0); }
    void alignRight() { align(2, 0); }
    void alignTop() { align(0, 8); }
    void alignMiddle() { align(0, 32); }
    void alignBottom() { align(0, 16); }
    void cellProperties();
    void rowHeight();
    void columnWidth();
    void sheetSizeDialog();
    void sheetSizeToCurrent();

    std::unique_ptr<Workbook> m_workbook;
    std::unique_ptr<AttachDocument> m_document;
    CellGridView *m_grid = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QList<QAction *> m_actions;
    QString m_error;
};

} // namespace tessel
