#pragma once

#include "gui/table/TGeneralInfoDlg.h"

namespace tessel {

/** "系统信息": the system-information library, kept like the general information. */
class TSystemInfoDlg : public TGeneralInfoDlg
{
    Q_OBJECT
public:
    TSystemInfoDlg(ContentLibrary &library, const QString &onlyItem = {}, QWidget *parent = nullptr);
};

} // namespace tessel
