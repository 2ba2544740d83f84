/*
 * Moves a node's workbook between its database row and a temporary document file. load() writes
 * the stored bytes to a fresh file in the session's temp directory and opens the workbook from it.
 * store() saves the workbook to that file and copies its bytes back into main_FileStream; on a
 * change it also dates the node and marks the session. writeBack() does the same, then deletes the
 * file; m_filePath names the live file, and isLoaded() and discard() go by it.
 */
#include "core/tree/NodeDocument.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "core/workbook/Workbook.h"

#include <QDir>
#include <QFile>

namespace tessel {

namespace {

// Margins that load() replaces with the PrintSettings default.
constexpr std::array<int, 4> LegacyMargins{230, 250, 230, 250};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

NodeDocument::NodeDocument(ProjectSession &session) : m_session(session) {}

NodeDocument::~NodeDocument()
{
    // Destruction drops the document file without storing it, so edits not yet stored are not
    // written.
    discard();
}

bool NodeDocument::isLoaded() const
{
    return !m_filePath.isEmpty() && QFile::exists(m_filePath);
}

bool NodeDocument::nodeVisible() const
{
    return m_session.connection()
        .scalar(QStringLiteral("select count(*) from zl_ManagerInfo where main_ManagerInfoID = ? and main_IsShow <> 0"),
                {m_nodeId})
        .toInt() > 0;
}

bool NodeDocument::load(const QString &nodeId, Workbook &workbook, QString *error)
{
    // Any previous document file is removed first, so only one exists at a time. The node id is
    // set even if loading then fails.
    discard();
    workbook.clear();
    workbook.resetHistory();
    m_nodeId = nodeId;
    QSqlQuery query;
    if (!m_session.connection().select(
            query,
            QStringLiteral("select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ? and main_IsShow <> 0"),
            {nodeId})
        || !query.next()) {
        setError(error, QStringLiteral("node not found: ") + nodeId);
        return false;
    }
    const QByteArray stream = query.value(0).toByteArray();
    const QString folder = ShellUtils::withTrailingSeparator(m_session.tempDir());
    ShellUtils::ensureFolder(folder);
    m_filePath = QDir(folder).filePath(ShellUtils::newId() + QStringLiteral(".cll"));
    QFile file(m_filePath);
    // A short write counts as failure, and the partial file is deleted.
    if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size()) {
        setError(error, QStringLiteral("cannot write ") + m_filePath);
        discard();
        return false;
    }
    file.close();
    // A node without a document shows an empty workbook, which its first write back stores.
    if (!stream.isEmpty() && !workbook.open(m_filePath, {}, error)) {
        workbook.clear();
        return false;
    }
    for (int sheet = 0; sheet < workbook.sheetCount(); ++sheet) {
        PrintSettings settings = workbook.printSettings(sheet);
        if (settings.margins == LegacyMargins) {
            settings.margins = PrintSettings().margins;
            workbook.setPrintSettings(sheet, settings);
        }
    }
    // Saving here puts the migrated margins into the document file. Resetting history afterwards
    // makes the loaded state the starting point for edits.
    if (!workbook.save(m_filePath, error, SafeFile::Scratch))
        return false;
    workbook.resetHistory();
    workbook.setCurrentSheet(0);
    workbook.setCurrentCell(0, 1, 1);
    // Cell 1,1 of the first sheet becomes current, and its whole merged range is selected.
    workbook.setSelection(0, workbook.mergeRange(0, 1, 1));
    return true;
}

bool NodeDocument::storeFile(bool quietly, QString *error)
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read ") + m_filePath);
        return false;
    }
    const QByteArray bytes = file.readAll();
    DbConnection &db = m_session.connection();
    const QString sql = QStringLiteral("update zl_ManagerInfo set main_FileStream = ? where main_ManagerInfoID = ?");
    // The quiet call is used when nothing changed.
    const bool ok = quietly ? db.executeQuietly(sql, {bytes, m_nodeId}) : db.execute(sql, {bytes, m_nodeId});
    if (!ok)
        setError(error, db.lastError());
    return ok;
}

NodeDocument::WriteBack NodeDocument::writeBack(Workbook &workbook, QString *error)
{
    const WriteBack result = store(workbook, error);
    // NodeGone and Failed keep the document file so nothing on screen is lost; NotLoaded has no
    // file.
    if (result == WriteBack::Changed || result == WriteBack::Unchanged)
        discard();
    return result;
}

NodeDocument::WriteBack NodeDocument::store(Workbook &workbook, QString *error)
{
    if (!isLoaded())
        return WriteBack::NotLoaded;
    if (!nodeVisible())
        return WriteBack::NodeGone;
    // Read before the history is reset, so the edits made since loading still decide it.
    const bool changed = workbook.isModified();
    if (!workbook.save(m_filePath, error, SafeFile::Scratch))
        return WriteBack::Failed;
    workbook.resetHistory();
    // The bytes are stored even when unchanged, quietly in that case.
    if (!storeFile(!changed, error))
        return WriteBack::Failed;
    if (changed) {
        m_session.connection().execute(QStringLiteral("update zl_ManagerInfo set main_EditDate = ? where main_ManagerInfoID = ?"),
                                       {m_today().toString(Qt::ISODate), m_nodeId});
        m_session.setModified(true);
        m_session.stamp();
    }
    return changed ? WriteBack::Changed : WriteBack::Unchanged;
}

bool NodeDocument::saveNow(Workbook &workbook, QString *error)
{
    if (!isLoaded() || !nodeVisible())
        return false;
    if (!workbook.save(m_filePath, error, SafeFile::Scratch) || !storeFile(false, error))
        return false;
    m_session.connection().execute(QStringLiteral("update zl_ManagerInfo set main_EditDate = ? where main_ManagerInfoID = ?"),
                                   {m_today().toString(Qt::ISODate), m_nodeId});
    // Unlike store(), this clears the session's modified mark rather than setting it.
    m_session.setModified(false);
    return true;
}

void NodeDocument::discard()
{
    // Only the file goes; m_nodeId is kept.
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
    m_filePath.clear();
}

} // namespace tessel
