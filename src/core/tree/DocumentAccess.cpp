#include "core/tree/DocumentAccess.h"

#include "core/store/DbConnection.h"
#include "core/tree/DocumentTreeLoader.h"

#include <QSqlQuery>

namespace tessel {

bool DocumentAccess::isEditable(int nodeType, bool templateMode, bool templateToggle)
{
    if (nodeType == DocumentTreeLoader::Table)
        return true;
    return nodeType == DocumentTreeLoader::Template && (templateMode || templateToggle);
}

int DocumentAccess::sequenceNumber(const DbConnection &db, const QString &nodeId)
{
    const QString parentId =
        db.scalar(QStringLiteral("select main_ParentID from zl_ManagerInfo where main_ManagerInfoID = ?"), {nodeId})
            .toString();
    QSqlQuery siblings;
    if (parentId.isEmpty()
        || !db.select(siblings,
                      QStringLiteral("select main_ManagerInfoID, main_Flag from zl_ManagerInfo "
                                     "where main_ParentID = ? and main_IsShow <> 0 order by main_IdxCode"),
                      {parentId}))
        return -1;
    int index = 0;
    bool recordFirst = false;
    while (siblings.next()) {
        if (index == 0)
            recordFirst = siblings.value(1).toInt() == 1;
        if (siblings.value(0).toString().compare(nodeId, Qt::CaseInsensitive) == 0)
            return index + (recordFirst ? 0 : 1);
        ++index;
    }
    return -1;
}

} // namespace tessel
