#pragma once

#include <QCalendarWidget>

namespace tessel {

/**
 * A month calendar that shows the lunar day under each date (the lunar month on its first
 * day), with ISO week numbers down the left.
 */
class LunarCalendarWidget : public QCalendarWidget
{
public:
    explicit LunarCalendarWidget(QWidget *parent = nullptr);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};

} // namespace tessel
