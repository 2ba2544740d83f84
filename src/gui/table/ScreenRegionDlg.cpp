/*
 * Shows a frozen screen picture in a borderless top-level window at the origin, dimmed except for
 * the rectangle being dragged. A left press starts the drag, each move recomputes the selection
 * clipped to the window, and the release accepts or rejects; capture runs this modally and saves
 * the selected part as a BMP.
 */
#include "gui/table/ScreenRegionDlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace tessel {

namespace {

// The pixels a drag covers: from the press point up to, not including, the release point.
QRect dragged(const QPoint &from, const QPoint &to)
{
    // Example: from (10,20) to (4,25) gives a rectangle at (4,20) of size 6×5; the release column
    // and row are not included.
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

} // namespace

ScreenRegionDlg::ScreenRegionDlg(const QImage &shot, QWidget *parent) : QDialog(parent), m_shot(shot)
{
    setObjectName(QStringLiteral("ScreenRegionDlg"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setCursor(Qt::CrossCursor);
    resize(m_shot.size());
    move(0, 0);
}

QImage ScreenRegionDlg::grabScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
    if (shot.isNull()) {
        // When no picture could be taken, a white image of the screen's size, or 1024×768 without
        // a screen, stands in so the dialog can still open.
        shot = QImage(screen ? screen->size() : QSize(1024, 768), QImage::Format_RGB32);
        shot.fill(Qt::white);
    }
    return shot;
}

QImage ScreenRegionDlg::selectedImage() const
{
    return m_selection.isEmpty() ? QImage() : m_shot.copy(m_selection);
}

void ScreenRegionDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_shot);
    // Everything is dimmed first, then the selected part is drawn again from the picture so it
    // shows undimmed inside a dashed frame.
    painter.fillRect(rect(), QColor(0, 0, 0, 80));
    if (!m_selection.isEmpty()) {
        painter.drawImage(m_selection.topLeft(), m_shot.copy(m_selection));
        painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        painter.drawRect(m_selection.adjusted(0, 0, -1, -1));
    }
}

void ScreenRegionDlg::mousePressEvent(QMouseEvent *event)
{
    // Any button other than the left one cancels at once.
    if (event->button() != Qt::LeftButton)
        return reject();
    m_start = event->position().toPoint();
    m_selection = QRect();
    m_dragging = true;
}

void ScreenRegionDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_selection = dragged(m_start, event->position().toPoint()).intersected(rect());
    update();
}

void ScreenRegionDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_selection = dragged(m_start, event->position().toPoint()).intersected(rect());
    // Selections narrower or lower than 2 pixels cancel, so a plain click rejects.
    if (m_selection.width() < 2 || m_selection.height() < 2)
        return reject();
    accept();
}

bool ScreenRegionDlg::capture(const QString &file, QWidget *parent)
{
    ScreenRegionDlg dialog(grabScreen(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.selectedImage().save(file, "BMP");
}

} // namespace tessel
