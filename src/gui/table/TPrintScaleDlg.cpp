/*
 * Asks for a print scale in a line edit prefilled with 0.8 and returns it as a double, falling
 * back to DefaultScale when the text does not parse.
 */
#include "gui/table/TPrintScaleDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessel {

TPrintScaleDlg::TPrintScaleDlg(QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TPrintScaleDlg"));
    setWindowTitle(QStringLiteral("打印比例"));
    setHeaderTitle(QStringLiteral("输入比例范围：0.5 - 2"));
    auto *form = new QFormLayout;
    m_value = new QLineEdit(QStringLiteral("0.8"), this);
    m_value->setObjectName(QStringLiteral("Edit1"));
    m_value->selectAll();
    form->addRow(QStringLiteral("打印比例："), m_value);
    contentLayout()->addLayout(form);
    DialogButtons::add(this, contentLayout(), QStringLiteral("设置"));
}

double TPrintScaleDlg::scale() const
{
    bool ok = false;
    const double value = m_value->text().trimmed().toDouble(&ok);
    return ok ? value : DefaultScale;
}

std::optional<double> TPrintScaleDlg::getScale(QWidget *parent)
{
    TPrintScaleDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.scale();
}

} // namespace tessel
