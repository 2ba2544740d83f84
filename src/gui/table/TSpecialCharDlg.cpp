/*
 * Shows the symbol pages configured for the special-character dialog in a symbol picker. getSymbol
 * returns the picker's shown symbol when the dialog is accepted. It returns nothing when the
 * dialog is cancelled or no symbol is shown.
 */
#include "gui/table/TSpecialCharDlg.h"

#include "core/table/SymbolPages.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/table/SymbolPicker.h"

#include <QVBoxLayout>

namespace tessel {

TSpecialCharDlg::TSpecialCharDlg(const QString &settingIni, QWidget *parent) : TBaseDlg(parent)
{
    setWindowTitle(QStringLiteral("特殊符号"));
    setHeaderTitle(QStringLiteral("特殊符号"));
    m_symbols = new SymbolPicker(SymbolPages::load(settingIni, SymbolPages::Dialog::SpecialCharacter), this);
    contentLayout()->addWidget(m_symbols, 1);
    DialogButtons::add(this, contentLayout());
    resize(560, 340);
}

QString TSpecialCharDlg::symbol() const
{
    return m_symbols->shownSymbol();
}

std::optional<QString> TSpecialCharDlg::getSymbol(QWidget *parent, const QString &settingIni)
{
    TSpecialCharDlg dialog(settingIni, parent);
    // An empty shown symbol is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.symbol().isEmpty())
        return std::nullopt;
    return dialog.symbol();
}

} // namespace tessel
