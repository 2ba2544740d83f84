/*
 * Implements a signing surface drawn into an off-screen RGB32 picture. Mouse and tablet handlers
 * keep m_drawing and the last point, and feed each new point to strokeTo(). strokeTo() paints a
 * round-capped segment whose width follows pressure, and grows the inked bounding rectangle.
 * paintEvent copies only the damaged region from the picture and overlays a dashed guide line.
 * signature() crops the inked rectangle with a margin, and resizeEvent only ever enlarges the
 * picture.
 */
#include "gui/seals/SignaturePad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

#include <algorithm>

namespace tessel {

namespace {

constexpr double MinWidth = 1.5;
constexpr double MaxWidth = 6.0;
constexpr int Margin = 6;

} // namespace

SignaturePad::SignaturePad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SignaturePad"));
    setAttribute(Qt::WA_StaticContents);
    setCursor(Qt::CrossCursor);
    setMinimumSize(320, 160);
    // The picture starts at the size hint (480×220) rather than the widget's actual size;
    // resizeEvent enlarges it as needed.
    m_image = QImage(sizeHint(), QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void SignaturePad::clear()
{
    m_image.fill(Qt::white);
    m_blank = true;
    m_inked = QRect();
    update();
}

QImage SignaturePad::signature() const
{
    if (m_blank)
        return {};
    // For example, ink in (100,50) with size 40×20 becomes (94,44) with size 52×32, then is
    // clipped to the picture.
    const QRect area = m_inked.adjusted(-Margin, -Margin, Margin, Margin).intersected(m_image.rect());
    return m_image.copy(area);
}

void SignaturePad::resizeEvent(QResizeEvent *event)
{
    // Growing keeps what was drawn; the pad never shrinks its picture.
    if (width() > m_image.width() || height() > m_image.height()) {
        QImage larger(std::max(width(), m_image.width()), std::max(height(), m_image.height()),
                      QImage::Format_RGB32);
        larger.fill(Qt::white);
        QPainter(&larger).drawImage(0, 0, m_image);
        m_image = larger;
    }
    QWidget::resizeEvent(event);
}

void SignaturePad::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
    painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
    // The guide line is painted on the widget only, never into m_image, so it never appears in
    // signature().
    painter.drawLine(20, height() * 3 / 4, width() - 20, height() * 3 / 4);
}

void SignaturePad::strokeTo(const QPointF &point, double pressure)
{
    const double width = MinWidth + (MaxWidth - MinWidth) * std::clamp(pressure, 0.0, 1.0);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A press passes m_last itself, so a single click or tap still leaves a dot.
    if (point == m_last)
        painter.drawPoint(point);
    else
        painter.drawLine(m_last, point);
    // The truncated width plus one pixel covers the pen's half-width and its antialiasing; for
    // example 2.85 gives a reach of 3.
    const int reach = int(width) + 1;
    const QRect touched =
        QRectF(m_last, point).normalized().toAlignedRect().adjusted(-reach, -reach, reach, reach);
    m_inked = m_inked.united(touched.intersected(m_image.rect()));
    m_blank = false;
    m_last = point;
    update(touched);
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drawing = true;
    m_last = event->position();
    strokeTo(m_last, 0.3);
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry no button(), so the held-buttons mask is checked instead.
    if (m_drawing && (event->buttons() & Qt::LeftButton))
        strokeTo(event->position(), 0.3);
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drawing = false;
}

void SignaturePad::tabletEvent(QTabletEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        m_drawing = true;
        m_last = event->position();
        strokeTo(m_last, event->pressure());
        break;
    case QEvent::TabletMove:
        if (m_drawing)
            strokeTo(event->position(), event->pressure());
        break;
    case QEvent::TabletRelease:
        m_drawing = false;
        break;
    default:
        break;
    }
    // Accepting the tablet event keeps Qt from also delivering a synthesized mouse event for it,
    // which would draw the stroke twice.
    event->accept();
}

} // namespace tessel
