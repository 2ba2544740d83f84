/*
 * Holds the visible node tree in memory so catalog codes and standard switches can be edited and
 * then saved together. load() fills the lines in position-code order with parent indexes, the
 * refreshLotCodes() overloads fill empty codes of lot leaves, and store() writes template lines in
 * one transaction. Call load() before the others, because they all index m_lines.
 */
#include "core/evaluation/NodeCodeSheet.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCodeTree.h"

namespace tessel {

bool NodeCodeSheet::load(const DbConnection &db, Progress *progress)
{
    // The lines are cleared first, so a failed load leaves an empty sheet rather than stale lines.
    m_lines.clear();
    const NodeStore nodes(db);
    QList<NodeRow> rows;
    const std::optional<QHash<QString, bool>> national = nodes.nationalSwitches();
    if (!nodes.rows(NodeStore::Selection::Visible, rows) || !national) {
        m_error = nodes.lastError();
        return false;
    }
    // The tree attachment runs before copying, since each line takes its parent index and level
    // from the attached rows.
    PositionCodeTree::attach(rows, progress, QStringLiteral("正在装载项目结构中..."));
    m_lines.reserve(rows.size());
    for (const NodeRow &row : std::as_const(rows))
        m_lines.append({row.id, row.idxCode, row.kind, row.code, row.name, national->value(row.id),
                        row.parent, row.level});
    return true;
}

bool NodeCodeSheet::hasChildren(int line) const
{
    // Children follow their parent directly in position-code order.
    return line + 1 < m_lines.size() && m_lines.at(line + 1).parent == line;
}

void NodeCodeSheet::setAllNational()
{
    for (Line &line : m_lines)
        line.national = true;
}

int NodeCodeSheet::refreshLotCodes(const QSet<QString> &subItemCodes, Progress *progress)
{
    if (progress)
        progress->begin(QStringLiteral("正在加载结构信息..."), int(m_lines.size()));
    int changed = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (progress)
            progress->step();
        Line &line = m_lines[i];
        // Only empty-coded leaves under a parent whose name holds the lot word are candidates;
        // existing codes are never overwritten.
        if (hasChildren(i) || line.parent < 0 || !line.code.trimmed().isEmpty())
            continue;
        if (!m_lines.at(line.parent).name.contains(QStringLiteral("检验批")))
            continue;
        const QString name = line.name.trimmed();
        const qsizetype split = name.indexOf(QLatin1Char('_'));
        if (split < 0)
            continue;
        // For example, the name "5-3_first floor" gives "5-3", which is set only when that exact
        // code is in the set.
        const QString code = name.left(split);
        if (!subItemCodes.contains(code))
            continue;
        line.code = code;
        ++changed;
    }
    if (progress)
        progress->end();
    return changed;
}

int NodeCodeSheet::refreshLotCodes(const DbConnection &db, Progress *progress)
{
    QSet<QString> codes;
    for (const CatalogEntry &entry : DivisionCatalog(db).entries(CatalogLevel::SubItem))
        codes.insert(entry.code);
    return refreshLotCodes(codes, progress);
}

bool NodeCodeSheet::store(DbConnection &db, Progress *progress)
{
    if (progress)
        progress->begin(QStringLiteral("正在保存中..."), int(m_lines.size()));
    bool ok = true;
    {
        // Every write shares one transaction; the first failing write stops the loop and no commit
        // follows.
        DbTransaction transaction(db);
        NodeStore nodes(db);
        ok = transaction.isActive();
        for (const Line &line : std::as_const(m_lines)) {
            if (!ok)
                break;
            if (progress)
                progress->step();
            // Directory and table lines are stepped over without being written, so edits to them
            // are dropped.
            if (line.kind == NodeKind::Template)
                ok = nodes.setCatalogCode(line.id, line.code, line.national);
        }
        if (ok)
            ok = transaction.commit();
        // The error is read from the connection whether the begin, a write or the commit failed.
        if (!ok)
            m_error = db.lastError();
    }
    if (progress)
        progress->end();
    return ok;
}

} // namespace tessel
