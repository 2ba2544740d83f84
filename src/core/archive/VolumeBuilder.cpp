/*
 * Lays archive volumes out page by page and writes them either as one PDF file per volume with a
 * CSV index, or as one print job on a caller's device. Both paths run layVolume, which checks
 * every document against its measured page count before painting and drives a Stamping that the
 * job's overlay reads by reference to number the document pages. writeVolume renders into memory,
 * hands the bytes to ArchivePdf for the outline and text layer, then stages and commits the file.
 * build stops at the first failed volume; print skips a failed volume and goes on.
 */
#include "core/archive/VolumeBuilder.h"

#include "core/archive/ArchiveIndex.h"
#include "core/exchange/ArchivePdf.h"
#include "core/exchange/OutputWorkbook.h"
#include "core/shell/Progress.h"
#include "core/shell/SafeFile.h"
#include "core/workbook/DrawnText.h"
#include "core/workbook/PrintJob.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Collapses whitespace, replaces characters that paths forbid and control characters with '_',
// strips leading dots and keeps at most 80 characters; for example "a/b" gives "a_b".
QString safeName(const QString &text)
{
    QString name = text.simplified();
    for (QChar &c : name) {
        if (u"\\/:*?\"<>|"_s.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.left(80);
}

void stamp(QPainter &painter, int number, bool back, const QPageLayout &layout)
{
    // Geometry is worked in millimetres and scaled by the device's logical DPI; on A4 (210 × 297
    // mm) the box is 40 × 6 mm with its top at 297 − 10 − 6 = 281 mm.
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    const double inset = VolumeBuilder::StampInsetMm;
    const double width = 40.0;
    const double height = VolumeBuilder::StampHeightMm;
    const double top = paper.height() - inset - height;
    // Front pages put the box against the right margin (x = 210 − 10 − 40 = 160 mm on A4); back
    // pages put it at the left inset.
    const QRectF box =
        back ? QRectF(inset, top, width, height) : QRectF(paper.width() - inset - width, top, width, height);
    QFont font = painter.font();
    font.setPointSizeF(10.5);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.x() * perMm, box.y() * perMm, box.width() * perMm, box.height() * perMm),
                     (back ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom, QString::number(number));
}

// Which pages of the job carry numbers: those of the volume being laid out, from 1.
struct Stamping
{
    // Set once per job; when true, even numbers are treated as back pages.
    bool duplex = false;
    int first = -1; // the job page that carries number 1, -1 while unnumbered
    int last = -1;  // the last numbered page, -1 while the documents are being added
};

// The lambda keeps a reference, so first and last set after setOverlay still take effect; the
// Stamping must outlive every page the job paints.
PrintJob::Overlay stampOverlay(const Stamping &stamping)
{
    return [&stamping](QPainter &painter, int page, const QPageLayout &layout) {
        // Pages before the first number, and after last once it is set, stay unstamped; while last
        // is -1 every later page is numbered.
        if (stamping.first < 0 || page < stamping.first || (stamping.last >= 0 && page > stamping.last))
            return;
        // Job pages count from 0: with first = 4, job page 4 gets 1 and job page 5 gets 2, a back
        // page in duplex.
        const int number = page - stamping.first + 1;
        stamp(painter, number, stamping.duplex && number % 2 == 0, layout);
    };
}

QString pagesDisagree(int printed, int measured)
{
    return u"打印了 %1 页，目录按 %2 页编制；请重新组卷"_s.arg(printed).arg(measured);
}

// Lays out one volume after the pages the job has: cover, contents, in double-sided output a
// blank page so page 1 is a front, the documents with their numbers, a blank page so the
// closing sheet starts a sheet of paper, the closing sheet. The one layout of both the PDF
// file and a print on paper. Every document is loaded and counted before a page is painted:
// a volume whose contents would disagree with its stamps is never begun. The documents that
// fail are listed in `failed`; false with a reason in `error`.
bool layVolume(PrintJob &job, Stamping &stamping, ProjectSession &session, const ArchiveVolume &volume,
               int index, int count, const QString &responsible, const VolumeSheets::Templates &templates,
               const QDate &today, QList<ArchivePdf::Bookmark> *bookmarks,
               QList<ArchiveMeasure::Failure> *failed, QString *error)
{
    QList<WorkbookData> documents;
    QStringList problems;
    // First pass loads and counts every document without painting, so a volume that cannot match
    // its contents fails before any page enters the job.
    for (const ArchiveVolume::Document &document : volume.documents) {
        OutputWorkbook::Result loaded = OutputWorkbook::load(session, document.nodeId);
        if (loaded.status != OutputWorkbook::Status::Loaded) {
            failed->append({document.name, loaded.error});
            problems << u"“%1”：%2"_s.arg(document.name, loaded.error);
            continue;
        }
        const int pages = ArchiveMeasure::pageCount(loaded.data);
        // The measured count in the plan is what the contents list; a different count now would
        // make 页次 disagree with the stamps.
        if (pages != document.pages) {
            failed->append({document.name, pagesDisagree(pages, document.pages)});
            problems << u"“%1”%2"_s.arg(document.name, pagesDisagree(pages, document.pages));
            continue;
        }
        documents.append(std::move(loaded.data));
    }
    // All problems are joined into one message, so every failing document is named, not just the
    // first.
    if (!problems.isEmpty()) {
        *error = problems.join(u'；');
        return false;
    }

    const VolumeSheets::Templates sheets =
        VolumeSheets::forVolume(templates, volume, index, count, responsible, today);
    const WorkbookData &cover = sheets.cover;
    const WorkbookData &contents = sheets.contents;
    const WorkbookData &closing = sheets.closing;

    // Each bookmark records the job page where its part begins, taken before the part is added.
    const auto mark = [&](const QString &title) {
        if (bookmarks)
            bookmarks->append({title, -1, job.pageCount()});
    };
    // Reset so the cover and contents added next are not numbered by a previous volume's values.
    stamping.first = -1;
    stamping.last = -1;
    mark(u"案卷封面"_s);
    if (!job.add(cover, {}, nullptr, error))
        return false;
    mark(u"卷内目录"_s);
    if (!job.add(contents, {}, nullptr, error))
        return false;
    // Double-sided: the first document page must fall on a front side.
    if (stamping.duplex && job.pageCount() % 2 == 1 &&
        !job.addBlankPage(templates.contents.sheets.first().printSettings(), error))
        return false;
    // The next page to be added, the first document page, carries number 1.
    stamping.first = job.pageCount();
    for (int i = 0; i < volume.documents.size(); ++i) {
        const ArchiveVolume::Document &document = volume.documents[i];
        const int start = job.pageCount();
        mark(document.name);
        QString reason;
        if (!job.add(documents[i], {}, nullptr, &reason)) {
            failed->append({document.name, reason});
            *error = u"“%1”：%2"_s.arg(document.name, reason);
            return false;
        }
        // A second check on the pages actually laid out; documents[i] lines up with
        // volume.documents[i] only because the first pass returns before painting if any document
        // was skipped.
        if (job.pageCount() - start != document.pages) {
            reason = pagesDisagree(job.pageCount() - start, document.pages);
            failed->append({document.name, reason});
            *error = u"“%1”%2"_s.arg(document.name, reason);
            return false;
        }
    }
    // Fixing last stops numbering, so the blank page and the closing sheet get no stamp.
    stamping.last = job.pageCount() - 1;
    // An odd count of numbered pages ends on a front side; a blank back keeps the closing sheet on
    // a new sheet of paper, for example 5 numbered pages add one blank.
    if (stamping.duplex && (job.pageCount() - stamping.first) % 2 == 1 &&
        !job.addBlankPage(templates.closing.sheets.first().printSettings(), error))
        return false;
    mark(u"备考表"_s);
    return job.add(closing, {}, nullptr, error);
}

// Each template needs a first sheet, whose print settings size the blank pages.
bool templatesComplete(const VolumeSheets::Templates &templates)
{
    return !templates.cover.sheets.isEmpty() && !templates.contents.sheets.isEmpty() &&
           !templates.closing.sheets.isEmpty();
}

const QString IncompleteTemplates = u"档案模板不完整"_s;

struct Written
{
    bool ok = false;
    QString error;
    int pdfPages = 0;
};

Written writeVolume(ProjectSession &session, const ArchiveVolume &volume, int index, int count,
                    const QString &responsible, const VolumeSheets::Templates &templates,
                    const VolumeBuilder::Options &options, const QString &target,
                    QList<ArchiveMeasure::Failure> *failed)
{
    Written written;
    // The pages are written in memory; PoDoFo mends their text layer and adds the outline.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    DrawnText drawn;
    QList<ArchivePdf::Bookmark> bookmarks;
    {
        QPdfWriter writer(&pages);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setCreator(u"Tessel"_s);
        writer.setTitle(volume.title);
        PrintJob job(&writer);
        Stamping stamping;
        stamping.duplex = options.duplex;
        job.setOverlay(stampOverlay(stamping));
        if (!layVolume(job, stamping, session, volume, index, count, responsible, templates, options.today,
                       &bookmarks, failed, &written.error))
            return written;
        // finish() gives the page count of the whole file, front and back matter included.
        const PrintJob::Result finished = job.finish();
        if (!finished.ok) {
            written.error = finished.error;
            return written;
        }
        written.pdfPages = finished.pageCount;
        drawn = job.drawnText();
    }
    // The finished PDF goes to a staging path beside the target and is renamed over it only on
    // success, so a failure leaves any earlier target in place.
    const QString outlined = SafeFile::stagingPath(target);
    if (!ArchivePdf::finishPdf(pages.data(), drawn, outlined, bookmarks, &written.error)) {
        QFile::remove(outlined);
        return written;
    }
    if (!SafeFile::commit(outlined, target)) {
        written.error = u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(target));
        return written;
    }
    written.ok = true;
    return written;
}

} // namespace

QString VolumeBuilder::volumeFolder(int index)
{
    // Pads to three digits: 7 gives "第007卷"; 1000 and above keep all their digits.
    return u"第%1卷"_s.arg(index, 3, 10, QChar(u'0'));
}

VolumeBuilder::Result VolumeBuilder::build(ProjectSession &session, const QList<ArchiveVolume> &volumes,
                                           const QString &responsible,
                                           const VolumeSheets::Templates &templates, const Options &options,
                                           Progress *progress)
{
    Result result;
    if (!templatesComplete(templates)) {
        result.error = IncompleteTemplates;
        return result;
    }
    // Relative output folders are resolved against the current directory before use.
    const QDir out(QFileInfo(options.outDir).absoluteFilePath());
    if (!QDir().mkpath(out.path())) {
        result.error = u"无法创建文件夹“%1”"_s.arg(QDir::toNativeSeparators(out.path()));
        return result;
    }
    if (progress)
        progress->begin(u"正在生成案卷..."_s, int(volumes.size()));
    QList<ArchiveIndex::Volume> index;
    // Volumes are numbered from 1 in their folders and covers, and each cover also gets the total
    // count.
    for (int v = 0; v < volumes.size(); ++v) {
        const ArchiveVolume &volume = volumes[v];
        if (progress) {
            // Cancellation is checked before each volume, so a volume already started is finished
            // first.
            if (progress->cancelled()) {
                result.error = u"已取消"_s;
                progress->end();
                return result;
            }
            progress->step(volume.title);
        }
        const QString folder = volumeFolder(v + 1);
        const QString name = folder + u' ' + safeName(volume.title) + u".pdf"_s;
        if (!QDir().mkpath(out.filePath(folder))) {
            result.error = u"无法创建文件夹“%1”"_s.arg(QDir::toNativeSeparators(out.filePath(folder)));
            // The loop stops at the first failure; files written for earlier volumes stay, but no
            // index is written.
            break;
        }
        const QString target = out.filePath(folder + u'/' + name);
        const Written written = writeVolume(session, volume, v + 1, int(volumes.size()), responsible,
                                            templates, options, target, &result.failed);
        if (!written.ok) {
            result.error = u"第 %1 卷：%2"_s.arg(v + 1).arg(written.error);
            break;
        }
        result.files.append(
            {volume.title, target, volume.pageCount(), written.pdfPages, int(volume.documents.size())});
        // The index path is relative to the output folder, matching the folder/name layout above.
        index.append({volume, folder + u'/' + name, responsible});
    }
    if (progress)
        progress->end();
    if (!result.error.isEmpty())
        return result;
    // The CSV is written only after every volume succeeded, using SafeFile's durable mode.
    result.index = out.filePath(IndexName);
    QString error;
    if (!SafeFile::write(result.index, ArchiveIndex::csv(index), SafeFile::Durable, &error)) {
        // Falls back to a generic message when SafeFile reports none.
        result.error =
            error.isEmpty() ? u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(result.index)) : error;
        return result;
    }
    result.ok = true;
    return result;
}

VolumeBuilder::PrintResult VolumeBuilder::print(ProjectSession &session, const QList<ArchiveVolume> &volumes,
                                                const QString &responsible,
                                                const VolumeSheets::Templates &templates,
                                                QPagedPaintDevice *device, bool duplex, Progress *progress,
                                                const QList<int> &only)
{
    PrintResult result;
    if (!templatesComplete(templates)) {
        result.error = IncompleteTemplates;
        return result;
    }
    PrintJob job(device);
    Stamping stamping;
    stamping.duplex = duplex;
    job.setOverlay(stampOverlay(stamping));
    QList<int> chosen = only;
    // An empty selection means every volume, in plan order.
    if (chosen.isEmpty())
        for (int v = 0; v < volumes.size(); ++v)
            chosen << v;
    if (progress)
        progress->begin(u"正在打印案卷..."_s, int(chosen.size()));
    bool cancelled = false;
    // Taken once so every cover in the job shows the same date.
    const QDate today = QDate::currentDate();
    for (const int v : std::as_const(chosen)) {
        // An index outside the plan is reported by its 1-based number and skipped.
        if (v < 0 || v >= volumes.size()) {
            result.failed.append({u"第 %1 卷"_s.arg(v + 1), u"没有这一卷"_s});
            continue;
        }
        const ArchiveVolume &volume = volumes[v];
        if (progress) {
            if (progress->cancelled()) {
                cancelled = true;
                break;
            }
            progress->step(volume.title);
        }
        QString error;
        stamping.first = stamping.last = -1; // nothing numbered before this volume's documents
        // Double-sided: every volume's cover starts a sheet of paper.
        if (duplex && job.pageCount() % 2 == 1 &&
            !job.addBlankPage(templates.cover.sheets.first().printSettings(), &error)) {
            result.failed.append({volume.title, error});
            continue;
        }
        QList<ArchiveMeasure::Failure> failed;
        if (layVolume(job, stamping, session, volume, v + 1, int(volumes.size()), responsible, templates,
                      today, nullptr, &failed, &error)) {
            // printed counts documents, not volumes or pages.
            result.printed += int(volume.documents.size());
            continue;
        }
        // Named by document where one is the cause, else by the volume.
        const QString notPrinted = u"（第 %1 卷未打印）"_s.arg(v + 1);
        // When no document is blamed, the volume title carries the reason.
        if (failed.isEmpty())
            failed.append({volume.title, error});
        for (const ArchiveMeasure::Failure &failure : std::as_const(failed))
            result.failed.append({failure.name, failure.reason + notPrinted});
    }
    if (progress)
        progress->end();
    // The job is finished even after cancellation so the device ends its output; ok then stays
    // false.
    const PrintJob::Result finished = job.finish();
    result.ok = finished.ok && !cancelled;
    result.error = cancelled ? u"已取消"_s : finished.error;
    result.pageCount = finished.pageCount;
    result.drawn = job.drawnText();
    return result;
}

} // namespace tessel
