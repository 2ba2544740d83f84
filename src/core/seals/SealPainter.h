#pragma once

#include "core/seals/SealParameters.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPointF;
class QRectF;

namespace tessel {

/**
 * Draws an official seal from its parameters onto any painter, in the designer's coordinates:
 * a 320 x 320 canvas with the seal centred on (160, 160). The preview, the saved picture and the
 * command line all draw through paint(), so they cannot differ.
 *
 * Sizes given in the inscription fields are converted with the screen resolution (dpi): a spin
 * value v with factor f is v / (25.4 / dpi) * f pixels. Everything is drawn in red.
 */
class SealPainter
{
public:
    static constexpr int CanvasSize = 320;
    static constexpr int Centre = 160;
    // The height a character gets when its rule yields 0, as a font asked for height 0 would.
    static constexpr int DefaultCharHeight = 16;

    explicit SealPainter(const SealParameters &parameters, double dpi = 96);

    void paint(QPainter &painter) const;
    // The whole canvas on the background colour.
    QImage preview() const;
    // The part inside the outline's box (PLAN_W x 10 by PLAN_H x 10 around the centre), widened
    // by the outline's pen so that the outline is not cut, on the background colour.
    QImage picture() const;
    QRect pictureRect() const;

    static QColor inkColour() { return QColor(255, 0, 0); }
    static QColor backgroundColour() { return QColor(255, 255, 255); }

    // Trimmed, printable ASCII turned into its full-width form (blanks into the ideographic
    // blank); other characters stay.
    static QString fullWidth(const QString &text);
    // The nearest integer, halves to even.
    static int rnd(double value);

private:
    double px(double value, double factor) const;
    QFont font(const QString &name, int height, int width, int boldness) const;
    void drawChar(QPainter &painter, const QPointF &origin, const QString &character, const QFont &font,
                  double rotation) const;
    // A character whose top edge centre (topOnCurve) or bottom edge centre lies on point, its
    // top facing the direction `facing` (degrees, counter-clockwise from the x axis, y up).
    void drawOnCurve(QPainter &painter, const QPointF &point, double facing, bool topOnCurve,
                     const QString &character, const QFont &font) const;
    // A centred row of characters whose top edge is at top.
    void drawRow(QPainter &painter, const QStringList &characters, double centreX, double top,
                 const QFont &font) const;

    void paintOutline(QPainter &painter) const;
    void paintCentre(QPainter &painter) const;
    void paintMain(QPainter &painter) const;
    void paintSecond(QPainter &painter) const;
    void paintCode(QPainter &painter) const;
    void paintEllipseArc(QPainter &painter, const QStringList &characters, double fromAngle, double step,
                         bool top, const QFont &font) const;
    void paintBoxRows(QPainter &painter, const QStringList &characters, const QRectF &area, int perRow,
                      const QString &fontName, int boldness) const;

    // The rows the additional inscriptions take (empty when they are no row or have no text).
    QRectF secondBand() const;
    QRectF codeBand() const;
    bool codeIsRow() const;

    int halfWidth() const { return rnd(5 * m_p.width); }
    int halfHeight() const { return rnd(5 * m_p.height); }
    int penWidth() const { return rnd(m_p.outlineWidth); }

    SealParameters m_p;
    double m_dpi;
};

} // namespace tessel
