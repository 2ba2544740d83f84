/*
 * Turns the library source JSON into a fresh library database. load reads the source and checks
 * the project-information items for valid ids and unique names. write relies on a successful load:
 * it creates the schema in a side file, inserts the project items and then four item trees inside
 * one transaction, and places the result at the target path. Item ids come from the source, and
 * property ids are derived from them with StableId::derive.
 */
#include "LibraryBuilder.h"

#include "FormFile.h"
#include "StableId.h"

#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

const QString RootId = u"00000000-0000-0000-0000-000000000000"_s;

// These numbers are written as coin_Type: one per tree, plus one for the project-information rows.
enum Kind { General = 0, System = 1, Rules = 2, Comments = 3, ProjectInfo = 4 };

QString code3(int order)
{
    // Zero-padded to three digits, so 7 gives "007"; the width is only a minimum, so 1000 would
    // give four digits.
    return u"%1"_s.arg(order, 3, 10, QLatin1Char('0'));
}

} // namespace

bool LibraryBuilder::load(const QString &sourcePath, QString *error)
{
    if (!FormFile::readJson(sourcePath, &m_source, error))
        return false;
    for (const QJsonValue &value : m_source.value("projectInfo"_L1).toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = StableId::checked(item.value("id"_L1).toString());
        const QString name = item.value("name"_L1).toString();
        // An empty id from checked counts as invalid, and a repeated name is refused because
        // m_projectIds maps each name to one id.
        if (id.isEmpty() || name.isEmpty() || m_projectIds.contains(name)) {
            *error = u"%1: project item \"%2\" needs a unique name and an id"_s.arg(sourcePath, name);
            return false;
        }
        m_projectItems.append({id, name, item.value("value"_L1).toString()});
        m_projectIds.insert(name, id);
    }
    return true;
}

bool LibraryBuilder::writeProperty(DbConnection &db, const QString &itemId, int order, const QString &name,
                                   const QString &value, const QString &memo, QString *error) const
{
    // The property id is derived from the owning item's id and its order, for example "value/2"
    // for the second, so the source needs no ids for properties.
    if (db.execute(u"insert into zl_ContentProperty(copr_ContentPropertyID, copr_ContentInfoID, copr_Iorder, "
                   "copr_Name, copr_Value, copr_Memo) values (?, ?, ?, ?, ?, ?)"_s,
                   {StableId::derive(itemId, u"value/%1"_s.arg(order)), itemId, order, name, value, memo}))
        return true;
    *error = db.lastError();
    return false;
}

bool LibraryBuilder::writeTree(DbConnection &db, const QJsonArray &items, int kind, const QString &parentId,
                               const QString &parentCode, QString *error) const
{
    int order = 0;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        ++order;
        const QString id = StableId::checked(item.value("id"_L1).toString());
        if (id.isEmpty()) {
            *error = u"library item \"%1\" has no valid id"_s.arg(item.value("name"_L1).toString());
            return false;
        }
        // Codes nest by concatenation: the second child of the item coded "001" gets "001002".
        // order counts from 1 again at each level.
        const QString code = parentCode + code3(order);
        // Only rules items keep their text, stored in coin_memo.
        const QString memo = kind == Rules ? item.value("text"_L1).toString() : QString();
        if (!db.execute(
                u"insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_IdxCode, coin_Iorder, "
                "coin_Name, coin_memo, coin_Type, coin_WorkContent) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {id, parentId, code, order, item.value("name"_L1).toString(), memo, kind, QString()})) {
            *error = db.lastError();
            return false;
        }
        int valueOrder = 0;
        // Values and comments share one counter: with two values, the first comment gets order 3.
        for (const QJsonValue &v : item.value("values"_L1).toArray())
            if (!writeProperty(db, id, ++valueOrder, QString(), v.toString(), QString(), error))
                return false;
        for (const QJsonValue &v : item.value("comments"_L1).toArray()) {
            const QJsonArray comment = v.toArray();
            // Each comment is a [text, memo] pair; a missing element reads as an empty string.
            if (!writeProperty(db, id, ++valueOrder, QString(), comment.at(0).toString(),
                               comment.at(1).toString(), error))
                return false;
        }
        // The recursion passes this item's id and code down, so its children hang below it and
        // keep the same kind.
        if (!writeTree(db, item.value("children"_L1).toArray(), kind, id, code, error))
            return false;
    }
    return true;
}

bool LibraryBuilder::write(const QString &targetPath, QString *error) const
{
    const QString building = targetPath + u".building"_s;
    // The database is built in a side file, and the target path is only replaced after the commit
    // succeeds.
    QFile::remove(building);
    // An empty file is an empty database to the engine; the connection only opens existing files.
    QFile(building).open(QIODevice::WriteOnly);
    {
        DbConnection db;
        if (!db.open(building) || !ProjectSchema::createLibrary(db, error)) {
            // This keeps any reason createLibrary already gave and otherwise takes the
            // connection's, so error is expected to come in empty.
            if (error->isEmpty())
                *error = db.lastError();
            return false;
        }
        DbTransaction transaction(db);
        int order = 0;
        // Ids are not rechecked here, since load has already refused any item whose id failed the
        // check.
        for (const QJsonValue &value : m_source.value("projectInfo"_L1).toArray()) {
            const QJsonObject item = value.toObject();
            const QString id = StableId::checked(item.value("id"_L1).toString());
            ++order;
            if (!db.execute(
                    u"insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_IdxCode, "
                    u"coin_Iorder, "
                    "coin_Name, coin_memo, coin_Type, coin_WorkContent) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {id, RootId, code3(order), order, item.value("name"_L1).toString(),
                     item.value("value"_L1).toString(), int(ProjectInfo), QString()})) {
                *error = db.lastError();
                return false;
            }
            int optionOrder = 0;
            for (const QJsonValue &option : item.value("options"_L1).toArray())
                if (!writeProperty(db, id, ++optionOrder, QString(), option.toString(), QString(), error))
                    return false;
        }
        const std::pair<const char *, int> trees[] = {
            {"general", General}, {"system", System}, {"rules", Rules}, {"comments", Comments}};
        for (const auto &[key, kind] : trees)
            if (!writeTree(db, m_source.value(QLatin1StringView(key)).toArray(), kind, RootId, QString(),
                           error))
                return false;
        // Everything inserted above is kept or discarded together by this commit.
        if (!transaction.commit()) {
            *error = db.lastError();
            return false;
        }
        QFile::remove(targetPath);
        // The finished database reaches the target through vacuumInto, after the old target file
        // has been removed.
        if (!db.vacuumInto(targetPath)) {
            *error = db.lastError();
            return false;
        }
    }
    // The connection's scope has ended by this point, so it is closed before its side file is
    // removed.
    QFile::remove(building);
    return true;
}

} // namespace tessel
