#pragma once

#include "core/workbook/CellBlock.h"
#include "core/workbook/CellRange.h"
#include "core/workbook/Workbook.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>

class QTabBar;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;

namespace tessel {

class SheetPainter;

/**
 * The spreadsheet view over a Workbook: headers, sheet tabs, zoom, current cell and selection,
 * in-place editing, check-box and drop-down cells, header dragging and the clipboard. It paints
 * only the visible cells through SheetPainter, so a 65,535-row sheet scrolls like a small form.
 * Every change goes through the workbook (and its undo stack); the view keeps no cell data.
 * The signals are the events the table editor listens to.
 */
class CellGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 22;
    static constexpr int HeaderWidth = 40;

    explicit CellGridView(QWidget *parent = nullptr);
    ~CellGridView() override;

    void setWorkbook(Workbook *workbook);
    Workbook *workbook() const { return m_workbook; }
    int sheet() const;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    CellPos currentCell() const;
    CellRange selection() const;
    void setCurrentCell(int col, int row);
    void selectRange(const CellRange &range);

    // Where a cell lies in viewport and global coordinates (the screenshot and strike tools).
    QRect cellViewportRect(int col, int row) const;
    QRect cellScreenRect(int col, int row) const;
    // The cell under a viewport position; col or row 0 on a header, -1 outside the grid.
    CellPos cellAt(const QPoint &viewportPos) const;

    bool isEditing() const;
    // Starts editing the current cell (false when the cell or workbook refuses it).
    bool editCurrentCell(const QString &initialText = {}, bool replace = false);
    void commitEdit();
    void cancelEdit();

    void copy();
    void cut();
    void paste();
    void clearSelection();

signals:
    void OnMouseLClick(int col, int row);
    void OnMouseRClick(int col, int row);
    void OnMouseDClick(int col, int row);
    void OnEditFinish(int col, int row, const QString &text);
    // The user changed the values of the range: typed, pasted, cut or cleared.
    void OnValuesEdited(const tessel::CellRange &range);
    // Set allow to false to refuse editing the cell.
    void OnAllowEditCell(int col, int row, bool &allow);
    void OnCheckCellChanged(int col, int row, bool checked);
    void OnDropCellSelected(int col, int row, const QString &text);
    void OnSheetChanged(int sheet);
    void OnSelChanged(const tessel::CellRange &range);
    void OnChangeCell(int col, int row);
    void OnEndSizeCol(int col, int width);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A picture was pasted from outside; the table editor places it as a floating image.
    void imagePasted(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Select, ColumnSize, RowSize };

    void rebuild();
    void updateScrollBars();
    void updateTabs();
    int headerWidth() const;
    int headerHeight() const;
    QPoint sheetOrigin() const;
    void paintHeaders(QPainter &painter, const CellRange &visible) const;
    void paintSelection(QPainter &painter) const;
    CellRange snapped(const CellRange &range) const;
    void moveCurrent(int dCol, int dRow, bool extend);
    void ensureVisible(int col, int row);
    void clickCell(const CellPos &pos, Qt::KeyboardModifiers modifiers);
    bool toggleCheckBox(int col, int row);
    bool mayEdit(int col, int row);
    int resizeHandleAt(const QPoint &pos, Qt::Orientation *orientation) const;
    void positionEditor();
    void onCellsChanged(int sheet, const tessel::CellRange &range);

    QPointer<Workbook> m_workbook;
    std::unique_ptr<SheetPainter> m_painter;
    QTabBar *m_tabs = nullptr;
    QLineEdit *m_lineEditor = nullptr;
    QPlainTextEdit *m_textEditor = nullptr;
    QComboBox *m_comboEditor = nullptr;
    QWidget *m_activeEditor = nullptr;
    CellPos m_editCell{0, 0};
    CellPos m_anchor{1, 1};
    double m_zoom = 1.0;
    Drag m_drag = Drag::None;
    int m_resizeLine = 0;
    int m_resizeStart = 0;
    int m_resizeOriginal = 0;
    bool m_syncingTabs = false;
};

} // namespace tessel
