#pragma once

#include "core/archive/ArchiveMeasure.h"
#include "core/archive/ArchiveVolume.h"
#include "core/archive/VolumeSheets.h"
#include "core/exchange/BatchPrint.h"

#include <QDate>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace tessel {

class ProjectSession;
class Progress;

/**
 * Writes measured archive volumes (ArchivePlanner) into a delivery folder: per volume a folder
 * "第001卷" holding one PDF/A-1b file (cover, contents, the documents as they are printed, the
 * closing sheet; fonts embedded, one bookmark per part and document), and "案卷目录.csv"
 * (ArchiveIndex) beside them.
 *
 * Every document page carries its number, from 1 in each volume, 10 mm in from the bottom right
 * corner; in double-sided output the back pages (even numbers) carry it bottom left, and a blank
 * page keeps the first document page on a front side. Cover, contents and closing sheet carry
 * none. A document that prints a different number of pages than were measured for the contents
 * fails its volume, so a contents page never disagrees with a stamp. Each file is written beside
 * its target and renamed over it.
 *
 * print() lays the same pages out on a device the caller gives (a QPrinter set up once by the
 * user, or a PDF writer): one layout, two devices.
 */
class VolumeBuilder
{
public:
    struct Options
    {
        QString outDir;
        bool duplex = false;
        QDate today = QDate::currentDate();
    };

    struct VolumeFile
    {
        QString title;
        QString path;     // absolute
        int pages = 0;    // numbered pages
        int pdfPages = 0; // pages of the file, front and back matter included
        int documents = 0;
    };

    struct Result
    {
        bool ok = false;
        QString error;
        QList<VolumeFile> files;
        QString index; // the index file
        QList<ArchiveMeasure::Failure> failed;
    };

    static inline const QString IndexName = QStringLiteral("案卷目录.csv");
    static QString volumeFolder(int index); // "第001卷"

    // Millimetres from the paper's edges to the number's outer corner.
    static constexpr double StampInsetMm = 10.0;
    static constexpr double StampHeightMm = 6.0;

    static Result build(ProjectSession &session, const QList<ArchiveVolume> &volumes,
                        const QString &responsible, const VolumeSheets::Templates &templates,
                        const Options &options, Progress *progress = nullptr);

    // Tables printed (the documents of the volumes printed whole), pages of the job, and what
    // did not print, named; reported as a batch print is (BatchPrint::failureText).
    using PrintResult = BatchPrint::Result;
    // Prints the volumes one after another as one job on the device, each numbered from 1 (in
    // double-sided output every volume starts on a front side). A volume with a document that
    // cannot be loaded or no longer prints its measured pages is left out whole, its documents
    // named; the others still print. The device must not be painting yet. Printed to a PDF
    // file, the caller mends its text layer with `drawn` (PdfTextLayer), as for a batch print.
    // `only` picks volumes of the plan by index from 0 (all when empty): a volume printed alone
    // keeps its place on its cover ("第 3 卷", "共 5 卷").
    static PrintResult print(ProjectSession &session, const QList<ArchiveVolume> &volumes,
                             const QString &responsible, const VolumeSheets::Templates &templates,
                             QPagedPaintDevice *device, bool duplex, Progress *progress = nullptr,
                             const QList<int> &only = {});
};

} // namespace tessel
