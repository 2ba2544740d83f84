#pragma once

#include "core/table/GridEdits.h"
#include "gui/shell/TBaseDlg.h"

#include <optional>

class QComboBox;
class QSpinBox;

namespace tessel {

/**
 * How many rows (columns) to insert and where: at the current one ("插入行") or after the last
 * ("添加行"). TInsertRowDlg and TInsertColDlg are its two faces.
 */
class TInsertLinesDlg : public TBaseDlg
{
    Q_OBJECT
public:
    struct Choice
    {
        int count = 1;
        GridEdits::Place place = GridEdits::Place::AtCurrent;
    };

    TInsertLinesDlg(Qt::Orientation orientation, QWidget *parent = nullptr);

    Choice choice() const;
    QComboBox *placeBox() const { return m_place; }
    QSpinBox *countBox() const { return m_count; }

private:
    QComboBox *m_place = nullptr;
    QSpinBox *m_count = nullptr;
};

} // namespace tessel
