/*
 * Edits the current cell's formula, or copies that formula over a typed range, through the
 * workbook. The constructor fills the single line edit with the formula (Edit) or with the
 * selection written as first:last cell names (Fill). accept calls apply and, when it fails, keeps
 * the dialog open with a warning built from m_error.
 */
#include "gui/workbook/FormulaDialog.h"

#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/workbook/CellGridView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tessel {

namespace {
// "A1:B5" or a single "A1".
std::optional<CellRange> parseRange(const QString &text)
{
    // Splits on ':'. A third part, a name that does not parse, or a row below 1 rejects the text,
    // and a single name gives a one-cell range. For example, " B3 " trims to B3 and yields the
    // range B3 to B3.
    const QStringList parts = text.trimmed().split(u':');
    const auto first = CellName::parse(parts.value(0));
    const auto last = parts.size() == 2 ? CellName::parse(parts.at(1)) : first;
    if (!first || !last || parts.size() > 2 || first->row < 1 || last->row < 1)
        return std::nullopt;
    return CellRange(first->col, first->row, last->col, last->row);
}
} // namespace

FormulaDialog::FormulaDialog(CellGridView *grid, Mode mode, QWidget *parent) : QDialog(parent), m_grid(grid), m_mode(mode)
{
    setWindowTitle(mode == Mode::Edit ? QStringLiteral("公式") : QStringLiteral("填充公式"));
    auto *form = new QFormLayout(this);
    const CellPos current = grid->currentCell();
    const Workbook *workbook = grid->workbook();
    const QString name = CellName::name(current.col, current.row);
    if (mode == Mode::Edit) {
        m_text = new QLineEdit(workbook ? workbook->cell(grid->sheet(), current.col, current.row).formula : QString(), this);
        form->addRow(name + QStringLiteral(" ="), m_text);
        form->addRow(new QLabel(QStringLiteral("函数：SUM AVERAGE MIN MAX COUNT ROUND ABS IF"), this));
    } else {
        const CellRange sel = grid->selection();
        m_text = new QLineEdit(CellName::name(sel.col1, sel.row1) + u':' + CellName::name(sel.col2, sel.row2), this);
        form->addRow(QStringLiteral("填充区域："), m_text);
    }
    auto *row = new QVBoxLayout;
    DialogButtons::add(this, row);
    form->addRow(row);
}

bool FormulaDialog::apply()
{
    Workbook *workbook = m_grid->workbook();
    if (!workbook || workbook->isReadOnly()) {
        m_error = QStringLiteral("表格只读");
        return false;
    }
    const CellPos current = m_grid->currentCell();
    if (m_mode == Mode::Edit) {
        const QString formula = m_text->text().trimmed();
        // An emptied formula clears the cell through setCellText instead of storing an empty
        // formula.
        return formula.isEmpty() ? workbook->setCellText(m_grid->sheet(), current.col, current.row, QString())
                                 : workbook->setCellFormula(m_grid->sheet(), current.col, current.row, formula);
    }
    const auto range = parseRange(m_text->text());
    if (!range) {
        m_error = QStringLiteral("填充区域不正确：") + m_text->text();
        return false;
    }
    // The source is always the grid's current cell, whatever range is typed, and every false
    // result from fillFormula is reported with the same fixed message.
    if (!workbook->fillFormula(m_grid->sheet(), current.col, current.row, *range)) {
        m_error = QStringLiteral("当前单元格没有公式");
        return false;
    }
    return true;
}

void FormulaDialog::accept()
{
    // Returning without calling QDialog::accept keeps the dialog open so the input can be
    // corrected.
    if (!apply()) {
        QMessageBox::warning(this, QStringLiteral("错误提示"), m_error);
        return;
    }
    QDialog::accept();
}

} // namespace tessel
