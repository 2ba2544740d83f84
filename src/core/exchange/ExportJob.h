#pragma once

#include "core/exchange/ExportNaming.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

class ProjectSession;
class Progress;
class Prompter;

/**
 * Exports tables of a project, one file each, into one folder: the chosen folder plus the first
 * top-level node's name (created with its parents). Tables are taken in the order given (tree
 * order), each loaded as OutputWorkbook gives it and named by ExportNaming. A name that already
 * exists (on disk or written earlier in this run) asks "文件已经存在，是否覆盖？": Yes writes
 * over it, No offers the save dialog and skips the table when the user cancels it.
 *
 * Conversion runs on up to `jobs` worker threads (the painter and the writers share nothing
 * between workbooks); names are decided, questions asked and files put in place in the order
 * given, on the calling thread, so the outcome is that of a run one table after another. Each
 * file is written beside its target and renamed over it, so a failed table leaves an existing
 * file as it was. Progress steps once per table and may cancel between tables. The project is
 * only read.
 *
 * Every table that could not be written is listed with its reason; nothing is reported as
 * written that was not.
 */
class ExportJob
{
public:
    using Format = ExportNaming::Format;

    struct Item
    {
        QString id;   // main_ManagerInfoID
        QString name; // the name the file is made from (the node's, or the one the user typed)
    };

    struct Options
    {
        Format format = Format::Pdf;
        QString chosenFolder;
        QString topLevelName;
        int jobs = 1; // worker threads; 1 converts on the calling thread
    };

    struct Failure
    {
        QString name;
        QString reason;
    };

    struct Result
    {
        QString folder;      // the export folder ("" when it could not be made)
        QString folderError; // why the folder could not be made
        QStringList written; // files written, in order
        QList<Failure> failed;
        int skipped = 0; // tables the user chose not to write
        bool cancelled = false;

        bool anyProcessed() const { return !written.isEmpty() || !failed.isEmpty() || skipped > 0; }
    };

    // Worker threads when none are asked for: one per core, at most four (past that the table
    // loads on the calling thread are the limit).
    static int defaultJobs();

    static inline const QString OverwriteQuestion = QStringLiteral("文件已经存在，是否覆盖？");
    static inline const QString DoneMessage = QStringLiteral("导出完成");

    static Result run(ProjectSession &session, const QList<Item> &items, const Options &options,
                      Prompter &prompter, Progress *progress = nullptr);
    // Tells the user how it went: "导出完成" when files were written and none failed (naming how
    // many the user chose not to write), otherwise what was written and which tables failed, by
    // name. Nothing when no table was processed.
    static void report(const Result &result, Prompter &prompter);
    // The text report() shows for failures (also the command line's).
    static QString failureText(const Result &result);
};

} // namespace tessel
