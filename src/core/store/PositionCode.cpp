#include "core/store/PositionCode.h"

#include "core/store/DbConnection.h"

namespace tessel {

QString PositionCode::child(const QString &parentCode, int order)
{
    return parentCode + QStringLiteral("%1").arg(order, DigitsPerLevel, 10, QLatin1Char('0'));
}

int PositionCode::nextChildOrder(const DbConnection &db, const QString &parentId)
{
    const QVariant code = db.scalar(QStringLiteral("select main_IdxCode from zl_ManagerInfo where main_ParentID = ? "
                                                   "order by main_IdxCode desc limit 1"),
                                    {parentId});
    if (!code.isValid())
        return 0;
    return code.toString().right(DigitsPerLevel).toInt();
}

} // namespace tessel
