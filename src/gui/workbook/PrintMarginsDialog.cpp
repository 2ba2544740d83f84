#include "gui/workbook/PrintMarginsDialog.h"

#include "core/workbook/Workbook.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

#include <cmath>

namespace tessel {

PrintMarginsDialog::PrintMarginsDialog(Workbook &workbook, int sheet, QWidget *parent)
    : QDialog(parent), m_workbook(workbook), m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("页边距"));
    auto *form = new QFormLayout(this);
    const PrintSettings &settings = workbook.printSettings(sheet);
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
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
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
