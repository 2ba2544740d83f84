/*
 * Builds a form from one cell's format, lets the user change it, and writes the result back into
 * cells. The constructor fills each widget from the cell and from the workbook's font and colour
 * tables. applyTo reads the widgets back into a Cell and turns font names and colours into
 * workbook indices. The static edit shows the dialog for the grid's current cell and, when
 * accepted, runs applyTo over every cell of the selection inside one workbook edit. Colours are
 * written only when the cell already had one or the user picked one, and borders only when the
 * border choice is past its first entry.
 */
#include "gui/workbook/CellPropertiesDialog.h"

#include "core/workbook/Workbook.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/workbook/CellGridView.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSpinBox>

namespace tessel {

namespace {
// Combo entries and the alignment bits they stand for.
const QList<QPair<QString, int>> Horizontal = {{QStringLiteral("常规"), 0}, {QStringLiteral("居左"), CellFormat::AlignLeft},
                                               {QStringLiteral("居中"), CellFormat::AlignHCenter},
                                               {QStringLiteral("居右"), CellFormat::AlignRight}};
const QList<QPair<QString, int>> Vertical = {{QStringLiteral("常规"), 0}, {QStringLiteral("居上"), CellFormat::AlignTop},
                                             {QStringLiteral("居中"), CellFormat::AlignVCenter},
                                             {QStringLiteral("居下"), CellFormat::AlignBottom}};
// The first entry leaves the borders alone; applyTo maps the other entries to line styles by
// subtracting one.
const QStringList Borders = {QStringLiteral("不改变"), QStringLiteral("无边框"), QStringLiteral("细框线"),
                             QStringLiteral("粗框线")};

// Returns the entry whose bits equal the masked alignment, or entry 0 (bits 0) when no entry
// matches. For example, AlignRight gives 3 on the horizontal list, while a mix of two horizontal
// bits gives 0.
int indexOf(const QList<QPair<QString, int>> &list, int bits)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).second == bits)
            return i;
    return 0;
}
} // namespace

CellPropertiesDialog::CellPropertiesDialog(Workbook &workbook, const Cell &cell, QWidget *parent)
    : QDialog(parent), m_workbook(workbook), m_cell(cell)
{
    setWindowTitle(QStringLiteral("单元格属性"));
    auto *form = new QFormLayout(this);
    const CellFormat &f = cell.format;

    m_font = new QComboBox(this);
    m_font->setEditable(true);
    m_font->addItems(QFontDatabase::families());
    // A negative font index means the cell has no font of its own, so a fixed default family is
    // shown. The combo is editable, so a family outside the installed list can be typed.
    m_font->setCurrentText(f.font >= 0 ? workbook.fontName(f.font) : QStringLiteral("宋体"));
    form->addRow(QStringLiteral("字体："), m_font);
    m_size = new QDoubleSpinBox(this);
    m_size->setRange(0, 2000);
    // A size of zero or less shows 10, and applyTo writes the spin box value back unconditionally,
    // so such a cell gets size 10 when the dialog is applied.
    m_size->setValue(f.fontSize > 0 ? f.fontSize : 10);
    form->addRow(QStringLiteral("字号："), m_size);
    const QList<QPair<QString, int>> styles = {{QStringLiteral("粗体"), CellFormat::Bold},
                                               {QStringLiteral("斜体"), CellFormat::Italic},
                                               {QStringLiteral("下划线"), CellFormat::Underline},
                                               {QStringLiteral("删除线"), CellFormat::StrikeOut}};
    for (const auto &[caption, bit] : styles) {
        auto *box = new QCheckBox(caption, this);
        box->setChecked(f.fontStyle & bit);
        // The bit is stored on the box itself, so applyTo and styleBox can rebuild the style mask
        // without a parallel list.
        box->setProperty("styleBit", bit);
        m_styles << box;
        form->addRow(QString(), box);
    }
    // These flags are set before colourButton, so a colour the cell already has is written back on
    // apply, while a cell without one keeps none unless the user picks a colour.
    m_hasTextColour = f.textColor >= 0;
    m_hasBackColour = f.backColor >= 0;
    form->addRow(QStringLiteral("字体颜色："), colourButton(QStringLiteral("字体颜色"), f.textColor, &m_textColour));
    form->addRow(QStringLiteral("背景颜色："), colourButton(QStringLiteral("背景颜色"), f.backColor, &m_backColour));

    m_horizontal = new QComboBox(this);
    m_vertical = new QComboBox(this);
    for (const auto &entry : Horizontal)
        m_horizontal->addItem(entry.first);
    for (const auto &entry : Vertical)
        m_vertical->addItem(entry.first);
    // Masking splits the single alignment value into its horizontal and vertical halves; applyTo
    // ORs the two chosen entries back together.
    m_horizontal->setCurrentIndex(indexOf(Horizontal, f.alignment & CellFormat::HorizontalMask));
    m_vertical->setCurrentIndex(indexOf(Vertical, f.alignment & CellFormat::VerticalMask));
    form->addRow(QStringLiteral("水平对齐："), m_horizontal);
    form->addRow(QStringLiteral("垂直对齐："), m_vertical);
    m_wrap = new QCheckBox(QStringLiteral("自动折行"), this);
    m_wrap->setChecked(f.wrap);
    m_shrink = new QCheckBox(QStringLiteral("缩小字体填充"), this);
    m_shrink->setChecked(f.shrinkToFit);
    m_readOnly = new QCheckBox(QStringLiteral("只读"), this);
    // applyTo writes only InputReadOnly or InputNormal, so any other input kind the cell had
    // becomes InputNormal when the dialog is applied.
    m_readOnly->setChecked(cell.isReadOnly());
    form->addRow(QString(), m_wrap);
    form->addRow(QString(), m_shrink);
    form->addRow(QString(), m_readOnly);
    m_border = new QComboBox(this);
    m_border->addItems(Borders);
    form->addRow(QStringLiteral("边框："), m_border);
    m_format = new QSpinBox(this);
    m_format->setRange(0, 255);
    m_format->setValue(f.formatCode);
    form->addRow(QStringLiteral("格式代码："), m_format);

    auto *row = new QVBoxLayout;
    DialogButtons::add(this, row);
    form->addRow(row);
}

// Seeds *target from the workbook's colour table, passing black as the fallback for the
// text-colour caption and white for any other caption. The string comparison is what picks the
// fallback, so it must match the caption given for the text colour.
QPushButton *CellPropertiesDialog::colourButton(const QString &caption, int colourIndex, QRgb *target)
{
    *target = m_workbook.color(colourIndex, caption == QStringLiteral("字体颜色") ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    auto *button = new QPushButton(caption, this);
    // The colour dialog opens on the current target colour, and cancelling yields an invalid
    // colour that changes nothing. A pick stores the rgb, sets the matching flag so applyTo writes
    // it, and paints the button in that colour.
    connect(button, &QPushButton::clicked, this, [this, button, caption, target] {
        const QColor colour = QColorDialog::getColor(QColor(*target), this, caption);
        if (!colour.isValid())
            return;
        *target = colour.rgb();
        (target == &m_textColour ? m_hasTextColour : m_hasBackColour) = true;
        button->setStyleSheet(QStringLiteral("background:%1").arg(colour.name()));
    });
    return button;
}

// Finds the check box by the bit stored on it; returns null for a bit that is not one of the four
// styles.
QCheckBox *CellPropertiesDialog::styleBox(int bit) const
{
    for (QCheckBox *box : m_styles)
        if (box->property("styleBit").toInt() == bit)
            return box;
    return nullptr;
}

// Every field except colours and borders is overwritten from the widgets. fontIndex and colorIndex
// turn a name or rgb into a workbook index.
void CellPropertiesDialog::applyTo(Cell &cell) const
{
    CellFormat &f = cell.format;
    f.font = m_workbook.fontIndex(m_font->currentText());
    f.fontSize = m_size->value();
    f.fontStyle = 0;
    // fontStyle starts at 0, so unchecked bits are cleared. For example, Bold and Underline
    // checked give Bold | Underline.
    for (QCheckBox *box : m_styles)
        if (box->isChecked())
            f.fontStyle |= box->property("styleBit").toInt();
    if (m_hasTextColour)
        f.textColor = m_workbook.colorIndex(m_textColour);
    if (m_hasBackColour)
        f.backColor = m_workbook.colorIndex(m_backColour);
    f.alignment = Horizontal.at(m_horizontal->currentIndex()).second | Vertical.at(m_vertical->currentIndex()).second;
    f.wrap = m_wrap->isChecked();
    f.shrinkToFit = m_shrink->isChecked();
    f.formatCode = m_format->value();
    cell.inputKind = m_readOnly->isChecked() ? Cell::InputReadOnly : Cell::InputNormal;
    // For example, the third entry (index 2) gives style 1 on every side, while index 0 keeps the
    // cell's existing sides.
    if (m_border->currentIndex() > 0) {
        const int style = m_border->currentIndex() - 1;  // 0 none, 1 thin, 2 thick
        for (CellBorder &side : f.sides)
            side.lineStyle = style;
    }
}

// Returns false when there is no workbook, when it is read-only, or when the dialog is cancelled;
// otherwise it returns the result of editCells. The dialog starts from the current cell only, but
// the lambda applies the same values to every cell of the selection under one undo label.
bool CellPropertiesDialog::edit(CellGridView *grid, QWidget *parent)
{
    Workbook *workbook = grid->workbook();
    if (!workbook || workbook->isReadOnly())
        return false;
    const CellPos current = grid->currentCell();
    CellPropertiesDialog dialog(*workbook, workbook->cell(grid->sheet(), current.col, current.row), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Font and colour lookups may add table entries, so resolve them before the edit.
    Cell resolved;
    dialog.applyTo(resolved);
    return workbook->editCells(grid->sheet(), grid->selection(), QStringLiteral("单元格属性"),
                               [&dialog](Cell &cell) { dialog.applyTo(cell); });
}

} // namespace tessel
