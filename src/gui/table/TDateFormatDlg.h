#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QCalendarWidget;

namespace tessel {

/**
 * "日期格式": a month calendar on today's date. "确定" gives the date as "YYYY年MM月DD日",
 * "清除日期" the blank form, "取消" nothing.
 */
class TDateFormatDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TDateFormatDlg(QWidget *parent = nullptr);
    QString text() const { return m_text; }
    static std::optional<QString> getDate(QWidget *parent);

private:
    QCalendarWidget *m_calendar = nullptr;
    QString m_text;
};

} // namespace tessel
