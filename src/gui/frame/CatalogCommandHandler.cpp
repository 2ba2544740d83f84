/*
 * Wires the node-code command of each project window's tree the first time that window becomes the
 * active MDI subwindow, and runs the code editor over that window's project connection. Once the
 * editor is accepted, the template codes it stored are written onto the matching tree items, so
 * the tree shows them without being rebuilt.
 */
#include "gui/frame/CatalogCommandHandler.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"
#include "gui/evaluation/TMgrInfoEditDlg.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/CommandWiring.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardItem>

namespace tessel {

CatalogCommandHandler::CatalogCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &CatalogCommandHandler::windowActivated);
}

void CatalogCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    // A null frame, which arrives when the last subwindow closes, and frames that hold anything
    // other than a project window are skipped.
    auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
    if (!window || !window->treeCommands())
        return;
    QAction *action = window->treeCommands()->action(QStringLiteral("act_MgrInfoEdit"));
    // The wired mark stops a reactivated window from connecting the same action again, which would
    // open the editor twice per click.
    if (!action || CommandWiring::isWired(action))
        return;
    // The QPointer turns null if the window is destroyed, so a late trigger does nothing instead
    // of reaching a deleted window.
    QPointer<TZlInfoEditDlg> target(window);
    connect(action, &QAction::triggered, this, [this, target] {
        if (target)
            editNodeCodes(target);
    });
    CommandWiring::markWired(action);
    // The action's enabled state is refreshed now that it has a handler.
    window->treeCommands()->updateStates();
}

void CatalogCommandHandler::editNodeCodes(TZlInfoEditDlg *window)
{
    TMgrInfoEditDlg dialog(window->session().connection(), window->prompter(),
                           window->settings().curNodeColour(), window->window());
    // Only an accepted editor changes the tree; a cancel leaves every item's code as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The tree keeps each node's catalog code; the stored template codes replace it.
    if (DocumentTreeView *tree = window->tree())
        for (const NodeCodeSheet::Line &line : dialog.sheet().lines())
            if (line.kind == NodeKind::Template)
                if (QStandardItem *item = tree->item(line.id))
                    item->setData(line.code, DocumentTreeView::CodeRole);
}

} // namespace tessel
