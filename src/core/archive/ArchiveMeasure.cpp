/*
 * Measures each document of the archive volumes. measure loads the table through OutputWorkbook,
 * then fills pages from pageCount, date from date, and number from the document's numbering runs.
 * Progress advances once per document, and a cancel stops both loops and makes the result false.
 */
#include "core/archive/ArchiveMeasure.h"

#include "core/exchange/OutputWorkbook.h"
#include "core/shell/Progress.h"
#include "core/store/ProjectSession.h"
#include "core/table/CellBindings.h"
#include "core/table/NumberingStore.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

using namespace Qt::StringLiterals;

namespace tessel {

int ArchiveMeasure::pageCount(const WorkbookData &data)
{
    // The same geometry and paginator PrintJob lays its pages out with.
    const SheetPainter painter(data);
    int pages = 0;
    for (int sheet = 0; sheet < data.sheets.size(); ++sheet)
        pages += int(SheetPaginator::pages(data.sheets[sheet], painter.geometry(sheet)).size());
    return pages;
}

QString ArchiveMeasure::number(const WorkbookData &data, const QList<NumberingRun> &runs)
{
    QString text;
    for (const NumberingRun &run : runs) {
        // A run that names a sheet outside the workbook is skipped.
        if (run.sheet < 0 || run.sheet >= data.sheets.size())
            continue;
        const Sheet &sheet = data.sheets[run.sheet];
        for (int i = 0; i < run.cells; ++i)
            text += sheet.cell(run.startCol + i, run.row).text.trimmed();
    }
    return text;
}

QString ArchiveMeasure::date(const WorkbookData &data)
{
    QDate latest;
    for (const Sheet &sheet : data.sheets)
        for (const CellPos &pos : sheet.usedCells()) {
            const Cell &cell = sheet.cell(pos.col, pos.row);
            if (!CellBindings::isDateCell(cell.note))
                continue;
            // The date is read from the text the cell shows, not from its stored value.
            const QDate shown = CellBindings::readDate(SheetPainter::displayText(cell));
            // The latest valid date wins. Texts that do not parse as dates are ignored.
            if (shown.isValid() && (!latest.isValid() || shown > latest))
                latest = shown;
        }
    return latest.isValid() ? latest.toString(Qt::ISODate) : QString();
}

bool ArchiveMeasure::measure(ProjectSession &session, QList<ArchiveVolume> &volumes, QList<Failure> *failures,
                             Progress *progress)
{
    // The total counts documents, matching one step per document.
    int total = 0;
    for (const ArchiveVolume &volume : std::as_const(volumes))
        total += int(volume.documents.size());
    if (progress)
        progress->begin(u"正在计算页数..."_s, total);
    bool finished = true;
    for (ArchiveVolume &volume : volumes) {
        for (ArchiveVolume::Document &document : volume.documents) {
            // Checked before each document. The current document and any later ones keep their
            // earlier values.
            if (progress && progress->cancelled()) {
                finished = false;
                break;
            }
            if (progress)
                progress->step(document.name);
            // Values are reset before loading, so a failed load leaves 0 pages and an empty number
            // and date instead of stale values.
            document.pages = 0;
            document.number.clear();
            document.date.clear();
            const OutputWorkbook::Result loaded = OutputWorkbook::load(session, document.nodeId);
            if (loaded.status != OutputWorkbook::Status::Loaded) {
                if (failures)
                    failures->append({document.name, loaded.error});
                continue;
            }
            document.pages = pageCount(loaded.data);
            document.date = date(loaded.data);
            QList<NumberingRun> runs;
            // The number is filled only when the runs can be read; otherwise it stays empty.
            if (NumberingStore::runs(session.connection(), document.nodeId, runs))
                document.number = number(loaded.data, runs);
        }
        // The inner break leaves only the document loop; this one leaves the volume loop.
        if (!finished)
            break;
    }
    // end is called on cancel too.
    if (progress)
        progress->end();
    return finished;
}

} // namespace tessel
