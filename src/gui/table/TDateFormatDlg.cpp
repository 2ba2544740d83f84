/*
 * Shows a calendar whose chosen date, or a blank marker, becomes cell text through CellBindings;
 * getDate runs it modally and returns that text only when one of the accepting buttons closed it.
 */
#include "gui/table/TDateFormatDlg.h"

#include "core/table/CellBindings.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TDateFormatDlg::TDateFormatDlg(QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TDateFormatDlg"));
    setWindowTitle(QStringLiteral("日期格式"));
    setHeaderTitle(QStringLiteral("日期格式"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setSelectedDate(QDate::currentDate());
    contentLayout()->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *clear = new QPushButton(QStringLiteral("清除日期"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    clear->setObjectName(QStringLiteral("btnClear"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        const QDate date = m_calendar->selectedDate();
        // Year, month and day go to CellBindings as plain numbers, for example 2 for February, and
        // the formatting into text happens there.
        m_text = CellBindings::dateText(date.year(), date.month(), date.day());
        accept();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_text = CellBindings::blankDateText();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TDateFormatDlg::getDate(QWidget *parent)
{
    TDateFormatDlg dialog(parent);
    // Closing the window or pressing 取消 rejects and gives nullopt; both accepting buttons set
    // m_text before calling accept.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

} // namespace tessel
