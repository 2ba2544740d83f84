#include "gui/records/LunarCalendarWidget.h"

#include "core/records/LunarDate.h"

#include <QPainter>

namespace tessel {

LunarCalendarWidget::LunarCalendarWidget(QWidget *parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setGridVisible(true);
    // Two lines per day need taller cells than the plain calendar's.
    setMinimumSize(360, 280);
}

void LunarCalendarWidget::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    const LunarDate lunar = LunarDate::of(date);
    if (!lunar.isValid()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    // The date as the calendar draws it in the upper part, the lunar text below on the same
    // background.
    const int split = rect.top() + rect.height() * 3 / 5;
    const QRect upper(rect.left(), rect.top(), rect.width(), split - rect.top());
    const QRect lower(rect.left(), split, rect.width(), rect.bottom() - split + 1);
    QCalendarWidget::paintCell(painter, upper, date);

    const bool selected = date == selectedDate();
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    painter->save();
    painter->fillRect(lower,
                      selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
    QFont font = painter->font();
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.8 : 8);
    painter->setFont(font);
    QColor colour = selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    if (!selected && lunar.day == 1)
        colour = QColor(200, 30, 30); // a new lunar month stands out
    if (!selected && otherMonth)
        colour = palette().color(QPalette::Disabled, QPalette::Text);
    painter->setPen(colour);
    painter->drawText(lower, Qt::AlignHCenter | Qt::AlignTop, lunar.shortText());
    painter->restore();
}

} // namespace tessel
