#pragma once

#include "gui/table/TInsertLinesDlg.h"

namespace tessel {

/** "插入列": count and place of the lines to insert. */
class TInsertColDlg : public TInsertLinesDlg
{
    Q_OBJECT
public:
    explicit TInsertColDlg(QWidget *parent = nullptr) : TInsertLinesDlg(Qt::Horizontal, parent) {}
};

} // namespace tessel
