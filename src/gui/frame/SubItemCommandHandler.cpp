/*
 * Wires the sub-item evaluation commands and applies their results to the active project window's
 * tree. The settings command is wired on the main command set at construction. The two evaluation
 * actions live in each project window's own tree command set, so they are connected the first time
 * each such window becomes active, and a dynamic property on the window stops that from happening
 * twice. Both evaluation paths first write the shown document back, then evaluate against the
 * session's connection and evaluation method. On success they mark the session modified and pass
 * each produced record to showRecord.
 */
#include "gui/frame/SubItemCommandHandler.h"

#include "core/evaluation/ProjectEvaluation.h"
#include "core/evaluation/SubItemEvaluation.h"
#include "core/shell/Prompter.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "gui/evaluation/TFxPDSetDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/CommandWiring.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/tree/TFindCellDlg.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItem>

namespace tessel {

using namespace Qt::StringLiterals;

// Warning shown when the focused node is a table carrying the sub-item record flag, instead of the
// template it belongs to.
const QString SubItemCommandHandler::SwitchToParent = u"请切换到上级节点再评定"_s;

namespace {

// Dynamic property set on a project window once its actions are connected; without it, every
// re-activation would add another connection and the slot would run once per connection.
const char *const WiredProperty = "subItemCommandsWired";

// The focused node as stored (the tree's copy may lag behind a rename).
std::optional<NodeRow> focusedRow(TZlInfoEditDlg &window)
{
    // An empty id means the tree has no current node; otherwise the row is read from the store by
    // id, so its fields are the stored ones.
    const QString id = window.tree()->currentNodeId();
    if (id.isEmpty())
        return std::nullopt;
    return NodeStore(window.session().connection()).row(id);
}

} // namespace

SubItemCommandHandler::SubItemCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(u"act_FXPDSet"_s, this, [this] { openSettings(); });
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &SubItemCommandHandler::windowActivated);
}

void SubItemCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
    // Skips frames without a project window, windows without a tree command set, and windows
    // already wired.
    if (!window || !window->treeCommands() || window->property(WiredProperty).toBool())
        return;
    window->setProperty(WiredProperty, true);
    // Each entry pairs an action name in the window's tree command set with the handler slot it
    // triggers; a name the set lacks is skipped.
    const QList<std::pair<QString, void (SubItemCommandHandler::*)()>> commands = {
        {u"act_FXPD"_s, &SubItemCommandHandler::evaluateSubItem},
        {u"act_AutoPD"_s, &SubItemCommandHandler::evaluateProject}};
    for (const auto &[name, slot] : commands)
        if (QAction *action = window->treeCommands()->action(name)) {
            connect(action, &QAction::triggered, this, slot);
            // Records the connection for the CommandWiring::isWired checks.
            CommandWiring::markWired(action);
        }
    // Refreshes the tree commands' states at once, so the newly connected actions match the
    // current focus.
    window->treeCommands()->updateStates();
}

void SubItemCommandHandler::evaluateSubItem()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window)
        return;
    const std::optional<NodeRow> focused = focusedRow(*window);
    if (!focused)
        return;
    // A focused record table gets the warning, while any other non-template node returns silently.
    if (focused->kind == NodeKind::Table && focused->flag == NodeStore::SubItemRecord) {
        m_main.prompter().warn(SwitchToParent);
        return;
    }
    if (focused->kind != NodeKind::Template)
        return;
    // The record template may be the shown document with edits in template mode.
    if (!window->writeBackDocument())
        return;
    ProjectSession &session = window->session();
    const SubItemEvaluation::Result result =
        SubItemEvaluation(session.connection(), session.evaluationMethod()).evaluate(focused->id);
    if (!result.ok()) {
        m_main.prompter().warn(result.message);
        return;
    }
    // The modified flag is set only after a successful result; a failed evaluation leaves it as it
    // was.
    session.setModified(true);
    showRecord(*window, result.record, result.removedIds);
    // Focus moves only after showRecord has added the record, so focusNode can find the node.
    window->tree()->focusNode(result.record.id);
}

void SubItemCommandHandler::evaluateProject()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // A failed write-back stops the run before any evaluation reads the store.
    if (!window || !window->writeBackDocument())
        return;
    ProjectSession &session = window->session();
    ProgressWindow progress(window);
    // The focused row, or nullopt when nothing is focused, is handed to run as it is.
    const ProjectEvaluation::Result result =
        ProjectEvaluation(session.connection(), session.evaluationMethod(), m_main.prompter(), progress)
            .run(focusedRow(*window));
    // Nothing is shown or marked when run reports it did not run.
    if (!result.ran)
        return;
    // The session becomes modified only when at least one record was produced. The find window
    // below opens even when the count is zero.
    if (result.count() > 0)
        session.setModified(true);
    for (const SubItemEvaluation::Result &record : result.records)
        showRecord(*window, record.record, record.removedIds);
    TFindCellDlg::showWindow(&m_main, SubItemEvaluation::RecordSuffix);
}

void SubItemCommandHandler::openSettings()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window)
        return;
    const std::optional<NodeRow> focused = focusedRow(*window);
    // Only a focused template node opens the settings window; tables and an empty focus do
    // nothing.
    if (!focused || focused->kind != NodeKind::Template)
        return;
    TFxPDSetDlg::showFor(&m_main, window->session().connection(), focused->id,
                         window->session().evaluationMethod(), m_main.prompter());
}

void SubItemCommandHandler::showRecord(TZlInfoEditDlg &window, const NodeRow &record,
                                       const QStringList &removedIds)
{
    DocumentTreeView *tree = window.tree();
    // Replaced nodes are removed first, so the old records do not sit beside the new one.
    for (const QString &id : removedIds)
        tree->removeNode(id);
    QStandardItem *item = tree->addNode(record, record.parentId);
    // Its code sorts first among the template's children, and so it shows.
    if (QStandardItem *parent = item->parent(); parent && item->row() != 0)
        parent->insertRow(0, parent->takeRow(item->row()));
}

} // namespace tessel
