/*
 * Builds a horizontal row of buttons inside a given box layout, each button a child of the owner
 * widget.
 */
#include "gui/workbook/ButtonRow.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tessel {

ButtonRow::ButtonRow(QWidget *owner, QBoxLayout *parent) : m_owner(owner), m_row(new QHBoxLayout)
{
    parent->addLayout(m_row);
}

QPushButton *ButtonRow::add(const QString &objectName, const QString &caption, std::function<void()> clicked)
{
    auto *button = new QPushButton(caption, m_owner);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    m_row->addWidget(button);
    if (clicked)
        QObject::connect(button, &QPushButton::clicked, m_owner, std::move(clicked));
    return button;
}

void ButtonRow::addStretch()
{
    m_row->addStretch(1);
}

} // namespace tessel
