#include "core/table/AttachDocument.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"

#include <QDir>
#include <QFile>

namespace tessel {

AttachDocument::AttachDocument(DbConnection &db, const QString &nodeId, const QString &tempDir)
    : m_db(db), m_nodeId(nodeId), m_folder(ShellUtils::withTrailingSeparator(tempDir) + QStringLiteral("AttechCell"))
{
    ShellUtils::ensureFolder(m_folder);
    m_filePath = m_folder + u'/' + nodeId + QStringLiteral(".cll");
}

AttachDocument::~AttachDocument()
{
    ShellUtils::deleteFolderTree(m_folder);
}

bool AttachDocument::load(Workbook &workbook, QString *error)
{
    const QByteArray bytes =
        m_db.scalar(QStringLiteral("select main_AttachStream from zl_ManagerInfo where main_ManagerInfoID = ?"), {m_nodeId})
            .toByteArray();
    if (bytes.isEmpty()) {
        workbook.clear();
        return true;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return workbook.open(m_filePath, {}, error);
}

bool AttachDocument::store(Workbook &workbook, QString *error)
{
    if (!workbook.save(m_filePath, error, SafeFile::Scratch))
        return false;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!m_db.execute(QStringLiteral("update zl_ManagerInfo set main_AttachStream = ? where main_ManagerInfoID = ?"),
                      {file.readAll(), m_nodeId})) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    return true;
}

} // namespace tessel
