#include "core/tree/AncestorChain.h"

#include "core/store/DbConnection.h"
#include "core/store/PositionCode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tessel {

QStringList AncestorChain::ancestorCodes(const QString &idxCode)
{
    QStringList codes;
    const int step = PositionCode::DigitsPerLevel;
    for (qsizetype length = ((idxCode.size() - 1) / step) * step; length >= step; length -= step)
        codes << idxCode.left(length);
    return codes;
}

bool AncestorChain::resolve(const DbConnection &db, const QStringList &idxCodes,
                            QHash<QString, QString> *chains, QString *error)
{
    QSet<QString> wanted;
    for (const QString &code : idxCodes)
        for (const QString &ancestor : ancestorCodes(code))
            wanted.insert(ancestor);
    QHash<QString, QString> names;
    if (!wanted.isEmpty()) {
        // One statement for every row: the codes go in as one bound JSON array.
        QJsonArray list;
        for (const QString &code : wanted)
            list.append(code);
        QSqlQuery query;
        if (!db.select(
                query,
                QStringLiteral("select main_IdxCode, main_Name from zl_ManagerInfo where main_IsShow <> 0 "
                               "and main_IdxCode in (select value from json_each(?)) order by main_IdxCode"),
                {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))})) {
            if (error)
                *error = db.lastError();
            return false;
        }
        while (query.next()) {
            const QString code = query.value(0).toString();
            // Should two visible rows share a code, the first in code order names the level.
            if (!names.contains(code))
                names.insert(code, query.value(1).toString());
        }
    }
    for (const QString &code : idxCodes) {
        QStringList parts;
        for (const QString &ancestor : ancestorCodes(code)) {
            const auto found = names.constFind(ancestor);
            if (found != names.cend())
                parts << *found;
        }
        chains->insert(code, parts.join(Separator));
    }
    return true;
}

QString AncestorChain::of(const DbConnection &db, const QString &idxCode)
{
    QHash<QString, QString> chains;
    if (!resolve(db, {idxCode}, &chains))
        return {};
    return chains.value(idxCode);
}

} // namespace tessel
