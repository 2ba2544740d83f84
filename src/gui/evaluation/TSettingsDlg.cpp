/*
 * Gives settings dialogs a shared button row. 保存 and 确定 go to the subclass's store, and 删除 goes to
 * its removeSettings. Buttons are found again by the object name "btn" plus the caption.
 */
#include "gui/evaluation/TSettingsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

QPushButton *TSettingsDlg::button(const QString &text) const
{
    return findChild<QPushButton *>(QStringLiteral("btn") + text);
}

void TSettingsDlg::addSettingsButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const QString &text :
         {QStringLiteral("保存"), QStringLiteral("确定"), QStringLiteral("删除"), QStringLiteral("退出")}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("btn") + text);
        buttons->addWidget(b);
    }
    contentLayout()->addLayout(buttons);
    connect(button(QStringLiteral("保存")), &QPushButton::clicked, this, [this] { store(); });
    // 确定 closes only when store returns true, so a failed store leaves the dialog open with its
    // fields.
    connect(button(QStringLiteral("确定")), &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(button(QStringLiteral("删除")), &QPushButton::clicked, this, [this] { removeSettings(); });
    connect(button(QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace tessel
