/*
 * Lets the user draw one straight line over a cell picture in a borderless window the size of the
 * cell. The press fixes the start point, each move redraws the preview from the untouched cell,
 * and a release far enough from the start keeps the final picture; draw places the window over the
 * cell, runs it modally and saves the result as a BMP.
 */
#include "gui/table/StrikeLineDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tessel {

StrikeLineDlg::StrikeLineDlg(const QImage &cell, int lineWidth, QWidget *parent)
    : QDialog(parent), m_cell(cell), m_image(cell), m_penWidth(std::clamp(lineWidth, 1, 4))
{
    setObjectName(QStringLiteral("StrikeLineDlg"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setCursor(Qt::CrossCursor);
    setFixedSize(cell.size());
}

QImage StrikeLineDlg::withLine(const QPoint &end) const
{
    // Each call starts from the original cell, so earlier preview lines are discarded and only one
    // line remains.
    QImage image = m_cell;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, m_penWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(m_start, end);
    return image;
}

void StrikeLineDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StrikeLineDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return reject();
    m_start = event->position().toPoint();
    m_dragging = true;
}

void StrikeLineDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_image = withLine(event->position().toPoint());
    update();
}

void StrikeLineDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const QPoint end = event->position().toPoint();
    // Releases closer than 3 in Manhattan distance cancel; for example a move of (1,1) gives 2 and
    // rejects.
    if ((end - m_start).manhattanLength() < 3)
        return reject();
    m_image = withLine(end);
    accept();
}

bool StrikeLineDlg::draw(const QImage &cell, const QRect &screenRect, int lineWidth, const QString &file,
                         QWidget *parent)
{
    StrikeLineDlg dialog(cell, lineWidth, parent);
    // Moving to the cell's screen rectangle lays the window exactly over the cell.
    dialog.move(screenRect.topLeft());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.result().save(file, "BMP");
}

} // namespace tessel
