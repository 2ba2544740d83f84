/*
 * Borderless base widget for embedded content, using the same 12-pixel font as the dialogs.
 */
#include "gui/shell/TBaseContentDlg.h"

namespace tessel {

TBaseContentDlg::TBaseContentDlg(QWidget *parent) : QWidget(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    QFont contentFont(QStringLiteral("宋体"));
    contentFont.setPixelSize(12);
    setFont(contentFont);
}

} // namespace tessel
