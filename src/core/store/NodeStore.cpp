/*
 * Reads and writes the node tree table zl_ManagerInfo, plus a few columns of related tables,
 * through one DbConnection. A store built from a non-const connection keeps m_db and can write;
 * one built from a const connection reads through m_read only, and its writes return false. Every
 * row read shares one column list that rowFrom turns into a NodeRow. IDs are upper-cased both when
 * bound and when read back, and visibility is always tested with the same two SQL fragments. A
 * node's place in the tree is its main_IdxCode, which grows by PositionCode::DigitsPerLevel
 * characters per level, so parent, child and sibling queries compare code prefixes and lengths.
 */
#include "core/store/NodeStore.h"

#include "core/store/DbConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace tessel {

namespace {

// Legacy files wrote -1 for true; NULL counts as false.
const QString Visible = QStringLiteral("main_IsShow <> 0");
// Exact complement of Visible: a NULL fails "<> 0" and so never counts as visible, and coalesce
// puts it here instead. For example, -1 and 1 are visible, while 0 and NULL are hidden.
const QString Hidden = QStringLiteral("coalesce(main_IsShow, 0) = 0");
// rowFrom reads these columns by position. A new column must go after index 7, and
// tablesEditedBetween already reads main_EditDate at index 8. The last column is computed as a
// true boolean so NULL reads as hidden.
const QString RowColumns =
    QStringLiteral("select main_ManagerInfoID, main_ParentID, main_IdxCode, main_Code, main_Name, main_Type, "
                   "main_Flag, coalesce(main_IsShow, 0) <> 0");
const QString SelectRow = RowColumns + QStringLiteral(" from zl_ManagerInfo ");
const QString OrderByCode = QStringLiteral(" order by main_IdxCode");

NodeRow rowFrom(const QSqlQuery &query)
{
    NodeRow row;
    // IDs are upper-cased on read so they compare equal to the upper-cased values every query
    // binds.
    row.id = query.value(0).toString().toUpper();
    row.parentId = query.value(1).toString().toUpper();
    row.idxCode = query.value(2).toString();
    row.code = query.value(3).toString();
    row.name = query.value(4).toString();
    row.kind = nodeKindFromStored(query.value(5).toInt());
    row.flag = query.value(6).toInt();
    row.visible = query.value(7).toBool();
    // The level is not stored; it is worked out from the length of the code.
    row.level = PositionCode::level(row.idxCode);
    return row;
}

bool readRows(const DbConnection &db, const QString &sql, const QVariantList &params, QList<NodeRow> &rows)
{
    // The list is cleared before the query, so after a failure the caller holds an empty list and
    // not stale rows.
    rows.clear();
    QSqlQuery query;
    if (!db.select(query, sql, params))
        return false;
    while (query.next())
        rows << rowFrom(query);
    return true;
}

// A failing read and an empty result both give an empty list here.
QStringList readStrings(const DbConnection &db, const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    QSqlQuery query;
    if (db.select(query, sql, params))
        while (query.next())
            values << query.value(0).toString();
    return values;
}

} // namespace

QString nodeKindName(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Directory:
        return QStringLiteral("目录");
    case NodeKind::Template:
        return QStringLiteral("模板");
    case NodeKind::Table:
        return QStringLiteral("表格");
    }
    // Reached only for a value outside the three enumerators, such as a cast from an unknown
    // integer.
    return {};
}

// m_read and m_db name the same connection; only this constructor sets m_db.
NodeStore::NodeStore(DbConnection &db) : m_db(&db), m_read(db) {}

// This constructor does not set m_db, so write and setDocument refuse on this store.
NodeStore::NodeStore(const DbConnection &db) : m_read(db) {}

bool NodeStore::isProjectDatabase(const DbConnection &db)
{
    // A file counts as a project when it has the node table, in any letter case.
    return db.hasTable(QStringLiteral("zl_ManagerInfo"));
}

QString NodeStore::lastError() const
{
    return m_read.lastError();
}

bool NodeStore::write(const QString &sql, const QVariantList &params)
{
    // Debug builds stop here. Release builds fall through to the check and return false.
    Q_ASSERT_X(m_db, "NodeStore", "a write through a read-only store");
    return m_db && m_db->execute(sql, params);
}

// ---- Single nodes -------------------------------------------------------------------------------

std::optional<NodeRow> NodeStore::row(const QString &id) const
{
    QList<NodeRow> rows;
    // A missing ID and a failing query both give nullopt.
    if (!readRows(m_read, SelectRow + QStringLiteral("where main_ManagerInfoID = ?"), {id.toUpper()}, rows) ||
        rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool NodeStore::isVisible(const QString &id) const
{
    return m_read
               .scalar(
                   QStringLiteral("select count(*) from zl_ManagerInfo where main_ManagerInfoID = ? and ") +
                       Visible,
                   {id.toUpper()})
               .toInt() > 0;
}

QString NodeStore::resolve(const QString &idOrCode) const
{
    // A text of digits only is taken as a position code; anything else, including an empty text,
    // is taken as an ID. For example, "001002" is looked up by main_IdxCode, while "a1b2" is
    // upper-cased and looked up by main_ManagerInfoID.
    const bool isCode = !idOrCode.isEmpty() &&
                        std::all_of(idOrCode.begin(), idOrCode.end(), [](QChar c) { return c.isDigit(); });
    const QString column = isCode ? QStringLiteral("main_IdxCode") : QStringLiteral("main_ManagerInfoID");
    // When several rows match, the descending sort on the visibility flag puts a visible one
    // first. No match gives an invalid QVariant, which comes back as an empty text.
    return m_read
        .scalar(QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where %1 = ? order by "
                               "coalesce(main_IsShow, 0) <> 0 desc limit 1")
                    .arg(column),
                {isCode ? idOrCode : idOrCode.toUpper()})
        .toString()
        .toUpper();
}

// ---- Lists --------------------------------------------------------------------------------------

bool NodeStore::rows(Selection selection, QList<NodeRow> &rows) const
{
    switch (selection) {
    case Selection::Visible:
        return readRows(m_read, SelectRow + QStringLiteral("where ") + Visible + OrderByCode, {}, rows);
    case Selection::All:
        return readRows(m_read, SelectRow + OrderByCode, {}, rows);
    case Selection::DirectoriesAndTemplates:
        return readRows(m_read, SelectRow + QStringLiteral("where main_Type in (0, 1)") + OrderByCode, {},
                        rows);
    }
    return false;
}

bool NodeStore::rowsWithCodes(const QSet<QString> &codes, QList<NodeRow> &rows) const
{
    rows.clear();
    // An empty set returns at once with an empty list and success, without running a query.
    if (codes.isEmpty())
        return true;
    // The whole set travels as one JSON array bound to a single "?", and json_each unpacks it in
    // SQL, so the statement text stays the same whatever the set's size.
    QJsonArray list;
    for (const QString &code : codes)
        list.append(code);
    return readRows(m_read,
                    SelectRow + QStringLiteral("where ") + Visible +
                        QStringLiteral(" and main_IdxCode in (select value from json_each(?))") + OrderByCode,
                    {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}, rows);
}

bool NodeStore::tablesEditedBetween(const QDate &from, const QDate &to, EditOrder order,
                                    QList<QPair<NodeRow, QString>> &rows) const
{
    rows.clear();
    // An invalid bound is a failure with an empty list, not an unbounded range.
    if (!from.isValid() || !to.isValid())
        return false;
    // Dates are ISO texts; the bound is the start of the day after `to`.
    QSqlQuery query;
    // Only visible tables (type 2) are read, and the edit date goes into the pair's second value.
    // The newest-first order breaks ties between equal dates by code.
    if (!m_read.select(
            query,
            RowColumns + QStringLiteral(", main_EditDate from zl_ManagerInfo where main_Type = 2 and ") +
                Visible + QStringLiteral(" and main_EditDate >= ? and main_EditDate < ? order by ") +
                (order == EditOrder::NewestFirst ? QStringLiteral("main_EditDate desc, main_IdxCode")
                                                 : QStringLiteral("main_IdxCode")),
            {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)}))
        return false;
    while (query.next())
        rows.append({rowFrom(query), query.value(8).toString()});
    return true;
}

QStringList NodeStore::visibleTableCodes() const
{
    // Hidden tables are left out. A failing query gives an empty list.
    return readStrings(
        m_read, QStringLiteral("select main_IdxCode from zl_ManagerInfo where main_Type = 2 and ") + Visible);
}

bool NodeStore::lotTables(QList<NodeRow> &rows) const
{
    // coalesce counts a NULL flag as 0, so such rows are kept. Only flags 1 and 2 are excluded.
    return readRows(m_read,
                    SelectRow + QStringLiteral("where main_Type = ? and coalesce(main_Flag, 0) not in (1, 2) and ") +
                        Visible + OrderByCode,
                    {storedNodeKind(NodeKind::Table)}, rows);
}

QList<NodeRow> NodeStore::below(const QString &idxCode, bool withHidden) const
{
    QList<NodeRow> rows;
    // An empty code would match every row as a descendant, so it returns nothing instead.
    if (idxCode.isEmpty())
        return rows;
    // A prefix compare instead of LIKE, so that nothing in a code acts as a wildcard.
    readRows(m_read,
             SelectRow + QStringLiteral("where length(main_IdxCode) > ? and substr(main_IdxCode, 1, ?) = ?") +
                 (withHidden ? QString() : QStringLiteral(" and ") + Visible) + OrderByCode,
             {idxCode.size(), idxCode.size(), idxCode}, rows);
    return rows;
}

QList<NodeRow> NodeStore::visibleChildren(const QString &parentId) const
{
    QList<NodeRow> rows;
    // The parent ID is upper-cased to match the stored form; a failing query gives an empty list.
    readRows(m_read, SelectRow + QStringLiteral("where main_ParentID = ? and ") + Visible + OrderByCode,
             {parentId.toUpper()}, rows);
    return rows;
}

bool NodeStore::children(const QString &parentId, bool withHidden, QList<NodeRow> &rows) const
{
    // Unlike visibleChildren, this reports failure apart from an empty result, and it can include
    // hidden children.
    return readRows(m_read,
                    SelectRow + QStringLiteral("where main_ParentID = ?") +
                        (withHidden ? QString() : QStringLiteral(" and ") + Visible) + OrderByCode,
                    {parentId.toUpper()}, rows);
}

QList<NodeKind> NodeStore::childKinds(const QString &idxCode) const
{
    QList<NodeKind> kinds;
    for (const QString &value :
         readStrings(m_read,
                     QStringLiteral("select main_Type from zl_ManagerInfo where ") + Visible +
                         QStringLiteral(" and length(main_IdxCode) = ? and substr(main_IdxCode, 1, ?) = ?"),
                     {idxCode.size() + PositionCode::DigitsPerLevel, idxCode.size(), idxCode}))
        kinds << nodeKindFromStored(value.toInt());
    return kinds;
}

std::optional<NodeKind> NodeStore::kindAtCode(const QString &idxCode) const
{
    const QVariant type = m_read.scalar(
        QStringLiteral("select main_Type from zl_ManagerInfo where main_IdxCode = ? and ") + Visible,
        {idxCode});
    // An invalid value means no visible node has this code. A stored type the enum does not know
    // maps to Directory.
    if (!type.isValid())
        return std::nullopt;
    return nodeKindFromStored(type.toInt());
}

QString NodeStore::neighbour(const QString &idxCode, bool up) const
{
    // The parent's prefix is the code without its last level; for a top-level node it is empty,
    // which every code matches.
    const QString prefix = idxCode.left(idxCode.size() - PositionCode::DigitsPerLevel);
    // Siblings have the same length and prefix. The strict compare and the ordering pick the
    // closest one before (up) or after the node. With none, the result is an empty text.
    return m_read
        .scalar(QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where ") + Visible +
                    QStringLiteral(" and length(main_IdxCode) = ? and substr(main_IdxCode, 1, ?) = ? and "
                                   "main_IdxCode %1 ? order by main_IdxCode %2 limit 1")
                        .arg(up ? QStringLiteral("<") : QStringLiteral(">"),
                             up ? QStringLiteral("desc") : QStringLiteral("asc")),
                {idxCode.size(), prefix.size(), prefix, idxCode})
        .toString()
        .toUpper();
}

QStringList NodeStore::idsWithNameLike(const QString &text) const
{
    QStringList ids = readStrings(m_read,
                                  QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where ") +
                                      Visible + QStringLiteral(" and main_Name like ?") + OrderByCode,
                                  {QStringLiteral("%") + text + QStringLiteral("%")});
    for (QString &id : ids)
        id = id.toUpper();
    return ids;
}

std::optional<QHash<NodeKind, int>> NodeStore::visibleCounts() const
{
    QSqlQuery query;
    if (!m_read.select(query, QStringLiteral("select main_Type, count(*) from zl_ManagerInfo where ") +
                                  Visible + QStringLiteral(" and main_Type in (0, 1, 2) group by main_Type")))
        return std::nullopt;
    QHash<NodeKind, int> counts;
    // A kind with no visible rows gets no entry in the hash rather than a zero.
    while (query.next())
        counts[nodeKindFromStored(query.value(0).toInt())] = query.value(1).toInt();
    return counts;
}

int NodeStore::rootCount() const
{
    // Hidden top-level nodes are counted too, because no visibility filter applies.
    return m_read
        .scalar(QStringLiteral("select count(*) from zl_ManagerInfo where main_ParentID = ?"),
                {PositionCode::RootParentId})
        .toInt();
}

QStringList NodeStore::hiddenIds() const
{
    QStringList ids =
        readStrings(m_read, QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where ") + Hidden);
    for (QString &id : ids)
        id = id.toUpper();
    return ids;
}

int NodeStore::lastChildOrder(const QString &parentId) const
{
    // Hidden children are included, so the code of a hidden child is never handed out again by
    // nextChild.
    const QVariant code =
        m_read.scalar(QStringLiteral("select main_IdxCode from zl_ManagerInfo where main_ParentID = ? "
                                     "order by main_IdxCode desc limit 1"),
                      {parentId.toUpper()});
    if (!code.isValid())
        return 0;
    // The trailing DigitsPerLevel characters of the highest child code are read as a number. No
    // children gives 0.
    return code.toString().right(PositionCode::DigitsPerLevel).toInt();
}

bool NodeStore::nextChild(const QString &parentId, const QString &prefix, int *order, QString *code,
                          QString *error) const
{
    const int next = lastChildOrder(parentId) + 1;
    // The cap follows the error text. order and code are written only when the check passes.
    if (next > 999) {
        if (error)
            *error = QStringLiteral("a node holds at most 999 children");
        return false;
    }
    *order = next;
    *code = PositionCode::child(prefix, next);
    return true;
}

// ---- Documents ----------------------------------------------------------------------------------

std::optional<QByteArray> NodeStore::document(const QString &id) const
{
    QSqlQuery query;
    // A hidden node gives nullopt, just like a missing one. A visible node with a NULL stream
    // gives an empty array inside the optional.
    if (!m_read.select(
            query,
            QStringLiteral("select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ? and ") +
                Visible,
            {id.toUpper()}) ||
        !query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

QByteArray NodeStore::attachment(const QString &id) const
{
    // No visibility filter applies here. A missing node or a NULL stream gives an empty array.
    return m_read
        .scalar(QStringLiteral("select main_AttachStream from zl_ManagerInfo where main_ManagerInfoID = ?"),
                {id.toUpper()})
        .toByteArray();
}

bool NodeStore::setDocument(const QString &id, const QByteArray &bytes, const QDate &editDate, bool quietly)
{
    if (!m_db)
        return false;
    // The quiet path leaves main_EditDate untouched and emits no modified. It skips write but has
    // already returned false above when m_db is unset.
    if (quietly)
        return m_db->executeQuietly(
            QStringLiteral("update zl_ManagerInfo set main_FileStream = ? where main_ManagerInfoID = ?"),
            {bytes, id.toUpper()});
    return write(
        QStringLiteral(
            "update zl_ManagerInfo set main_FileStream = ?, main_EditDate = ? where main_ManagerInfoID = ?"),
        {bytes, editDate.toString(Qt::ISODate), id.toUpper()});
}

bool NodeStore::setAttachment(const QString &id, const QByteArray &bytes)
{
    return write(
        QStringLiteral("update zl_ManagerInfo set main_AttachStream = ? where main_ManagerInfoID = ?"),
        {bytes, id.toUpper()});
}

bool NodeStore::copyDocument(const QString &fromId, const QString &toId)
{
    // The subquery reads the source row inside the same statement. If fromId matches no row, the
    // target's stream becomes NULL.
    return write(
        QStringLiteral("update zl_ManagerInfo set main_FileStream = (select p.main_FileStream from "
                       "zl_ManagerInfo p where p.main_ManagerInfoID = ?) where main_ManagerInfoID = ?"),
        {fromId.toUpper(), toId.toUpper()});
}

// ---- Writes -------------------------------------------------------------------------------------

bool NodeStore::insert(const NodeRow &row, int order, const QByteArray &document)
{
    // Visibility is stored as 1, not -1, and the SQL fragments above read both as visible.
    return write(QStringLiteral("insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, "
                                "main_Iorder, main_Code, main_Name, main_Type, main_IsShow, main_Flag, "
                                "main_FileStream) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {row.id.toUpper(), row.parentId.toUpper(), row.idxCode, order, row.code, row.name,
                  storedNodeKind(row.kind), row.visible ? 1 : 0, row.flag, document});
}

bool NodeStore::insert(const NodeRow &row, int order, const QByteArray &document, const Switches &switches,
                       const QDate &editDate)
{
    return write(QStringLiteral("insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, "
                                "main_Iorder, main_Code, main_Name, main_Type, main_IsShow, main_Flag, "
                                "main_FileStream, main_IsSGDW, main_IsJLDW, main_IsGB, main_EditDate) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {row.id.toUpper(), row.parentId.toUpper(), row.idxCode, order, row.code, row.name,
                  storedNodeKind(row.kind), row.visible ? 1 : 0, row.flag,
                  document.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(document),
                  switches.construction ? 1 : 0, switches.supervision ? 1 : 0, switches.national ? 1 : 0,
                  editDate.toString(Qt::ISODate)});
}

bool NodeStore::copyRow(const QString &sourceId, const QHash<QString, QVariant> &replaced, QString *error)
{
    // Copying within main reuses copyRowFrom; "main" passes the schema-name check.
    return copyRowFrom(QStringLiteral("main"), sourceId, replaced, error);
}

bool NodeStore::copyRowFrom(const QString &sourceSchema, const QString &sourceId,
                            const QHash<QString, QVariant> &replaced, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_db)
        return fail(QStringLiteral("the project cannot be written"));
    if (!DbConnection::isSchemaName(sourceSchema))
        return fail(QStringLiteral("not a schema name: ") + sourceSchema);
    const QStringList columns = m_db->columns(QStringLiteral("zl_ManagerInfo"));
    if (columns.isEmpty())
        return fail(QStringLiteral("zl_ManagerInfo cannot be read"));
    // Keys of replaced are lower-cased so they match column names without regard to case.
    QHash<QString, QVariant> byLowerName;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    // Column names come from the file's schema, so they are quoted; replaced values are bound.
    QStringList quoted;
    QStringList selected;
    QVariantList params;
    const bool attached = sourceSchema.compare(QStringLiteral("main"), Qt::CaseInsensitive) != 0;
    const QStringList sourceColumns =
        attached ? m_db->columns(sourceSchema, QStringLiteral("zl_ManagerInfo")) : columns;
    if (sourceColumns.isEmpty())
        return fail(QStringLiteral("zl_ManagerInfo cannot be read"));
    // Target columns are walked in the target's order. A column is kept when it is replaced or
    // present in the source. Replaced ones become "?" with their value appended in the same order,
    // so params lines up with the marks. For example, replacing main_ManagerInfoID and
    // main_ParentID binds the new ID and parent, and every other column is copied as it is. A
    // replaced name matching no target column is ignored.
    for (const QString &column : columns) {
        const auto it = byLowerName.constFind(column.toLower());
        if (it == byLowerName.cend() && !sourceColumns.contains(column, Qt::CaseInsensitive))
            continue;
        quoted << DbConnection::quoteIdentifier(column);
        if (it == byLowerName.cend()) {
            selected << quoted.last();
        } else {
            selected << QStringLiteral("?");
            params << it.value();
        }
    }
    // The source ID is appended last to match the where clause's "?", which comes after every
    // replaced value.
    params << sourceId.toUpper();
    const QString sql = QStringLiteral("insert into main.zl_ManagerInfo(%1) select %2 from %3.zl_ManagerInfo "
                                       "where main_ManagerInfoID = ?")
                            .arg(quoted.join(u','), selected.join(u','), sourceSchema);
    if (!m_db->execute(sql, params))
        return fail(m_db->lastError());
    // changes() reports the rows the insert just added on this connection. Zero means the source
    // ID did not exist, yet execute has already emitted modified.
    if (m_db->scalar(QStringLiteral("select changes()")).toInt() != 1)
        return fail(QStringLiteral("node not found: ") + sourceId);
    return true;
}

bool NodeStore::setName(const QString &id, const QString &name)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"),
                 {name, id.toUpper()});
}

std::optional<QHash<QString, bool>> NodeStore::nationalSwitches() const
{
    QSqlQuery query;
    // coalesce makes a NULL switch read as false; only visible nodes are listed.
    if (!m_read.select(query, QStringLiteral("select main_ManagerInfoID, coalesce(main_IsGB, 0) <> 0 from "
                                             "zl_ManagerInfo where ") +
                                  Visible))
        return std::nullopt;
    QHash<QString, bool> switches;
    while (query.next())
        switches.insert(query.value(0).toString().toUpper(), query.value(1).toBool());
    return switches;
}

bool NodeStore::setCatalogCode(const QString &id, const QString &code, bool national)
{
    return write(
        QStringLiteral("update zl_ManagerInfo set main_Code = ?, main_IsGB = ? where main_ManagerInfoID = ?"),
        {code, national ? 1 : 0, id.toUpper()});
}

std::optional<bool> NodeStore::isNational(const QString &id) const
{
    const QVariant value = m_read.scalar(
        QStringLiteral("select main_IsGB from zl_ManagerInfo where main_ManagerInfoID = ?"), {id.toUpper()});
    if (!value.isValid())
        return std::nullopt;
    // No row gives an invalid QVariant and so nullopt. A stored NULL comes back as a valid but
    // null value and counts as false.
    return !value.isNull() && value.toInt() != 0;
}

bool NodeStore::setNational(const QString &id, bool national)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_IsGB = ? where main_ManagerInfoID = ?"),
                 {national ? 1 : 0, id.toUpper()});
}

bool NodeStore::setKind(const QString &id, NodeKind kind)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_Type = ? where main_ManagerInfoID = ?"),
                 {storedNodeKind(kind), id.toUpper()});
}

bool NodeStore::setVisible(const QString &id, bool visible)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_IsShow = ? where main_ManagerInfoID = ?"),
                 {visible ? 1 : 0, id.toUpper()});
}

bool NodeStore::setCode(const QString &id, const QString &idxCode)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_IdxCode = ? where main_ManagerInfoID = ?"),
                 {idxCode, id.toUpper()});
}

bool NodeStore::setCodeAndOrder(const QString &id, const QString &idxCode, int order)
{
    return write(QStringLiteral("update zl_ManagerInfo set main_IdxCode = ?, main_Iorder = ? where "
                                "main_ManagerInfoID = ?"),
                 {idxCode, order, id.toUpper()});
}

bool NodeStore::remove(const QString &id)
{
    return write(QStringLiteral("delete from zl_ManagerInfo where main_ManagerInfoID = ?"), {id.toUpper()});
}

bool NodeStore::nameTopLevel(const QString &name)
{
    // Every node whose parent is the root ID is renamed, hidden ones included.
    return write(QStringLiteral("update zl_ManagerInfo set main_Name = ? where main_ParentID = ?"),
                 {name, PositionCode::RootParentId});
}

bool NodeStore::purgeHiddenTables(const QList<QPair<QString, QString>> &ownedBy)
{
    const QString hiddenTables = QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where ") +
                                 Hidden + QStringLiteral(" and main_Type = 2");
    bool ok = true;
    // The table and key names are the program's own constants, never input.
    for (const auto &[table, key] : ownedBy)
        ok = write(QStringLiteral("delete from %1 where %2 in (%3)")
                       .arg(DbConnection::quoteIdentifier(table), DbConnection::quoteIdentifier(key),
                            hiddenTables),
                   {}) &&
             ok;
    // Only hidden nodes of type 2 are deleted; hidden directories and templates stay.
    return write(QStringLiteral("delete from zl_ManagerInfo where ") + Hidden +
                     QStringLiteral(" and main_Type = 2"),
                 {}) &&
           ok;
}

bool NodeStore::removeAll()
{
    return write(QStringLiteral("delete from zl_ManagerInfo"), {});
}

bool NodeStore::removeHidden()
{
    // Only node rows are deleted; rows owned by those nodes in other tables are not touched here.
    return write(QStringLiteral("delete from zl_ManagerInfo where ") + Hidden, {});
}

bool NodeStore::syncResultNames()
{
    // Result rows with an empty name are left alone. A NULL name also fails "<> ''", so those rows
    // are left alone too. The exists clause limits the update to rows whose node still exists and
    // whose name differs.
    return write(
        QStringLiteral("update zl_PdResult set pdre_Name = (select m.main_Name from zl_ManagerInfo m "
                       "where m.main_ManagerInfoID = zl_PdResult.pdre_ManagerInfoID) "
                       "where pdre_Name <> '' and exists (select 1 from zl_ManagerInfo m where "
                       "m.main_ManagerInfoID = zl_PdResult.pdre_ManagerInfoID "
                       "and m.main_Name <> zl_PdResult.pdre_Name)"),
        {});
}

std::optional<NodeRow> NodeStore::markedTemplate(TemplateMark mark) const
{
    QList<NodeRow> rows;
    // When several visible templates carry the mark, the one with the lowest code is returned.
    if (!readRows(m_read,
                  SelectRow + QStringLiteral("where main_Type = ? and main_Flag = ? and ") + Visible +
                      QStringLiteral(" order by main_IdxCode"),
                  {storedNodeKind(NodeKind::Template), int(mark)}, rows) ||
        rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool NodeStore::markTemplate(const QString &templateId, TemplateMark mark)
{
    // The mark is first cleared from every template that holds it, and then set on templateId. If
    // clearing fails, nothing is marked anew. The two writes are not wrapped in a transaction.
    return clearTemplateMark(mark) &&
           write(QStringLiteral("update zl_ManagerInfo set main_Flag = ? where main_ManagerInfoID = ?"),
                 {int(mark), templateId.toUpper()});
}

bool NodeStore::clearTemplateMark(TemplateMark mark)
{
    return write(
        QStringLiteral("update zl_ManagerInfo set main_Flag = 0 where main_Type = ? and main_Flag = ?"),
        {storedNodeKind(NodeKind::Template), int(mark)});
}

} // namespace tessel
