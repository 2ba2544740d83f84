/*
 * Asks for one value in a line edit prefilled with "11" and returns its trimmed text, or nothing
 * when cancelled or blank.
 */
#include "gui/table/TInputNumDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tessel {

TInputNumDlg::TInputNumDlg(QWidget *parent) : TBaseDlg(parent)
{
    setWindowTitle(QStringLiteral("输入框"));
    setHeaderTitle(QStringLiteral("输入框"));
    m_value = new QLineEdit(QStringLiteral("11"), this);
    // Selecting the prefilled text lets the first keystroke replace it.
    m_value->selectAll();
    contentLayout()->addWidget(m_value);
    DialogButtons::add(this, contentLayout());
}

QString TInputNumDlg::value() const
{
    return m_value->text().trimmed();
}

std::optional<QString> TInputNumDlg::getValue(QWidget *parent)
{
    TInputNumDlg dialog(parent);
    // Text made only of spaces also yields nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.value().isEmpty())
        return std::nullopt;
    return dialog.value();
}

} // namespace tessel
