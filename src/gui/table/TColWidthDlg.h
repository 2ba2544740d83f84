#pragma once

#include "gui/table/TLineSizeDlg.h"

namespace tessel {

/** "设置列宽" for the rows (columns) of the grid's selection. */
class TColWidthDlg : public TLineSizeDlg
{
    Q_OBJECT
public:
    explicit TColWidthDlg(CellGridView *grid, QWidget *parent = nullptr) : TLineSizeDlg(grid, Qt::Horizontal, parent) {}
};

} // namespace tessel
