#pragma once

#include "core/evaluation/CatalogPick.h"
#include "core/evaluation/StatisticsSettings.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;
class Prompter;
class Workbook;

/** One line of a division (sub-division) record. */
struct StatisticsLine
{
    QString subDivision; // evaluation method 1: the sub-division the sub-item belongs to
    QString name;        // sub-division or sub-item
    int count = 0;       // sub-items in use or lot tables
    QString construction;
    QString supervision;
    bool operator==(const StatisticsLine &) const = default;
};

/**
 * "统计": a division (kind 0) or sub-division (kind 1) record made from the statistics template
 * (main_Flag 2) as its new last child, listing the parts below the picked catalog entry that have
 * lot tables, paged over copies of sheet 0 when the list is longer than the form, with the two
 * parties' conclusions in `zl_FbStatResult` or `zl_FbSubStatResult`.
 *
 * A line's verdicts come from the lot verdicts recorded for the tables it counts: one that
 * failed (a verdict containing "不") makes the line fail; lots not yet evaluated do not.
 * Every run makes a new record; earlier records of the same part stay. Everything it writes is
 * one transaction.
 */
class DivisionStatistics
{
public:
    static const QString MissingSettings; // 分部统计信息没有设置\n，请先设置好后再做评定操作
    static const QString NoTemplate;

    struct Result
    {
        bool done = false;
        QString error; // empty when the user was already told (or nothing was to be done)
        QString nodeId;
        QString nodeName;
        QList<StatisticsLine> lines; // the rows written
        int pages = 0;
        QString construction; // conclusions: empty without rows
        QString supervision;
    };

    DivisionStatistics(DbConnection &db, int evaluationMethod, Prompter &prompter, Progress &progress);

    // The lines of a pick, in code order, without those whose count is below 1.
    QList<StatisticsLine> lines(const CatalogPick &pick) const;
    Result run(const CatalogPick &pick, const QDate &today = QDate::currentDate());

    // The conclusion over written verdicts: empty without any, "不合格" when one contains "不",
    // else `pass`.
    static QString conclusion(const QStringList &verdicts, const QString &pass);
    // Writes the record into `workbook` (sheet 0 as the template has it); returns the pages used.
    static int fill(Workbook &workbook, const StatisticsFields &fields, const CatalogPick &pick,
                    const QList<StatisticsLine> &lines, bool withSubDivision);
    // "分部工程验收记录" or "子分部工程验收记录" after the picked name.
    static QString recordName(const CatalogPick &pick);

private:
    DbConnection &m_db;
    int m_method;
    Prompter &m_prompter;
    Progress &m_progress;
};

} // namespace tessel
