#include "core/tree/TableMaker.h"

#include "core/shell/Progress.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/PositionCode.h"
#include "core/tree/NodeRecord.h"

namespace tessel {

namespace {

QString notFound(const QString &id)
{
    return QStringLiteral("node not found: ") + id;
}

QStringList nonEmpty(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            names << line;
    }
    return names;
}

// Evaluation results that carry a name take the current name of their table.
bool renameResults(DbConnection &db)
{
    return db.execute(
        QStringLiteral("update zl_PdResult set pdre_Name = (select m.main_Name from zl_ManagerInfo m "
                       "where m.main_ManagerInfoID = zl_PdResult.pdre_ManagerInfoID) "
                       "where pdre_Name <> '' and exists (select 1 from zl_ManagerInfo m where "
                       "m.main_ManagerInfoID = zl_PdResult.pdre_ManagerInfoID "
                       "and m.main_Name <> zl_PdResult.pdre_Name)"));
}

} // namespace

int TableMaker::nameListMode(const DbConnection &db, const QString &templateId)
{
    NodeRecord node;
    if (!NodeRecord::read(db, templateId, node) || node.isTopLevel())
        return TableNames;
    NodeRecord parent;
    if (!NodeRecord::read(db, node.row.parentId, parent))
        return TableNames;
    return parent.row.name.contains(QStringLiteral("检验批")) ? InspectionLocations : TableNames;
}

TreeEditResult TableMaker::makeTable(DbConnection &db, const QString &sourceId, const QString &parentId,
                                     const QString &name, const QDate &today)
{
    NodeRecord parent;
    QString prefix;
    if (parentId != PositionCode::RootParentId) {
        if (!NodeRecord::read(db, parentId, parent))
            return TreeEditResult::failed(notFound(parentId));
        prefix = parent.row.idxCode;
    }
    DbTransaction transaction(db);
    TreeNodeRow row;
    row.id = ShellUtils::newId();
    QString error;
    if (!NodeRows::copy(db, sourceId, row.id, &error))
        return TreeEditResult::failed(error);
    int order = 0;
    if (!NodeRecord::nextChild(db, parentId, prefix, &order, &row.idxCode, &error))
        return TreeEditResult::failed(error);
    const QHash<QString, QVariant> replaced = {{QStringLiteral("main_ManagerInfoID"), row.id},
                                               {QStringLiteral("main_ParentID"), parentId},
                                               {QStringLiteral("main_EditDate"), today.toString(Qt::ISODate)},
                                               {QStringLiteral("main_IdxCode"), row.idxCode},
                                               {QStringLiteral("main_Iorder"), order},
                                               {QStringLiteral("main_Name"), name},
                                               {QStringLiteral("main_Type"), DocumentTreeLoader::Table},
                                               {QStringLiteral("main_IsShow"), 1}};
    NodeRecord made;
    if (!NodeRecord::copyRow(db, sourceId, replaced, &error))
        return TreeEditResult::failed(error);
    if (!NodeRecord::read(db, row.id, made) || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({made.row});
}

TreeEditResult TableMaker::createTable(DbConnection &db, const QString &templateId, const QString &name,
                                       const QDate &today)
{
    NodeRecord source;
    if (!NodeRecord::read(db, templateId, source))
        return TreeEditResult::failed(notFound(templateId));
    if (source.row.type != DocumentTreeLoader::Template)
        return TreeEditResult::notAllowed();
    return makeTable(db, source.row.id, source.row.id, name, today);
}

TreeEditResult TableMaker::createTables(DbConnection &db, const QString &templateId, const QStringList &lines,
                                        Progress *progress, const QDate &today)
{
    NodeRecord source;
    if (!NodeRecord::read(db, templateId, source))
        return TreeEditResult::failed(notFound(templateId));
    const QStringList names = nonEmpty(lines);
    if (source.row.type != DocumentTreeLoader::Template || names.isEmpty())
        return TreeEditResult::notAllowed();
    NullProgress quiet;
    Progress &report = progress ? *progress : quiet;
    report.begin(QStringLiteral("正在创建表格,请稍候..."), int(names.size()));
    QList<TreeNodeRow> made;
    QString error;
    for (const QString &name : names) {
        if (report.cancelled())
            break;
        const TreeEditResult one = makeTable(db, source.row.id, source.row.id, name, today);
        if (one.ok())
            made << one.nodes;
        else
            error = one.error;
        report.step(name);
    }
    report.end();
    if (made.isEmpty() && !error.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(made);
}

TreeEditResult TableMaker::cloneTable(DbConnection &db, const QString &tableId, const QStringList &names,
                                      Progress *progress, const QDate &today)
{
    NodeRecord source;
    if (!NodeRecord::read(db, tableId, source))
        return TreeEditResult::failed(notFound(tableId));
    const QStringList wanted = nonEmpty(names);
    if (source.row.type != DocumentTreeLoader::Table || wanted.isEmpty())
        return TreeEditResult::notAllowed();
    NullProgress quiet;
    Progress &report = progress ? *progress : quiet;
    report.begin(QStringLiteral("正在克隆表格,请稍候..."), int(wanted.size()));
    QList<TreeNodeRow> made;
    QString error;
    for (const QString &name : wanted) {
        if (report.cancelled())
            break;
        DbTransaction transaction(db);
        const TreeEditResult one = makeTable(db, source.row.id, source.siblingParentId(), name, today);
        if (one.ok() && renameResults(db) && transaction.commit())
            made << one.nodes;
        else
            error = one.ok() ? db.lastError() : one.error;
        report.step(name);
    }
    report.end();
    if (made.isEmpty() && !error.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(made);
}

TreeEditResult TableMaker::refillFromTemplate(DbConnection &db, const QString &tableId)
{
    NodeRecord table;
    if (!NodeRecord::read(db, tableId, table))
        return TreeEditResult::failed(notFound(tableId));
    NodeRecord parent;
    if (table.row.type != DocumentTreeLoader::Table || table.isTopLevel() ||
        !NodeRecord::read(db, table.row.parentId, parent) || parent.row.type != DocumentTreeLoader::Template)
        return TreeEditResult::notAllowed();
    DbTransaction transaction(db);
    NodeRows::remove(db, table.row.id);
    QString error;
    if (!NodeRows::copy(db, parent.row.id, table.row.id, &error))
        return TreeEditResult::failed(error);
    if (!db.execute(
            QStringLiteral(
                "update zl_ManagerInfo set main_FileStream = (select p.main_FileStream from zl_ManagerInfo p "
                "where p.main_ManagerInfoID = ?) where main_ManagerInfoID = ?"),
            {parent.row.id, table.row.id}) ||
        !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({table.row});
}

} // namespace tessel
