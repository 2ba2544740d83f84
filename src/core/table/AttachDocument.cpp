/*
 * Loads a node's attachment workbook through NodeStore and stores it back. If the stored bytes
 * fail to decode, m_unreadable is set and store() refuses, so unreadable bytes are never
 * overwritten. A later load() that decodes, or that finds no bytes, clears the flag. A successful
 * store() resets the workbook's undo history.
 */
#include "core/table/AttachDocument.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

namespace tessel {

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

AttachDocument::AttachDocument(DbConnection &db, const QString &nodeId) : m_db(db), m_nodeId(nodeId) {}

bool AttachDocument::load(Workbook &workbook, QString *error)
{
    const QByteArray bytes = NodeStore(m_db).attachment(m_nodeId);
    if (bytes.isEmpty()) {
        // No stored bytes means there is nothing to protect, so an empty workbook is given and the
        // flag is cleared.
        m_unreadable = false;
        workbook.clear();
        return true;
    }
    WorkbookData data;
    QString reason;
    m_unreadable = !WorkbookCodec::decode(bytes, &data, &reason);
    if (m_unreadable) {
        setError(error, reason);
        return false;
    }
    // The workbook is replaced only after a successful decode, so on failure it keeps its previous
    // contents.
    workbook.load(std::move(data));
    return true;
}

bool AttachDocument::store(Workbook &workbook, QString *error)
{
    if (m_unreadable) {
        setError(error, QStringLiteral("表格格式无法识别"));
        return false;
    }
    if (!NodeStore(m_db).setAttachment(m_nodeId, WorkbookCodec::encode(workbook.data()))) {
        setError(error, m_db.lastError());
        return false;
    }
    workbook.resetHistory();
    return true;
}

} // namespace tessel
