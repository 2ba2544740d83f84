/*
 * Drives find and replace on the sheet the grid shows, with every search and change going through
 * the workbook. findNext asks the workbook for the next cell whose text equals the search text and
 * reports a miss in the status label. replaceCurrent replaces only when the grid's current cell
 * already holds a match, then searches again. replaceAll gathers every match on the sheet and
 * rewrites them inside one undo macro.
 */
#include "gui/workbook/FindReplaceDialog.h"

#include "core/workbook/Workbook.h"
#include "gui/workbook/CellGridView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessel {

FindReplaceDialog::FindReplaceDialog(CellGridView *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setWindowTitle(QStringLiteral("查找和替换"));
    auto *form = new QFormLayout(this);
    m_find = new QLineEdit(this);
    m_replace = new QLineEdit(this);
    form->addRow(QStringLiteral("查找内容："), m_find);
    form->addRow(QStringLiteral("替换为："), m_replace);
    m_status = new QLabel(this);
    form->addRow(m_status);
    auto *buttons = new QHBoxLayout;
    auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
    auto *replace = new QPushButton(QStringLiteral("替换"), this);
    auto *all = new QPushButton(QStringLiteral("全部替换"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {next, replace, all, close})
        buttons->addWidget(b);
    form->addRow(buttons);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(replace, &QPushButton::clicked, this, &FindReplaceDialog::replaceCurrent);
    connect(all, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool FindReplaceDialog::findNext()
{
    Workbook *workbook = m_grid->workbook();
    // An empty search text counts as not found without calling find, and a hit clears the status
    // label.
    const bool found = workbook && !m_find->text().isEmpty() && workbook->find(m_find->text());
    m_status->setText(found ? QString() : QStringLiteral("没有找到“%1”").arg(m_find->text()));
    return found;
}

bool FindReplaceDialog::replaceCurrent()
{
    Workbook *workbook = m_grid->workbook();
    if (!workbook || workbook->isReadOnly())
        return false;
    const CellPos current = m_grid->currentCell();
    const Cell &cell = workbook->cell(m_grid->sheet(), current.col, current.row);
    // Unless the current cell matches exactly and is writable, this acts as find next, so the
    // first click finds a match and a second click replaces it.
    if (cell.text != m_find->text() || cell.isReadOnly())
        return findNext();
    workbook->setCellText(m_grid->sheet(), current.col, current.row, m_replace->text());
    findNext();
    return true;
}

int FindReplaceDialog::replaceAll()
{
    Workbook *workbook = m_grid->workbook();
    if (!workbook || workbook->isReadOnly() || m_find->text().isEmpty())
        return 0;
    const int sheet = m_grid->sheet();
    QList<CellPos> hits;
    for (const CellPos &pos : workbook->sheet(sheet).usedCells()) {
        const Cell &cell = workbook->cell(sheet, pos.col, pos.row);
        // replaceAll skips cells with a formula as well as read-only ones.
        if (cell.text == m_find->text() && !cell.isReadOnly() && !cell.hasFormula())
            hits << pos;
    }
    // The macro makes all the replacements one undo step; it is opened even when there are no
    // hits.
    workbook->undoStack()->beginMacro(QStringLiteral("全部替换"));
    for (const CellPos &pos : std::as_const(hits))
        workbook->setCellText(sheet, pos.col, pos.row, m_replace->text());
    workbook->undoStack()->endMacro();
    m_status->setText(QStringLiteral("已替换 %1 处").arg(hits.size()));
    return int(hits.size());
}

} // namespace tessel
