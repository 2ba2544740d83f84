/*
 * Edits the four print margins of one sheet of a Workbook, shown in millimetres and stored in
 * tenths of a millimetre. The constructor fills one spin box per margin from the sheet's
 * PrintSettings. apply reads the settings again and replaces only the margins, so other print
 * settings stay as stored. accept calls apply before closing, so OK writes the margins whatever
 * apply returns.
 */
#include "gui/workbook/PrintMarginsDialog.h"

#include "core/workbook/Workbook.h"
#include "gui/workbook/DialogButtons.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QPushButton>

#include <cmath>

namespace tessel {

PrintMarginsDialog::PrintMarginsDialog(Workbook &workbook, int sheet, QWidget *parent)
    : QDialog(parent), m_workbook(workbook), m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("页边距"));
    auto *form = new QFormLayout(this);
    const PrintSettings &settings = workbook.printSettings(sheet);
    // The caption order (left, top, right, bottom) fixes which margins index each box edits.
    const QStringList captions = {QStringLiteral("左边距(毫米)："), QStringLiteral("上边距(毫米)："),
                                  QStringLiteral("右边距(毫米)："), QStringLiteral("下边距(毫米)：")};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QDoubleSpinBox(this);
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setValue(settings.margins.at(size_t(i)) / 10.0);
        m_boxes[size_t(i)] = box;
        form->addRow(captions.at(i), box);
    }
    auto *row = new QVBoxLayout;
    DialogButtons::add(this, row);
    form->addRow(row);
}

bool PrintMarginsDialog::apply()
{
    PrintSettings settings = m_workbook.printSettings(m_sheet);
    for (int i = 0; i < 4; ++i)
        settings.margins[size_t(i)] = int(std::lround(m_boxes.at(size_t(i))->value() * 10));
    return m_workbook.setPrintSettings(m_sheet, settings);
}

void PrintMarginsDialog::accept()
{
    apply();
    QDialog::accept();
}

} // namespace tessel
