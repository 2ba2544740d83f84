/*
 * Draws all of the shell's pictures with QPainter at run time: gradient backgrounds for the
 * splash, the main frame and the dialog header, a ruled sheet as the placeholder of the empty
 * table area, and icons. The command, switch and application icons all come from one helper, tile,
 * which paints a rounded gradient square with a white glyph; commandIcon takes the square's colour
 * from a seed through colourFor. Each icon function adds one pixmap per size so QIcon can pick the
 * closest size when drawn. Nothing keeps state, so each call paints new pixmaps.
 */
#include "gui/shell/ShellPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tessel {

namespace {

const QColor Navy(0, 0, 160);

QColor colourFor(const QString &seed)
{
    // Seven colours; the index is the seed's rolling sum modulo the array length.
    static const QColor palette[] = {QColor(0x2f, 0x6f, 0xb5), QColor(0x3a, 0x94, 0x5a),
                                     QColor(0xc0, 0x6a, 0x1e), QColor(0x8a, 0x4b, 0xaf),
                                     QColor(0x1f, 0x8f, 0x9a), QColor(0xb3, 0x3b, 0x4a),
                                     QColor(0x5a, 0x66, 0x78)};
    // A fixed sum, not qHash: the same command keeps its colour from run to run.
    uint sum = 0;
    for (const QChar c : seed)
        sum = sum * 31 + c.unicode();
    // Unsigned overflow wraps, so a seed of any length yields an index from 0 to 6. Example: seed
    // "A" gives sum 65, and 65 % 7 = 2, the third colour.
    return palette[sum % (sizeof(palette) / sizeof(palette[0]))];
}

QPixmap tile(int size, const QColor &colour, const QString &glyph)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, colour.lighter(135));
    gradient.setColorAt(1, colour);
    p.setBrush(gradient);
    p.setPen(colour.darker(130));
    // The half-pixel offset and the size - 1 extent keep the antialiased one-pixel border inside
    // the pixmap; the corners have radius size/6.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font = p.font();
    // A single glyph gets 60% of the tile and longer text 40% so that two characters fit: at 32 px
    // that is 19 px or 12 px after integer division.
    font.setPixelSize(glyph.size() > 1 ? size * 4 / 10 : size * 6 / 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

} // namespace

QPixmap ShellPictures::splash(const QSize &size, const QString &name, const QString &version)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x12, 0x3a, 0x7a));
    gradient.setColorAt(1, QColor(0x2b, 0x8c, 0xc4));
    p.fillRect(pixmap.rect(), gradient);
    // Faint 45-degree lines every 24 px run from the bottom edge up to the right; starting x at
    // -height lets lines that begin left of the picture still cross its lower-left part.
    p.setPen(QColor(255, 255, 255, 40));
    for (int x = -size.height(); x < size.width(); x += 24)
        p.drawLine(x, size.height(), x + size.height(), 0);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    // The text boxes sit at fixed offsets from the top, except the version line, which is placed
    // 50 px above the bottom edge and so follows the height.
    p.drawText(QRect(40, 90, size.width() - 80, 70), Qt::AlignLeft | Qt::AlignVCenter, name.trimmed());
    font.setPixelSize(18);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(44, 170, size.width() - 80, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("建设工程质量资料编制"));
    p.drawText(QRect(44, size.height() - 50, size.width() - 80, 30), Qt::AlignLeft | Qt::AlignVCenter,
               version);
    return pixmap;
}

QPixmap ShellPictures::background(const QSize &size)
{
    // expandedTo raises a zero or negative size to at least 1×1, so the painter always gets a
    // pixmap with an area.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, pixmap.height());
    gradient.setColorAt(0, QColor(0xe8, 0xee, 0xf6));
    gradient.setColorAt(1, QColor(0xc4, 0xd3, 0xe8));
    p.fillRect(pixmap.rect(), gradient);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 120));
    const int step = 48;
    // Squares of half the step on a 48-px grid, with odd rows shifted: row 0 starts at x 0, row 1
    // (y 48) at x 24, which gives a staggered pattern.
    for (int y = 0; y < pixmap.height(); y += step)
        for (int x = (y / step % 2) * step / 2; x < pixmap.width(); x += step)
            p.drawRect(x, y, step / 2, step / 2);
    return pixmap;
}

QPixmap ShellPictures::headerBackground(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, pixmap.width(), 0);
    gradient.setColorAt(0, Navy);
    gradient.setColorAt(1, QColor(0x30, 0x60, 0xc0));
    p.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

QPixmap ShellPictures::placeholder(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A 180×220 sheet centred horizontally; its top is 120 px above the middle, so its centre sits
    // 10 px above the middle, leaving room for the caption 12 px below it.
    const QRect sheet(pixmap.width() / 2 - 90, pixmap.height() / 2 - 120, 180, 220);
    p.setBrush(Qt::white);
    p.setPen(QColor(0xa8, 0xb4, 0xc4));
    p.drawRect(sheet);
    p.setPen(QColor(0xd0, 0xd8, 0xe2));
    // Rows every 22 px and columns every 45 px begin below a 30-px heading band, drawing an empty
    // form grid.
    for (int y = sheet.top() + 30; y < sheet.bottom(); y += 22)
        p.drawLine(sheet.left(), y, sheet.right(), y);
    for (int x = sheet.left() + 45; x < sheet.right(); x += 45)
        p.drawLine(x, sheet.top() + 30, x, sheet.bottom());
    p.setPen(QColor(0x70, 0x80, 0x94));
    p.drawText(QRect(0, sheet.bottom() + 12, pixmap.width(), 24), Qt::AlignCenter,
               QStringLiteral("请在左侧选择模板或表格"));
    return pixmap;
}

QIcon ShellPictures::appIcon()
{
    QIcon icon;
    // Four sizes give QIcon an exact pixmap for each common request instead of one scaled picture.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(tile(size, QColor(0x12, 0x3a, 0x7a), QStringLiteral("资")));
    return icon;
}

QIcon ShellPictures::commandIcon(const QString &glyph, const QString &seed)
{
    QIcon icon;
    // Only 16 and 32 px are made, matching the icon sizes RibbonGroup sets for small and large
    // buttons.
    for (int size : {16, 32})
        icon.addPixmap(tile(size, colourFor(seed), glyph));
    return icon;
}

QIcon ShellPictures::switchIcon(bool on)
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(tile(size, on ? QColor(0x2e, 0x9b, 0x4f) : QColor(0x99, 0x99, 0x99),
                            on ? QStringLiteral("开") : QStringLiteral("关")));
    return icon;
}

QIcon ShellPictures::nodeIcon(Node kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws a tab rectangle and a body overlapping it; an open folder adds a lighter front flap
    // slanted across the lower half.
    auto folder = [&p](const QColor &colour, bool open) {
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawRect(1, 3, 6, 3);
        p.drawRect(1, 5, 14, 9);
        if (open) {
            p.setBrush(colour.lighter(125));
            QPolygon front;
            front << QPoint(3, 8) << QPoint(15, 8) << QPoint(13, 14) << QPoint(1, 14);
            p.drawPolygon(front);
        }
    };
    // A white page with rules in the given colour at y 4, 7, 10 and 13; lined adds a vertical rule
    // at x 7 to suggest table columns.
    auto sheet = [&p](const QColor &colour, bool lined) {
        p.setPen(colour.darker(150));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 14);
        p.setPen(colour);
        for (int y = 4; y < 14; y += 3)
            p.drawLine(4, y, 11, y);
        if (lined)
            p.drawLine(7, 3, 7, 14);
    };
    switch (kind) {
    // A roofed box: a rectangular body with a triangular roof on top.
    case Node::Project:
        p.setPen(QColor(0x12, 0x3a, 0x7a));
        p.setBrush(QColor(0x2b, 0x8c, 0xc4));
        p.drawRect(2, 5, 12, 10);
        p.drawPolygon(QPolygon({QPoint(1, 6), QPoint(8, 1), QPoint(15, 6)}));
        break;
    case Node::Template:
        sheet(QColor(0xc0, 0x6a, 0x1e), false);
        break;
    case Node::TemplateWithTables:
        sheet(QColor(0xc0, 0x6a, 0x1e), true);
        break;
    case Node::Table:
        sheet(QColor(0x2f, 0x6f, 0xb5), true);
        break;
    case Node::FolderClosed:
        folder(QColor(0xe8, 0xc0, 0x4a), false);
        break;
    case Node::FolderOpen:
        folder(QColor(0xe8, 0xc0, 0x4a), true);
        break;
    case Node::FolderWithTables:
        folder(QColor(0x7a, 0xb8, 0x5a), false);
        break;
    case Node::Other:
        p.setPen(Qt::gray);
        p.setBrush(Qt::lightGray);
        p.drawEllipse(3, 3, 10, 10);
        break;
    }
    return QIcon(pixmap);
}

} // namespace tessel
