/*
 * Draws a range of one sheet from a WorkbookData onto any QPainter, shifted so that the range's
 * top-left pixel lands at the painter's origin. paint() builds a Context holding the clamped
 * range, its pixel rectangle and a map of the merged positions. It then runs the layers in a fixed
 * order: grid, fills, contents, borders, floating images. paintBackgrounds fills the VisualCell
 * list that paintContents and the diagonal pass read, so it must run before them. Sheet
 * geometries, decoded images and fonts are cached on first use and are dropped only by
 * invalidate().
 */
#include "core/workbook/SheetPainter.h"

#include "core/workbook/BorderEdges.h"
#include "core/workbook/CellImagePlacement.h"
#include "core/workbook/DrawnText.h"
#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/MarkerFills.h"
#include "core/workbook/WorkbookData.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tessel {

// One drawn unit: a single non-empty cell or a whole merged range. The cell pointer is what
// Sheet::cell returned and is not owned.
struct SheetPainter::VisualCell
{
    CellPos pos; // the cell whose content and look are drawn (a merge's top-left)
    QRect rect;  // the cell or the whole merged range
    const Cell *cell;
    bool merged;
};

struct SheetPainter::Context
{
    QPainter *painter;
    const Sheet &sheet;
    const SheetGeometry &geometry;
    CellRange range;
    QRect area;
    int dpi;
    // Each position of a multi-cell merge that lies inside the range, mapped to the whole merge,
    // so the per-cell lookup is one hash probe instead of a scan over all merges.
    QHash<quint32, CellRange> covered; // merged positions inside the range
    QList<VisualCell> visuals;

    // Null when the position is not in a multi-cell merge. The pointer points into covered.
    const CellRange *mergeAt(int col, int row) const
    {
        auto it = covered.constFind(Sheet::key(col, row));
        return it == covered.constEnd() ? nullptr : &*it;
    }
};

namespace {

// Gives geometry() a default Sheet to build from when the index is out of range, so it can still
// return a reference.
const Sheet &emptySheet()
{
    static const Sheet sheet;
    return sheet;
}

bool hasBorders(const CellFormat &format)
{
    return std::any_of(format.sides.begin(), format.sides.end(),
                       [](const CellBorder &b) { return b.isVisible(); }) ||
           format.diagonalUp.isVisible() || format.diagonalDown.isVisible();
}

// Styles 2 and 3 give 2- and 3-pixel pens. Every other style, including the double style that
// addLine draws as two lines, is 1 pixel.
double lineWidth(int style)
{
    switch (style) {
    case 2:
        return 2;
    case 3:
        return 3;
    default:
        return 1;
    }
}

// Style 5 is dotted, style 6 is dashed, and every other style is solid.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 5:
        return Qt::DotLine;
    case 6:
        return Qt::DashLine;
    default:
        return Qt::SolidLine;
    }
}

// Whether the ink of a one-line text, placed in rect as drawText places it, stays inside rect, so
// that it needs no clip. Setting and lifting a clip for every cell is most of what a PDF page of
// a form would hold. The line box of CJK fonts is often taller than a form's rows, the ink is not.
bool inkFits(const QFontMetricsF &metrics, const QString &text, double width, const QRectF &rect, int flags)
{
    // The line box is placed from the same alignment flags that drawText receives. Example: with
    // VCenter, a 20-pixel rect and a 16-pixel line, the top lands 2 pixels down.
    const double lineHeight = metrics.ascent() + metrics.descent();
    double top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - lineHeight;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - lineHeight) / 2;
    double left = rect.left();
    if (flags & Qt::AlignRight)
        left = rect.right() - width;
    else if (flags & Qt::AlignHCenter)
        left = rect.left() + (rect.width() - width) / 2;
    // tightBoundingRect is relative to the baseline, so it is shifted to the line's left edge and
    // to its top plus the ascent.
    const QRectF ink = metrics.tightBoundingRect(text).translated(left, top + metrics.ascent());
    return rect.contains(ink);
}

} // namespace

SheetPainter::SheetPainter(const WorkbookData &data) : SheetPainter(data, Options()) {}

SheetPainter::SheetPainter(const WorkbookData &data, const Options &options)
    : m_data(data), m_options(options)
{}

SheetPainter::~SheetPainter() = default;

const SheetGeometry &SheetPainter::geometry(int sheet) const
{
    // The geometry lives on the heap behind a shared_ptr, so a returned reference stays valid when
    // later inserts rehash m_geometry, until invalidate(). An out-of-range index caches an
    // empty-sheet geometry under that index.
    auto it = m_geometry.find(sheet);
    if (it == m_geometry.end()) {
        const bool valid = sheet >= 0 && sheet < m_data.sheets.size();
        it = m_geometry.insert(sheet,
                               std::make_shared<SheetGeometry>(valid ? m_data.sheets[sheet] : emptySheet()));
    }
    return **it;
}

void SheetPainter::invalidate()
{
    // References returned earlier by geometry() and image() no longer hold after this.
    m_geometry.clear();
    m_images.clear();
    m_fontCache.clear();
}

QString SheetPainter::displayText(const Cell &cell)
{
    // A check-box cell shows its box, never its text.
    if (cell.controlKind == Cell::ControlCheckBox)
        return {};
    // A number shows through its format code, on screen, on paper and in a PDF alike.
    double number = 0;
    // The format is applied only when the format code changes numbers and the cell reads as a
    // number; otherwise the raw text shows.
    QString text = ExcelNumberFormat::changesNumbers(cell.format.numberFormat) && cell.readNumber(&number)
                       ? ExcelNumberFormat::displayText(number, cell.format.numberFormat)
                       : cell.text;
    if (text.contains(u'\r')) {
        // CRLF is replaced first so that it becomes one line break, not two.
        text.replace(u"\r\n"_s, u"\n"_s);
        text.replace(u'\r', u'\n');
    }
    return text;
}

QFont SheetPainter::cellFont(const Cell &cell, int deviceDpi) const
{
    const CellFormat &f = cell.format;
    const double size = f.fontSize > 0 ? f.fontSize : DefaultFontSize;
    const QString name = f.font >= 0 && f.font < m_data.fonts.size() ? m_data.fonts[f.font] : QString();
    // The key includes the device dpi because one point size differs in pixels between screen and
    // printer. A font index out of range leaves the name empty for m_fonts to resolve, and a size
    // of 0 or less uses DefaultFontSize.
    const QString key = name + u'|' + QString::number(size) + u'|' + QString::number(f.fontStyle) + u'|' +
                        QString::number(deviceDpi);
    auto it = m_fontCache.constFind(key);
    if (it != m_fontCache.constEnd())
        return *it;
    const QFont font = m_fonts.font(name, size, f.fontStyle, deviceDpi);
    m_fontCache.insert(key, font);
    return font;
}

QColor SheetPainter::color(int index, const QColor &fallback) const
{
    // Negative or too-large indexes fall back, so a missing palette entry never fails.
    if (index < 0 || index >= m_data.palette.size())
        return fallback;
    return QColor::fromRgb(m_data.palette[index]);
}

const QImage &SheetPainter::image(int index) const
{
    auto it = m_images.find(index);
    if (it == m_images.end())
        it = m_images.insert(index,
                             m_data.hasImage(index) ? QImage::fromData(m_data.images[index]) : QImage());
    return *it;
}

void SheetPainter::paint(QPainter *painter, int sheetIndex, const CellRange &requested) const
{
    // Nothing is drawn for a bad sheet index or a null painter.
    if (sheetIndex < 0 || sheetIndex >= m_data.sheets.size() || !painter)
        return;
    const Sheet &sheet = m_data.sheets[sheetIndex];
    const SheetGeometry &geo = geometry(sheetIndex);
    // Each corner is clamped into 1..count, for example a col2 of 300 on a 10-column sheet becomes
    // 10. max(1, …) keeps clamp's bounds in order when an axis is empty.
    const CellRange range(std::clamp(requested.col1, 1, std::max(1, geo.columnCount())),
                          std::clamp(requested.row1, 1, std::max(1, geo.rowCount())),
                          std::clamp(requested.col2, 1, std::max(1, geo.columnCount())),
                          std::clamp(requested.row2, 1, std::max(1, geo.rowCount())));
    if (geo.columnCount() < 1 || geo.rowCount() < 1)
        return;

    Context ctx{painter,
                sheet,
                geo,
                range,
                geo.rangeRect(range),
                painter->device() ? painter->device()->logicalDpiY() : 96,
                {},
                {}};
    for (const CellRange &merge : sheet.merges()) {
        // Single-cell merges are left out, so mergeAt returns null for them and they draw as plain
        // cells.
        if (!merge.intersects(range) || merge.isSingleCell())
            continue;
        // Only the part of the merge inside the range is entered, so the cost follows the range,
        // not the merge.
        for (int row = std::max(merge.row1, range.row1); row <= std::min(merge.row2, range.row2); ++row)
            for (int col = std::max(merge.col1, range.col1); col <= std::min(merge.col2, range.col2); ++col)
                ctx.covered.insert(Sheet::key(col, row), merge);
    }

    painter->save();
    painter->translate(-ctx.area.topLeft());
    // Grid and border lines are drawn without antialiasing; diagonals and check ticks switch it on
    // locally.
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The inner save lets the area clip be lifted again before the borders are drawn.
    painter->save();
    painter->setClipRect(ctx.area, Qt::IntersectClip);
    if (m_options.gridLines)
        paintGrid(ctx);
    paintBackgrounds(ctx);
    paintContents(ctx);
    painter->restore();
    // A line on the range's right or bottom edge lies just outside it; let borders show there.
    painter->save();
    painter->setClipRect(ctx.area.adjusted(-BorderBleed, -BorderBleed, BorderBleed, BorderBleed),
                         Qt::IntersectClip);
    paintBorders(ctx);
    painter->restore();
    // The outer save still holds here, so this clip cuts floating images at the range's edge.
    painter->setClipRect(ctx.area, Qt::IntersectClip);
    paintFloatingImages(ctx);
    painter->restore();
}

void SheetPainter::paintGrid(Context &ctx) const
{
    // Each cell draws its right and bottom edge, so merged ranges show no inner lines.
    QList<QLineF> lines;
    // For a merged cell, r is the whole merge, so its right line appears only at the merge's last
    // column and bottom line only at its last row. The pieces drawn per row and column join into
    // the outline. Example: B2:C3 gets vertical pieces at C2 and C3 and none after column B.
    for (int row = ctx.range.row1; row <= ctx.range.row2; ++row) {
        for (int col = ctx.range.col1; col <= ctx.range.col2; ++col) {
            const CellRange *merge = ctx.mergeAt(col, row);
            const CellRange cell = merge ? *merge : CellRange(col, row);
            const QRect r = ctx.geometry.rangeRect(cell);
            if (col == cell.col2)
                lines.append(
                    QLineF(r.right() + 1, ctx.geometry.rowY(row), r.right() + 1, ctx.geometry.rowY(row + 1)));
            if (row == cell.row2)
                lines.append(QLineF(ctx.geometry.columnX(col), r.bottom() + 1, ctx.geometry.columnX(col + 1),
                                    r.bottom() + 1));
        }
    }
    // A pen width of 0 draws one device pixel whatever the scale.
    ctx.painter->setPen(QPen(m_options.gridColor, 0));
    ctx.painter->drawLines(lines);
}

void SheetPainter::paintBackgrounds(Context &ctx) const
{
    for (int row = ctx.range.row1; row <= ctx.range.row2; ++row) {
        for (int col = ctx.range.col1; col <= ctx.range.col2; ++col) {
            const CellRange *merge = ctx.mergeAt(col, row);
            // A merge that starts above or left of the range is drawn at its first position inside
            // it. Its rect is still the whole merge, and the area clip cuts it.
            if (merge && (col != std::max(merge->col1, ctx.range.col1) ||
                          row != std::max(merge->row1, ctx.range.row1)))
                continue; // a merge is drawn once, at its first position inside the range
            const CellPos pos = merge ? merge->topLeft() : CellPos{col, row};
            const Cell &cell = ctx.sheet.cell(pos.col, pos.row);
            // Empty unmerged cells get no fill and no content. A merge is always kept, even over
            // an empty top-left cell.
            if (!merge && cell.isEmpty())
                continue;
            VisualCell visual{pos, ctx.geometry.rangeRect(merge ? *merge : CellRange(col, row)), &cell,
                              merge != nullptr};
            if (cell.format.backColor >= 0) {
                const QColor fill = color(cell.format.backColor, Qt::white);
                // Marker colours are skipped unless the markerFills option is set.
                if (m_options.markerFills || !MarkerFills::isMarker(fill.rgb()))
                    ctx.painter->fillRect(visual.rect, fill);
            }
            ctx.visuals.append(visual);
        }
    }
}

void SheetPainter::paintContents(Context &ctx) const
{
    for (const VisualCell &visual : std::as_const(ctx.visuals)) {
        const Cell &cell = *visual.cell;
        // The picture goes under the text or check box. A check-box cell never shows its text.
        if (cell.image.isSet())
            paintCellImage(ctx.painter, visual);
        if (cell.controlKind == Cell::ControlCheckBox)
            paintCheckBox(ctx.painter, visual);
        else if (!cell.text.isEmpty())
            paintText(ctx, visual);
    }
}

void SheetPainter::paintCellImage(QPainter *painter, const VisualCell &visual) const
{
    const QImage &img = image(visual.cell->image.index);
    if (img.isNull())
        return;
    // CellImagePlacement decides the target; the clip keeps any overflow inside the cell.
    const QRectF target =
        CellImagePlacement::place(QSizeF(img.size()), QRectF(visual.rect), visual.cell->image);
    painter->save();
    painter->setClipRect(visual.rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, img);
    painter->restore();
}

void SheetPainter::paintCheckBox(QPainter *painter, const VisualCell &visual) const
{
    const int align = visual.cell->format.alignment;
    // The box is centered by default; left or right and top or bottom alignment move it to that
    // edge, after padding of TextPadding horizontally and 1 pixel vertically.
    const QRectF inner = QRectF(visual.rect).adjusted(TextPadding, 1, -TextPadding, -1);
    double x = inner.center().x() - CheckBoxSize / 2.0;
    if (align & CellFormat::AlignLeft)
        x = inner.left();
    else if (align & CellFormat::AlignRight)
        x = inner.right() - CheckBoxSize;
    double y = inner.center().y() - CheckBoxSize / 2.0;
    if (align & CellFormat::AlignTop)
        y = inner.top();
    else if (align & CellFormat::AlignBottom)
        y = inner.bottom() - CheckBoxSize;
    // Rounding to whole pixels keeps the 1-pixel frame sharp with antialiasing off.
    const QRectF box(std::round(x), std::round(y), CheckBoxSize, CheckBoxSize);
    const QColor ink = color(visual.cell->format.textColor, Qt::black);
    painter->save();
    painter->setClipRect(visual.rect, Qt::IntersectClip);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    // Only this exact text draws a tick; any other text leaves the box empty. The tick points are
    // fixed offsets from the box corner.
    if (visual.cell->text == u"√"_s) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {box.topLeft() + QPointF(2.5, 5.5), box.topLeft() + QPointF(4.5, 8.5),
                                box.topLeft() + QPointF(8.5, 2.5)};
        painter->drawPolyline(tick, 3);
    }
    painter->restore();
}

void SheetPainter::paintText(Context &ctx, const VisualCell &visual) const
{
    const Cell &cell = *visual.cell;
    const CellFormat &f = cell.format;
    const QString text = displayText(cell);
    QFont font = cellFont(cell, ctx.dpi);

    int horizontal = f.alignment & CellFormat::HorizontalMask;
    if (!horizontal)
        horizontal = cell.isNumber() ? CellFormat::AlignRight : CellFormat::AlignLeft;
    const int vertical = f.alignment & CellFormat::VerticalMask;
    int flags = horizontal & CellFormat::AlignRight     ? Qt::AlignRight
                : horizontal & CellFormat::AlignHCenter ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    flags |= vertical & CellFormat::AlignTop      ? Qt::AlignTop
             : vertical & CellFormat::AlignBottom ? Qt::AlignBottom
                                                  : Qt::AlignVCenter;
    if (f.wrap)
        flags |= Qt::TextWordWrap;

    QRectF rect = QRectF(visual.rect).adjusted(TextPadding, 1, -TextPadding, -1);
    if (!f.wrap) {
        // The metrics are taken for the painter's device, so the widths match what that device
        // renders.
        QFontMetricsF metrics(font, ctx.painter->device());
        double width = 0;
        const QStringList lines = text.split(u'\n');
        for (const QString &line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        // Clipping is switched off only for a single line that fits and whose ink stays inside.
        // Multi-line or overflowing text keeps drawText's clip to rect.
        if (width <= rect.width() && lines.size() == 1 && inkFits(metrics, text, width, rect, flags))
            flags |= Qt::TextDontClip;
        if (width > rect.width()) {
            if (f.shrinkToFit && width > 0) {
                // The point size scales by room over width. For example, a 100-pixel text in a
                // 50-pixel room at 10 pt becomes 5 pt, and it never goes below 0.5 pt.
                font.setPointSizeF(std::max(0.5, font.pointSizeF() * rect.width() / width));
            } else if (!visual.merged && !(flags & Qt::AlignHCenter)) {
                rect = spillRect(ctx, visual, width + 2 * TextPadding, flags & Qt::AlignLeft)
                           .adjusted(TextPadding, 1, -TextPadding, -1);
            }
        }
    }
    ctx.painter->setFont(font);
    ctx.painter->setPen(color(f.textColor, Qt::black));
    ctx.painter->drawText(rect, flags, text);
    // When m_drawn is set, every drawn text is recorded with its font.
    if (m_drawn)
        m_drawn->add(text, font);
}

QRectF SheetPainter::spillRect(const Context &ctx, const VisualCell &visual, double textWidth,
                               bool toRight) const
{
    // A text too long for its cell runs on over empty neighbours, as in other spreadsheets.
    QRect rect = visual.rect;
    // The rect grows one neighbour at a time until it reaches textWidth, the grid's edge or a
    // neighbour that holds text, a picture, a check box or is merged. A fill or border alone does
    // not stop it. Example: textWidth 150 from a 72-pixel cell adds two 72-pixel columns, reaching
    // 216.
    const int step = toRight ? 1 : -1;
    for (int col = visual.pos.col + step;
         col >= 1 && col <= ctx.geometry.columnCount() && rect.width() < textWidth; col += step) {
        const Cell &next = ctx.sheet.cell(col, visual.pos.row);
        if (!next.text.isEmpty() || next.image.isSet() || next.controlKind == Cell::ControlCheckBox ||
            !ctx.sheet.mergeRange(col, visual.pos.row).isSingleCell())
            break;
        const QRect cellRect = ctx.geometry.cellRect(col, visual.pos.row);
        rect = rect.united(cellRect);
    }
    return rect;
}

void SheetPainter::paintBorders(Context &ctx) const
{
    QPainter *p = ctx.painter;
    auto penOf = [&](const CellBorder &border) {
        // FlatCap ends each line exactly at the cell corner instead of past it.
        return QPen(color(border.color, Qt::black), lineWidth(border.lineStyle), penStyle(border.lineStyle),
                    Qt::FlatCap);
    };
    // Double lines are two thin lines one pixel either side of the edge.
    auto addLine = [](QList<QLineF> &lines, const CellBorder &border, QPointF a, QPointF b) {
        if (border.lineStyle != 4) {
            lines.append(QLineF(a, b));
            return;
        }
        const QLineF line(a, b);
        // The normal is divided by the line's length, so it is one pixel long; a zero-length line
        // gets a zero normal.
        QPointF normal(-(b.y() - a.y()), b.x() - a.x());
        normal /= std::max(1.0, line.length());
        lines.append(QLineF(a + normal, b + normal));
        lines.append(QLineF(a - normal, b - normal));
    };

    // Every cell edge is drawn once: neighbours share edges, and a later border in the same
    // style covers an earlier one exactly, so only the last of those is kept. A page of forms
    // then paints (and a PDF stores) a few long lines instead of four strokes per cell.
    BorderEdges edges;
    for (int row = ctx.range.row1; row <= ctx.range.row2; ++row) {
        for (int col = ctx.range.col1; col <= ctx.range.col2; ++col) {
            const Cell &cell = ctx.sheet.cell(col, row);
            if (!hasBorders(cell.format))
                continue;
            const CellRange *merge = ctx.mergeAt(col, row);
            // Sides are read as left, top, right, bottom: left and right become vertical edges on
            // column lines col and col + 1, and top and bottom become horizontal edges on row
            // lines row and row + 1. Each covered cell's own format is read, not the merge's
            // top-left cell.
            const auto &sides = cell.format.sides;
            // Inside a merged range only the lines on its outline show.
            if (sides[0].isVisible() && (!merge || col == merge->col1))
                edges.add(true, col, row, sides[0]);
            if (sides[1].isVisible() && (!merge || row == merge->row1))
                edges.add(false, row, col, sides[1]);
            if (sides[2].isVisible() && (!merge || col == merge->col2))
                edges.add(true, col + 1, row, sides[2]);
            if (sides[3].isVisible() && (!merge || row == merge->row2))
                edges.add(false, row + 1, col, sides[3]);
        }
    }
    const SheetGeometry &geo = ctx.geometry;
    // A run covers lines first..last, so its far end is the edge of last + 1.
    auto endpoints = [&](const BorderEdges::Run &run) {
        if (run.vertical)
            return std::pair{QPointF(geo.columnX(run.line), geo.rowY(run.first)),
                             QPointF(geo.columnX(run.line), geo.rowY(run.last + 1))};
        return std::pair{QPointF(geo.columnX(run.first), geo.rowY(run.line)),
                         QPointF(geo.columnX(run.last + 1), geo.rowY(run.line))};
    };
    // Each stroke sets its pen once and draws all of its runs in one call.
    for (const BorderEdges::Stroke &stroke : edges.strokes()) {
        QList<QLineF> lines;
        for (const BorderEdges::Run &run : stroke.runs) {
            const auto [a, b] = endpoints(run);
            addLine(lines, stroke.border, a, b);
        }
        p->setPen(penOf(stroke.border));
        p->drawLines(lines);
    }

    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Diagonals come from the visuals, so they cross the whole merged rect using the top-left
    // cell's format.
    for (const VisualCell &visual : std::as_const(ctx.visuals)) {
        const CellFormat &f = visual.cell->format;
        const QRectF r(visual.rect);
        for (const auto &[border, a, b] : {std::tuple{f.diagonalUp, r.bottomLeft(), r.topRight()},
                                           std::tuple{f.diagonalDown, r.topLeft(), r.bottomRight()}}) {
            if (!border.isVisible())
                continue;
            QList<QLineF> lines;
            addLine(lines, border, a, b);
            p->setPen(penOf(border));
            p->drawLines(lines);
        }
    }
    p->restore();
}

void SheetPainter::paintFloatingImages(Context &ctx) const
{
    for (const FloatingImage &floating : ctx.sheet.floatingImages()) {
        const QImage &img = image(floating.imageIndex);
        if (img.isNull())
            continue;
        const QPoint anchor = ctx.geometry.cellRect(floating.col, floating.row).topLeft();
        // A width or height of 0 or less uses the image's own size.
        const QSize size(floating.width > 0 ? floating.width : img.width(),
                         floating.height > 0 ? floating.height : img.height());
        const QRect target(anchor + QPoint(floating.x, floating.y), size);
        // Images anchored anywhere on the sheet are drawn here when they overlap the area; the
        // rest are skipped.
        if (!target.intersects(ctx.area))
            continue;
        ctx.painter->save();
        ctx.painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        ctx.painter->drawImage(QRectF(target), img);
        ctx.painter->restore();
    }
}

} // namespace tessel
