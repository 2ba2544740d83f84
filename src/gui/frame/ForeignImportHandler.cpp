/*
 * Runs the foreign-data import dialog from the main window command and, when it reports success,
 * opens the project at the path it returned.
 */
#include "gui/frame/ForeignImportHandler.h"

#include "gui/exchange/TImportCJZLDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"

namespace tessel {

ForeignImportHandler::ForeignImportHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(QStringLiteral("act_ImportCJZL"), this, [this] { importForeign(); });
}

void ForeignImportHandler::importForeign()
{
    QString path;
    if (TImportCJZLDlg::run(m_main.settings(), m_main.prompter(), &m_main, &path))
        m_main.openProject(path);
}

} // namespace tessel
