/*
 * Merges nodes of another project file. open() copies it into the temp folder, opens the copy
 * read-only and loads its visible tree, which parents(), matchTicks() and merge() index by
 * position, so open() must come first. merge() attaches the copy under "mergesrc" and copies each
 * ticked row and its per-node tables in one transaction. Tables that failed are retried once every
 * node exists.
 */
#include "core/exchange/ProjectMerge.h"

#include "core/shell/Progress.h"
#include "core/shell/ShellUtils.h"
#include "core/store/NodeRows.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCodeTree.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tessel {

namespace {

// The name the source copy has on the project's connection while a merge runs.
const QString SourceSchema = QStringLiteral("mergesrc");

// The template type stored in zl_TemplateInfo; nothing when the query's value does not convert to
// an int.
std::optional<int> templateType(const DbConnection &db)
{
    bool ok = false;
    const int type = db.scalar(QStringLiteral("select tlin_Type from zl_TemplateInfo")).toInt(&ok);
    return ok ? std::optional<int>(type) : std::nullopt;
}

// One per-node table of one copied node whose rows did not copy.
struct PendingRows
{
    // The new node's ID, the source node's ID it was copied from, and the name reported if the
    // retry also fails.
    QString newId;
    QString oldId;
    QString name;
    NodeRows::OwnedTable table;
};

} // namespace

ProjectMerge::ProjectMerge(const QString &tempDir) : m_tempDir(tempDir) {}

ProjectMerge::~ProjectMerge()
{
    closeSource();
    ShellUtils::deleteFolderTree(QDir(m_tempDir).filePath(CopyFolder));
}

void ProjectMerge::closeSource()
{
    m_source.close();
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
    m_copy.clear();
    m_nodes.clear();
    m_sourceType.reset();
}

QList<int> ProjectMerge::parents() const
{
    QList<int> parents;
    parents.reserve(m_nodes.size());
    for (const NodeRow &row : m_nodes)
        parents << row.parent;
    return parents;
}

ProjectMerge::OpenStatus ProjectMerge::open(const QString &sourcePath, Progress *progress)
{
    closeSource();
    m_error.clear();
    if (!QFileInfo(sourcePath).isFile()) {
        m_error = QStringLiteral("file not found: ") + sourcePath;
        return OpenStatus::Missing;
    }
    const QString folder = QDir(m_tempDir).filePath(CopyFolder);
    ShellUtils::ensureFolder(folder);
    // The time tag in front of the file name keeps copies of different runs apart; a leftover file
    // of the same name is removed before copying.
    const QString copy = QDir(folder).filePath(ShellUtils::timeTag() + QFileInfo(sourcePath).fileName());
    QFile::remove(copy);
    if (!QFile::copy(sourcePath, copy)) {
        m_error = QStringLiteral("cannot copy ") + sourcePath;
        return OpenStatus::CopyFailed;
    }
    // The path is kept before opening so the failure paths below, through closeSource(), delete
    // the copy again.
    m_copy = copy;
    // Only read: a source installed read-only stays so, and nothing here writes to it.
    if (!m_source.open(copy, true) || !NodeStore::isProjectDatabase(m_source)) {
        m_error =
            m_source.lastError().isEmpty() ? QStringLiteral("not a project file") : m_source.lastError();
        closeSource();
        return OpenStatus::NotAProject;
    }
    if (!NodeStore(std::as_const(m_source)).rows(NodeStore::Selection::Visible, m_nodes)) {
        m_error = m_source.lastError();
        closeSource();
        return OpenStatus::NotAProject;
    }
    PositionCodeTree::attach(m_nodes, progress, QStringLiteral("正在装载项目结构..."));
    // An unreadable template type does not fail the open; it only makes canMatch() false.
    m_sourceType = templateType(m_source);
    return OpenStatus::Opened;
}

bool ProjectMerge::canMatch(const DbConnection &project) const
{
    // Both types must be read and equal; a project whose type cannot be read compares as nothing
    // and never matches.
    return m_source.isOpen() && m_sourceType && templateType(project) == m_sourceType;
}

QSet<QString> ProjectMerge::subtreeIds(const DbConnection &project, const QString &targetId)
{
    QSet<QString> ids;
    const NodeStore store(project);
    const std::optional<NodeRow> target = store.row(targetId);
    // An unknown target gives an empty set, so match mode then ticks nothing.
    if (!target)
        return ids;
    ids.insert(target->id);
    for (const NodeRow &row : store.below(target->idxCode, false))
        ids.insert(row.id);
    return ids;
}

QList<bool> ProjectMerge::matchTicks(const QSet<QString> &subtreeIds) const
{
    QList<bool> ticks;
    ticks.reserve(m_nodes.size());
    // A template whose ID is in the subtree, followed by its table, gives ticks true, true; the
    // table follows its parent even when its own ID is outside the subtree.
    for (const NodeRow &row : m_nodes) {
        // Rows come parents first, so a table's parent already has its state.
        if (row.kind == NodeKind::Table && row.parent >= 0)
            ticks << ticks.at(row.parent);
        else
            ticks << subtreeIds.contains(row.id);
    }
    return ticks;
}

ProjectMerge::Result ProjectMerge::merge(DbConnection &project, const QString &targetId,
                                         const QList<bool> &ticked, bool matchMode, Progress *progress)
{
    Result result;
    if (!m_source.isOpen()) {
        result.error = QStringLiteral("no source project is open");
        return result;
    }
    NodeStore store(project);
    const std::optional<NodeRow> target = store.row(targetId);
    if (!target) {
        result.error = QStringLiteral("the target node does not exist");
        return result;
    }
    if (!project.attach(m_copy, SourceSchema)) {
        result.error = project.lastError();
        return result;
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QSet<QString> subtree = matchMode ? subtreeIds(project, targetId) : QSet<QString>();
    QList<PendingRows> pending;
    {
        DbTransaction transaction(project);
        if (!transaction.isActive()) {
            result.error = project.lastError();
            project.detach(SourceSchema);
            return result;
        }
        if (progress)
            progress->begin(QStringLiteral("正在导入用户工程中..."), int(m_nodes.size()));
        // The new ID and code of each copied source row, by index.
        QHash<int, QPair<QString, QString>> copies;
        // A failure stops the loop; the transaction then leaves its scope uncommitted and the
        // result lists are cleared below.
        bool failed = false;
        for (int i = 0; i < m_nodes.size() && !failed; ++i) {
            const NodeRow &row = m_nodes.at(i);
            if (progress)
                progress->step(row.name);
            if (!ticked.value(i))
                continue;
            QString parentId;
            QString parentCode;
            if (matchMode) {
                // In match mode only tables move; other ticked rows are passed over without being
                // listed as skipped.
                if (row.kind != NodeKind::Table)
                    continue;
                const NodeRow *parent = row.parent >= 0 ? &m_nodes.at(row.parent) : nullptr;
                // The place is the project row with the ID of the table's source parent, only when
                // that parent is a template inside the target's subtree; otherwise the table is
                // skipped.
                const std::optional<NodeRow> counterpart =
                    parent && parent->kind == NodeKind::Template && subtree.contains(parent->id)
                        ? store.row(parent->id)
                        : std::nullopt;
                if (!counterpart) {
                    result.skipped << row.name;
                    continue;
                }
                parentId = counterpart->id;
                parentCode = counterpart->idxCode;
            } else {
                parentId = target->id;
                parentCode = target->idxCode;
                // Rows come parents first, so a copied ancestor is already in `copies`. For source
                // A > B > C with A and C ticked, C goes under A's copy and A under the target.
                for (int above = row.parent; above >= 0; above = m_nodes.at(above).parent) {
                    if (copies.contains(above)) {
                        parentId = copies.value(above).first;
                        parentCode = copies.value(above).second;
                        break;
                    }
                }
            }
            int order = 0;
            QString code;
            if (!store.nextChild(parentId, parentCode, &order, &code, &result.error)) {
                result.error = row.name + QStringLiteral(": ") + result.error;
                failed = true;
                break;
            }
            const QString newId = ShellUtils::newId();
            // The copied row gets a new ID, its new parent, code and order, an empty main_Code and
            // today's date as its edit date.
            const QHash<QString, QVariant> replaced = {
                {QStringLiteral("main_ManagerInfoID"), newId}, {QStringLiteral("main_ParentID"), parentId},
                {QStringLiteral("main_IdxCode"), code},        {QStringLiteral("main_Iorder"), order},
                {QStringLiteral("main_Code"), QVariant()},     {QStringLiteral("main_EditDate"), today},
            };
            if (!store.copyRowFrom(SourceSchema, row.id, replaced, &result.error)) {
                result.error = row.name + QStringLiteral(": ") + result.error;
                failed = true;
                break;
            }
            // Recorded only after the row itself copied, so descendants never attach to a node
            // that is not there.
            copies.insert(i, {newId, code});
            result.created << newId;
            // Each table on its own, so one that fails is retried alone.
            for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables()) {
                if (!NodeRows::copyFromAttached(project, SourceSchema, {owned}, row.id, newId))
                    pending.append({newId, row.id, row.name, owned});
            }
        }
        if (!failed) {
            // A second pass after every node is in place; what fails again is named.
            for (const PendingRows &rows : std::as_const(pending)) {
                // A node is named once in `incomplete` however many of its tables fail again.
                if (!NodeRows::copyFromAttached(project, SourceSchema, {rows.table}, rows.oldId,
                                                rows.newId) &&
                    !result.incomplete.contains(rows.name))
                    result.incomplete << rows.name;
            }
            result.merged = transaction.commit();
            if (!result.merged)
                result.error = project.lastError();
        }
        if (progress)
            progress->end();
    }
    // Without a commit, including a failed one, nothing was created, so the result reports no
    // created, incomplete or skipped nodes.
    if (!result.merged) {
        result.created.clear();
        result.incomplete.clear();
        result.skipped.clear();
    }
    project.detach(SourceSchema);
    return result;
}

} // namespace tessel
