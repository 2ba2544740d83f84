/*
 * Turns two typed dates into a Range and lists the tables edited within it through
 * EditedTablesListing. It then prints those tables as one PrintJob on the caller's device. list()
 * returns rows only for a Range whose status is List. print() collects per-table failures while
 * the job goes on, and failureText() turns the result into the message shown to the user.
 */
#include "core/exchange/BatchPrint.h"

#include "core/exchange/OutputWorkbook.h"
#include "core/shell/Progress.h"
#include "core/workbook/PrintJob.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tessel {

QDate BatchPrint::parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Separators may be mixed, as in "2024/5.1". A match with out-of-range parts such as
    // 2024-02-30 returns an invalid date without trying the system format.
    static const QRegularExpression ymd(u"^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"_s);
    const QRegularExpressionMatch match = ymd.match(trimmed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QDate date = QLocale::system().toDate(trimmed, QLocale::ShortFormat);
    // Two-digit years of a short format are meant in this century.
    if (date.isValid() && date.year() < 1950)
        date = date.addYears(100);
    return date;
}

BatchPrint::Range BatchPrint::range(const QString &fromText, const QString &toText)
{
    Range range;
    const bool hasFrom = !fromText.trimmed().isEmpty();
    const bool hasTo = !toText.trimmed().isEmpty();
    if (!hasFrom && !hasTo) {
        range.status = Range::Status::List;
        range.from = EditedTablesListing::earliest();
        range.to = EditedTablesListing::latest();
        return range;
    }
    if (hasFrom != hasTo)
        return range; // one date alone lists nothing new
    range.from = parseDate(fromText);
    range.to = parseDate(toText);
    for (const auto &[date, text] : {std::pair{range.from, fromText}, std::pair{range.to, toText}}) {
        // The start date is checked first, so only its text is named when both are bad.
        if (!date.isValid()) {
            range.status = Range::Status::Invalid;
            range.message =
                u"“%1”不是有效的日期，请按“年-月-日”输入，例如 2024-05-01。"_s.arg(text.trimmed());
            return range;
        }
    }
    // Equal dates are a valid one-day range.
    if (range.from > range.to) {
        range.status = Range::Status::Invalid;
        range.message = ReversedMessage;
        return range;
    }
    range.status = Range::Status::List;
    return range;
}

bool BatchPrint::list(const DbConnection &db, const Range &range, QList<Row> *rows, QString *error)
{
    // Nothing and Invalid both fail here; only Invalid brings a message.
    if (range.status != Range::Status::List) {
        if (error)
            *error = range.message;
        return false;
    }
    return EditedTablesListing::list(db, range.from, range.to, EditedTablesListing::Order::TreeOrder, rows,
                                     error);
}

BatchPrint::Result BatchPrint::print(ProjectSession &session, const QList<Row> &rows,
                                     QPagedPaintDevice *device, Progress *progress)
{
    Result result;
    PrintJob job(device);
    if (progress)
        progress->begin(u"正在打印..."_s, int(rows.size()));
    for (const Row &row : rows) {
        // Cancelling stops adding tables, but the job is still finished, so the pages already
        // added are complete on the device.
        if (progress && progress->cancelled())
            break;
        if (progress)
            progress->step(row.name);
        const OutputWorkbook::Result loaded = OutputWorkbook::load(session, row.id);
        if (loaded.status != OutputWorkbook::Status::Loaded) {
            result.failed.append({row.name, loaded.error});
            continue;
        }
        QString error;
        if (!job.add(loaded.data, {}, nullptr, &error)) {
            result.failed.append({row.name, error});
            continue;
        }
        ++result.printed;
    }
    if (progress)
        progress->end();
    const PrintJob::Result finished = job.finish();
    // ok tells only whether the job finished; tables that failed are listed in failed and do not
    // make ok false.
    result.ok = finished.ok;
    result.error = finished.error;
    result.pageCount = finished.pageCount;
    result.drawn = job.drawnText();
    return result;
}

QString BatchPrint::failureText(const Result &result)
{
    QStringList lines;
    // The job failure comes first, then a count line and one "name：reason" line for each table.
    if (!result.ok)
        lines << u"打印失败：%1"_s.arg(result.error);
    if (!result.failed.isEmpty()) {
        lines << u"以下 %1 个表格未能打印："_s.arg(result.failed.size());
        for (const Failure &failure : result.failed)
            lines << failure.name + u"："_s + failure.reason;
    }
    return lines.join(u'\n');
}

} // namespace tessel
