/*
 * Reuses the general-information dialog on the System library kind, with its own title.
 */
#include "gui/table/TSystemInfoDlg.h"

namespace tessel {

TSystemInfoDlg::TSystemInfoDlg(ContentLibrary &library, const QString &onlyItem, QWidget *parent)
    : TGeneralInfoDlg(library, ContentLibrary::System, QStringLiteral("系统信息"), onlyItem, parent)
{}

} // namespace tessel
