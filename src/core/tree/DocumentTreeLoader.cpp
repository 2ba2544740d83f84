#include "core/tree/DocumentTreeLoader.h"

#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/PositionCodeTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

namespace tessel {

namespace {

const QString SelectRows = QStringLiteral(
    "select main_ManagerInfoID, main_ParentID, main_IdxCode, main_Code, main_Name, main_Type, main_Flag, "
    "coalesce(main_IsShow, 0) <> 0 from zl_ManagerInfo");
const QString SelectVisible = SelectRows + QStringLiteral(" where main_IsShow <> 0");
const QString LoadingText = QStringLiteral("正在装载项目结构中...");

bool loadRows(const DbConnection &db, const QString &sql, const QVariantList &params,
              QList<TreeNodeRow> &rows, Progress *progress, const QString &progressText = LoadingText)
{
    rows.clear();
    QSqlQuery query;
    if (!db.select(query, sql, params))
        return false;
    while (query.next()) {
        TreeNodeRow row;
        row.id = query.value(0).toString().toUpper();
        row.parentId = query.value(1).toString().toUpper();
        row.idxCode = query.value(2).toString();
        row.code = query.value(3).toString();
        row.name = query.value(4).toString();
        row.type = query.value(5).toInt();
        row.flag = query.value(6).toInt();
        row.visible = query.value(7).toBool();
        rows.append(row);
    }
    PositionCodeTree::attach(rows, progress, progressText);
    return true;
}

} // namespace

bool DocumentTreeLoader::loadWhole(const DbConnection &db, QList<TreeNodeRow> &rows, Progress *progress)
{
    return loadRows(db, SelectVisible + QStringLiteral(" order by main_IdxCode"), {}, rows, progress);
}

bool DocumentTreeLoader::loadFiltered(const DbConnection &db, QList<TreeNodeRow> &rows, Progress *progress)
{
    QSqlQuery tables;
    if (!db.select(tables,
                   QStringLiteral(
                       "select main_IdxCode from zl_ManagerInfo where main_Type = 2 and main_IsShow <> 0")))
        return false;
    // Every table code and each of its proper prefixes of whole levels.
    QSet<QString> codes;
    while (tables.next()) {
        const QString code = tables.value(0).toString();
        codes.insert(code);
        for (qsizetype length = 3; length < code.size(); length += 3)
            codes.insert(code.left(length));
    }
    rows.clear();
    if (codes.isEmpty())
        return true;
    QJsonArray list;
    for (const QString &code : std::as_const(codes))
        list.append(code);
    return loadRows(
        db,
        SelectVisible +
            QStringLiteral(" and main_IdxCode in (select value from json_each(?)) order by main_IdxCode"),
        {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}, rows, progress);
}

bool DocumentTreeLoader::loadDirectoriesAndTemplates(const DbConnection &db, QList<TreeNodeRow> &rows,
                                                     Progress *progress)
{
    return loadRows(db, SelectRows + QStringLiteral(" where main_Type in (0, 1) order by main_IdxCode"), {},
                    rows, progress, QStringLiteral("正在装载项目结构..."));
}

QString DocumentTreeLoader::typeName(int type)
{
    switch (type) {
    case Directory:
        return QStringLiteral("目录");
    case Template:
        return QStringLiteral("模板");
    case Table:
        return QStringLiteral("表格");
    default:
        return QString::number(type);
    }
}

} // namespace tessel
