/*
 * Holds the one node a project window shows and moves its workbook between the node store and
 * memory. showNode() forgets the previous node, fetches and decodes its document and, for tables,
 * runs the automatic steps; writeBack() encodes the workbook and stores it in one transaction.
 * m_loading is raised around the loads and history resets the class makes itself, so the
 * modifiedChanged handler marks the session only for other changes. m_autoChanged carries changes
 * made by automatic steps until a store. show() and clear() refuse while busy or while
 * hasUnstoredChanges() is true, but reload() does not.
 */
#include "core/table/ProjectDocument.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectInfoFill.h"
#include "core/table/TableNumbering.h"
#include "core/tree/DocumentAccess.h"
#include "core/tree/LocationLabel.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

namespace tessel {

namespace {
// Margins equal to this array are replaced by the PrintSettings defaults when a document is shown.
constexpr std::array<int, 4> LegacyMargins{230, 250, 230, 250};
} // namespace

ProjectDocument::ProjectDocument(ProjectSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_workbook(new Workbook(this))
{
    // An edit of the user marks the project at once, so that 保存 and the title show it.
    connect(m_workbook, &Workbook::modifiedChanged, this, [this](bool modified) {
        // m_loading screens out the class's own loads and resets; a modification is also ignored
        // while nothing is shown or the document is unreadable.
        if (modified && !m_loading && m_state == State::Shown)
            m_session.setModified(true);
    });
}

ProjectDocument::~ProjectDocument() = default;

void ProjectDocument::setTemplateMode(bool on)
{
    m_templateMode = on;
    applyEditability();
}

void ProjectDocument::setTemplateToggle(bool on)
{
    m_templateToggle = on;
    applyEditability();
}

bool ProjectDocument::isEditable() const
{
    // Only a shown document can be editable, so an empty or unreadable one stays read-only
    // whatever the switches say.
    return m_state == State::Shown && DocumentAccess::isEditable(m_kind, m_templateMode, m_templateToggle);
}

void ProjectDocument::applyEditability()
{
    const bool editable = isEditable();
    // Both steps run on every call, even when editability did not change, so listeners may receive
    // the same value twice.
    m_workbook->setReadOnly(!editable);
    emit editabilityChanged(editable);
}

bool ProjectDocument::hasUnstoredChanges() const
{
    // The Empty and Unreadable states never count as unstored, which keeps writeBack() from
    // storing over an unreadable document.
    return m_state == State::Shown && (m_workbook->isModified() || m_autoChanged);
}

void ProjectDocument::forget()
{
    // Resets only the node's identity and load results; the template switches, the numbering
    // switch, the busy flag, the counters and m_error are kept.
    m_state = State::Empty;
    m_nodeId.clear();
    m_kind = NodeKind::Directory;
    m_name.clear();
    m_flag = 0;
    m_sequenceNumber = -1;
    m_decodeError.clear();
    m_autoChanged = false;
}

ProjectDocument::Show ProjectDocument::show(const QString &nodeId)
{
    if (m_busy || hasUnstoredChanges())
        return Show::Refused;
    return showNode(nodeId);
}

bool ProjectDocument::clear()
{
    if (m_busy || hasUnstoredChanges())
        return false;
    forget();
    // The workbook is cleared under m_loading, so clearing it does not mark the project modified.
    m_loading = true;
    m_workbook->clear();
    m_loading = false;
    applyEditability();
    emit shownChanged();
    return true;
}

ProjectDocument::Show ProjectDocument::reload()
{
    // A copy: showNode() forgets the shown node before it reads the new one.
    const QString id = m_nodeId;
    // Unlike show(), there is no busy or unstored-changes check here: edits held in memory are
    // dropped.
    return showNode(id);
}

ProjectDocument::Show ProjectDocument::showNode(const QString &nodeId)
{
    forget();
    m_loading = true;
    // Cleared before anything is read, so every path below, including Nothing, leaves no trace of
    // the previous workbook.
    m_workbook->clear();
    const NodeStore store(m_session.connection());
    // An empty id shows nothing without asking the store; a hidden node, or a kind without a
    // document, gives no bytes and likewise shows nothing.
    const std::optional<NodeRow> row = nodeId.isEmpty() ? std::nullopt : store.row(nodeId);
    const std::optional<QByteArray> bytes =
        row && row->visible && hasDocument(row->kind) ? store.document(row->id) : std::nullopt;
    if (!bytes) {
        m_loading = false;
        applyEditability();
        emit shownChanged();
        return Show::Nothing;
    }
    m_nodeId = row->id;
    m_kind = row->kind;
    m_name = row->name;
    m_flag = row->flag;
    // The number is known before the automatic steps, which write it into the numbering cells.
    if (m_kind == NodeKind::Table)
        m_sequenceNumber = m_stepCache.sequenceNumber(m_session.connection(), m_nodeId, row->parentId);
    Show result = Show::Shown;
    if (bytes->isEmpty()) {
        // A node without a document shows an empty workbook, which its first write back stores.
        m_state = State::Shown;
        m_autoChanged = true;
    } else {
        WorkbookData data;
        // Counted for each decode attempt, including those that fail.
        ++m_decodes;
        if (WorkbookCodec::decode(*bytes, &data, &m_decodeError)) {
            m_state = State::Shown;
            m_workbook->load(std::move(data));
            applyAutomaticSteps(*bytes);
        } else {
            // The workbook stays empty, as it was cleared above; m_decodeError holds the codec's
            // reason.
            m_state = State::Unreadable;
            result = Show::Unreadable;
        }
    }
    // Taken before resetHistory(), so changes made by the automatic steps survive in m_autoChanged
    // and a later writeBack() stores them quietly.
    m_autoChanged = m_autoChanged || m_workbook->isModified();
    m_workbook->resetHistory();
    // The project-information fill makes each sheet current in turn, so sheet 0 and cell (1, 1)
    // are made current again here, with the selection widened to the merge that covers that cell.
    m_workbook->setCurrentSheet(0);
    m_workbook->setCurrentCell(0, 1, 1);
    m_workbook->setSelection(0, m_workbook->mergeRange(0, 1, 1));
    // An unreadable document loses the number computed above and gets the same -1 as nodes that
    // are not shown tables.
    if (m_state != State::Shown)
        m_sequenceNumber = -1;
    m_loading = false;
    applyEditability();
    emit shownChanged();
    return result;
}

void ProjectDocument::applyAutomaticSteps(const QByteArray &document)
{
    // Found on the document as stored, before any step writes into it.
    const QList<ProjectInfoFill::NoteCell> noteCells =
        m_kind == NodeKind::Table ? m_stepCache.noteCells(m_nodeId, document, *m_workbook)
                                  : QList<ProjectInfoFill::NoteCell>();
    // The margin step runs for templates as well; only the steps after the kind check apply to
    // tables alone.
    for (int sheet = 0; sheet < m_workbook->sheetCount(); ++sheet) {
        PrintSettings settings = m_workbook->printSettings(sheet);
        if (settings.margins == LegacyMargins) {
            settings.margins = PrintSettings().margins;
            m_workbook->setPrintSettings(sheet, settings);
        }
    }
    if (m_kind != NodeKind::Table)
        return;
    LocationLabel::apply(*m_workbook, m_name, m_session.templateType());
    const DbConnection &db = m_session.connection();
    ProjectInfoFill::apply(*m_workbook, m_stepCache.projectValues(db), noteCells);
    // Runs that cannot be read leave the table as stored: unnumbered, nothing lost.
    QList<NumberingRun> runs;
    if (m_stepCache.runs(db, m_nodeId, runs))
        TableNumbering::applySequenceNumber(*m_workbook, runs, m_sequenceNumber, m_numberingOn);
}

void ProjectDocument::nodeRenamed(const QString &name)
{
    // The name is kept in any state. The label is rewritten only for a shown table, and outside
    // m_loading, so any modification it causes reaches the modifiedChanged handler.
    m_name = name;
    if (m_kind == NodeKind::Table && m_state == State::Shown)
        LocationLabel::apply(*m_workbook, m_name, m_session.templateType());
}

ProjectDocument::WriteBack ProjectDocument::writeBack()
{
    m_error.clear();
    // This covers Empty and Unreadable, so the stored bytes of an unreadable document are never
    // replaced.
    if (m_state != State::Shown)
        return WriteBack::NothingShown;
    if (!hasUnstoredChanges())
        return WriteBack::Unchanged;
    DbConnection &db = m_session.connection();
    NodeStore store(db);
    // Checked before encoding; NodeGone leaves the workbook, its modified state and m_autoChanged
    // untouched, so a later call can retry.
    if (!store.isVisible(m_nodeId)) {
        m_error = QStringLiteral("node not found: ") + m_nodeId;
        return WriteBack::NodeGone;
    }
    // Automatic steps alone are no change of the user's: stored without marking the project.
    const bool edited = m_workbook->isModified();
    const QByteArray bytes = WorkbookCodec::encode(m_workbook->data());
    // Storing a document moves no node: the kept siblings stay current.
    const quint64 nodesBefore = m_stepCache.nodesRevision(db);
    DbTransaction transaction(db);
    // Every step must succeed: the document is stored with today's date, the project stamp is
    // added only for user edits, and then the transaction commits. Short-circuit evaluation stops
    // at the first failure and leaves the transaction uncommitted.
    const bool ok = transaction.isActive() && store.setDocument(m_nodeId, bytes, m_today(), !edited) &&
                    (!edited || m_session.stamp()) && transaction.commit();
    if (!ok) {
        // The workbook and both change flags are kept, so hasUnstoredChanges() stays true and
        // show() keeps refusing until a retry succeeds.
        m_error = db.lastError();
        return WriteBack::Failed;
    }
    m_stepCache.keepNodesAfterOwnStore(db, nodesBefore);
    ++m_stores;
    // History is reset under m_loading, so the handler ignores whatever modification signal the
    // reset emits.
    m_loading = true;
    m_workbook->resetHistory();
    m_loading = false;
    m_autoChanged = false;
    return WriteBack::Stored;
}

void ProjectDocument::discardEdits()
{
    // Only the modified state and m_autoChanged are dropped; the cells keep their edits, and the
    // session's modified mark is not touched here.
    m_loading = true;
    m_workbook->resetHistory();
    m_loading = false;
    m_autoChanged = false;
}

} // namespace tessel
