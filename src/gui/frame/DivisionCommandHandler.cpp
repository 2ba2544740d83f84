/*
 * Runs the division statistics and report-form commands of the project windows, plus the two
 * settings dialogs of the main window. The picker, catalog editor and form chooser are held as
 * replaceable functions, which the constructor sets to the catalog dialogs. Each project window's
 * tree actions are connected once, when that window is first activated, and a dynamic property on
 * the window records this. A run stores the shown table, calls the core generator and keeps its
 * result. On success it reads the new node from the store, adds it under its parent, expands the
 * parent, marks the session modified and focuses the node.
 */
#include "gui/frame/DivisionCommandHandler.h"

#include "core/shell/Prompter.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "gui/evaluation/TBybSetDlg.h"
#include "gui/evaluation/TFbStatisticsDlg.h"
#include "gui/evaluation/TFbzfbSelectDlg.h"
#include "gui/evaluation/TMakeBybDlg.h"
#include "gui/evaluation/TedtFbzfbContDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/CommandWiring.h"
#include "gui/shell/MessageBoxPrompter.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItem>
#include <QTreeView>

namespace tessel {

namespace {
// Set on a project window once its tree actions are connected, so a later activation of the same
// window does not connect them again.
const char *const WatchedProperty = "divisionCommandsWatched";
} // namespace

DivisionCommandHandler::DivisionCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    // Defaults that the setters replace; the handler calls these members only through the function
    // objects.
    m_picker = [](QWidget *parent, DbConnection &db, bool divisionOnly) {
        return TFbzfbSelectDlg::pick(parent, db, divisionOnly);
    };
    m_editor = [](QWidget *parent, DbConnection &db) {
        // The editor gets its own message-box prompter parented to the given widget, because the
        // function receives only a parent and a connection.
        MessageBoxPrompter prompter(parent);
        TedtFbzfbContDlg editor(db, prompter, parent);
        editor.exec();
    };
    m_chooser = [](QWidget *parent, DbConnection &db, std::function<void()> editor) {
        return TMakeBybDlg::ask(db, std::move(editor), parent);
    };
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("act_FbStatSet"), this, [this] { statisticsSettings(); });
    c.wire(QStringLiteral("actPrj_BybSet"), this, [this] { reportFormSettings(); });
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &DivisionCommandHandler::windowActivated);
}

void DivisionCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    if (auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr)
        watch(window);
}

void DivisionCommandHandler::watch(TZlInfoEditDlg *window)
{
    TreeCommandHandler *commands = window->treeCommands();
    // A window without tree commands is returned from unmarked, so a later activation tries to
    // wire it again.
    if (!commands || window->property(WatchedProperty).toBool())
        return;
    window->setProperty(WatchedProperty, true);
    // Pairs of action name and member function; each triggered action calls its member through the
    // pointer.
    const QList<std::pair<QString, void (DivisionCommandHandler::*)()>> wiring = {
        {QStringLiteral("act_FbStat"), &DivisionCommandHandler::statistics},
        {QStringLiteral("act_MakePYSheet"), &DivisionCommandHandler::makeReportForm}};
    for (const auto &[name, slot] : wiring) {
        QAction *action = commands->action(name);
        // A missing action is skipped while the remaining pairs are still wired.
        if (!action)
            continue;
        // The command runs on the window whose menu it is, whichever window is active.
        connect(action, &QAction::triggered, this, [this, window, slot = slot] {
            // The window's own frame is activated first because each slot finds its window through
            // activeProjectWindow(); otherwise a background window's menu would act on whichever
            // project is active.
            if (QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                m_main.mdiArea()->setActiveSubWindow(frame);
            (this->*slot)();
        });
        // Marked so that CommandWiring::isWired reports the action as wired, as the catalog
        // handler checks for its own action.
        CommandWiring::markWired(action);
    }
}

std::function<void()> DivisionCommandHandler::editorFor(TZlInfoEditDlg *window) const
{
    // With no catalog editor set the chooser gets an empty function; otherwise the editor is bound
    // to this window as parent and to its connection.
    if (!m_editor)
        return {};
    return [editor = m_editor, window] { editor(window, window->session().connection()); };
}

void DivisionCommandHandler::showNewNode(TZlInfoEditDlg *window, const QString &nodeId,
                                         const QString &parentId)
{
    // The new node is read back from the store; when no row is found the tree stays unchanged and
    // the session is not marked modified.
    const std::optional<NodeRow> row = NodeStore(window->session().connection()).row(nodeId);
    if (!row)
        return;
    DocumentTreeView *tree = window->tree();
    tree->addNode(*row, parentId);
    if (QStandardItem *parent = tree->item(parentId))
        tree->view()->expand(parent->index());
    // The store gained a node, so the project counts as changed.
    window->session().setModified(true);
    tree->focusNode(nodeId);
}

void DivisionCommandHandler::statistics()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window || !window->tree())
        return;
    DbConnection &db = window->session().connection();
    // The source is the template marked for statistics in the store; without one the command does
    // nothing.
    const std::optional<NodeRow> source = NodeStore(db).markedTemplate(NodeStore::Statistics);
    if (!source)
        return;
    // The shown table is stored before the tree moves and before the run reads the database; a
    // failed write-back ends the command.
    if (!window->writeBackDocument())
        return;
    // Focus goes to the statistics template unless it is already current; if the tree cannot reach
    // it the command stops.
    if (window->tree()->currentNodeId() != source->id && !window->tree()->goToNode(source->id))
        return;
    const int method = window->session().evaluationMethod();
    // The picker is limited to divisions only when the project's evaluation method equals 1; a
    // cancel or an empty code ends the command.
    const std::optional<CatalogPick> pick = m_picker(window, db, method == 1);
    if (!pick || pick->code.isEmpty())
        return;
    ProgressWindow progress(window);
    // The result is kept even when it fails, so lastStatistics() always reports the latest
    // attempt.
    m_lastStatistics = DivisionStatistics(db, method, m_main.prompter(), progress).run(*pick);
    if (!m_lastStatistics.done) {
        // A run that is not done shows a message only when it carries error text; with none it
        // ends quietly.
        if (!m_lastStatistics.error.isEmpty())
            m_main.prompter().error(QStringLiteral("统计未能完成：") + m_lastStatistics.error);
        return;
    }
    // The new record goes under the statistics template found above.
    showNewNode(window, m_lastStatistics.nodeId, source->id);
}

void DivisionCommandHandler::makeReportForm()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // Only a focused template node starts the command.
    if (!window || !window->tree() || window->focusedNodeKind() != NodeKind::Template)
        return;
    // Captured before the chooser runs; the new form is placed under this node even if focus
    // changes meanwhile.
    const QString focused = window->tree()->currentNodeId();
    DbConnection &db = window->session().connection();
    const std::optional<QString> picked = m_chooser(window, db, editorFor(window));
    if (!picked || picked->isEmpty())
        return;
    // Storing happens only after a name was picked, so cancelling the chooser leaves the shown
    // table untouched.
    if (!window->writeBackDocument())
        return;
    m_lastReportForm =
        ReportFormGeneration::run(db, *picked, focused, window->session().templateType(), m_main.prompter());
    if (!m_lastReportForm.done) {
        if (!m_lastReportForm.error.isEmpty())
            m_main.prompter().error(QStringLiteral("报验表未能生成：") + m_lastReportForm.error);
        return;
    }
    // The report form is added under the template that was focused when the command started.
    showNewNode(window, m_lastReportForm.nodeId, focused);
}

void DivisionCommandHandler::statisticsSettings()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // Both settings commands need a focused template; any other kind of node does nothing.
    if (!window || window->focusedNodeKind() != NodeKind::Template)
        return;
    TFbStatisticsDlg dialog(window->session().connection(), window->tree()->currentNodeId(),
                            window->session().evaluationMethod(), m_main.prompter(), window);
    dialog.exec();
}

void DivisionCommandHandler::reportFormSettings()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window || window->focusedNodeKind() != NodeKind::Template)
        return;
    const QString id = window->tree()->currentNodeId();
    const ProjectDocument &document = window->document();
    // The dialog starts on the workbook's current sheet only when the shown document is this same
    // node; otherwise on sheet 0. Example: template T is shown on sheet 2 and focused, so 2 is
    // passed; if another node is shown, 0 is passed.
    const int sheet = document.isShown() && document.nodeId() == id ? document.workbook().currentSheet() : 0;
    TBybSetDlg dialog(window->session().connection(), id, sheet, m_main.prompter(), window);
    dialog.exec();
}

} // namespace tessel
