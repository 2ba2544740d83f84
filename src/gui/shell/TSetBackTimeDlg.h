#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QComboBox;

namespace tessel {

/** Asks for the project backup interval in minutes ("设置工程备份"). */
class TSetBackTimeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TSetBackTimeDlg(int currentMinutes, QWidget *parent = nullptr);

    // The entered text as a number, the current minutes when it is none.
    int minutes() const;
    QComboBox *minutesBox() const { return m_minutes; }
    // Shows the dialog; the minutes when confirmed.
    static std::optional<int> ask(int currentMinutes, QWidget *parent = nullptr);

private:
    QComboBox *m_minutes = nullptr;
    int m_current = 0;
};

} // namespace tessel
