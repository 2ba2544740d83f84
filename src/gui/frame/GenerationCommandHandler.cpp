/*
 * Drives data generation and evaluation on the shown template or table of the active project
 * window. The two party switches are kept per project window as dynamic properties, construction
 * on and supervision off by default. Each run passes the switches to GenerationRun, marks the
 * session modified and refreshes the tree's generated flag for the node. On a window's first
 * activation its editor's "selected" and "clear generated" commands, its group-switch cells and
 * its value edits are connected once, guarded by a property on the editor.
 */
#include "gui/frame/GenerationCommandHandler.h"

#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/GroupSwitch.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessel {

namespace {

// The switches live on the project window; a window without them has the defaults.
const char *const ConstructionProperty = "generateConstruction";
const char *const SupervisionProperty = "generateSupervision";
// Set on an editor once its signals are connected, so reactivating its window does not connect
// them twice.
const char *const WatchedProperty = "generationWatched";

// Generation, generated marks and group switches apply only to a shown template or table.
bool isLotDocument(const ProjectDocument &document)
{
    return document.isShown() &&
           (document.kind() == NodeKind::Template || document.kind() == NodeKind::Table);
}

} // namespace

GenerationCommandHandler::GenerationCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("actProject_SGJLRandomData"), this, [this] { generate(); });
    c.wire(QStringLiteral("actProject_PDCell"), this, [this] { evaluate(); });
    // These checkable commands pass their checked state, which is stored on the active window.
    c.wire(QStringLiteral("actGSGDWSet"), this, [this](bool on) { setParty(Party::Construction, on); });
    c.wire(QStringLiteral("actGJLDWSet"), this, [this](bool on) { setParty(Party::Supervision, on); });
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &GenerationCommandHandler::windowActivated);
}

bool GenerationCommandHandler::constructionOn() const
{
    const TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // A property never set reads as invalid and falls back to the default: a new window gives
    // construction true and supervision false.
    const QVariant value = window ? window->property(ConstructionProperty) : QVariant();
    return value.isValid() ? value.toBool() : true;
}

bool GenerationCommandHandler::supervisionOn() const
{
    const TZlInfoEditDlg *window = m_main.activeProjectWindow();
    const QVariant value = window ? window->property(SupervisionProperty) : QVariant();
    return value.isValid() ? value.toBool() : false;
}

void GenerationCommandHandler::setParty(Party party, bool on)
{
    // With no active window nothing is stored, and the buttons are redrawn from the defaults.
    if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
        window->setProperty(party == Party::Construction ? ConstructionProperty : SupervisionProperty, on);
    showSwitches(constructionOn(), supervisionOn());
}

void GenerationCommandHandler::showSwitches(bool construction, bool supervision)
{
    // Both the checked state and the icon are set, so the icon follows the on or off state.
    const QList<std::pair<QString, bool>> switches = {{QStringLiteral("actGSGDWSet"), construction},
                                                      {QStringLiteral("actGJLDWSet"), supervision}};
    for (const auto &[name, on] : switches) {
        QAction *action = m_main.action(name);
        action->setChecked(on);
        action->setIcon(ShellPictures::switchIcon(on));
    }
}

void GenerationCommandHandler::generate()
{
    run(GenerationRun::Mode::Generate, false);
}

void GenerationCommandHandler::evaluate()
{
    run(GenerationRun::Mode::EvaluateOnly, false);
}

void GenerationCommandHandler::generateSelected()
{
    run(GenerationRun::Mode::Generate, true);
}

// Returns true only when a result was produced and stored; no window, a document that is not an
// editable template or table, or no result from runOnDocument gives false.
bool GenerationCommandHandler::run(GenerationRun::Mode mode, bool selectedOnly)
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window)
        return false;
    ProjectDocument &document = window->document();
    // Like typing, a run needs a document the user may change (a template only in template mode).
    if (!isLotDocument(document) || !document.isEditable())
        return false;
    GenerationRun::Options options;
    options.mode = mode;
    options.selectedOnly = selectedOnly;
    options.construction = constructionOn();
    options.supervision = supervisionOn();
    ProgressWindow progress(window);
    const std::optional<GenerationRun::Result> result = GenerationRun::runOnDocument(
        document, GenerationRun::markPictures(m_main.settings()), options, m_main.prompter(), progress);
    if (!result)
        return false;
    // Kept even when storing failed, so the last outcome is still available.
    m_last = *result;
    // The verdict records changed the project even when the table reads as before.
    window->session().setModified(true);
    // A failed store is reported, yet the tree is still refreshed from what the database holds.
    if (!result->stored)
        m_main.prompter().error(QStringLiteral("评定结果未能保存：") + result->error);
    showGenerated(window);
    return result->stored;
}

void GenerationCommandHandler::clearGeneratedMark()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window || !isLotDocument(window->document()))
        return;
    DbConnection &db = window->session().connection();
    // When clearing fails the database error is shown, and neither the modified flag nor the tree
    // changes.
    if (!GeneratedCells::clear(db, window->document().nodeId())) {
        m_main.prompter().error(QStringLiteral("生成标记未能清除：") + db.lastError());
        return;
    }
    window->session().setModified(true);
    showGenerated(window);
}

void GenerationCommandHandler::showGenerated(TZlInfoEditDlg *window)
{
    const ProjectDocument &document = window->document();
    // The tree flag is taken from what the database holds after the change.
    if (window->tree() && isLotDocument(document))
        window->tree()->setNodeGenerated(
            document.nodeId(),
            GeneratedCells::holdsGenerated(window->session().connection(), document.nodeId()));
}

void GenerationCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
    if (!window)
        return;
    watch(window);
    // The buttons take the newly active window's switches, so changing windows changes the ribbon.
    showSwitches(constructionOn(), supervisionOn());
}

void GenerationCommandHandler::watch(TZlInfoEditDlg *window)
{
    TEditCellDlg *editor = window->editor();
    // No editor, or one already watched, means nothing to connect.
    if (!editor || editor->property(WatchedProperty).toBool())
        return;
    editor->setProperty(WatchedProperty, true);
    if (QAction *selected = editor->command(QStringLiteral("actShowData")))
        connect(selected, &QAction::triggered, this, [this] { generateSelected(); });
    if (QAction *clear = editor->command(QStringLiteral("actClearGenerated")))
        connect(clear, &QAction::triggered, this, [this] { clearGeneratedMark(); });

    // One ticked group switch per switch row of the standard set.
    const auto groupChoice = [editor](int col, int row) {
        // The document is read from the editor at each change, so the rule applies to whatever is
        // shown at that moment.
        ProjectDocument &document = editor->document();
        if (isLotDocument(document))
            GroupSwitch::keepOneTicked(document.session().connection(), document.workbook(),
                                       document.nodeId(), editor->grid()->sheet(), col, row);
    };
    // Check cells and drop-down cells share one rule; with the editor as context the connections
    // end with it.
    connect(editor->grid(), &CellGridView::OnCheckCellChanged, editor,
            [groupChoice](int col, int row, bool) { groupChoice(col, row); });
    connect(editor->grid(), &CellGridView::OnDropCellSelected, editor,
            [groupChoice](int col, int row, const QString &) { groupChoice(col, row); });

    // A value the user typed, pasted or filled in over a generated one is a measured value.
    connect(editor, &TEditCellDlg::valuesEdited, this,
            [this, window, editor](int sheet, const CellRange &range) {
                // Edits outside a template or table are ignored.
                ProjectDocument &document = editor->document();
                if (!isLotDocument(document))
                    return;
                DbConnection &db = document.session().connection();
                // The range check is skipped when the node holds no generated cells.
                if (!GeneratedCells::holdsGenerated(db, document.nodeId()))
                    return;
                // When retyped reports a change for the edited range, the tree's generated flag is
                // recomputed.
                if (GeneratedCells::retyped(db, document.nodeId(), sheet, range))
                    showGenerated(window);
            });
}

} // namespace tessel
