#pragma once

#include "gui/shell/TBaseDlg.h"

class QComboBox;
class QDoubleSpinBox;

namespace tessel {

class CellGridView;

/**
 * Row height or column width of the grid's selection, in millimetres ("毫米") or pixels ("象素").
 * TRowHeightDlg and TColWidthDlg are its two faces.
 */
class TLineSizeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TLineSizeDlg(CellGridView *grid, Qt::Orientation orientation, QWidget *parent = nullptr);

    QDoubleSpinBox *valueBox() const { return m_value; }
    QComboBox *unitBox() const { return m_unit; }
    // Applies the value to every row (column) of the selection.
    void apply();

protected:
    void accept() override;

private:
    int currentSize() const;

    CellGridView *m_grid;
    Qt::Orientation m_orientation;
    QDoubleSpinBox *m_value = nullptr;
    QComboBox *m_unit = nullptr;
};

} // namespace tessel
