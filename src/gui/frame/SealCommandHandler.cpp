/*
 * Wires the seal designer and seal manager commands. Each opens a modal dialog on the stack with
 * the main window as parent. The manager also gets the program and temp folders and the settings
 * ini path.
 */
#include "gui/frame/SealCommandHandler.h"

#include "core/shell/TSysSettingConfig.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/seals/TPaintSealFrm.h"
#include "gui/seals/TSealDlg.h"

namespace tessel {

SealCommandHandler::SealCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("act_PaintSeal"), this, [this] { openDesigner(); });
    c.wire(QStringLiteral("act_Signature"), this, [this] { openManager(); });
}

void SealCommandHandler::openDesigner()
{
    TPaintSealFrm designer(m_main.prompter(), &m_main);
    designer.exec();
}

bool SealCommandHandler::openManager()
{
    const TSysSettingConfig &settings = m_main.settings();
    TSealDlg manager(settings.programDir(), settings.tempDir(), m_main.settingIniPath(), m_main.prompter(),
                     &m_main);
    // Only Accepted counts; closing in any other way returns false.
    return manager.exec() == QDialog::Accepted;
}

} // namespace tessel
