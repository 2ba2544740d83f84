/*
 * Builds the archive PDF in two passes. write() first prints each chosen table through one
 * PrintJob into an in-memory buffer and notes the first page of each tree row. finishPdf() then
 * reloads those bytes with PoDoFo, mends the text layer and adds the outline. Outline entries name
 * their parents by position, so rows must come in tree order with parents first. The result goes
 * to a staging path and is committed over the target only after finishPdf() succeeds.
 */
#include "core/exchange/ArchivePdf.h"

#include "core/exchange/OutputWorkbook.h"
#include "core/shell/Progress.h"
#include "core/shell/SafeFile.h"
#include "core/workbook/PdfTextLayer.h"
#include "core/workbook/PrintJob.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <podofo/podofo.h>

using namespace Qt::StringLiterals;

namespace tessel {

bool ArchivePdf::finishPdf(const QByteArray &pages, const DrawnText &drawn, const QString &target,
                           const QList<Bookmark> &bookmarks, QString *error)
{
    PdfTextLayer::quietLibrary();
    try {
        PoDoFo::PdfMemDocument document;
        document.LoadFromBuffer(pages.constData(), long(pages.size()));
        PdfTextLayer::repair(document, drawn);
        PoDoFo::PdfOutlines *outlines = document.GetOutlines(true);
        // items[i] is the outline node made for bookmark i, or null when that bookmark was
        // skipped; later entries look up their parent here.
        QList<PoDoFo::PdfOutlineItem *> items(bookmarks.size(), nullptr);
        for (int i = 0; i < bookmarks.size(); ++i) {
            const Bookmark &mark = bookmarks[i];
            if (mark.page < 0 || mark.page >= document.GetPageCount())
                continue;
            // A parent index that is not earlier than the entry, or whose entry was skipped, puts
            // the entry at the top level.
            PoDoFo::PdfOutlineItem *parent =
                mark.parent >= 0 && mark.parent < i ? items[mark.parent] : outlines;
            if (!parent)
                parent = outlines;
            const QByteArray title = mark.title.toUtf8();
            const PoDoFo::PdfString text(reinterpret_cast<const PoDoFo::pdf_utf8 *>(title.constData()));
            const PoDoFo::PdfDestination destination(document.GetPage(mark.page));
            // Appending after the last existing child keeps the outline in bookmark order.
            items[i] = parent->Last() ? parent->Last()->CreateNext(text, destination)
                                      : parent->CreateChild(text, destination);
        }
        document.Write(QFile::encodeName(target).constData());
    } catch (const PoDoFo::PdfError &failure) {
        if (error)
            *error = u"无法为PDF添加书签（%1）"_s.arg(QString::fromLatin1(failure.what()));
        return false;
    }
    return true;
}

ArchivePdf::Result ArchivePdf::write(ProjectSession &session, const QList<NodeRow> &rows,
                                     const QList<int> &chosen, const QString &target, Progress *progress)
{
    Result result;
    const QString absolute = QFileInfo(target).absoluteFilePath();
    // The pages are written in memory; PoDoFo mends their text layer and adds the outline.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    DrawnText drawn;
    // The first page of each node in the file, -1 when none of it is in.
    QList<int> firstPage(rows.size(), -1);
    {
        // The writer and the job live only in this block, so both are gone before the buffer's
        // bytes are handed to finishPdf().
        QPdfWriter writer(&pages);
        writer.setCreator(u"Tessel"_s);
        writer.setTitle(QFileInfo(target).completeBaseName());
        PrintJob job(&writer);
        if (progress)
            progress->begin(u"正在生成PDF..."_s, int(chosen.size()));
        for (int index : chosen) {
            // Out-of-range indices are skipped without a progress step.
            if (index < 0 || index >= rows.size())
                continue;
            // Cancelling stops adding tables, but the job is still finished and the file is
            // written with the tables added so far.
            if (progress && progress->cancelled())
                break;
            const NodeRow &row = rows[index];
            if (progress)
                progress->step(row.name);
            const OutputWorkbook::Result loaded = OutputWorkbook::load(session, row.id);
            if (loaded.status != OutputWorkbook::Status::Loaded) {
                result.failed.append({row.name, loaded.error});
                continue;
            }
            const int start = job.pageCount();
            QString error;
            if (!job.add(loaded.data, {}, nullptr, &error)) {
                result.failed.append({row.name, error});
                continue;
            }
            // A table whose sheets show nothing has no page of its own to lead to.
            if (job.pageCount() > start)
                firstPage[index] = start;
            ++result.tables;
        }
        if (progress)
            progress->end();
        const PrintJob::Result finished = job.finish();
        result.pageCount = finished.pageCount;
        // A failed job returns before anything is written at the target.
        if (!finished.ok) {
            result.error = finished.error;
            return result;
        }
        drawn = job.drawnText();
    }
    // A level leads to its first table: parents come before children, so walk back.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const int parent = rows[i].parent;
        // A parent takes the smallest first page of its children. Example: a table on page 4 under
        // a template under a directory sets the template to 4 at its own step, then the directory
        // to 4 at the template's step. A row left at -1 has no descendant with a page, so its
        // bookmark and its whole subtree are dropped.
        if (parent >= 0 && firstPage[i] >= 0 && (firstPage[parent] < 0 || firstPage[i] < firstPage[parent]))
            firstPage[parent] = firstPage[i];
    }
    const QString outlined = SafeFile::stagingPath(absolute);
    QList<Bookmark> bookmarks;
    for (int i = 0; i < rows.size(); ++i)
        bookmarks.append({rows[i].name, rows[i].parent, firstPage[i]});
    if (!finishPdf(pages.data(), drawn, outlined, bookmarks, &result.error)) {
        // The staging file is removed so that a failed outline leaves nothing beside the target.
        QFile::remove(outlined);
        return result;
    }
    if (!SafeFile::commit(outlined, absolute)) {
        result.error = u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(absolute));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace tessel
