/*
 * Asks for the project backup interval in minutes through an editable combo box with preset
 * values; ask is the one-call entry point that runs the dialog modally. minutes reads whatever
 * text the user left in the box and falls back to the starting value when that text is not an
 * integer.
 */
#include "gui/shell/TSetBackTimeDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TSetBackTimeDlg::TSetBackTimeDlg(int currentMinutes, QWidget *parent)
    : TBaseDlg(parent), m_current(currentMinutes)
{
    setObjectName(QStringLiteral("TSetBackTimeDlg"));
    setWindowTitle(QStringLiteral("设置工程备份"));
    setHeaderTitle(QStringLiteral("设置工程备份"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份时间间隔："), this));
    m_minutes = new QComboBox(this);
    m_minutes->setEditable(true);
    m_minutes->addItems({QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("30"),
                         QStringLiteral("60"), QStringLiteral("120")});
    // The combo box is editable, so a starting value outside the presets, such as 10, still shows
    // as the current text.
    m_minutes->setCurrentText(QString::number(currentMinutes));
    row->addWidget(m_minutes, 1);
    row->addWidget(new QLabel(QStringLiteral("分钟"), this));
    contentLayout()->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TSetBackTimeDlg::minutes() const
{
    bool ok = false;
    const int value = m_minutes->currentText().trimmed().toInt(&ok);
    // Example: the text " 45 " trims to 45; the text "abc" fails to parse, and the value given to
    // the constructor comes back.
    return ok ? value : m_current;
}

std::optional<int> TSetBackTimeDlg::ask(int currentMinutes, QWidget *parent)
{
    TSetBackTimeDlg dialog(currentMinutes, parent);
    // Cancelling or closing the window yields no value, so the caller can keep its setting
    // unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.minutes();
}

} // namespace tessel
