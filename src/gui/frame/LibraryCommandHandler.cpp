/*
 * Routes the five library commands and the project-values file command from the main window. The
 * constructor wires each library command name to libraryCommand with its ContentLibrary kind.
 * libraryCommand hands the kind to the table editor's binding commands when the active project
 * window shows a document. Otherwise it opens the library database from the program directory and
 * shows the matching maintenance dialog modally. editProjectValues edits the active project's
 * values and, once accepted, fills them into a shown table.
 */
#include "gui/frame/LibraryCommandHandler.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectSession.h"
#include "core/table/ContentLibrary.h"
#include "core/table/ProjectDocument.h"
#include "core/table/ProjectInfoFill.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TGeneralInfoDlg.h"
#include "gui/table/TProMemoDlg.h"
#include "gui/table/TProjectInfoDlg.h"
#include "gui/table/TRuleListDlg.h"
#include "gui/table/TSystemInfoDlg.h"
#include "gui/table/TableBindingCommands.h"
#include "gui/table/TzlPrjInfoDlg.h"

namespace tessel {

LibraryCommandHandler::LibraryCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    // Each action name is paired with the kind that both branches of libraryCommand switch on;
    // each wired lambda captures its own kind by value.
    const QList<QPair<QString, int>> commands{
        {QStringLiteral("actSys_PrjInfo"), ContentLibrary::ProjectInformation},
        {QStringLiteral("actSys_GenInfo"), ContentLibrary::General},
        {QStringLiteral("actSys_SysInfo"), ContentLibrary::System},
        {QStringLiteral("actSys_RelNote"), ContentLibrary::Rules},
        {QStringLiteral("actSys_Expertcomment"), ContentLibrary::Comments}};
    for (const auto &[name, kind] : commands)
        main.commands().wire(name, this, [this, kind] { libraryCommand(kind); });
    main.commands().wire(QStringLiteral("actFile_ProjectInfo"), this, [this] { editProjectValues(); });
}

void LibraryCommandHandler::libraryCommand(int kind)
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // All three checks must hold before the editor is used; with no window, nothing shown or no
    // editor, the call falls through to the maintenance dialogs.
    if (window && window->document().isShown() && window->editor()) {
        if (auto *bindings = window->editor()->findChild<TableBindingCommands *>()) {
            // Captions are refreshed before the bound action for the kind runs.
            bindings->updateCaptions();
            bindings->runAction(kind);
            return;
        }
    }
    // The connection is local, so it lives only for this call, which spans the modal dialog.
    DbConnection db;
    LibraryDatabase::open(db, m_main.settings().programDir());
    ContentLibrary library(db);
    switch (kind) {
    case ContentLibrary::ProjectInformation:
        TProjectInfoDlg(library, m_main.prompter(), &m_main).exec();
        break;
    case ContentLibrary::General:
        TGeneralInfoDlg(library, QString(), &m_main).exec();
        break;
    case ContentLibrary::System:
        TSystemInfoDlg(library, QString(), &m_main).exec();
        break;
    case ContentLibrary::Rules:
        TRuleListDlg(library, QString(), &m_main).exec();
        break;
    case ContentLibrary::Comments:
        TProMemoDlg(library, QString(), &m_main).exec();
        break;
    // An unknown kind still opens the database but shows nothing.
    default:
        break;
    }
}

void LibraryCommandHandler::editProjectValues()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window)
        return;
    DbConnection db;
    LibraryDatabase::open(db, m_main.settings().programDir());
    ContentLibrary library(db);
    TzlPrjInfoDlg dialog(window->session().connection(), library, m_main.prompter(), &m_main);
    // Cancelling leaves the shown table as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProjectDocument &document = window->document();
    // Values are filled only into a shown table; a shown template or any other node kind is left
    // alone.
    if (document.isShown() && document.kind() == NodeKind::Table)
        ProjectInfoFill::apply(document.workbook(), window->session().connection());
}

} // namespace tessel
