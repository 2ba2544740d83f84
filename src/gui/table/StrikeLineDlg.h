#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

namespace tessel {

/**
 * The strike-line tool of "画删除线": a borderless window laid exactly over a cell, showing the
 * cell's picture; the user drags a line across it, drawn with the ribbon's line width (1 to 4),
 * and releasing the mouse keeps the picture with the line. Escape cancels.
 */
class StrikeLineDlg : public QDialog
{
    Q_OBJECT
public:
    StrikeLineDlg(const QImage &cell, int lineWidth, QWidget *parent = nullptr);

    // The cell picture with the drawn line.
    QImage result() const { return m_image; }

    // Shows the tool at the cell's screen rectangle and writes the result to the file as a
    // bitmap; false when cancelled or the file cannot be written.
    static bool draw(const QImage &cell, const QRect &screenRect, int lineWidth, const QString &file,
                     QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage withLine(const QPoint &end) const;

    QImage m_cell;
    QImage m_image;
    int m_penWidth = 1;
    QPoint m_start;
    bool m_dragging = false;
};

} // namespace tessel
