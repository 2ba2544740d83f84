/*
 * Draws the workbook's current sheet as a scrollable, zoomable grid with row and column headers
 * and a sheet tab bar, and turns mouse and keyboard input into workbook calls. A SheetPainter
 * built from the workbook data gives geometry and cell drawing; it is rebuilt on structure, sheet,
 * image and reset signals, while text changes only repaint. The current cell and selection live in
 * the Workbook; the view keeps the shift anchor, the drag state and the in-place editor. Editing
 * shows one of three hidden child editors over the cell and ends in commitEdit or cancelEdit.
 */
#include "gui/workbook/CellGridView.h"

#include "core/workbook/CellName.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/Workbook.h"
#include "gui/workbook/GridClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {
constexpr int ResizeGrip = 3; // pixels either side of a header line that start a resize
// A ticked check-box cell holds exactly this text; toggleCheckBox writes an empty string to
// untick.
const QString CheckMark = QStringLiteral("√");
} // namespace

CellGridView::CellGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves without a pressed button, so viewportEvent can switch to the resize
    // cursor over header lines.
    viewport()->setMouseTracking(true);
    // paintEvent fills its rect with white itself, so Qt need not clear the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // The tabs sit in a strip below the cells, above the horizontal scroll bar.
    setViewportMargins(0, 0, 0, m_tabs->sizeHint().height());
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // updateTabs removes and re-adds tabs, which emits currentChanged; the guard keeps that
        // from switching the workbook's sheet.
        if (!m_syncingTabs && m_workbook && index >= 0)
            m_workbook->setCurrentSheet(index);
    });

    m_lineEditor = new QLineEdit(viewport());
    m_textEditor = new QPlainTextEdit(viewport());
    m_comboEditor = new QComboBox(viewport());
    // The editors are viewport children so cellViewportRect coordinates place them directly; the
    // filter lets eventFilter catch their keys and focus loss.
    for (QWidget *editor : {static_cast<QWidget *>(m_lineEditor), static_cast<QWidget *>(m_textEditor),
                            static_cast<QWidget *>(m_comboEditor)}) {
        editor->hide();
        editor->installEventFilter(this);
    }
    m_lineEditor->setFrame(false);
    // activated fires on a user pick, not on setCurrentText in editCurrentCell, so choosing an
    // item commits at once.
    connect(m_comboEditor, &QComboBox::activated, this, [this] { commitEdit(); });
}

CellGridView::~CellGridView() = default;

void CellGridView::setWorkbook(Workbook *workbook)
{
    if (m_workbook)
        disconnect(m_workbook, nullptr, this, nullptr);
    // An open edit is dropped unwritten, since m_editCell belongs to the previous workbook.
    cancelEdit();
    m_workbook = workbook;
    if (workbook) {
        connect(workbook, &Workbook::cellsChanged, this, &CellGridView::onCellsChanged);
        connect(workbook, &Workbook::structureChanged, this, [this] { rebuild(); });
        connect(workbook, &Workbook::sheetsChanged, this, [this] { rebuild(); });
        connect(workbook, &Workbook::imagesChanged, this, [this] { rebuild(); });
        connect(workbook, &Workbook::reset, this, [this] { rebuild(); });
        connect(workbook, &Workbook::currentSheetChanged, this, [this](int sheet) {
            // The edited cell belongs to the old sheet, so the edit is dropped before rebuilding.
            cancelEdit();
            rebuild();
            emit OnSheetChanged(sheet);
        });
        connect(workbook, &Workbook::currentCellChanged, this, [this] { viewport()->update(); });
        connect(workbook, &Workbook::selectionChanged, this, [this] { viewport()->update(); });
    }
    rebuild();
}

int CellGridView::sheet() const
{
    return m_workbook ? m_workbook->currentSheet() : 0;
}

void CellGridView::setZoom(double zoom)
{
    // Repeated Ctrl+wheel stops at the limits: 3.8 × 1.1 = 4.18 becomes 4.0.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    updateScrollBars();
    positionEditor();
    viewport()->update();
}

void CellGridView::rebuild()
{
    // Reset first so that without a workbook no painter remains and drawing, hit tests and scroll
    // ranges fall back to empty.
    m_painter.reset();
    if (m_workbook) {
        SheetPainter::Options options;
        options.gridLines = true;
        options.markerFills = true;
        m_painter = std::make_unique<SheetPainter>(m_workbook->data(), options);
    }
    updateTabs();
    updateScrollBars();
    positionEditor();
    viewport()->update();
}

void CellGridView::onCellsChanged(int, const CellRange &)
{
    // Texts change nothing the painter caches; sizes and pictures arrive as structure changes.
    viewport()->update();
}

void CellGridView::updateTabs()
{
    m_syncingTabs = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    if (m_workbook) {
        for (int i = 0; i < m_workbook->sheetCount(); ++i)
            m_tabs->addTab(m_workbook->sheet(i).label());
        m_tabs->setCurrentIndex(m_workbook->currentSheet());
    }
    // The bottom margin follows the tab bar height, which can change once tabs are added or
    // removed.
    setViewportMargins(0, 0, 0, m_tabs->sizeHint().height());
    m_syncingTabs = false;
}

int CellGridView::headerWidth() const
{
    return m_workbook && m_workbook->sheet(sheet()).rowHeaderVisible() ? HeaderWidth : 0;
}

int CellGridView::headerHeight() const
{
    return m_workbook && m_workbook->sheet(sheet()).columnHeaderVisible() ? HeaderHeight : 0;
}

void CellGridView::updateScrollBars()
{
    if (!m_painter) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    const SheetGeometry &geo = m_painter->geometry(sheet());
    // Scroll ranges are in zoomed pixels: a 1000-pixel sheet at zoom 1.5 is 1500 wide, and with
    // 800 pixels beside the header the range is 0 to 700.
    const int width = int(std::ceil(geo.totalWidth() * m_zoom));
    const int height = int(std::ceil(geo.totalHeight() * m_zoom));
    const QSize area = viewport()->size() - QSize(headerWidth(), headerHeight());
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    // Single steps use the default sizes unscaled, so one arrow click scrolls the same pixel count
    // at any zoom.
    horizontalScrollBar()->setSingleStep(Sheet::DefaultColumnWidth);
    verticalScrollBar()->setSingleStep(Sheet::DefaultRowHeight);
}

QPoint CellGridView::sheetOrigin() const
{
    // Viewport position of sheet coordinate (0,0); it moves up and left as the scroll bars
    // advance.
    return {headerWidth() - horizontalScrollBar()->value(), headerHeight() - verticalScrollBar()->value()};
}

QRect CellGridView::cellViewportRect(int col, int row) const
{
    if (!m_painter)
        return {};
    // The cell is grown to its merged range first, so a merged area is placed, outlined and edited
    // as one rectangle.
    const QRect r = m_painter->geometry(sheet()).rangeRect(snapped(CellRange(col, row)));
    const QPoint o = sheetOrigin();
    return QRect(
        QPoint(o.x() + int(std::lround(r.left() * m_zoom)), o.y() + int(std::lround(r.top() * m_zoom))),
        QSize(int(std::lround(r.width() * m_zoom)), int(std::lround(r.height() * m_zoom))));
}

QRect CellGridView::cellScreenRect(int col, int row) const
{
    const QRect r = cellViewportRect(col, row);
    return QRect(viewport()->mapToGlobal(r.topLeft()), r.size());
}

CellPos CellGridView::cellAt(const QPoint &pos) const
{
    if (!m_painter)
        return {-1, -1};
    const SheetGeometry &geo = m_painter->geometry(sheet());
    const QPoint o = sheetOrigin();
    const double x = (pos.x() - o.x()) / m_zoom;
    const double y = (pos.y() - o.y()) / m_zoom;
    // A point over a header reports 0 for that axis and -1 past the sheet's end. Example: header
    // width 40, no scroll, zoom 2, x = 140 gives sheet x 50 and columnAt(50).
    const bool onRowHeader = pos.x() < headerWidth();
    const bool onColumnHeader = pos.y() < headerHeight();
    if ((!onRowHeader && x >= geo.totalWidth()) || (!onColumnHeader && y >= geo.totalHeight()))
        return {-1, -1};
    return {onRowHeader ? 0 : geo.columnAt(int(x)), onColumnHeader ? 0 : geo.rowAt(int(y))};
}

CellPos CellGridView::currentCell() const
{
    return m_workbook ? m_workbook->currentCell(sheet()) : CellPos{1, 1};
}

CellRange CellGridView::selection() const
{
    return m_workbook ? m_workbook->selection(sheet()) : CellRange(1, 1);
}

CellRange CellGridView::snapped(const CellRange &range) const
{
    if (!m_workbook)
        return range;
    // Grow until every merged range the selection touches lies inside it.
    CellRange result = range;
    bool grown = true;
    while (grown) {
        grown = false;
        for (const CellRange &merge : m_workbook->sheet(sheet()).merges()) {
            if (merge.intersects(result) && !result.contains(merge)) {
                result = CellRange(std::min(result.col1, merge.col1), std::min(result.row1, merge.row1),
                                   std::max(result.col2, merge.col2), std::max(result.row2, merge.row2));
                grown = true;
            }
        }
    }
    return result;
}

void CellGridView::setCurrentCell(int col, int row)
{
    if (!m_workbook)
        return;
    const Sheet &s = m_workbook->sheet(sheet());
    // Positions are held within 1..colCount-1 and 1..rowCount-1 and never below 1; with colCount
    // 10 a request for column 15 lands on 9.
    col = std::clamp(col, 1, std::max(1, s.colCount() - 1));
    row = std::clamp(row, 1, std::max(1, s.rowCount() - 1));
    // Plain moves reset the anchor that shift-clicks and shift-arrows extend from.
    m_anchor = {col, row};
    m_workbook->setCurrentCell(sheet(), col, row);
    selectRange(CellRange(col, row));
    ensureVisible(col, row);
}

void CellGridView::selectRange(const CellRange &range)
{
    if (!m_workbook)
        return;
    const CellRange snappedRange = snapped(range);
    // Returning early means OnSelChanged fires only for a real change.
    if (snappedRange == selection())
        return;
    m_workbook->setSelection(sheet(), snappedRange);
    viewport()->update();
    emit OnSelChanged(snappedRange);
}

void CellGridView::ensureVisible(int col, int row)
{
    const QRect r = cellViewportRect(col, row);
    const QRect area(headerWidth(), headerHeight(), viewport()->width() - headerWidth(),
                     viewport()->height() - headerHeight());
    // The view scrolls by the overshoot only. When the cell is wider than the area the smaller
    // shift wins, keeping its left edge visible: area 40..839 and cell 900..2000 scroll by 860,
    // not 1161.
    if (r.left() < area.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (area.left() - r.left()));
    else if (r.right() > area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        std::min(r.right() - area.right(), r.left() - area.left()));
    if (r.top() < area.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (area.top() - r.top()));
    else if (r.bottom() > area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      std::min(r.bottom() - area.bottom(), r.top() - area.top()));
}

void CellGridView::moveCurrent(int dCol, int dRow, bool extend)
{
    if (!m_workbook)
        return;
    const Sheet &s = m_workbook->sheet(sheet());
    if (extend) {
        // The moving corner is the one away from the anchor.
        const CellRange sel = selection();
        // The moving corner is the one not on the anchor: anchor B2 with selection B2:D5 moves D5,
        // so Right makes it B2:E5.
        int col = sel.col1 == m_anchor.col ? sel.col2 : sel.col1;
        int row = sel.row1 == m_anchor.row ? sel.row2 : sel.row1;
        col = std::clamp(col + dCol, 1, std::max(1, s.colCount() - 1));
        row = std::clamp(row + dRow, 1, std::max(1, s.rowCount() - 1));
        selectRange(CellRange(m_anchor.col, m_anchor.row, col, row));
        ensureVisible(col, row);
        return;
    }
    // Step over a merged range as one cell.
    const CellPos current = currentCell();
    const CellRange here = m_workbook->mergeRange(sheet(), current.col, current.row);
    // Steps start from the far edge of the current merge in the move direction: in merge B2:D3,
    // Right goes to column E, Left to column A.
    int col = dCol > 0 ? here.col2 + dCol : dCol < 0 ? here.col1 + dCol : current.col;
    int row = dRow > 0 ? here.row2 + dRow : dRow < 0 ? here.row1 + dRow : current.row;
    col = std::clamp(col, 1, std::max(1, s.colCount() - 1));
    row = std::clamp(row, 1, std::max(1, s.rowCount() - 1));
    // Landing inside a merge selects that merge's top-left cell.
    const CellRange target = m_workbook->mergeRange(sheet(), col, row);
    setCurrentCell(target.col1, target.row1);
    emit OnChangeCell(target.col1, target.row1);
}

void CellGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect cells = viewport()->geometry();
    // The tab bar goes into the bottom viewport margin reserved by setViewportMargins, just below
    // the cells.
    m_tabs->setGeometry(cells.left(), cells.bottom() + 1, cells.width(), m_tabs->sizeHint().height());
    updateScrollBars();
    positionEditor();
}

void CellGridView::scrollContentsBy(int, int)
{
    // Nothing is pixel-scrolled: the editor is moved and the whole viewport is repainted from the
    // new scroll values.
    positionEditor();
    viewport()->update();
}

void CellGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    if (!m_painter || !m_workbook)
        return;
    const SheetGeometry &geo = m_painter->geometry(sheet());
    const int hw = headerWidth();
    const int hh = headerHeight();
    const QRect area(hw, hh, viewport()->width() - hw, viewport()->height() - hh);
    // Visible area in unzoomed sheet coordinates, one unit larger to cover cells cut at the far
    // edge; scroll 100 and width 600 at zoom 2 give x 50 and width 301.
    const QRect sheetArea(
        int(horizontalScrollBar()->value() / m_zoom), int(verticalScrollBar()->value() / m_zoom),
        int(std::ceil(area.width() / m_zoom)) + 1, int(std::ceil(area.height() / m_zoom)) + 1);
    const CellRange visible = geo.rangeAt(sheetArea);

    painter.save();
    painter.setClipRect(area);
    const QPoint origin = sheetOrigin();
    // The paint call gets the first visible cell's top-left as its origin, then the scale makes
    // sheet units zoomed pixels.
    painter.translate(origin.x() + geo.columnX(visible.col1) * m_zoom,
                      origin.y() + geo.rowY(visible.row1) * m_zoom);
    painter.scale(m_zoom, m_zoom);
    m_painter->paint(&painter, sheet(), visible);
    painter.restore();

    painter.save();
    painter.setClipRect(area);
    paintSelection(painter);
    painter.restore();
    // Headers are drawn outside the clipped cell area, after the cells, so cells scrolled under
    // them stay hidden.
    paintHeaders(painter, visible);
}

void CellGridView::paintSelection(QPainter &painter) const
{
    const CellRange sel = selection();
    const QRect first = cellViewportRect(sel.col1, sel.row1);
    const QRect last = cellViewportRect(sel.col2, sel.row2);
    const QRect box = first.united(last);
    // A selection equal to one merged range, such as B2:C3 merged, gets no tint, only the outline,
    // like a single cell.
    if (!sel.isSingleCell() && sel != snapped(CellRange(sel.col1, sel.row1)))
        painter.fillRect(box, QColor(0, 120, 215, 40));
    const CellPos current = currentCell();
    painter.setPen(QPen(QColor(0, 90, 200), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DotLine));
    // The current cell gets a dotted box inset inside the selection outline.
    painter.drawRect(cellViewportRect(current.col, current.row).adjusted(1, 1, -2, -2));
}

void CellGridView::paintHeaders(QPainter &painter, const CellRange &visible) const
{
    const SheetGeometry &geo = m_painter->geometry(sheet());
    const int hw = headerWidth();
    const int hh = headerHeight();
    const QPoint o = sheetOrigin();
    const CellRange sel = selection();
    const QColor face(0xf0, 0xf0, 0xf0), active(0xd8, 0xe4, 0xf4), line(0xb0, 0xb0, 0xb0);
    painter.setFont(font());
    if (hh > 0) {
        painter.save();
        painter.setClipRect(hw, 0, viewport()->width() - hw, hh);
        for (int col = visible.col1; col <= visible.col2; ++col) {
            const QRect r(o.x() + int(geo.columnX(col) * m_zoom), 0,
                          int(std::lround(geo.columnWidth(col) * m_zoom)), hh);
            // Columns within the selection use the active colour; rows below do the same.
            painter.fillRect(r, col >= sel.col1 && col <= sel.col2 ? active : face);
            painter.setPen(line);
            painter.drawLine(r.topRight(), r.bottomRight());
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, CellName::columnName(col));
        }
        painter.restore();
    }
    if (hw > 0) {
        painter.save();
        painter.setClipRect(0, hh, hw, viewport()->height() - hh);
        for (int row = visible.row1; row <= visible.row2; ++row) {
            const QRect r(0, o.y() + int(geo.rowY(row) * m_zoom), hw,
                          int(std::lround(geo.rowHeight(row) * m_zoom)));
            painter.fillRect(r, row >= sel.row1 && row <= sel.row2 ? active : face);
            painter.setPen(line);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, QString::number(row));
        }
        painter.restore();
    }
    if (hw > 0 && hh > 0)
        painter.fillRect(0, 0, hw, hh, face);
}

int CellGridView::resizeHandleAt(const QPoint &pos, Qt::Orientation *orientation) const
{
    if (!m_painter)
        return 0;
    const SheetGeometry &geo = m_painter->geometry(sheet());
    const QPoint o = sheetOrigin();
    if (pos.y() < headerHeight() && pos.x() >= headerWidth()) {
        const int col = geo.columnAt(int((pos.x() - o.x()) / m_zoom));
        // The column before the one under the cursor is tried too, since the cursor can sit just
        // past an edge: edge at 200 and cursor at 202 inside column 3 returns column 2. Column 0
        // never counts, and 0 means no handle, so orientation is written only on a hit.
        for (int c : {col - 1, col}) {
            const int edge = o.x() + int(geo.columnX(c + 1) * m_zoom);
            if (c >= 1 && std::abs(pos.x() - edge) <= ResizeGrip) {
                *orientation = Qt::Horizontal;
                return c;
            }
        }
    }
    if (pos.x() < headerWidth() && pos.y() >= headerHeight()) {
        const int row = geo.rowAt(int((pos.y() - o.y()) / m_zoom));
        for (int r : {row - 1, row}) {
            const int edge = o.y() + int(geo.rowY(r + 1) * m_zoom);
            if (r >= 1 && std::abs(pos.y() - edge) <= ResizeGrip) {
                *orientation = Qt::Vertical;
                return r;
            }
        }
    }
    return 0;
}

bool CellGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::MouseMove) {
        // Show the resize cursor over header lines.
        const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
        Qt::Orientation orientation = Qt::Horizontal;
        // The cursor is left alone during a drag, so a resize keeps its split cursor.
        if (m_drag == Drag::None)
            viewport()->setCursor(resizeHandleAt(pos, &orientation) == 0 ? Qt::ArrowCursor
                                  : orientation == Qt::Horizontal        ? Qt::SplitHCursor
                                                                         : Qt::SplitVCursor);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CellGridView::mousePressEvent(QMouseEvent *event)
{
    if (!m_workbook)
        return;
    setFocus();
    // An open edit is written before the press acts, so clicking another cell saves the typed text
    // first.
    if (isEditing())
        commitEdit();
    const QPoint pos = event->position().toPoint();
    Qt::Orientation orientation = Qt::Horizontal;
    if (event->button() == Qt::LeftButton) {
        // Pressing a header line only records the start pixel and the unzoomed size; the new size
        // is applied on release.
        if (const int line = resizeHandleAt(pos, &orientation)) {
            const SheetGeometry &geo = m_painter->geometry(sheet());
            m_drag = orientation == Qt::Horizontal ? Drag::ColumnSize : Drag::RowSize;
            m_resizeLine = line;
            m_resizeStart = orientation == Qt::Horizontal ? pos.x() : pos.y();
            m_resizeOriginal = orientation == Qt::Horizontal ? geo.columnWidth(line) : geo.rowHeight(line);
            return;
        }
    }
    const CellPos cell = cellAt(pos);
    if (cell.col < 0 || cell.row < 0)
        return;
    if (event->button() == Qt::RightButton) {
        // Right-clicking inside the selection keeps it, so a context action can use the whole
        // range; header clicks never move the current cell.
        if (!selection().contains(cell.col, cell.row) && cell.col > 0 && cell.row > 0)
            setCurrentCell(cell.col, cell.row);
        emit OnMouseRClick(cell.col, cell.row);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    clickCell(cell, event->modifiers());
}

void CellGridView::clickCell(const CellPos &cell, Qt::KeyboardModifiers modifiers)
{
    const Sheet &s = m_workbook->sheet(sheet());
    if (cell.col == 0 || cell.row == 0) {
        // A header selects its whole column or row (both headers: the whole sheet).
        const CellRange whole(cell.col == 0 ? 1 : cell.col, cell.row == 0 ? 1 : cell.row,
                              cell.col == 0 ? s.colCount() - 1 : cell.col,
                              cell.row == 0 ? s.rowCount() - 1 : cell.row);
        m_anchor = {whole.col1, whole.row1};
        m_workbook->setCurrentCell(sheet(), whole.col1, whole.row1);
        selectRange(whole);
        return;
    }
    // Shift-click extends from the anchor without moving the current cell or the anchor.
    if (modifiers & Qt::ShiftModifier) {
        selectRange(CellRange(m_anchor.col, m_anchor.row, cell.col, cell.row));
        m_drag = Drag::Select;
        return;
    }
    const CellRange target = m_workbook->mergeRange(sheet(), cell.col, cell.row);
    setCurrentCell(target.col1, target.row1);
    m_drag = Drag::Select;
    emit OnChangeCell(target.col1, target.row1);
    // Toggled after the cell became current, so a single click ticks a check box.
    toggleCheckBox(target.col1, target.row1);
    emit OnMouseLClick(target.col1, target.row1);
}

bool CellGridView::toggleCheckBox(int col, int row)
{
    const Cell &cell = m_workbook->cell(sheet(), col, row);
    if (cell.controlKind != Cell::ControlCheckBox || cell.isReadOnly() || m_workbook->isReadOnly())
        return false;
    // Any text other than CheckMark counts as unticked, so a click turns it into a tick.
    const bool checked = cell.text != CheckMark;
    m_workbook->setCellText(sheet(), col, row, checked ? CheckMark : QString());
    emit OnCheckCellChanged(col, row, checked);
    return true;
}

void CellGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::ColumnSize || m_drag == Drag::RowSize) {
        // The size is applied on release, as one undo step.
        return;
    }
    if (m_drag == Drag::Select && (event->buttons() & Qt::LeftButton)) {
        const CellPos cell = cellAt(pos);
        if (cell.col > 0 && cell.row > 0)
            selectRange(CellRange(m_anchor.col, m_anchor.row, cell.col, cell.row));
    }
}

void CellGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if ((m_drag == Drag::ColumnSize || m_drag == Drag::RowSize) && m_workbook) {
        const QPoint pos = event->position().toPoint();
        const int delta = (m_drag == Drag::ColumnSize ? pos.x() : pos.y()) - m_resizeStart;
        // Screen pixels become sheet units: at zoom 2 a 30-pixel drag on a 64-wide column gives 64
        // + 15 = 79, held within 0..MaxSize. Only column resizes emit a signal.
        const int size = std::clamp(int(m_resizeOriginal + delta / m_zoom), 0, Sheet::MaxSize);
        if (m_drag == Drag::ColumnSize) {
            m_workbook->setColumnWidth(sheet(), m_resizeLine, m_resizeLine, size);
            emit OnEndSizeCol(m_resizeLine, size);
        } else {
            m_workbook->setRowHeight(sheet(), m_resizeLine, m_resizeLine, size);
        }
    }
    // Any release ends a select or resize drag.
    m_drag = Drag::None;
}

void CellGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const CellPos cell = cellAt(event->position().toPoint());
    if (!m_workbook || cell.col <= 0 || cell.row <= 0)
        return;
    const CellRange target = m_workbook->mergeRange(sheet(), cell.col, cell.row);
    // The double-clicked cell is the one edited, even when no press made it current first.
    if (currentCell() != CellPos{target.col1, target.row1})
        setCurrentCell(target.col1, target.row1);
    emit OnMouseDClick(target.col1, target.row1);
    // Check-box cells are not edited, since the first click of the double click already toggled
    // them.
    if (m_workbook->cell(sheet(), target.col1, target.row1).controlKind != Cell::ControlCheckBox)
        editCurrentCell();
}

void CellGridView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch multiplies or divides the zoom by 1.1; setZoom clamps the result.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool CellGridView::mayEdit(int col, int row)
{
    if (!m_workbook || m_workbook->isReadOnly())
        return false;
    if (m_workbook->cell(sheet(), col, row).isReadOnly())
        return false;
    bool allow = true;
    // Receivers may clear allow to veto the edit; it stays true when none does.
    emit OnAllowEditCell(col, row, allow);
    return allow;
}

bool CellGridView::isEditing() const
{
    return m_activeEditor != nullptr;
}

bool CellGridView::editCurrentCell(const QString &initialText, bool replace)
{
    const CellPos current = currentCell();
    if (!mayEdit(current.col, current.row))
        return false;
    const Cell &cell = m_workbook->cell(sheet(), current.col, current.row);
    // With replace, typing starts from the key's text; otherwise a formula cell shows its formula,
    // not its value.
    const QString text = replace ? initialText : (cell.hasFormula() ? cell.formula : cell.text);
    m_editCell = current;
    // Drop-down cells get the combo, wrapping cells the multi-line editor, every other cell the
    // line editor.
    if (cell.controlKind == Cell::ControlDropDown) {
        m_comboEditor->clear();
        m_comboEditor->addItems(cell.listItems);
        m_comboEditor->setCurrentText(cell.text);
        m_activeEditor = m_comboEditor;
    } else if (cell.format.wrap) {
        m_textEditor->setPlainText(text);
        m_textEditor->moveCursor(QTextCursor::End);
        m_activeEditor = m_textEditor;
    } else {
        m_lineEditor->setText(text);
        m_activeEditor = m_lineEditor;
    }
    positionEditor();
    m_activeEditor->show();
    m_activeEditor->setFocus();
    if (m_activeEditor == m_comboEditor)
        m_comboEditor->showPopup();
    return true;
}

void CellGridView::positionEditor()
{
    if (!m_activeEditor)
        return;
    const QRect r = cellViewportRect(m_editCell.col, m_editCell.row);
    m_activeEditor->setGeometry(
        r.adjusted(1, 1, -1, -1).united(QRect(r.topLeft(), QSize(r.width(), std::max(r.height(), 22)))));
}

void CellGridView::commitEdit()
{
    if (!m_activeEditor || !m_workbook)
        return;
    QWidget *editor = m_activeEditor;
    // Cleared before hide: hiding moves the focus and the FocusOut filter calls commitEdit again,
    // which then returns at once.
    m_activeEditor = nullptr;
    QString text;
    if (editor == m_lineEditor)
        text = m_lineEditor->text();
    else if (editor == m_textEditor)
        text = m_textEditor->toPlainText();
    else
        text = m_comboEditor->currentText();
    editor->hide();
    const CellPos cell = m_editCell;
    const Cell &before = m_workbook->cell(sheet(), cell.col, cell.row);
    const QString previous = before.hasFormula() ? before.formula : before.text;
    if (text != previous) {
        // A lone "=" is stored as text; anything longer that starts with "=" becomes a formula.
        if (text.startsWith(u'=') && text.size() > 1)
            m_workbook->setCellFormula(sheet(), cell.col, cell.row, text);
        else
            m_workbook->setCellText(sheet(), cell.col, cell.row, text);
        if (editor == m_comboEditor)
            emit OnDropCellSelected(cell.col, cell.row, text);
        emit OnValuesEdited(CellRange(cell));
    }
    setFocus();
    // Sent even when nothing changed, unlike the value signals above.
    emit OnEditFinish(cell.col, cell.row, text);
}

void CellGridView::cancelEdit()
{
    if (!m_activeEditor)
        return;
    // Cleared first: hiding the editor moves the focus, which would otherwise commit it.
    QWidget *editor = m_activeEditor;
    m_activeEditor = nullptr;
    editor->hide();
    setFocus();
}

bool CellGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_activeEditor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool multiLine = watched == m_textEditor;
        if (key->key() == Qt::Key_Escape) {
            cancelEdit();
            return true;
        }
        // Tab commits and moves right, Enter commits and moves down; Alt+Enter in the multi-line
        // editor passes through and adds a line break.
        if (key->key() == Qt::Key_Tab || ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                                          !(multiLine && (key->modifiers() & Qt::AltModifier)))) {
            commitEdit();
            moveCurrent(key->key() == Qt::Key_Tab ? 1 : 0, key->key() == Qt::Key_Tab ? 0 : 1, false);
            return true;
        }
    }
    // The combo is left out because its popup takes the focus; it commits through activated.
    // Returning false still lets the editor handle its focus loss.
    if (watched == m_activeEditor && event->type() == QEvent::FocusOut && watched != m_comboEditor) {
        commitEdit();
        return false;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CellGridView::keyPressEvent(QKeyEvent *event)
{
    // Sent for every key, before the no-workbook check.
    emit OnKeyDown(event->key(), event->modifiers());
    if (!m_workbook)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Rows of default height in the viewport, less one and at least one; a 400-pixel viewport with
    // 20-pixel rows pages by 19.
    const int pageRows = std::max(1, viewport()->height() / Sheet::DefaultRowHeight - 1);
    const Sheet &s = m_workbook->sheet(sheet());
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::Cut))
        return cut();
    if (event->matches(QKeySequence::Paste))
        return paste();
    if (event->matches(QKeySequence::Undo))
        return m_workbook->undo();
    if (event->matches(QKeySequence::Redo))
        return m_workbook->redo();
    switch (event->key()) {
    case Qt::Key_Left:
        return moveCurrent(-1, 0, shift);
    case Qt::Key_Right:
        return moveCurrent(1, 0, shift);
    case Qt::Key_Up:
        return moveCurrent(0, -1, shift);
    case Qt::Key_Down:
        return moveCurrent(0, 1, shift);
    case Qt::Key_Tab:
        return moveCurrent(1, 0, false);
    case Qt::Key_Backtab:
        return moveCurrent(-1, 0, false);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return moveCurrent(0, 1, false);
    case Qt::Key_PageDown:
        return moveCurrent(0, pageRows, shift);
    case Qt::Key_PageUp:
        return moveCurrent(0, -pageRows, shift);
    case Qt::Key_Home:
        // Home moves to column 1 by a relative step, so Shift+Home extends; Ctrl+Home goes to
        // (1,1).
        return event->modifiers() & Qt::ControlModifier ? setCurrentCell(1, 1)
                                                        : moveCurrent(1 - currentCell().col, 0, shift);
    case Qt::Key_End:
        return event->modifiers() & Qt::ControlModifier
                   ? setCurrentCell(s.colCount() - 1, s.rowCount() - 1)
                   : moveCurrent(s.colCount() - 1 - currentCell().col, 0, shift);
    case Qt::Key_F2:
        editCurrentCell();
        return;
    case Qt::Key_Delete:
        return clearSelection();
    case Qt::Key_Space: {
        const CellPos c = currentCell();
        // Space on anything but an editable check box falls through and starts editing with a
        // space.
        if (toggleCheckBox(c.col, c.row))
            return;
        break;
    }
    default:
        break;
    }
    const QString text = event->text();
    // A printable key without Ctrl opens the editor with the typed character replacing the
    // content.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier))
        editCurrentCell(text, true);
}

void CellGridView::copy()
{
    if (m_workbook)
        GridClipboard::put(m_workbook->copy(sheet(), selection()));
}

void CellGridView::cut()
{
    if (!m_workbook || m_workbook->isReadOnly())
        return;
    GridClipboard::put(m_workbook->cut(sheet(), selection()));
    // The same selection is reported after the cut, read back from the workbook.
    emit OnValuesEdited(selection());
}

void CellGridView::paste()
{
    if (!m_workbook || m_workbook->isReadOnly())
        return;
    const CellPos at = currentCell();
    const auto pasteBlock = [this, at](const CellBlock &block) {
        if (!block.isEmpty() && m_workbook->paste(sheet(), at.col, at.row, block))
            emit OnValuesEdited(
                CellRange(at.col, at.row, at.col + block.columnCount() - 1, at.row + block.rowCount() - 1));
    };
    CellBlock block;
    // The view's own copied block wins over the system clipboard; an image is not pasted here but
    // handed to receivers of imagePasted; plain text comes last.
    if (GridClipboard::ownBlock(&block)) {
        pasteBlock(block);
        return;
    }
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime && mime->hasImage()) {
        emit imagePasted(qvariant_cast<QImage>(mime->imageData()));
        return;
    }
    if (mime && mime->hasText())
        pasteBlock(CellBlock::fromPlainText(mime->text()));
}

void CellGridView::clearSelection()
{
    if (!m_workbook || m_workbook->isReadOnly())
        return;
    // Reported only when clearContents says something was cleared.
    if (m_workbook->clearContents(sheet(), selection()))
        emit OnValuesEdited(selection());
}

} // namespace tessel
