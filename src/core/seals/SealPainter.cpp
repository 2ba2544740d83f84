/*
 * Draws a seal from SealParameters on a square canvas of CanvasSize pixels centred on Centre.
 * paint runs the outline, the centre star or picture, the main text, the second row and the code
 * in that order. Lengths are turned into pixels by px (millimetres at m_dpi, times a factor) or by
 * fixed factors such as 5, and rounded with rnd. preview gives the whole canvas; picture crops it
 * to the outline's box plus the pen margin. The box layouts of the main text read secondBand and
 * codeBand to keep clear of the other rows.
 */
#include "core/seals/SealPainter.h"

#include "core/workbook/FontSubstitution.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

constexpr double Degree = std::numbers::pi / 180;

// Splitting by code point keeps a character outside the BMP as one entry instead of two UTF-16
// halves.
QStringList characters(const QString &text)
{
    QStringList list;
    for (const char32_t code : text.toUcs4())
        list << QString::fromUcs4(&code, 1);
    return list;
}

double cosDeg(double degrees)
{
    return std::cos(degrees * Degree);
}

double sinDeg(double degrees)
{
    return std::sin(degrees * Degree);
}

const FontSubstitution &fonts()
{
    // Built once on first use and shared by every painter.
    static const FontSubstitution substitution;
    return substitution;
}

} // namespace

// A dpi of zero or less falls back to 96, so px never divides by zero.
SealPainter::SealPainter(const SealParameters &parameters, double dpi)
    : m_p(parameters), m_dpi(dpi > 0 ? dpi : 96)
{}

// For example, 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
int SealPainter::rnd(double value)
{
    // The default rounding mode of the floating-point environment rounds halves to even.
    return int(std::nearbyint(value));
}

QString SealPainter::fullWidth(const QString &text)
{
    QString wide;
    // The text is trimmed first. Printable ASCII 0x21..0x7E moves up by 0xFEE0, so "A" (0x41)
    // becomes 0xFF21, and a blank becomes 0x3000. Characters above 0x80 pass unchanged; all
    // others, 0x7F and 0x80 included, are dropped.
    for (const QChar c : text.trimmed()) {
        const char16_t code = c.unicode();
        if (code > 0x20 && code < 0x7f)
            wide += QChar(char16_t(code + 0xFEE0));
        else if (code == 0x20)
            wide += QChar(char16_t(0x3000));
        else if (code > 0x80)
            wide += c;
        // Control characters have no full-width form and are no part of an inscription.
    }
    return wide;
}

double SealPainter::px(double value, double factor) const
{
    // Millimetres to pixels: at 96 dpi, 10 mm with factor 1 gives about 37.8 px.
    return value / (25.4 / m_dpi) * factor;
}

QFont SealPainter::font(const QString &name, int height, int width, int boldness) const
{
    // An empty name means 宋体, and the family always goes through the shared FontSubstitution.
    QFont f(fonts().family(name.isEmpty() ? u"宋体"_s : name));
    // A height of 0 or less takes DefaultCharHeight. The stretch is a percentage: width 12 at
    // height 24 gives 200·12/24 = 100, normal width, clamped to 1..4000.
    const int pixels = height > 0 ? height : DefaultCharHeight;
    f.setPixelSize(pixels);
    // The width asked for is the average character width, which for these fonts is half an
    // ideograph: a full-width glyph is twice as wide.
    if (width > 0)
        f.setStretch(std::clamp(rnd(200.0 * width / pixels), 1, 4000));
    // The boldness is multiplied by 100 into a weight clamped to 1..1000, so 7 gives 700.
    if (boldness > 0)
        f.setWeight(QFont::Weight(std::clamp(boldness * 100, 1, 1000)));
    // Kerning is off, so each glyph advances by its own width alone; drawRow relies on this when
    // it sums advances.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void SealPainter::drawChar(QPainter &painter, const QPointF &origin, const QString &character,
                           const QFont &font, double rotation) const
{
    painter.save();
    // The origin is the glyph's top-left corner, and the rotation turns the glyph around it. The
    // baseline then sits one ascent below, so the glyph hangs from the origin.
    painter.translate(origin);
    painter.rotate(rotation);
    painter.setFont(font);
    painter.setPen(inkColour());
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), character);
    painter.restore();
}

void SealPainter::drawOnCurve(QPainter &painter, const QPointF &point, double facing, bool topOnCurve,
                              const QString &character, const QFont &font) const
{
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(character);
    // facing counts degrees counter-clockwise from +x; y is negated because screen y grows
    // downward. right is facing minus 90 degrees.
    const QPointF up(cosDeg(facing), -sinDeg(facing));
    const QPointF right(cosDeg(facing - 90), -sinDeg(facing - 90));
    // With topOnCurve the glyph's top edge lies on the point; otherwise its bottom does, with its
    // top one line height along up. Shifting by half the advance centres it on the normal. A
    // rotation of 90 − facing turns the glyph's up toward facing, so facing 90 gives 0.
    const QPointF topCentre = topOnCurve ? point : point + up * metrics.height();
    drawChar(painter, topCentre - right * (advance / 2), character, font, 90 - facing);
}

void SealPainter::drawRow(QPainter &painter, const QStringList &chars, double centreX, double top,
                          const QFont &font) const
{
    const QFontMetricsF metrics(font);
    double width = 0;
    // The total advance is summed first, so the row's centre lands on centreX.
    for (const QString &c : chars)
        width += metrics.horizontalAdvance(c);
    double x = centreX - width / 2;
    for (const QString &c : chars) {
        drawChar(painter, QPointF(x, top), c, font, 0);
        x += metrics.horizontalAdvance(c);
    }
}

void SealPainter::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintOutline(painter);
    paintCentre(painter);
    paintMain(painter);
    paintSecond(painter);
    paintCode(painter);
    painter.restore();
}

void SealPainter::paintOutline(QPainter &painter) const
{
    // A width of 0 or less draws no outline; pictureRect then leaves no margin either.
    if (m_p.outlineWidth <= 0)
        return;
    painter.save();
    // A width that rounds to 0 is still the thinnest line, as a pen of width 0 always was.
    const int pen = std::max(1, penWidth());
    // Flat caps and round joins keep polygon corners from sticking out.
    painter.setPen(QPen(inkColour(), pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Lines of an odd width sit on pixel centres, so that they stay sharp.
    if (pen % 2 == 1)
        painter.translate(0.5, 0.5);
    const double w = halfWidth();
    const double h = halfHeight();
    // The box spans twice the half-width by twice the half-height around Centre; each kind draws
    // inside it.
    const QRectF box(Centre - w, Centre - h, 2 * w, 2 * h);
    switch (m_p.kind) {
    case SealParameters::Circle:
    case SealParameters::Ellipse:
        painter.drawEllipse(box);
        break;
    case SealParameters::Square:
    case SealParameters::Flat:
        painter.drawRect(box);
        break;
    case SealParameters::Diamond:
        painter.drawPolygon(QPolygonF{QPointF(Centre, Centre - h), QPointF(Centre - w, Centre),
                                      QPointF(Centre, Centre + h), QPointF(Centre + w, Centre)});
        break;
    case SealParameters::Triangle:
        painter.drawPolygon(QPolygonF{QPointF(Centre, Centre - h), QPointF(Centre - w, Centre + h),
                                      QPointF(Centre + w, Centre + h)});
        break;
    // Any other kind draws no outline.
    default:
        break;
    }
    painter.restore();
}

void SealPainter::paintCentre(QPainter &painter) const
{
    if (m_p.star) {
        // The star's radius is rounded first. A star whose radius rounds to 0 draws nothing, and
        // when the star is on, the picture is never drawn.
        const double outer = rnd(m_p.starRadius);
        if (outer <= 0)
            return;
        // The inner radius of a regular five-pointed star is outer·sin 18°/sin 54°, about 0.382 of
        // the outer.
        const double inner = outer * sinDeg(18) / sinDeg(54);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points every 36°, starting straight up at 90°, alternating outer and inner
            // radius.
            const double angle = 90 + i * 36;
            const double radius = i % 2 == 0 ? outer : inner;
            star << QPointF(Centre + radius * cosDeg(angle), Centre - radius * sinDeg(angle));
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(inkColour());
        painter.drawPolygon(star);
        painter.restore();
        return;
    }
    if (m_p.picture.isNull())
        return;
    // Each field is scaled by 5 as a half-extent or offset: pictureWidth 8 gives an 80-pixel-wide
    // box, moved by 5·pictureLeft.
    const int w = rnd(5 * m_p.pictureWidth);
    const int h = rnd(5 * m_p.pictureHeight);
    const int dx = rnd(5 * m_p.pictureLeft);
    const int dy = rnd(5 * m_p.pictureTop);
    painter.drawImage(
        QRect(QPoint(Centre - w + dx, Centre - h + dy), QPoint(Centre + w + dx, Centre + h + dy)),
        m_p.picture);
}

void SealPainter::paintEllipseArc(QPainter &painter, const QStringList &chars, double fromAngle, double step,
                                  bool top, const QFont &font) const
{
    // An inset of half the pen plus 2 px keeps text off the stroke. The semi-axes are at least 1
    // so the normal below stays finite.
    const double inset = penWidth() / 2.0 + 2;
    const double a = std::max(1.0, halfWidth() - inset);
    const double b = std::max(1.0, halfHeight() - inset);
    for (int k = 0; k < chars.size(); ++k) {
        const double t = fromAngle + k * step;
        const QPointF point(Centre + a * cosDeg(t), Centre - b * sinDeg(t));
        // The ellipse's outward normal at parameter t is the angle of (cos t / b, sin t / a)
        // swapped into atan2's order; for a circle it equals t.
        const double normal = std::atan2(sinDeg(t) / b, cosDeg(t) / a) / Degree;
        // Top text faces outward with its top on the curve. Bottom text faces the centre with its
        // bottom on the curve, so it reads upright from the inside.
        drawOnCurve(painter, point, top ? normal : normal + 180, top, chars.at(k), font);
    }
}

void SealPainter::paintBoxRows(QPainter &painter, const QStringList &chars, const QRectF &area, int perRow,
                               const QString &fontName, int boldness) const
{
    // An empty area or a perRow of 0 or less draws nothing.
    if (area.width() <= 0 || area.height() <= 0 || perRow <= 0)
        return;
    const int n = int(chars.size());
    // rows is n/perRow rounded up: 5 characters at 3 a row give 2 rows. cell is the smaller of
    // column width and row height, so square cells fit; glyphs take 85% of a cell.
    const int rows = (n + perRow - 1) / perRow;
    const double cell = std::min(area.width() / perRow, area.height() / rows);
    const int height = std::max(1, rnd(cell * 0.85));
    const QFont f = font(fontName, height, 0, boldness);
    // The block of rows is centred vertically, each glyph centred in its cell's height.
    const double firstTop = area.center().y() - rows * cell / 2 + (cell - height) / 2;
    for (int r = 0; r < rows; ++r)
        drawRow(painter, chars.mid(r * perRow, perRow), area.center().x(), firstTop + r * cell, f);
}

void SealPainter::paintMain(QPainter &painter) const
{
    const QStringList chars = characters(fullWidth(m_p.mainText));
    const int n = int(chars.size());
    if (n == 0)
        return;
    // Every layout but the diamond uses this weight; the diamond passes 0.
    const int bold = rnd(m_p.mainBold);
    if (n == 1) {
        // A single character is moved left by its own width and up by mainRadius, all at factor
        // 10.
        const int width = rnd(px(m_p.mainWidth, 10));
        const QPointF at(Centre + rnd(px(m_p.mainLeft, 10)) - width,
                         Centre + rnd(px(m_p.mainTop, 10)) - rnd(px(m_p.mainRadius, 10)));
        drawChar(painter, at, chars.first(), font(m_p.mainFont, rnd(px(m_p.mainHeight, 10)), width, bold), 0);
        return;
    }
    switch (m_p.kind) {
    case SealParameters::Circle:
        if (m_p.mainArc) {
            // The angle is shared over n−1 gaps: mainAngle 240 with 5 characters gives a step of
            // 60°.
            const double step = double(m_p.mainAngle) / (n - 1);
            const QFont f = font(m_p.mainFont, rnd(m_p.mainHeight / 5), rnd(m_p.mainWidth / 5), bold);
            for (int k = 0; k < n; ++k) {
                // Starts at the arc's left end, 90 + half the angle, shifted by 5·mainWidth − 4
                // degrees, and goes clockwise by step.
                const double a = 90 + m_p.mainAngle / 2.0 + 5 * m_p.mainWidth - 4 - k * step;
                const QPointF at(Centre + rnd(cosDeg(a) * px(m_p.mainRadius, 10)),
                                 Centre - rnd(sinDeg(a) * px(m_p.mainRadius, 10)));
                // The rotation is 455 − a brought into 0..359; a = 90 gives 365, then 5.
                drawChar(painter, at, chars.at(k), f, ((rnd(455 - a) % 360) + 360) % 360);
            }
            return;
        }
        break;
    case SealParameters::Ellipse:
        if (m_p.mainArc) {
            // Over the top along the outline, the field's angle shared out as on the round seal.
            const double step = double(m_p.mainAngle) / (n - 1);
            const QFont f = font(m_p.mainFont, rnd(px(m_p.mainHeight, 2)), rnd(px(m_p.mainWidth, 2)), bold);
            // Starts at the left end of the arc and steps clockwise (negative step) with tops on
            // the outline.
            paintEllipseArc(painter, chars, 90 + m_p.mainAngle / 2.0, -step, true, f);
            return;
        }
        break;
    case SealParameters::Diamond: {
        // The slot per character comes from rowWidth2 (the second row's width field) divided by 10
        // and by n; the width asked for is capped at that slot. For example, rowWidth2 60 with 3
        // characters gives 2.
        const double s = m_p.rowWidth2 / 10 / n;
        const int asked = rnd(px(m_p.mainWidth, 10));
        const QFont f = font(m_p.mainFont, rnd(5 * m_p.mainHeight), asked > s ? rnd(s) : asked, 0);
        const int y = Centre + rnd(px(m_p.mainTop, 3));
        for (int k = 0; k < n; ++k) {
            // Each character moves 80·s further right. The row is shifted by mainLeft at factor 5
            // and back left by mainBold at factor 2.
            const int x = Centre + rnd(px(m_p.mainLeft, 5)) + rnd(80 * k * s) - rnd(px(m_p.mainBold, 2));
            drawChar(painter, QPointF(x, y), chars.at(k), f, 0);
        }
        return;
    }
    case SealParameters::Square:
    case SealParameters::Flat:
    case SealParameters::Triangle: {
        // Centred rows inside the outline, clear of the rows of the other inscriptions.
        const double inset = penWidth() + 2;
        const double w = halfWidth();
        const double h = halfHeight();
        QRectF area(Centre - w + inset, Centre - h + inset, 2 * (w - inset), 2 * (h - inset));
        int perRow = n;
        // Square seals put ⌈√n⌉ characters in a row, so 5 characters give 3 per row over 2 rows;
        // flat and triangular seals keep one row.
        if (m_p.kind == SealParameters::Square)
            perRow = int(std::ceil(std::sqrt(double(n))));
        if (m_p.kind == SealParameters::Triangle)
            area = QRectF(Centre - 0.75 * w + inset, Centre + h / 2, 1.5 * w - 2 * inset, h / 2 - inset);
        // For each band that overlaps the area, the area keeps its larger side. With area 0..100
        // and a band at 30..50, above is 30 and below is 50, so the top moves to 51.
        for (const QRectF &band : {secondBand(), codeBand()}) {
            if (band.isEmpty() || band.bottom() <= area.top() || band.top() >= area.bottom())
                continue;
            const double above = band.top() - area.top();
            const double below = area.bottom() - band.bottom();
            // A band that leaves too little room is drawn over rather than crowding the name out.
            if (std::max(above, below) < 0.4 * area.height())
                continue;
            if (above >= below)
                area.setBottom(band.top() - 1);
            else
                area.setTop(band.bottom() + 1);
        }
        paintBoxRows(painter, chars, area, perRow, m_p.mainFont, bold);
        return;
    }
    default:
        return;
    }
    // "平排" on the round kinds: a centred row where the row fields put it.
    drawRow(painter, chars, Centre + rnd(px(m_p.mainLeft, 5)), Centre + rnd(px(m_p.mainTop, 3)),
            font(m_p.mainFont, rnd(5 * m_p.mainHeight), 0, bold));
}

QRectF SealPainter::secondBand() const
{
    // Code points are counted after fullWidth, as paintSecond counts them, so the band matches
    // what is drawn.
    const int n = int(fullWidth(m_p.text2).toUcs4().size());
    if (n == 0)
        return {};
    // The band spans the full canvas width, since only its vertical extent matters. A single
    // character uses factor-10 top and height; a row uses factor-3 top and 5·height, as
    // paintSecond places them.
    if (n == 1)
        return QRectF(0, Centre + rnd(px(m_p.top2, 10)), CanvasSize, rnd(px(m_p.height2, 10)));
    return QRectF(0, Centre + rnd(px(m_p.top2, 3)), CanvasSize, rnd(5 * m_p.height2));
}

QRectF SealPainter::codeBand() const
{
    // The code only takes a band when it is drawn as a row.
    if (fullWidth(m_p.codeText).isEmpty() || !codeIsRow())
        return {};
    return QRectF(0, Centre + rnd(px(m_p.codeTop, 3)), CanvasSize, rnd(5 * m_p.codeHeight));
}

bool SealPainter::codeIsRow() const
{
    // codeArc only has effect on circle and ellipse seals; on any other kind the code is drawn as
    // a row.
    return !m_p.codeArc || (m_p.kind != SealParameters::Circle && m_p.kind != SealParameters::Ellipse);
}

void SealPainter::paintSecond(QPainter &painter) const
{
    const QStringList chars = characters(fullWidth(m_p.text2));
    const int n = int(chars.size());
    if (n == 0)
        return;
    if (n == 1) {
        // A single character is moved left by width2 at factor 5, from left2 and top2 at factor
        // 10.
        const QPointF at(Centre + rnd(px(m_p.left2, 10)) - rnd(px(m_p.width2, 5)),
                         Centre + rnd(px(m_p.top2, 10)));
        drawChar(painter, at, chars.first(),
                 font(m_p.font2, rnd(px(m_p.height2, 10)), rnd(px(m_p.width2, 10)), 0), 0);
        return;
    }
    // The slot and the cap are the same as for the diamond's main text, from rowWidth2/10/n, with
    // weight 0.
    const double s = m_p.rowWidth2 / 10 / n;
    const int asked = rnd(px(m_p.width2, 10));
    const QFont f = font(m_p.font2, rnd(5 * m_p.height2), asked > s ? rnd(s) : asked, 0);
    const int y = Centre + rnd(px(m_p.top2, 3));
    for (int k = 0; k < n; ++k) {
        // The row is shifted left by rowWidth2 at factor 2, so a wider row starts further left.
        const int x = Centre + rnd(px(m_p.left2, 5)) + rnd(80 * k * s) - rnd(px(m_p.rowWidth2, 2));
        drawChar(painter, QPointF(x, y), chars.at(k), f, 0);
    }
}

void SealPainter::paintCode(QPainter &painter) const
{
    const QStringList chars = characters(fullWidth(m_p.codeText));
    const int n = int(chars.size());
    if (n == 0)
        return;
    const int bold = rnd(m_p.codeBold);
    if (codeIsRow()) {
        drawRow(painter, chars, Centre + rnd(px(m_p.codeLeft, 5)), Centre + rnd(px(m_p.codeTop, 3)),
                font(m_p.codeFont, rnd(5 * m_p.codeHeight), 0, bold));
        return;
    }
    if (m_p.kind == SealParameters::Ellipse) {
        // Under the centre along the outline, read from left to right.
        const double step = n > 1 ? double(m_p.codeAngle) / (n - 1) : 0;
        const QFont f = font(m_p.codeFont, rnd(px(m_p.codeHeight, 3)), rnd(px(m_p.codeWidth, 3)), bold);
        paintEllipseArc(painter, chars, n > 1 ? 270 - m_p.codeAngle / 2.0 : 270, step, false, f);
        return;
    }
    if (n == 1) {
        // A single code character on a circle seal sits codeRadius below the centre, moved left by
        // codeWidth at factor 5.
        const QPointF at(Centre - rnd(px(m_p.codeWidth, 5)), Centre + rnd(px(m_p.codeRadius, 10)));
        drawChar(painter, at, chars.first(),
                 font(m_p.codeFont, rnd(px(m_p.codeHeight, 10)), rnd(px(m_p.codeWidth, 10)), bold), 0);
        return;
    }
    const double step = double(m_p.codeAngle) / (n - 1);
    const QFont f = font(m_p.codeFont, rnd(m_p.codeHeight / 5), rnd(m_p.codeWidth / 5), bold);
    for (int k = 0; k < n; ++k) {
        // Here a counts clockwise from straight up, so 180 is straight below the centre. The start
        // is 180 + half codeAngle, shifted by the main width field (5·mainWidth − 8), and a
        // decreases, so the text runs left to right.
        const double a = 180 + m_p.codeAngle / 2.0 + rnd(5 * m_p.mainWidth) - 8 - k * step;
        const QPointF at(Centre + rnd(sinDeg(a) * px(m_p.codeRadius, 2)),
                         Centre - rnd(cosDeg(a) * px(m_p.codeRadius, 2)));
        // A character at a = 180 gets rotation 0 and stands upright.
        drawChar(painter, at, chars.at(k), f, (rnd(a) + 180) % 360);
    }
}

QImage SealPainter::preview() const
{
    // The full square canvas is filled with the background before the seal is painted on it.
    QImage image(CanvasSize, CanvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(backgroundColour());
    QPainter painter(&image);
    paint(painter);
    return image;
}

QRect SealPainter::pictureRect() const
{
    // Half-extents at factor 5: width 8 gives 40.
    const int w = rnd(5 * m_p.width);
    const int h = rnd(5 * m_p.height);
    // The margin is half the pen (at least 1), rounded up, plus one pixel: a pen of 3 gives 3. The
    // inclusive corners make the picture 2·(w + margin) pixels wide, 86 in this example.
    const int margin = m_p.outlineWidth > 0 ? (std::max(1, penWidth()) + 1) / 2 + 1 : 0;
    return QRect(QPoint(Centre - w - margin, Centre - h - margin),
                 QPoint(Centre + w + margin - 1, Centre + h + margin - 1));
}

QImage SealPainter::picture() const
{
    const QRect rect = pictureRect();
    // The size is at least 1×1, so a zero-sized outline still gives an image.
    QImage image(rect.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(backgroundColour());
    QPainter painter(&image);
    // The shift puts the canvas point rect.topLeft() at the image's origin, so only the outline's
    // box is kept.
    painter.translate(-rect.topLeft());
    paint(painter);
    return image;
}

} // namespace tessel
