#pragma once

#include "gui/table/TInsertLinesDlg.h"

namespace tessel {

/** "插入行": count and place of the lines to insert. */
class TInsertRowDlg : public TInsertLinesDlg
{
    Q_OBJECT
public:
    explicit TInsertRowDlg(QWidget *parent = nullptr) : TInsertLinesDlg(Qt::Vertical, parent) {}
};

} // namespace tessel
