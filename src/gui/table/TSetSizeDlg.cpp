/*
 * Shows the current sheet's row and column counts, each less one for the header line, in two edit
 * boxes. On accept, it passes the typed counts to GridEdits::setSheetSize for the grid's sheet. If
 * the grid has no workbook, both boxes start at 0 and accept changes nothing.
 */
#include "gui/table/TSetSizeDlg.h"

#include "core/table/GridEdits.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/workbook/CellGridView.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessel {

TSetSizeDlg::TSetSizeDlg(CellGridView *grid, QWidget *parent) : TBaseDlg(parent), m_grid(grid)
{
    setWindowTitle(QStringLiteral("设置表页尺寸"));
    setHeaderTitle(QStringLiteral("设置表页尺寸"));
    const Workbook *workbook = grid->workbook();
    // Example: a sheet whose rowCount is 11 shows 10 rows.
    const int rows = workbook ? workbook->rowCount(grid->sheet()) - 1 : 0;
    const int cols = workbook ? workbook->colCount(grid->sheet()) - 1 : 0;
    m_rows = new QLineEdit(QString::number(rows), this);
    m_rows->setToolTip(QStringLiteral("有效行数  1-65535"));
    m_cols = new QLineEdit(QString::number(cols), this);
    m_cols->setToolTip(QStringLiteral("有效列数  1-256"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("行数："), m_rows);
    form->addRow(QStringLiteral("列数："), m_cols);
    contentLayout()->addLayout(form);
    DialogButtons::add(this, contentLayout());
}

void TSetSizeDlg::accept()
{
    if (Workbook *workbook = m_grid->workbook()) {
        // Texts that are no numbers count as 0 (the sheet keeps at least one line).
        GridEdits::setSheetSize(*workbook, m_grid->sheet(), m_rows->text().trimmed().toInt(),
                                m_cols->text().trimmed().toInt());
    }
    // The dialog closes in both cases, whether or not there was a workbook to resize.
    TBaseDlg::accept();
}

} // namespace tessel
