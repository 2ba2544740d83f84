#pragma once

#include "gui/shell/TBaseDlg.h"

class QLineEdit;

namespace tessel {

class CellGridView;

/** "设置表页尺寸": the row and column counts of the grid's sheet, without the header. */
class TSetSizeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TSetSizeDlg(CellGridView *grid, QWidget *parent = nullptr);

    QLineEdit *rowsEdit() const { return m_rows; }
    QLineEdit *colsEdit() const { return m_cols; }

protected:
    void accept() override;

private:
    CellGridView *m_grid;
    QLineEdit *m_rows = nullptr;
    QLineEdit *m_cols = nullptr;
};

} // namespace tessel
