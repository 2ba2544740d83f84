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
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    const double inset = VolumeBuilder::StampInsetMm;
    const double width = 40.0;
    const double height = VolumeBuilder::StampHeightMm;
    const double top = paper.height() - inset - height;
    const QRectF box =
        back ? QRectF(inset, top, width, height) : QRectF(paper.width() - inset - width, top, width, height);
    QFont font = painter.font();
    font.setPointSizeF(10.5);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.x() * perMm, box.y() * perMm, box.width() * perMm, box.height() * perMm),
                     (back ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom, QString::number(number));
}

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
    const VolumeSheets::Templates sheets =
        VolumeSheets::forVolume(templates, volume, index, count, responsible, options.today);
    const WorkbookData &cover = sheets.cover;
    const WorkbookData &contents = sheets.contents;
    const WorkbookData &closing = sheets.closing;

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
        int firstNumbered = -1; // the job page that carries number 1, -1 while unnumbered
        int lastNumbered = -1;
        job.setOverlay([&](QPainter &painter, int page, const QPageLayout &layout) {
            if (firstNumbered < 0 || page < firstNumbered || (lastNumbered >= 0 && page > lastNumbered))
                return;
            const int number = page - firstNumbered + 1;
            stamp(painter, number, options.duplex && number % 2 == 0, layout);
        });
        QString error;
        bookmarks.append({u"案卷封面"_s, -1, 0});
        if (!job.add(cover, {}, nullptr, &error)) {
            written.error = error;
            return written;
        }
        bookmarks.append({u"卷内目录"_s, -1, job.pageCount()});
        if (!job.add(contents, {}, nullptr, &error)) {
            written.error = error;
            return written;
        }
        // Double-sided: the first document page must fall on a front side.
        if (options.duplex && job.pageCount() % 2 == 1 &&
            !job.addBlankPage(templates.contents.sheets.first().printSettings(), &error)) {
            written.error = error;
            return written;
        }
        firstNumbered = job.pageCount();
        for (const ArchiveVolume::Document &document : volume.documents) {
            const OutputWorkbook::Result loaded = OutputWorkbook::load(session, document.nodeId);
            if (loaded.status != OutputWorkbook::Status::Loaded) {
                failed->append({document.name, loaded.error});
                written.error = u"“%1”：%2"_s.arg(document.name, loaded.error);
                return written;
            }
            const int start = job.pageCount();
            bookmarks.append({document.name, -1, start});
            if (!job.add(loaded.data, {}, nullptr, &error)) {
                failed->append({document.name, error});
                written.error = u"“%1”：%2"_s.arg(document.name, error);
                return written;
            }
            if (job.pageCount() - start != document.pages) {
                written.error = u"“%1”打印了 %2 页，目录按 %3 页编制；请重新组卷"_s.arg(document.name)
                                    .arg(job.pageCount() - start)
                                    .arg(document.pages);
                return written;
            }
        }
        lastNumbered = job.pageCount() - 1;
        if (options.duplex && (job.pageCount() - firstNumbered) % 2 == 1 &&
            !job.addBlankPage(templates.closing.sheets.first().printSettings(), &error)) {
            written.error = error;
            return written;
        }
        bookmarks.append({u"备考表"_s, -1, job.pageCount()});
        if (!job.add(closing, {}, nullptr, &error)) {
            written.error = error;
            return written;
        }
        const PrintJob::Result finished = job.finish();
        if (!finished.ok) {
            written.error = finished.error;
            return written;
        }
        written.pdfPages = finished.pageCount;
        drawn = job.drawnText();
    }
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
    return u"第%1卷"_s.arg(index, 3, 10, QChar(u'0'));
}

VolumeBuilder::Result VolumeBuilder::build(ProjectSession &session, const QList<ArchiveVolume> &volumes,
                                           const QString &responsible,
                                           const VolumeSheets::Templates &templates, const Options &options,
                                           Progress *progress)
{
    Result result;
    if (templates.cover.sheets.isEmpty() || templates.contents.sheets.isEmpty() ||
        templates.closing.sheets.isEmpty()) {
        result.error = u"档案模板不完整"_s;
        return result;
    }
    const QDir out(QFileInfo(options.outDir).absoluteFilePath());
    if (!QDir().mkpath(out.path())) {
        result.error = u"无法创建文件夹“%1”"_s.arg(QDir::toNativeSeparators(out.path()));
        return result;
    }
    if (progress)
        progress->begin(u"正在生成案卷..."_s, int(volumes.size()));
    QList<ArchiveIndex::Volume> index;
    for (int v = 0; v < volumes.size(); ++v) {
        const ArchiveVolume &volume = volumes[v];
        if (progress) {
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
        index.append({volume, folder + u'/' + name, responsible});
    }
    if (progress)
        progress->end();
    if (!result.error.isEmpty())
        return result;
    result.index = out.filePath(IndexName);
    QString error;
    if (!SafeFile::write(result.index, ArchiveIndex::csv(index), SafeFile::Durable, &error)) {
        result.error =
            error.isEmpty() ? u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(result.index)) : error;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace tessel
