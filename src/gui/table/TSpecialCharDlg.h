#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

namespace tessel {

class SymbolPicker;

/** The special-character picker ("特殊符号"): returns the last symbol clicked. */
class TSpecialCharDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TSpecialCharDlg(const QString &settingIni, QWidget *parent = nullptr);

    QString symbol() const;
    SymbolPicker *symbols() const { return m_symbols; }

    static std::optional<QString> getSymbol(QWidget *parent, const QString &settingIni);

private:
    SymbolPicker *m_symbols = nullptr;
};

} // namespace tessel
