#pragma once

#include "core/tree/EditedTablesListing.h"
#include "core/workbook/DrawnText.h"

#include <QDate>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace tessel {

class DbConnection;
class ProjectSession;
class Progress;

/**
 * Batch printing of the tables last edited in a date range. The range comes from two date texts:
 * both empty lists every date, one empty lists nothing new, a text that is no date or a range
 * whose end lies before its start gives a message instead. The listing is the one the diary
 * uses (EditedTablesListing, in tree order, with the ancestor chain).
 *
 * print() prints every sheet of every given table in order, each loaded as OutputWorkbook gives
 * it, as one job on the device the caller gives (a QPrinter set up once by the user, or a PDF
 * file). A table that cannot be loaded or printed is listed by name and the others still print.
 */
class BatchPrint
{
public:
    using Row = EditedTablesListing::Row;

    struct Range
    {
        enum class Status { List, Nothing, Invalid };
        Status status = Status::Nothing;
        QDate from;
        QDate to;
        QString message; // for Invalid
    };

    struct Failure
    {
        QString name;
        QString reason;
    };

    struct Result
    {
        bool ok = false;   // the device's output is complete
        QString error;     // why it is not
        int printed = 0;   // tables printed
        int pageCount = 0; // pages of the job
        QList<Failure> failed;
        DrawnText drawn; // the texts printed: a PDF's text layer is mended with them (PdfTextLayer)
    };

    static inline const QString ReversedMessage = QStringLiteral("截止日期不能小于起始日期");

    // A date as the user types it: the system's short format, or year-month-day with "-", "/"
    // or "." (the edit date is stored as an ISO text).
    static QDate parseDate(const QString &text);
    static Range range(const QString &fromText, const QString &toText);
    // The tables of the range in tree order; false with a reason when the project cannot be read.
    static bool list(const DbConnection &db, const Range &range, QList<Row> *rows, QString *error = nullptr);
    static Result print(ProjectSession &session, const QList<Row> &rows, QPagedPaintDevice *device,
                        Progress *progress = nullptr);
    // The message naming the tables that did not print; empty when all did.
    static QString failureText(const Result &result);
};

} // namespace tessel
