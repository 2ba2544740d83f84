#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/** The three cells of a report form, as the user typed them (row 0 or empty: not used). */
struct ReportFormFields
{
    QString titleRow;
    QString titleCol;
    QString headerRow;
    QString headerCol;
    QString dataRow;
    QString dataCol;
    bool operator==(const ReportFormFields &) const = default;
};

/**
 * The report-form settings of a template (`zl_BybInfoSet`, its first row by order) and the mark of
 * the report-form template (main_Flag 3). Columns are kept as the letters typed, rows must be
 * whole numbers; empty fields are stored as null.
 */
class ReportFormSettings
{
public:
    enum class Status { Found, None, Failed };

    explicit ReportFormSettings(DbConnection &db) : m_db(db) {}

    // The template's first row and the sheet it was saved on.
    Status read(const QString &templateId, ReportFormFields &fields, int *sheet = nullptr) const;
    // Writes the template's first row (a new one with order 1 when it has none) with the sheet
    // the table shows, and marks the template as the report-form template; one transaction.
    // False with a message for the user when a row is no whole number or a statement fails.
    bool save(const QString &templateId, int sheet, const ReportFormFields &fields, QString *error);
    // Deletes the template's rows and clears the report-form mark.
    bool remove(const QString &templateId, QString *error);

    // Empty when every row is empty or a whole number (0 or more), else the message.
    static QString checkRows(const ReportFormFields &fields);

    static const QString Deleted; // 删除数据工程

private:
    DbConnection &m_db;
};

} // namespace tessel
