#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace tessel {

/**
 * A white pad to sign on with the mouse or a pen. Strokes are drawn in black into a picture of
 * the pad's size; a pen's pressure, where the tablet reports it, sets the line width.
 */
class SignaturePad : public QWidget
{
    Q_OBJECT
public:
    explicit SignaturePad(QWidget *parent = nullptr);

    bool isBlank() const { return m_blank; }
    void clear();
    // The drawn part of the pad with a small white margin; null when nothing was drawn.
    QImage signature() const;

    QSize sizeHint() const override { return {480, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;

private:
    void strokeTo(const QPointF &point, double pressure);

    QImage m_image;
    QPointF m_last;
    bool m_drawing = false;
    bool m_blank = true;
    QRect m_inked;
};

} // namespace tessel
