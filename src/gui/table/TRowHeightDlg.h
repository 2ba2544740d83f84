#pragma once

#include "gui/table/TLineSizeDlg.h"

namespace tessel {

/** "设置行高" for the rows (columns) of the grid's selection. */
class TRowHeightDlg : public TLineSizeDlg
{
    Q_OBJECT
public:
    explicit TRowHeightDlg(CellGridView *grid, QWidget *parent = nullptr) : TLineSizeDlg(grid, Qt::Vertical, parent) {}
};

} // namespace tessel
