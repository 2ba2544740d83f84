#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace tessel {

/**
 * The screenshot tool of "截图": a borderless window over the whole screen showing what the
 * screen showed when it opened; the user drags a rectangle, and releasing the mouse takes that
 * part of the picture. Escape or a click without a drag cancels.
 */
class ScreenRegionDlg : public QDialog
{
    Q_OBJECT
public:
    // shot: the screen picture (a white one when the screen cannot be read).
    explicit ScreenRegionDlg(const QImage &shot, QWidget *parent = nullptr);

    QImage selectedImage() const;
    QRect selection() const { return m_selection; }

    // Grabs the screen, lets the user pick a region and writes it to the file (as a bitmap);
    // false when cancelled or the file cannot be written.
    static bool capture(const QString &file, QWidget *parent);
    static QImage grabScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_shot;
    QPoint m_start;
    QRect m_selection;
    bool m_dragging = false;
};

} // namespace tessel
