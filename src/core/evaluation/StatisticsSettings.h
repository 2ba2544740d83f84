#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/** The cell positions of a division (sub-division) record, as the user typed them. */
struct StatisticsFields
{
    QString nameRow; // title cell
    QString nameCol;
    QString numberRow; // the four one-character number cells
    QString numberCol1;
    QString numberCol2;
    QString numberCol3;
    QString numberCol4;
    QString startRow; // first and last list row of each page
    QString endRow;
    QString nameColumn; // the part's name
    QString countColumn;
    QString constructionColumn;
    QString supervisionColumn;
    QString subDivisionColumn; // evaluation method 1 only: the sub-division beside its sub-item

    bool operator==(const StatisticsFields &) const = default;

    // A stored row number: 0 (not used) for an empty or unreadable text.
    static int row(const QString &text);
};

/**
 * The statistics settings of a project (`zl_FbStatInfo`; the first row counts) and the mark of the
 * statistics template (main_Flag 2). Columns are kept as the letters typed; rows must be whole
 * numbers (an empty row is stored as null, i.e. not used).
 */
class StatisticsSettings
{
public:
    enum class Status { Found, None, Failed };

    explicit StatisticsSettings(DbConnection &db) : m_db(db) {}

    // The first row; the sub-division column is read only under evaluation method 1.
    Status read(StatisticsFields &fields, int method) const;
    // Writes the fields into the first row (a new one when there is none; the sub-division column
    // only under method 1) and marks `templateId` as the statistics template, in one transaction.
    // False with a message for the user when a row field is no whole number or a statement fails.
    bool save(const StatisticsFields &fields, const QString &templateId, int method, QString *error);
    // Deletes the first row and clears the statistics-template mark.
    bool remove(QString *error);

    // Empty when every row field is empty or a whole number (0 or more), else the message.
    static QString checkRows(const StatisticsFields &fields);

private:
    DbConnection &m_db;
};

} // namespace tessel
