/*
 * Reads, saves and deletes the project's statistics settings, which live in the first row (lowest
 * rowid) of zl_FbStatInfo, and keeps the statistics-template mark on the node tree in step with
 * them. read() fills a StatisticsFields from fourteen columns taken in the order of the struct's
 * fields. save() checks the row fields through SettingsField::checkRows, then inserts a row when
 * the table is empty or updates the first row otherwise, marks the template and commits, all
 * inside one DbTransaction; remove() deletes the row and clears the mark the same way. Both read
 * and save treat the sub-division column as present only under evaluation method 1.
 */
#include "core/evaluation/StatisticsSettings.h"
#include "core/evaluation/SettingsField.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

namespace {

// Subquery that picks the lowest rowid; read, the update in save and remove all target this row,
// so any later rows in the table are ignored.
const QString FirstRow = QStringLiteral("(select min(rowid) from zl_FbStatInfo)");

// Stores the text in *error only when a destination is given and returns false, so callers can end
// with `return fail(...)`.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Trims the text and parses it as a decimal integer; text that fails to parse, or parses to 0 or a
// negative number, becomes 0. For example " 12 " gives 12, while "-3" and "abc" give 0.
int StatisticsFields::row(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

QString StatisticsSettings::checkRows(const StatisticsFields &fields)
{
    // The labels are the user-facing names of the four row fields; save treats an empty result
    // from SettingsField::checkRows as success and returns any other text as the error.
    return SettingsField::checkRows({{QStringLiteral("分部（子分部）工程名称位置的行"), fields.nameRow},
                                     {QStringLiteral("分部（子分部）工程验收编号位置的行"), fields.numberRow},
                                     {QStringLiteral("起始行"), fields.startRow},
                                     {QStringLiteral("结束行"), fields.endRow}});
}

StatisticsSettings::Status StatisticsSettings::read(StatisticsFields &fields, int method) const
{
    // Resets the struct first, so a Failed or None result leaves no stale values in the caller's
    // struct.
    fields = {};
    QSqlQuery query;
    if (!m_db.select(query, QStringLiteral(
                                "select fsin_NameRow, fsin_NameCol, fsin_BHRow, fsin_BhCol1, fsin_BhCol2, "
                                "fsin_BhCol3, fsin_BhCol4, fsin_StartRow, fsin_EndRow, fsin_SubCheckNameCol, "
                                "fsin_SubCheckCountCol, fsin_SubSGDWCol, fsin_SubJLDWCol, fsin_SubFBCol "
                                "from zl_FbStatInfo where rowid = ") +
                                FirstRow))
        return Status::Failed;
    // An empty table is not an error: None tells the caller there are no settings yet.
    if (!query.next())
        return Status::None;
    // The pointers follow the order of the selected columns, so query value i lands in the
    // matching field; this list and the select must change together.
    QString *targets[] = {&fields.nameRow,           &fields.nameCol,          &fields.numberRow,
                          &fields.numberCol1,        &fields.numberCol2,       &fields.numberCol3,
                          &fields.numberCol4,        &fields.startRow,         &fields.endRow,
                          &fields.nameColumn,        &fields.countColumn,      &fields.constructionColumn,
                          &fields.supervisionColumn, &fields.subDivisionColumn};
    for (int i = 0; i < 14; ++i)
        *targets[i] = query.value(i).isNull() ? QString() : query.value(i).toString();
    // Outside method 1 the stored sub-division column is dropped, even when the row holds one.
    if (method != 1)
        fields.subDivisionColumn.clear();
    return Status::Found;
}

bool StatisticsSettings::save(const StatisticsFields &fields, const QString &templateId, int method,
                              QString *error)
{
    const QString wrong = checkRows(fields);
    if (!wrong.isEmpty())
        return fail(error, wrong);
    // Columns and values are parallel lists. The thirteen common fields are always written; row
    // fields go through SettingsField::number and column letters through SettingsField::text.
    QStringList columns = {QStringLiteral("fsin_NameRow"),
                           QStringLiteral("fsin_NameCol"),
                           QStringLiteral("fsin_BHRow"),
                           QStringLiteral("fsin_BhCol1"),
                           QStringLiteral("fsin_BhCol2"),
                           QStringLiteral("fsin_BhCol3"),
                           QStringLiteral("fsin_BhCol4"),
                           QStringLiteral("fsin_StartRow"),
                           QStringLiteral("fsin_EndRow"),
                           QStringLiteral("fsin_SubCheckNameCol"),
                           QStringLiteral("fsin_SubCheckCountCol"),
                           QStringLiteral("fsin_SubSGDWCol"),
                           QStringLiteral("fsin_SubJLDWCol")};
    QVariantList values = {
        SettingsField::number(fields.nameRow),        SettingsField::text(fields.nameCol),
        SettingsField::number(fields.numberRow),      SettingsField::text(fields.numberCol1),
        SettingsField::text(fields.numberCol2),       SettingsField::text(fields.numberCol3),
        SettingsField::text(fields.numberCol4),       SettingsField::number(fields.startRow),
        SettingsField::number(fields.endRow),         SettingsField::text(fields.nameColumn),
        SettingsField::text(fields.countColumn),      SettingsField::text(fields.constructionColumn),
        SettingsField::text(fields.supervisionColumn)};
    // Only method 1 appends the sub-division column, so under other methods an update leaves its
    // stored value untouched.
    if (method == 1) {
        columns << QStringLiteral("fsin_SubFBCol");
        values << SettingsField::text(fields.subDivisionColumn);
    }

    // The count, the write and the template mark share this transaction, and commit() is reached
    // only when all three succeed.
    DbTransaction transaction(m_db);
    // An invalid variant means the count query failed, which is distinct from a count of 0.
    const QVariant existing = m_db.scalar(QStringLiteral("select count(*) from zl_FbStatInfo"));
    if (!existing.isValid())
        return fail(error, m_db.lastError());
    bool written = false;
    // With no row yet, a new one is inserted with one placeholder per column: 13 marks under
    // method 0, 14 under method 1.
    if (existing.toInt() == 0) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        written = m_db.execute(QStringLiteral("insert into zl_FbStatInfo(%1) values (%2)")
                                   .arg(columns.join(u", "), marks.join(u", ")),
                               values);
    } else {
        // Otherwise only the first row is updated, with one "column = ?" per listed column.
        QStringList sets;
        for (const QString &column : std::as_const(columns))
            sets << column + QStringLiteral(" = ?");
        written = m_db.execute(
            QStringLiteral("update zl_FbStatInfo set %1 where rowid = ").arg(sets.join(u", ")) + FirstRow,
            values);
    }
    if (!written)
        return fail(error, m_db.lastError());
    // The template mark is written inside the same transaction, so the settings and the mark are
    // committed together.
    NodeStore store(m_db);
    if (!store.markTemplate(templateId, NodeStore::Statistics))
        return fail(error, store.lastError());
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

bool StatisticsSettings::remove(QString *error)
{
    // The delete and the clearing of the mark share this transaction, and commit() runs only when
    // both succeed.
    DbTransaction transaction(m_db);
    if (!m_db.execute(QStringLiteral("delete from zl_FbStatInfo where rowid = ") + FirstRow))
        return fail(error, m_db.lastError());
    NodeStore store(m_db);
    if (!store.clearTemplateMark(NodeStore::Statistics))
        return fail(error, store.lastError());
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

} // namespace tessel
