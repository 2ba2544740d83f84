/*
 * Paints the symbol and weather pictures with QPainter on white square RGB canvases of 32 px.
 * symbol draws one black outlined shape. weather picks a composition by kind from helper painters
 * for a sun, a cloud, rain drops and snow flakes. The helpers use absolute coordinates that assume
 * the 32 px canvas.
 */
#include "PictureDrawer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace tessel {

namespace {

constexpr int SymbolSize = 32;
constexpr int WeatherSize = 32;

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Eight rays at 45° steps from radius+2 to radius+6, then the filled disc over them.
void sun(QPainter &p, QPointF centre, double radius)
{
    p.setPen(QPen(QColor(230, 120, 0), 2));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(centre.x() + std::cos(a) * (radius + 2), centre.y() + std::sin(a) * (radius + 2)),
                   QPointF(centre.x() + std::cos(a) * (radius + 6), centre.y() + std::sin(a) * (radius + 6)));
    }
    p.setBrush(QColor(255, 200, 0));
    p.drawEllipse(centre, radius, radius);
}

// Three overlapping ellipses; simplified merges them so the outline runs once around the union
// instead of through the overlaps.
void cloud(QPainter &p, QRectF box, QColor color)
{
    QPainterPath path;
    path.addEllipse(
        QRectF(box.left(), box.top() + box.height() * 0.35, box.width() * 0.5, box.height() * 0.6));
    path.addEllipse(
        QRectF(box.left() + box.width() * 0.25, box.top(), box.width() * 0.5, box.height() * 0.75));
    path.addEllipse(QRectF(box.left() + box.width() * 0.5, box.top() + box.height() * 0.3, box.width() * 0.5,
                           box.height() * 0.65));
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color);
    p.drawPath(path.simplified());
}

// Spreads count slanted strokes over 22 px starting at x = 6: count 2 gives a step of 11 and
// strokes at 11.5 and 22.5.
void drops(QPainter &p, int count, int length)
{
    p.setPen(QPen(QColor(30, 90, 220), 2));
    const double step = 22.0 / count;
    for (int i = 0; i < count; ++i) {
        const double x = 6 + i * step + step / 2;
        p.drawLine(QPointF(x + 2, 20), QPointF(x - 1, 20 + length));
    }
}

// Each flake is three 6 px strokes at 60° steps; alternate flakes sit at y 23 and 26.
void flakes(QPainter &p, int count)
{
    p.setPen(QPen(QColor(60, 120, 220), 1.5));
    const double step = 24.0 / count;
    for (int i = 0; i < count; ++i) {
        const QPointF c(5 + i * step + step / 2, i % 2 ? 26 : 23);
        for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            p.drawLine(QPointF(c.x() - 3 * std::cos(a), c.y() - 3 * std::sin(a)),
                       QPointF(c.x() + 3 * std::cos(a), c.y() + 3 * std::sin(a)));
        }
    }
}

} // namespace

QImage PictureDrawer::symbol(Symbol symbol)
{
    QImage image = canvas(SymbolSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::Rectangle:
        p.drawRect(QRectF(5, 5, 22, 22));
        break;
    case Symbol::Triangle:
        p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28.5, 27), QPointF(3.5, 27)}));
        break;
    case Symbol::Circle:
        p.drawEllipse(QPointF(16, 16), 11.5, 11.5);
        break;
    }
    return image;
}

// Kinds outside 0..11 give a blank white picture.
QImage PictureDrawer::weather(int kind)
{
    QImage image = canvas(WeatherSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(150, 155, 165);
    const QColor light(215, 220, 228);
    switch (kind) {
    case 0: // 晴天
        sun(p, QPointF(16, 16), 7);
        break;
    case 1: // 阴天
        cloud(p, QRectF(2, 7, 28, 18), grey);
        break;
    case 2: // 雾天
        p.setPen(QPen(grey, 2.5));
        for (int y = 8; y <= 26; y += 6)
            p.drawLine(QPointF(4 + (y % 4), y), QPointF(28 - (y % 4), y));
        break;
    case 3: // 多云
        sun(p, QPointF(11, 11), 5);
        cloud(p, QRectF(8, 12, 22, 14), light);
        break;
    case 4: // 雷雨
        cloud(p, QRectF(2, 2, 28, 16), grey);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 190, 0));
        p.drawPolygon(QPolygonF({QPointF(17, 15), QPointF(11, 24), QPointF(15, 24), QPointF(12, 31),
                                 QPointF(21, 21), QPointF(17, 21), QPointF(20, 15)}));
        break;
    default:
        if (kind >= 5 && kind <= 8) { // 小雨 中雨 大雨 暴雨
            cloud(p, QRectF(2, 2, 28, 16), kind == 8 ? grey.darker(130) : grey);
            // 2, 3, 4 and 5 drops for kinds 5 to 8; the two heaviest get longer 9 px strokes and
            // 暴雨 a darker cloud.
            drops(p, kind - 3, kind >= 7 ? 9 : 6);
        } else if (kind >= 9 && kind <= 11) { // 小雪 中雪 大雪
            cloud(p, QRectF(2, 2, 28, 16), light);
            // Gives 1, 2 and 4 flakes for 小雪, 中雪 and 大雪.
            flakes(p, kind - 8 + (kind == 11 ? 1 : 0));
        }
        break;
    }
    return image;
}

} // namespace tessel
