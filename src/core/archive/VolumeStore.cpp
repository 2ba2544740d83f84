/*
 * Reads and writes the archive volume plan in two database tables: volumes in one, and their
 * documents by node identifier in the other. It also reads and writes the per-volume page limit in
 * the config table. load() reads volumes in stored order, then rebuilds each document from the
 * current visible tables via tables(), so names, codes and edit dates are current and links to
 * tables that are gone are skipped. save() deletes every stored row and writes the list again,
 * with order numbers from 1, inside one transaction. On failure the database's reason goes to
 * `error` when one is given.
 */
#include "core/archive/VolumeStore.h"

#include "core/archive/VolumePlan.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool VolumeStore::load(const DbConnection &db, QList<ArchiveVolume> *volumes, QString *error)
{
    // Cleared first, so on a failure the caller holds an empty or partly read list, never its old
    // contents.
    volumes->clear();
    QSqlQuery query;
    if (!db.select(query,
                   u"select arvo_VolumeID, arvo_Title, arvo_FileCode, arvo_Compiler, arvo_Retention, "
                   "arvo_Secrecy, arvo_Filer, arvo_Checker from zl_ArchiveVolume order by arvo_Iorder"_s)) {
        setError(error, db.lastError());
        return false;
    }
    QHash<QString, int> indexOf;
    while (query.next()) {
        ArchiveVolume volume;
        volume.id = query.value(0).toString();
        volume.title = query.value(1).toString();
        volume.fileCode = query.value(2).toString();
        volume.compiler = query.value(3).toString();
        volume.retention = query.value(4).toString();
        volume.secrecy = query.value(5).toString();
        volume.filer = query.value(6).toString();
        volume.checker = query.value(7).toString();
        // Maps each volume id to its place in the list; a repeated id points to its last row.
        indexOf.insert(volume.id, int(volumes->size()));
        volumes->append(volume);
    }
    QList<ArchiveVolume::Document> tables;
    if (!VolumeStore::tables(db, &tables, error))
        return false;
    QHash<QString, ArchiveVolume::Document> byId;
    for (const ArchiveVolume::Document &table : std::as_const(tables))
        byId.insert(table.nodeId, table);
    QSqlQuery documents;
    if (!db.select(documents, u"select ardo_VolumeID, ardo_ManagerInfoID from zl_ArchiveDocument "
                              "order by ardo_VolumeID, ardo_Iorder"_s)) {
        setError(error, db.lastError());
        return false;
    }
    while (documents.next()) {
        const int volume = indexOf.value(documents.value(0).toString(), -1);
        // The stored identifier is upper-cased before it is looked up among the node ids of the
        // visible tables.
        const auto found = byId.constFind(documents.value(1).toString().toUpper());
        // Links to an unknown volume, or to a table that is no longer visible, are dropped without
        // error. Rows come sorted by volume and then by order, so the appends keep each volume's
        // stored order.
        if (volume < 0 || found == byId.constEnd())
            continue;
        (*volumes)[volume].documents.append(*found);
    }
    return true;
}

bool VolumeStore::tables(const DbConnection &db, QList<ArchiveVolume::Document> *tables, QString *error)
{
    tables->clear();
    const NodeStore store(db);
    QList<NodeRow> rows;
    QList<QPair<NodeRow, QString>> dated;
    // Every stored date lies in this range; a table never edited has none and keeps an empty one.
    if (!store.rows(NodeStore::Selection::Visible, rows) ||
        !store.tablesEditedBetween(QDate(1, 1, 1), QDate(9999, 12, 30), NodeStore::EditOrder::ByCode,
                                   dated)) {
        setError(error, store.lastError());
        return false;
    }
    QHash<QString, QString> dates;
    // Edit dates are keyed by node id. A table missing from the dated list gets an empty date from
    // value().
    for (const auto &table : std::as_const(dated))
        dates.insert(table.first.id, table.second);
    for (const NodeRow &row : std::as_const(rows)) {
        // Only tables become documents; other nodes contribute nothing but their place in the tree
        // order.
        if (row.kind != NodeKind::Table)
            continue;
        ArchiveVolume::Document document;
        document.nodeId = row.id;
        document.name = row.name;
        document.idxCode = row.idxCode;
        document.editDate = dates.value(row.id);
        tables->append(document);
    }
    return true;
}

bool VolumeStore::save(DbConnection &db, const QList<ArchiveVolume> &volumes, QString *error)
{
    DbTransaction transaction(db);
    // Both tables are emptied first, so the stored plan ends up as exactly the list passed in.
    bool ok =
        db.execute(u"delete from zl_ArchiveDocument"_s) && db.execute(u"delete from zl_ArchiveVolume"_s);
    // `ok` gates each step, so the first failed statement stops all further inserts.
    for (int v = 0; ok && v < volumes.size(); ++v) {
        const ArchiveVolume &volume = volumes[v];
        // Order numbers run from 1 in list order, which is the order load() sorts by.
        ok =
            db.execute(u"insert into zl_ArchiveVolume(arvo_VolumeID, arvo_Iorder, arvo_Title, arvo_FileCode, "
                       "arvo_Compiler, arvo_Retention, arvo_Secrecy, arvo_Filer, arvo_Checker) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                       {volume.id, v + 1, volume.title, volume.fileCode, volume.compiler, volume.retention,
                        volume.secrecy, volume.filer, volume.checker});
        for (int d = 0; ok && d < volume.documents.size(); ++d)
            ok = db.execute(u"insert into zl_ArchiveDocument(ardo_VolumeID, ardo_Iorder, ardo_ManagerInfoID) "
                            "values (?, ?, ?)"_s,
                            {volume.id, d + 1, volume.documents[d].nodeId});
    }
    // A failed statement or commit returns false without committing; the reason is the
    // connection's last error.
    if (!ok || !transaction.commit()) {
        setError(error, db.lastError());
        return false;
    }
    return true;
}

int VolumeStore::pageLimit(const DbConnection &db)
{
    bool ok = false;
    // A missing, non-numeric, zero or negative setting falls back to the default.
    const int pages = db.scalar(u"select conf_ArchivePages from zl_config"_s).toInt(&ok);
    return ok && pages > 0 ? pages : VolumePlan::DefaultPageLimit;
}

bool VolumeStore::setPageLimit(DbConnection &db, int pages, QString *error)
{
    // Zero and negative values are refused before the database is touched.
    if (pages < 1) {
        setError(error, u"每卷页数上限必须是正整数"_s);
        return false;
    }
    // Updates every row of zl_config.
    if (!db.execute(u"update zl_config set conf_ArchivePages = ?"_s, {pages})) {
        setError(error, db.lastError());
        return false;
    }
    return true;
}

} // namespace tessel
