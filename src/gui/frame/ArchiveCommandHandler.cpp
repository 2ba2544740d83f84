#include "gui/frame/ArchiveCommandHandler.h"

#include "gui/exchange/TArchiveDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

namespace tessel {

ArchiveCommandHandler::ArchiveCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(QStringLiteral("actFile_Archive"), this, [this] { showArchive(); });
}

void ArchiveCommandHandler::showArchive()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // The table on screen goes into the volumes as the user sees it.
    if (!window || !window->writeBackDocument())
        return;
    TArchiveDlg dialog(window->session(), m_main.settings().programDir(), m_main.prompter(), &m_main);
    emit archiveDialogOpened(&dialog);
    if (dialog.load())
        dialog.exec();
}

} // namespace tessel
