/*
 * Stores a template's report-form cell positions in `zl_BybInfoSet` and keeps the report-form
 * template mark in step with them. `read` and `save` reach the template's row through
 * `FirstRowOf`, so a template with several rows is read and written through a single one. `save`
 * checks the row fields, converts them with `SettingsField`, then updates or inserts that row and
 * marks the template, all in one transaction. `remove` deletes the template's rows and clears the
 * mark. Template ids are upper-cased before every query.
 */
#include "core/evaluation/ReportFormSettings.h"
#include "core/evaluation/SettingsField.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

const QString ReportFormSettings::Deleted = QStringLiteral("删除数据工程");

namespace {

// The subquery has one placeholder, the template id, and picks the row with the lowest
// `bise_IOrder`, then the lowest rowid.
const QString FirstRowOf = QStringLiteral("(select rowid from zl_BybInfoSet where bise_ManagerInfoID = ? "
                                          "order by bise_IOrder, rowid limit 1)");

// Lets callers pass a null error pointer and still return false in one statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// The message names the first failing field by its label here.
QString ReportFormSettings::checkRows(const ReportFormFields &fields)
{
    return SettingsField::checkRows({{QStringLiteral("工程名称位置的行"), fields.titleRow},
                                     {QStringLiteral("报验表名称位置的行"), fields.headerRow},
                                     {QStringLiteral("工程验收记录位置的行"), fields.dataRow}});
}

ReportFormSettings::Status ReportFormSettings::read(const QString &templateId, ReportFormFields &fields,
                                                    int *sheet) const
{
    // `fields` is reset first, so a `None` or `Failed` result leaves it empty.
    fields = {};
    QSqlQuery query;
    if (!m_db.select(query,
                     QStringLiteral("select bise_Sheet, bise_TitleRow, bise_TitleCol, bise_HeaderRow, "
                                    "bise_HeaderCol, bise_DataRow, bise_DataCol from zl_BybInfoSet "
                                    "where rowid = ") +
                         FirstRowOf,
                     {templateId.toUpper()}))
        return Status::Failed;
    if (!query.next())
        return Status::None;
    // Null columns become empty strings, which mean "not used" for the fields.
    auto value = [&query](int i) { return query.value(i).isNull() ? QString() : query.value(i).toString(); };
    // `sheet` is written only when a row is found.
    if (sheet)
        *sheet = query.value(0).toInt();
    fields.titleRow = value(1);
    fields.titleCol = value(2);
    fields.headerRow = value(3);
    fields.headerCol = value(4);
    fields.dataRow = value(5);
    fields.dataCol = value(6);
    return Status::Found;
}

bool ReportFormSettings::save(const QString &templateId, int sheet, const ReportFormFields &fields,
                              QString *error)
{
    // The rows are checked before the transaction opens, so a bad row writes nothing.
    const QString wrong = checkRows(fields);
    if (!wrong.isEmpty())
        return fail(error, wrong);
    const QString id = templateId.toUpper();
    const QVariantList values = {sheet,
                                 SettingsField::number(fields.titleRow),
                                 SettingsField::text(fields.titleCol),
                                 SettingsField::number(fields.headerRow),
                                 SettingsField::text(fields.headerCol),
                                 SettingsField::number(fields.dataRow),
                                 SettingsField::text(fields.dataCol)};
    // The count, the write and the mark share this transaction, and each early return leaves it
    // uncommitted.
    DbTransaction transaction(m_db);
    const QVariant existing =
        m_db.scalar(QStringLiteral("select count(*) from zl_BybInfoSet where bise_ManagerInfoID = ?"), {id});
    if (!existing.isValid())
        return fail(error, m_db.lastError());
    bool written = false;
    // The same values fit both statements because the id is the last placeholder in each: it is
    // the owner column on insert and the `FirstRowOf` parameter on update. Both set the order to
    // 1.
    if (existing.toInt() == 0)
        written = m_db.execute(
            QStringLiteral("insert into zl_BybInfoSet(bise_Sheet, bise_TitleRow, bise_TitleCol, "
                           "bise_HeaderRow, bise_HeaderCol, bise_DataRow, bise_DataCol, "
                           "bise_ManagerInfoID, bise_IOrder) values (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            values + QVariantList{id});
    else
        written = m_db.execute(
            QStringLiteral("update zl_BybInfoSet set bise_Sheet = ?, bise_TitleRow = ?, "
                           "bise_TitleCol = ?, bise_HeaderRow = ?, bise_HeaderCol = ?, "
                           "bise_DataRow = ?, bise_DataCol = ?, bise_IOrder = 1 where rowid = ") +
                FirstRowOf,
            values + QVariantList{id});
    if (!written)
        return fail(error, m_db.lastError());
    NodeStore store(m_db);
    // Marking happens inside the same transaction, so the mark and the settings row are committed
    // together.
    if (!store.markTemplate(id, NodeStore::ReportForm))
        return fail(error, store.lastError());
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

bool ReportFormSettings::remove(const QString &templateId, QString *error)
{
    DbTransaction transaction(m_db);
    // Every row of the template is deleted, not only the one that `read` and `save` use.
    if (!m_db.execute(QStringLiteral("delete from zl_BybInfoSet where bise_ManagerInfoID = ?"),
                      {templateId.toUpper()}))
        return fail(error, m_db.lastError());
    NodeStore store(m_db);
    // The mark is cleared by flag alone, without this template's id.
    if (!store.clearTemplateMark(NodeStore::ReportForm))
        return fail(error, store.lastError());
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

} // namespace tessel
