#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace tessel {

/**
 * A row of named push buttons below a dialog's lists, left to right as added. The buttons never
 * act as the default button: Enter in a list or an editor must not press one.
 */
class ButtonRow
{
public:
    // The row is added to `parent` at once; buttons belong to `owner`.
    ButtonRow(QWidget *owner, QBoxLayout *parent);

    QPushButton *add(const QString &objectName, const QString &caption, std::function<void()> clicked = {});
    // Buttons added after this sit at the right end.
    void addStretch();

private:
    QWidget *m_owner;
    QHBoxLayout *m_row;
};

} // namespace tessel
