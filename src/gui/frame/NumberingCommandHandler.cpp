/*
 * Keeps the ribbon's numbering switch in step with the active project window and runs one
 * numbering-settings dialog for the program. The constructor wires both commands, shows the switch
 * as on, and listens for MDI activation. Each activation does three things: it refreshes the
 * switch from the newly active window's document, moves an open dialog to that window's editor,
 * and hooks the editor once so that pictures added by a command are cleared from the shown node. A
 * dynamic property on each editor records that it is already hooked.
 */
#include "gui/frame/NumberingCommandHandler.h"

#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/table/TableNumbering.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/ShellPictures.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TCellBhSetDlg.h"
#include "gui/table/TEditCellDlg.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessel {

namespace {

// Dynamic property set on an editor once its picturesAdded hook is connected; it is checked first,
// so activating the same window again never adds a second handler.
const char *const WatchedProperty = "numberingWatched";

} // namespace

NumberingCommandHandler::NumberingCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("act_CellAutoBh"), this, [this](bool checked) { setNumbering(checked); });
    c.wire(QStringLiteral("actProject_CellBhSet"), this, [this] { openSettings(); });
    // Starts checked before any window is active; the first activation replaces this with that
    // window's document state.
    showSwitch(true);
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &NumberingCommandHandler::windowActivated);
}

void NumberingCommandHandler::showSwitch(bool on)
{
    QAction *action = m_main.action(QStringLiteral("act_CellAutoBh"));
    action->setChecked(on);
    action->setIcon(ShellPictures::switchIcon(on));
}

void NumberingCommandHandler::setNumbering(bool on)
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // With no active project window the click is undone: the checkable action has already toggled
    // to on, so it is set back to !on.
    if (!window) {
        showSwitch(!on);
        return;
    }
    window->document().setNumberingOn(on);
    showSwitch(on);
}

TCellBhSetDlg *NumberingCommandHandler::openSettings()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // Only a shown template or table with an editor can be numbered; in every other case nothing
    // opens and null is returned.
    if (!window || !window->editor())
        return nullptr;
    const ProjectDocument &document = window->document();
    if (!document.isShown() || (document.kind() != NodeKind::Template && document.kind() != NodeKind::Table))
        return nullptr;
    // m_dialog is a QPointer, so once WA_DeleteOnClose destroys the dialog on close it reads null
    // and a new dialog is made on the next call.
    if (!m_dialog) {
        m_dialog = new TCellBhSetDlg(m_main.prompter(), &m_main);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_dialog->setEditor(window->editor());
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    return m_dialog;
}

void NumberingCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
    if (!window)
        return;
    watch(window);
    // With several project windows the switch shows the active window's state.
    showSwitch(window->document().numberingOn());
    // Only a dialog that still exists follows activation, and its editor is replaced only when it
    // differs.
    if (m_dialog && m_dialog->editor() != window->editor())
        m_dialog->setEditor(window->editor());
}

void NumberingCommandHandler::watch(TZlInfoEditDlg *window)
{
    TEditCellDlg *editor = window->editor();
    // Windows without an editor are skipped, and an already marked editor keeps its single
    // connection.
    if (!editor || editor->property(WatchedProperty).toBool())
        return;
    editor->setProperty(WatchedProperty, true);
    // A picture placed by a command never covers a number.
    connect(editor, &TEditCellDlg::picturesAdded, editor, [editor] {
        ProjectDocument &document = editor->document();
        // A document that is not shown has no node to clear, so the click is ignored.
        if (document.isShown())
            TableNumbering::clearImages(document.session().connection(), document.workbook(),
                                        document.nodeId());
    });
}

} // namespace tessel
