/*
 * Reads the row height or column width at the grid's current cell and shows it in millimetres. On
 * accept it writes the typed value, in the chosen unit, through GridEdits to every row or column
 * from the first to the last of the grid's selection.
 */
#include "gui/table/TLineSizeDlg.h"

#include "core/table/GridEdits.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/workbook/CellGridView.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace tessel {

TLineSizeDlg::TLineSizeDlg(CellGridView *grid, Qt::Orientation orientation, QWidget *parent)
    : TBaseDlg(parent), m_grid(grid), m_orientation(orientation)
{
    const QString title = orientation == Qt::Vertical ? QStringLiteral("设置行高") : QStringLiteral("设置列宽");
    setWindowTitle(title);
    setHeaderTitle(title);
    auto *form = new QFormLayout;
    m_value = new QDoubleSpinBox(this);
    m_value->setRange(0, Sheet::MaxSize);
    m_value->setDecimals(1);
    // The unit box starts on millimetres (index 0), so the pixel size is converted to match.
    m_value->setValue(GridEdits::pixelsToMillimetres(currentSize()));
    m_unit = new QComboBox(this);
    m_unit->addItems({QStringLiteral("毫米"), QStringLiteral("象素")});
    // Switching the unit converts the shown value, so the size stays what it was.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int unit) {
        // When switching to millimetres, the shown pixels are cut to a whole number first, so 37.6
        // pixels is converted as 37.
        m_value->setValue(unit == 0 ? GridEdits::pixelsToMillimetres(int(m_value->value()))
                                    : GridEdits::millimetresToPixels(m_value->value()));
    });
    form->addRow(orientation == Qt::Vertical ? QStringLiteral("行高：") : QStringLiteral("列宽："), m_value);
    form->addRow(QStringLiteral("单位："), m_unit);
    contentLayout()->addLayout(form);
    DialogButtons::add(this, contentLayout());
}

int TLineSizeDlg::currentSize() const
{
    const Workbook *workbook = m_grid->workbook();
    // Without a workbook the size is 0 pixels.
    if (!workbook)
        return 0;
    const CellPos current = m_grid->currentCell();
    const Sheet &sheet = workbook->sheet(m_grid->sheet());
    return m_orientation == Qt::Vertical ? sheet.rowHeight(current.row) : sheet.columnWidth(current.col);
}

void TLineSizeDlg::apply()
{
    Workbook *workbook = m_grid->workbook();
    if (!workbook)
        return;
    const CellRange sel = m_grid->selection();
    // The value is passed exactly as shown together with its unit, and GridEdits does any
    // conversion.
    const auto unit = m_unit->currentIndex() == 0 ? GridEdits::Unit::Millimetres : GridEdits::Unit::Pixels;
    if (m_orientation == Qt::Vertical)
        GridEdits::setRowHeights(*workbook, m_grid->sheet(), sel.row1, sel.row2, m_value->value(), unit);
    else
        GridEdits::setColumnWidths(*workbook, m_grid->sheet(), sel.col1, sel.col2, m_value->value(), unit);
}

void TLineSizeDlg::accept()
{
    // Applies before closing, so the grid already has the new sizes when exec returns Accepted.
    apply();
    TBaseDlg::accept();
}

} // namespace tessel
