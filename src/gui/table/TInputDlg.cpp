/*
 * Fills the value box from the entries read from ParamSet.ini: the type box picks an entry and the
 * editable value box is refilled with that entry's values. getText returns whatever text the value
 * box holds when the dialog is accepted.
 */
#include "gui/table/TInputDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace tessel {

TInputDlg::TInputDlg(const QList<BatchInputList::Entry> &entries, QWidget *parent)
    : TBaseDlg(parent), m_entries(entries)
{
    setObjectName(QStringLiteral("TInputDlg"));
    setWindowTitle(QStringLiteral("批量输入"));
    setHeaderTitle(QStringLiteral("批量输入"));
    auto *form = new QFormLayout;
    m_type = new QComboBox(this);
    m_value = new QComboBox(this);
    m_value->setEditable(true);
    m_value->setMinimumWidth(360);
    for (const BatchInputList::Entry &entry : entries)
        m_type->addItem(entry.type);
    form->addRow(QStringLiteral("单位类型："), m_type);
    form->addRow(QStringLiteral("统一输入："), m_value);
    contentLayout()->addLayout(form);
    DialogButtons::add(this, contentLayout());
    connect(m_type, &QComboBox::currentIndexChanged, this, &TInputDlg::showValues);
    // The first addItem already made index 0 current before the connection existed, so the initial
    // type's values are filled in here by hand.
    showValues(m_type->currentIndex());
}

void TInputDlg::showValues(int type)
{
    m_value->clear();
    // An index of -1, as with no entries, leaves the box empty with no current item; text can
    // still be typed.
    if (type >= 0 && type < m_entries.size())
        m_value->addItems(m_entries.at(type).values);
    m_value->setCurrentIndex(m_value->count() > 0 ? 0 : -1);
}

QString TInputDlg::text() const
{
    return m_value->currentText();
}

std::optional<QString> TInputDlg::getText(QWidget *parent, const QString &paramSetIni)
{
    TInputDlg dialog(BatchInputList::read(paramSetIni), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

} // namespace tessel
