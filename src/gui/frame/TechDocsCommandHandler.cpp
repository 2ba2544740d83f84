/*
 * Handles the main window's technical-library command. It builds the library from the settings,
 * unpacks its archive under a progress task when needed, and then shows the library dialog modally
 * with a PDF converter that caches in the system temp folder.
 */
#include "gui/frame/TechDocsCommandHandler.h"

#include "core/services/ArchiveUnpacker.h"
#include "core/services/TechLibrary.h"
#include "core/services/TechPdfConverter.h"
#include "core/shell/Prompter.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/services/TTechTestsDlg.h"
#include "gui/shell/WorkerTask.h"

namespace tessel {

TechDocsCommandHandler::TechDocsCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(QStringLiteral("act_TecFile"), this, [this] { openLibrary(); });
}

void TechDocsCommandHandler::openLibrary()
{
    const TSysSettingConfig &settings = m_main.settings();
    const TechLibrary library = TechLibrary::fromSettings(settings);
    if (library.needsUnpacking()) {
        bool unpacked = false;
        QString error;
        // The lambda captures unpacked and error by reference, and they are read right after run
        // returns.
        WorkerTask::run(&m_main, QStringLiteral("正在解压技术交底……"), [&] {
            unpacked = library.unpackArchive(ArchiveUnpacker::defaultCliProgram(), &error,
                                             ArchiveUnpacker::DefaultTimeoutMs);
        });
        // A failed unpack reports the error but still goes on to open the dialog.
        if (!unpacked)
            m_main.prompter().error(error);
    }
    const TechPdfConverter converter(settings.systemTempDir(),
                                     TechPdfConverter::defaultCacheDir(settings.systemTempDir()));
    TTechTestsDlg dialog(library, converter, m_main.prompter(), &m_main);
    dialog.exec();
}

} // namespace tessel
