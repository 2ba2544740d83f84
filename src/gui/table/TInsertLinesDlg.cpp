/*
 * Builds the insert-rows or insert-columns form from one orientation flag, where Qt::Vertical
 * gives rows and anything else gives columns; choice() turns the count spin box and the place
 * combo into a Choice.
 */
#include "gui/table/TInsertLinesDlg.h"

#include "core/workbook/Sheet.h"
#include "gui/workbook/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessel {

TInsertLinesDlg::TInsertLinesDlg(Qt::Orientation orientation, QWidget *parent) : TBaseDlg(parent)
{
    const bool rows = orientation == Qt::Vertical;
    const QString title = rows ? QStringLiteral("插入行") : QStringLiteral("插入列");
    setWindowTitle(title);
    setHeaderTitle(title);
    m_place = new QComboBox(this);
    m_place->addItems(rows ? QStringList{QStringLiteral("插入行"), QStringLiteral("添加行")}
                           : QStringList{QStringLiteral("插入列"), QStringLiteral("添加列")});
    m_count = new QSpinBox(this);
    // Counts run from 1 to one less than the sheet's row (column) limit.
    m_count->setRange(1, rows ? Sheet::MaxRowCount - 1 : Sheet::MaxColumnCount - 1);
    m_count->setValue(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("位置："), m_place);
    form->addRow(rows ? QStringLiteral("行数：") : QStringLiteral("列数："), m_count);
    contentLayout()->addLayout(form);
    DialogButtons::add(this, contentLayout());
}

TInsertLinesDlg::Choice TInsertLinesDlg::choice() const
{
    // Index 1, the second entry ("添加列" for columns), maps to AfterLast; for example, picking it
    // with a count of 3 returns {3, AfterLast}.
    return {m_count->value(), m_place->currentIndex() == 1 ? GridEdits::Place::AfterLast : GridEdits::Place::AtCurrent};
}

} // namespace tessel
