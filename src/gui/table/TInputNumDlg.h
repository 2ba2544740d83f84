#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QLineEdit;

namespace tessel {

/** "输入框": a number text, prefilled with "11"; nothing when cancelled or left empty. */
class TInputNumDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TInputNumDlg(QWidget *parent = nullptr);

    QString value() const;
    QLineEdit *editor() const { return m_value; }

    static std::optional<QString> getValue(QWidget *parent);

private:
    QLineEdit *m_value = nullptr;
};

} // namespace tessel
