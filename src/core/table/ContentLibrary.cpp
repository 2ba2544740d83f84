/*
 * Reads and edits the program-wide content library. Items in zl_ContentInfo form a tree through
 * parent links and position codes, and each item's values are zl_ContentProperty rows keyed by the
 * item id. Ids are upper-cased before they are stored or compared. Each public method first checks
 * that the connection is open, so a missing library reads as empty and refuses writes. Writes that
 * touch several rows run inside one DbTransaction and reach commit only if every statement
 * succeeded. Project-information fields are items of type 4: their memo holds the default and
 * their values are the field's options.
 */
#include "core/table/ContentLibrary.h"

#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/PositionCodeTree.h"
#include "core/store/ProjectWizard.h"

#include <QSet>
#include <QSqlQuery>
#include <QUuid>

namespace tessel {

namespace {

// itemFrom reads these columns by index in this order, so adding or moving a column means changing
// both.
const QString ItemColumns = QStringLiteral(
    "select coin_ContentInfoID, coin_ParentID, coin_IdxCode, coin_Iorder, coin_Name, coin_memo, coin_Type "
    "from zl_ContentInfo ");

LibraryItem itemFrom(const QSqlQuery &query)
{
    LibraryItem item;
    // Ids are upper-cased here so they match the upper-cased ids that every query parameter uses.
    item.id = query.value(0).toString().toUpper();
    item.parentId = query.value(1).toString().toUpper();
    item.idxCode = query.value(2).toString();
    item.order = query.value(3).toInt();
    item.name = query.value(4).toString();
    item.memo = query.value(5).toString();
    item.kind = query.value(6).toInt();
    return item;
}

// valueFrom reads these six columns by position in this order, so the two must change together.
const QString ValueColumns = QStringLiteral(
    "select copr_ContentPropertyID, copr_ContentInfoID, copr_Iorder, copr_Name, copr_Value, copr_Memo "
    "from zl_ContentProperty ");

LibraryValue valueFrom(const QSqlQuery &query)
{
    return {
        query.value(0).toString().toUpper(), query.value(1).toString().toUpper(), query.value(2).toInt(),
        query.value(3).toString(),           query.value(4).toString(),           query.value(5).toString()};
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Zero-pads to at least three digits without truncating: 7 gives "007", 42 gives "042" and 1234
// gives "1234".
QString code3(int order)
{
    return QStringLiteral("%1").arg(order, 3, 10, QLatin1Char('0'));
}

} // namespace

ContentLibrary::ContentLibrary(DbConnection &db) : m_db(db) {}

bool ContentLibrary::isAvailable() const
{
    return m_db.isOpen();
}

QString ContentLibrary::lastError() const
{
    // Without an open connection there is no database error to report, so a fixed message is
    // returned instead.
    return isAvailable() ? m_db.lastError() : QStringLiteral("the library database is missing");
}

QList<LibraryItem> ContentLibrary::items(int kind, Progress *progress) const
{
    QList<LibraryItem> list;
    QSqlQuery query;
    // Ordering by position code puts each item ahead of its descendants, because a child's code is
    // its parent's code followed by three more digits; the list reaches attach in that order.
    if (!isAvailable() ||
        !m_db.select(query, ItemColumns + QStringLiteral("where coin_Type = ? order by coin_IdxCode"),
                     {kind}))
        return list;
    while (query.next())
        list << itemFrom(query);
    PositionCodeTree::attach(list, progress, QString());
    return list;
}

std::optional<LibraryItem> ContentLibrary::item(const QString &id) const
{
    QSqlQuery query;
    // A missing row and a failed query both give nullopt.
    if (!isAvailable() ||
        !m_db.select(query, ItemColumns + QStringLiteral("where coin_ContentInfoID = ?"), {id.toUpper()}) ||
        !query.next())
        return std::nullopt;
    return itemFrom(query);
}

std::optional<LibraryItem> ContentLibrary::insertItem(int kind, const QString &parentId,
                                                      const QString &parentCode)
{
    if (!isAvailable())
        return std::nullopt;
    LibraryItem item;
    item.id = newId();
    item.parentId = parentId;
    // The new item is numbered one past what LibraryDatabase::nextOrder reports, and its code
    // appends that order, three digits wide, to the parent's code. For example, under parent code
    // "002" with order 4 the code becomes "002004".
    item.order = LibraryDatabase::nextOrder(m_db, parentId, kind) + 1;
    item.idxCode = parentCode + code3(item.order);
    item.kind = kind;
    // Name, work content and memo start empty, and the item is returned only if the insert
    // succeeded.
    if (!m_db.execute(
            QStringLiteral("insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_IdxCode, "
                           "coin_Iorder, coin_Name, coin_WorkContent, coin_memo, coin_Type) "
                           "values(?, ?, ?, ?, '', '', '', ?)"),
            {item.id, item.parentId, item.idxCode, item.order, kind}))
        return std::nullopt;
    return item;
}

std::optional<LibraryItem> ContentLibrary::addItem(int kind, const QString &siblingOf)
{
    const std::optional<LibraryItem> sibling = siblingOf.isEmpty() ? std::nullopt : item(siblingOf);
    // If no sibling is given, the sibling id is unknown, or the sibling's parent is the root or
    // empty, the new item goes to the top level with a code made of its own order alone.
    if (!sibling || sibling->parentId == RootId || sibling->parentId.isEmpty())
        return insertItem(kind, RootId, QString());
    const std::optional<LibraryItem> parent = item(sibling->parentId);
    // A sibling whose parent row is gone also puts the new item at the top level instead of
    // failing.
    if (!parent)
        return insertItem(kind, RootId, QString());
    return insertItem(kind, parent->id, parent->idxCode);
}

std::optional<LibraryItem> ContentLibrary::addChild(int kind, const QString &parentId)
{
    const std::optional<LibraryItem> parent = item(parentId);
    // Unlike addItem, an unknown parent gives nothing rather than a top-level item.
    if (!parent)
        return std::nullopt;
    return insertItem(kind, parent->id, parent->idxCode);
}

bool ContentLibrary::rename(const QString &id, const QString &name)
{
    return isAvailable() &&
           m_db.execute(
               QStringLiteral("update zl_ContentInfo set coin_Name = ? where coin_ContentInfoID = ?"),
               {name, id.toUpper()});
}

bool ContentLibrary::hasChildren(const QString &id) const
{
    return isAvailable() &&
           m_db.scalar(QStringLiteral("select count(*) from zl_ContentInfo where coin_ParentID = ?"),
                       {id.toUpper()})
                   .toInt() > 0;
}

bool ContentLibrary::remove(const QString &id)
{
    if (!isAvailable())
        return false;
    // Descendants by their parent links, breadth first; a cycle in a damaged library ends here.
    QStringList doomed{id.toUpper()};
    // seen holds every id already queued, so each id is queried and deleted only once.
    QSet<QString> seen{doomed.first()};
    // doomed grows while it is walked, so its size is re-read on each pass; a failed query here
    // returns before anything is deleted.
    for (qsizetype i = 0; i < doomed.size(); ++i) {
        QSqlQuery query;
        if (!m_db.select(
                query,
                QStringLiteral("select coin_ContentInfoID from zl_ContentInfo where coin_ParentID = ?"),
                {doomed.at(i)}))
            return false;
        while (query.next()) {
            const QString child = query.value(0).toString().toUpper();
            if (!seen.contains(child)) {
                seen.insert(child);
                doomed << child;
            }
        }
    }
    // All deletes share one transaction. Once a statement fails, the && chain skips the remaining
    // statements and commit is never reached.
    DbTransaction transaction(m_db);
    bool ok = transaction.isActive();
    for (const QString &doomedId : std::as_const(doomed)) {
        // Each item's values are deleted before the item row itself.
        ok = ok &&
             m_db.execute(QStringLiteral("delete from zl_ContentProperty where copr_ContentInfoID = ?"),
                          {doomedId}) &&
             m_db.execute(QStringLiteral("delete from zl_ContentInfo where coin_ContentInfoID = ?"),
                          {doomedId});
    }
    return ok && transaction.commit();
}

QList<LibraryValue> ContentLibrary::values(const QString &itemId) const
{
    QList<LibraryValue> list;
    QSqlQuery query;
    if (!isAvailable() ||
        !m_db.select(query,
                     ValueColumns + QStringLiteral("where copr_ContentInfoID = ? order by copr_Iorder"),
                     {itemId.toUpper()}))
        return list;
    while (query.next())
        list << valueFrom(query);
    return list;
}

std::optional<LibraryValue> ContentLibrary::value(const QString &valueId) const
{
    QSqlQuery query;
    if (!isAvailable() ||
        !m_db.select(query, ValueColumns + QStringLiteral("where copr_ContentPropertyID = ?"),
                     {valueId.toUpper()}) ||
        !query.next())
        return std::nullopt;
    return valueFrom(query);
}

QString ContentLibrary::valuesText(const QString &itemId) const
{
    QStringList lines;
    for (const LibraryValue &value : values(itemId))
        lines << value.value;
    return lines.join(u'\n');
}

bool ContentLibrary::writeValues(const QString &itemId, const QStringList &lines, const QString &name)
{
    // This does not check availability itself; both callers check before they open their
    // transaction. Lines are numbered from 1 in list order, and an empty list writes nothing and
    // returns true.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!m_db.execute(
                QStringLiteral("insert into zl_ContentProperty(copr_ContentPropertyID, copr_ContentInfoID, "
                               "copr_Iorder, copr_Name, copr_Value, copr_Memo) values(?, ?, ?, ?, ?, '')"),
                {newId(), itemId.toUpper(), int(i + 1), name, lines.at(i)}))
            return false;
    }
    return true;
}

bool ContentLibrary::setValuesText(const QString &itemId, const QString &text)
{
    if (!isAvailable())
        return false;
    QString normalized = text;
    // Windows line ends become plain ones, but a lone "\r" stays in the text. Example: "a\r\nb\n"
    // splits into "a", "b" and a trailing empty value.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty string would yield one empty line, so empty text becomes no values at
    // all.
    const QStringList lines = normalized.isEmpty() ? QStringList() : normalized.split(u'\n');
    DbTransaction transaction(m_db);
    // The old values are deleted and the new ones written in one transaction, and commit is
    // reached only when the delete and every insert succeed.
    return transaction.isActive() &&
           m_db.execute(QStringLiteral("delete from zl_ContentProperty where copr_ContentInfoID = ?"),
                        {itemId.toUpper()}) &&
           writeValues(itemId, lines) && transaction.commit();
}

bool ContentLibrary::setMemo(const QString &itemId, const QString &memo)
{
    return isAvailable() &&
           m_db.execute(
               QStringLiteral("update zl_ContentInfo set coin_memo = ? where coin_ContentInfoID = ?"),
               {memo, itemId.toUpper()});
}

QByteArray ContentLibrary::ruleWorkbook(const QString &itemId) const
{
    if (!isAvailable())
        return {};
    // An item with no row or no stored workbook converts to an empty byte array.
    return m_db
        .scalar(QStringLiteral("select coin_FileStream from zl_ContentInfo where coin_ContentInfoID = ?"),
                {itemId.toUpper()})
        .toByteArray();
}

bool ContentLibrary::setRuleWorkbook(const QString &itemId, const QByteArray &bytes)
{
    return isAvailable() &&
           m_db.execute(
               QStringLiteral("update zl_ContentInfo set coin_FileStream = ? where coin_ContentInfoID = ?"),
               {bytes, itemId.toUpper()});
}

std::optional<LibraryValue> ContentLibrary::addComment(const QString &categoryId)
{
    if (!isAvailable())
        return std::nullopt;
    LibraryValue value;
    value.id = newId();
    value.itemId = categoryId.toUpper();
    // max is null when the category has no values yet, which converts to 0, so the first comment
    // gets order 1. Later comments go one past the largest order, even when removals have left
    // gaps.
    value.order =
        m_db.scalar(QStringLiteral(
                        "select max(copr_Iorder) from zl_ContentProperty where copr_ContentInfoID = ?"),
                    {value.itemId})
            .toInt() +
        1;
    // The label (copr_Value) and the text (copr_Memo) start empty and are set later through
    // setCommentLabel and setCommentText.
    if (!m_db.execute(
            QStringLiteral("insert into zl_ContentProperty(copr_ContentPropertyID, copr_ContentInfoID, "
                           "copr_Iorder, copr_Name, copr_Value, copr_Memo) values(?, ?, ?, '', '', '')"),
            {value.id, value.itemId, value.order}))
        return std::nullopt;
    return value;
}

bool ContentLibrary::setCommentLabel(const QString &valueId, const QString &label)
{
    return isAvailable() &&
           m_db.execute(QStringLiteral(
                            "update zl_ContentProperty set copr_Value = ? where copr_ContentPropertyID = ?"),
                        {label, valueId.toUpper()});
}

bool ContentLibrary::setCommentText(const QString &valueId, const QString &text)
{
    return isAvailable() &&
           m_db.execute(
               QStringLiteral("update zl_ContentProperty set copr_Memo = ? where copr_ContentPropertyID = ?"),
               {text, valueId.toUpper()});
}

bool ContentLibrary::removeValue(const QString &valueId)
{
    return isAvailable() &&
           m_db.execute(QStringLiteral("delete from zl_ContentProperty where copr_ContentPropertyID = ?"),
                        {valueId.toUpper()});
}

QList<ProjectField> ContentLibrary::projectFields() const
{
    QList<ProjectField> fields;
    QSqlQuery query;
    // Type 4 is ProjectInformation. Fields come in their stored order, and the memo column is read
    // as each field's default.
    if (!isAvailable() ||
        !m_db.select(query,
                     QStringLiteral("select coin_ContentInfoID, coin_Name, coin_memo from zl_ContentInfo "
                                    "where coin_Type = 4 order by coin_Iorder")))
        return fields;
    while (query.next())
        fields << ProjectField{
            query.value(0).toString().toUpper(), query.value(1).toString(), query.value(2).toString(), {}};
    // Options are loaded with a separate values query for each field, after the field query has
    // been read to its end.
    for (ProjectField &field : fields)
        for (const LibraryValue &value : values(field.id))
            field.options << value.value;
    return fields;
}

std::optional<ProjectField> ContentLibrary::addProjectField()
{
    // A project field is a top-level item of the project-information kind, so insertItem gives it
    // an order and code like any other top-level item.
    const std::optional<LibraryItem> item = insertItem(ProjectInformation, RootId, QString());
    if (!item)
        return std::nullopt;
    return ProjectField{item->id, QString(), QString(), {}};
}

bool ContentLibrary::setOptions(const QString &itemId, const QStringList &options)
{
    if (!isAvailable())
        return false;
    QStringList lines;
    // Whitespace-only options are dropped, but the options that are kept are stored untrimmed and
    // renumbered from 1.
    for (const QString &option : options)
        if (!option.trimmed().isEmpty())
            lines << option;
    DbTransaction transaction(m_db);
    return transaction.isActive() &&
           m_db.execute(QStringLiteral("delete from zl_ContentProperty where copr_ContentInfoID = ?"),
                        {itemId.toUpper()}) &&
           writeValues(itemId, lines) && transaction.commit();
}

bool ContentLibrary::storeProjectFields(const QList<ProjectField> &fields, bool replace)
{
    if (!isAvailable())
        return false;
    DbTransaction transaction(m_db);
    bool ok = transaction.isActive();
    if (replace) {
        // kept holds the list's ids upper-cased, so the comparison below matches the stored ids
        // regardless of case.
        QSet<QString> kept;
        for (const ProjectField &field : fields)
            kept.insert(field.id.toUpper());
        QSqlQuery query;
        ok = ok &&
             m_db.select(query,
                         QStringLiteral("select coin_ContentInfoID from zl_ContentInfo where coin_Type = 4"));
        // The ids are gathered first and deleted afterwards, so the select's result is read to its
        // end before any delete runs.
        QStringList gone;
        while (ok && query.next())
            if (!kept.contains(query.value(0).toString().toUpper()))
                gone << query.value(0).toString();
        // Only fields missing from the list lose their options; listed fields keep theirs because
        // their ids are reinserted unchanged.
        for (const QString &id : std::as_const(gone))
            ok = ok &&
                 m_db.execute(QStringLiteral("delete from zl_ContentProperty where copr_ContentInfoID = ?"),
                              {id});
        // Every field row is then dropped and rewritten from the list with parent RootId, order
        // from its list position starting at 1, and code from that order. For example, the third
        // row gets order 3 and code "003", and its value goes into the memo column.
        ok = ok && m_db.execute(QStringLiteral("delete from zl_ContentInfo where coin_Type = 4"));
        for (qsizetype i = 0; ok && i < fields.size(); ++i)
            ok = m_db.execute(
                QStringLiteral("insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_IdxCode, "
                               "coin_Iorder, coin_Name, coin_WorkContent, coin_memo, coin_Type) "
                               "values(?, ?, ?, ?, ?, '', ?, 4)"),
                {fields.at(i).id.toUpper(), RootId, code3(int(i + 1)), int(i + 1), fields.at(i).name,
                 fields.at(i).value});
    } else {
        // Without replace, only rows already in the library change: their name, default and order
        // by position. Fields absent from the list stay as they are, and the type filter leaves
        // items of other kinds untouched.
        for (qsizetype i = 0; ok && i < fields.size(); ++i)
            ok = m_db.execute(
                QStringLiteral("update zl_ContentInfo set coin_Name = ?, coin_memo = ?, coin_Iorder = ? "
                               "where coin_ContentInfoID = ? and coin_Type = 4"),
                {fields.at(i).name, fields.at(i).value, int(i + 1), fields.at(i).id.toUpper()});
    }
    return ok && transaction.commit();
}

bool ContentLibrary::learn(const QList<ProjectInfoItem> &values)
{
    if (!isAvailable())
        return false;
    DbTransaction transaction(m_db);
    bool ok = transaction.isActive();
    for (const ProjectInfoItem &row : values) {
        // A failed statement ends the loop here; the checks below use continue, so this is the
        // point where a failure stops further work.
        if (!ok)
            break;
        // Rows with an empty value, and the row with the one fixed name compared here, are never
        // learned.
        if (row.value.isEmpty() || row.name == QStringLiteral("工程名称"))
            continue;
        QSqlQuery query;
        ok = m_db.select(
            query,
            QStringLiteral("select coin_ContentInfoID from zl_ContentInfo where coin_Type = 4 and "
                           "lower(coin_Name) = lower(?)"),
            {row.name});
        // A row with no matching field is skipped. A failed select also continues here, but then
        // ends the loop at the check above.
        if (!ok || !query.next())
            continue;
        const QString itemId = query.value(0).toString().toUpper();
        // The option counts as known only when a value row with this exact name and value already
        // exists for the field.
        const bool known =
            m_db.scalar(QStringLiteral("select count(*) from zl_ContentProperty where copr_ContentInfoID = ? "
                                       "and copr_Name = ? and copr_Value = ?"),
                        {itemId, row.name, row.value})
                .toInt() > 0;
        if (known)
            continue;
        // The new option is numbered one past the field's current value count; for example, a
        // field with three options gives it order 4.
        const int count =
            m_db.scalar(
                    QStringLiteral("select count(*) from zl_ContentProperty where copr_ContentInfoID = ?"),
                    {itemId})
                .toInt();
        // The option row is stored under the project row's name as given, not under the library
        // field's stored name.
        ok = m_db.execute(
            QStringLiteral("insert into zl_ContentProperty(copr_ContentPropertyID, copr_ContentInfoID, "
                           "copr_Iorder, copr_Name, copr_Value, copr_Memo) values(?, ?, ?, ?, ?, '')"),
            {newId(), itemId, count + 1, row.name, row.value});
    }
    return ok && transaction.commit();
}

int ContentLibrary::noteKind(const QString &note) const
{
    // An empty note binds to nothing, and no query is made.
    if (!isAvailable() || note.isEmpty())
        return -1;
    int kind = -1;
    // The note is first tried as an item id, then as a value id whose item's kind is reached
    // through the join.
    const QVariant byItem =
        m_db.scalar(QStringLiteral("select coin_Type from zl_ContentInfo where coin_ContentInfoID = ?"),
                    {note.toUpper()});
    // A missing row gives an invalid or null variant, which is why both are checked before a kind
    // is accepted.
    if (byItem.isValid() && !byItem.isNull()) {
        kind = byItem.toInt();
    } else {
        const QVariant byValue =
            m_db.scalar(QStringLiteral("select i.coin_Type from zl_ContentProperty p join zl_ContentInfo i "
                                       "on i.coin_ContentInfoID = p.copr_ContentInfoID "
                                       "where p.copr_ContentPropertyID = ?"),
                        {note.toUpper()});
        if (byValue.isValid() && !byValue.isNull())
            kind = byValue.toInt();
    }
    // A note equal to the name of a project-information field binds to that kind. This check runs
    // last, so it overrides the result of both id lookups.
    if (m_db.scalar(
                QStringLiteral("select count(*) from zl_ContentInfo where coin_Type = 4 and coin_Name = ?"),
                {note})
            .toInt() > 0)
        kind = ProjectInformation;
    return kind;
}

} // namespace tessel
