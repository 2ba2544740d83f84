#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QLineEdit;

namespace tessel {

/**
 * "打印比例": the print scale of the current sheet. "设置" gives the typed number, or 0.8 when
 * the text is not a number; the range named in the header is not checked here (printing keeps
 * the scale within it).
 */
class TPrintScaleDlg : public TBaseDlg
{
    Q_OBJECT
public:
    static constexpr double DefaultScale = 0.8;

    explicit TPrintScaleDlg(QWidget *parent = nullptr);

    double scale() const;
    QLineEdit *editor() const { return m_value; }

    static std::optional<double> getScale(QWidget *parent);

private:
    QLineEdit *m_value = nullptr;
};

} // namespace tessel
