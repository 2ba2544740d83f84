#pragma once

#include <QDialog>

#include <array>

class QDoubleSpinBox;

namespace tessel {

class Workbook;

/** The print margins of a sheet ("页边距"), shown in millimetres, stored in 0.1 mm. */
class PrintMarginsDialog : public QDialog
{
    Q_OBJECT
public:
    PrintMarginsDialog(Workbook &workbook, int sheet, QWidget *parent = nullptr);

    QDoubleSpinBox *marginBox(int index) const { return m_boxes.at(size_t(index)); }
    bool apply();

protected:
    void accept() override;

private:
    Workbook &m_workbook;
    int m_sheet;
    std::array<QDoubleSpinBox *, 4> m_boxes{};
};

} // namespace tessel
