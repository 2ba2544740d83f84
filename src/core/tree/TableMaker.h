#pragma once

#include "core/tree/TreeEditResult.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;
class Progress;

/**
 * Makes tables: one table from a template, a batch of tables from a template ("批量创建表格"),
 * clones of a table ("批量克隆表格"), and re-fills a table from its template ("重填表格"). A
 * new table is a copy of its source's row (document, attachment, code, flag and options) with a
 * new identifier, code, name, type 2 and the given date as edit date, plus copies of the source's
 * per-table rows (bindings, drawings, evaluation layout and results, standard sets, numbering).
 * Each table is made in its own transaction: a failing name (e.g. a failed copy) is skipped and
 * leaves nothing behind, the others are kept.
 */
class TableMaker
{
public:
    // The name-list dialog's modes.
    static constexpr int TableNames = 1;          // "请输入表格名称..."
    static constexpr int InspectionLocations = 2; // "请输入验收部位..."
    static inline const QString UnreadableTable = QStringLiteral("表格格式无法识别，不能重填");

    // InspectionLocations when the name of the template's parent contains "检验批", else
    // TableNames (also for a top-level template).
    static int nameListMode(const DbConnection &db, const QString &templateId);

    // A table `name` as the last child of template `templateId`.
    static TreeEditResult createTable(DbConnection &db, const QString &templateId, const QString &name,
                                      const QDate &today = QDate::currentDate());
    // One table per non-empty line (lines whose trimmed text is empty are skipped), in order,
    // with the progress "正在创建表格,请稍候...". Done when at least one table was made; the
    // result lists the new rows.
    static TreeEditResult createTables(DbConnection &db, const QString &templateId, const QStringList &lines,
                                       Progress *progress = nullptr,
                                       const QDate &today = QDate::currentDate());
    // Clones table `tableId` once per non-empty name, each as the last child of the table's parent,
    // with the progress "正在克隆表格,请稍候...". The evaluation results of every table that
    // carry a name take their table's current name afterwards. Done when at least one clone was
    // made; the result lists the new rows.
    static TreeEditResult cloneTable(DbConnection &db, const QString &tableId, const QStringList &names,
                                     Progress *progress = nullptr, const QDate &today = QDate::currentDate());
    // Replaces the per-table rows and the document of table `tableId` with those of its parent
    // template. NotAllowed when the node is not a table under a template; Failed with
    // UnreadableTable when the table's stored workbook cannot be read (its bytes stay as they are).
    // The caller reloads the document it shows.
    static TreeEditResult refillFromTemplate(DbConnection &db, const QString &tableId);

    // A table `name` copied from `sourceId` as the last child of `parentId` (a generated record
    // goes under its own parent), in its own transaction, nested in the caller's when there is one.
    static TreeEditResult makeTable(DbConnection &db, const QString &sourceId, const QString &parentId,
                                    const QString &name, const QDate &today);
};

} // namespace tessel
