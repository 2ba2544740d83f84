// Verbs that take tables out of a project: export (one file per table), print (a batch as PDF).
#include "CliPrintTarget.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/exchange/ArchivePdf.h"
#include "core/exchange/BatchPrint.h"
#include "core/exchange/ExportJob.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/tree/DocumentTreeLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Two command handlers that work on an opened ProjectSession. Export loads the whole tree and
// narrows it to the tables under the chosen nodes. It then either writes one archive PDF with
// ArchivePdf, or hands the list to ExportJob, which writes one PDF or Excel file per table into
// the output folder. Print reads a date range and a print target, lists the matching tables with
// BatchPrint, and paints them through the target. Both handlers close the session before
// reporting, and send written paths or listed tables to stdout and problems to stderr.
const QString ExportUsage =
    QStringLiteral("export FILE --to pdf|xlsx --outdir DIR [--node NODE ...] [--jobs N] [--overwrite]\n"
                   "       export FILE --to pdf --single OUT.pdf [--node NODE ...]\n"
                   "       (all tables when no NODE is given; a directory stands for its tables;\n"
                   "        existing files are kept unless --overwrite)");
const QString PrintUsage =
    QStringLiteral("print FILE [--from DATE --to DATE] --pdf OUT.pdf | --printer NAME");

// Export options. jobs starts at ExportJob's default, and to holds pdf or xlsx.
struct ExportArgs
{
    QString file;
    QString to;
    QString outdir;
    QString single;
    QStringList nodes;
    int jobs = ExportJob::defaultJobs();
    bool overwrite = false;
};

bool parseExport(const QStringList &args, ExportArgs &a)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--to") && hasValue) {
            a.to = args.at(++i);
        } else if (arg == QLatin1String("--outdir") && hasValue) {
            a.outdir = args.at(++i);
        } else if (arg == QLatin1String("--single") && hasValue) {
            a.single = args.at(++i);
        } else if (arg == QLatin1String("--node") && hasValue) {
            a.nodes << args.at(++i);
        } else if (arg == QLatin1String("--jobs") && hasValue) {
            bool ok = false;
            a.jobs = args.at(++i).toInt(&ok);
            // --jobs must be a whole number from 1 to 64; anything else rejects the whole command
            // line.
            if (!ok || a.jobs < 1 || a.jobs > 64)
                return false;
        } else if (arg == QLatin1String("--overwrite")) {
            a.overwrite = true;
        } else if (arg.startsWith(u'-') || !a.file.isEmpty()) {
            return false;
        } else {
            a.file = arg;
        }
    }
    // --single needs --to pdf and no --outdir, so "--to xlsx --single out.pdf" is refused.
    if (!a.single.isEmpty())
        return !a.file.isEmpty() && a.outdir.isEmpty() && a.to == QLatin1String("pdf");
    // Without --single, --outdir is required and --to must be pdf or xlsx.
    return !a.file.isEmpty() && !a.outdir.isEmpty() &&
           (a.to == QLatin1String("pdf") || a.to == QLatin1String("xlsx"));
}

bool openProject(const QString &file, ProjectSession &session, CliIo &io)
{
    // A missing file is reported here by its path, before the session tries to open it.
    if (!QFileInfo(file).isFile()) {
        io.err(QStringLiteral("no such file: ") + file + u'\n');
        return false;
    }
    CliPrompter prompter(io, Prompter::Answer::No);
    // Open-time questions are answered No. Any status other than Opened counts as failure, and the
    // message is left to the session.
    return session.open(file, prompter) == ProjectSession::OpenStatus::Opened;
}

// The archive PDF: the tables in one file with bookmarks along the tree.
int writeSingle(ProjectSession &session, const QList<NodeRow> &rows, const QList<int> &tables,
                const QString &out, CliIo &io)
{
    const ArchivePdf::Result result = ArchivePdf::write(session, rows, tables, out);
    // The session is closed as soon as the PDF is written, so the report below no longer needs it.
    session.close();
    if (!result.ok) {
        io.err(result.error + u'\n');
        return ExitFailure;
    }
    // The output path is printed whenever the file was written, even when some tables could not be
    // put in. Those tables are listed on stderr and turn the result into ExitFailure.
    io.out(QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()) + u'\n');
    if (!result.failed.isEmpty()) {
        QString text = QStringLiteral("%1 table(s) could not be put in:\n").arg(result.failed.size());
        for (const ArchivePdf::Failure &failure : result.failed)
            text += failure.name + QStringLiteral(": ") + failure.reason + u'\n';
        io.err(text);
        return ExitFailure;
    }
    return ExitOk;
}

int runExport(const QStringList &args, const QString &programDir, CliIo &io)
{
    ExportArgs a;
    if (!parseExport(args, a)) {
        io.err(QStringLiteral("usage: tessel-cli ") + ExportUsage + u'\n');
        return ExitUsage;
    }
    const TSysSettingConfig settings(programDir);
    ProjectSession session(settings.tempDir());
    if (!openProject(a.file, session, io))
        return ExitFailure;

    QList<NodeRow> rows;
    // Row positions in this list are what the indices gathered below refer to.
    if (!DocumentTreeLoader::loadWhole(session.connection(), rows)) {
        io.err(NodeStore(session.connection()).lastError() + u'\n');
        return ExitFailure;
    }
    // Chosen nodes by identifier or position code; a directory or template stands for its tables.
    QSet<QString> chosenCodes;
    const NodeStore store(session.connection());
    // Each --node argument is resolved to an identifier and then to its row. An unknown one ends
    // the command before anything is written.
    for (const QString &node : std::as_const(a.nodes)) {
        const QString id = store.resolve(node);
        const auto row = id.isEmpty() ? std::nullopt : store.row(id);
        if (!row) {
            io.err(QStringLiteral("no such node: ") + node + u'\n');
            return ExitFailure;
        }
        chosenCodes.insert(row->idxCode);
    }
    // With no --node, every table is taken. Otherwise a table is taken when its position code
    // starts with a chosen code. Choosing a directory therefore takes every table below it, and a
    // chosen table matches its own code.
    const auto chosen = [&](const NodeRow &row) {
        if (chosenCodes.isEmpty())
            return true;
        for (const QString &code : std::as_const(chosenCodes))
            if (row.idxCode.startsWith(code))
                return true;
        return false;
    };
    QList<ExportJob::Item> items;
    QList<int> indices;
    // items feed ExportJob. indices, the same tables given as positions in rows, feed writeSingle.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == NodeKind::Table && chosen(rows[i])) {
            items.append({rows[i].id, rows[i].name});
            indices << i;
        }
    }
    if (!a.single.isEmpty())
        return writeSingle(session, rows, indices, a.single, io);

    ExportJob::Options options;
    options.format = a.to == QLatin1String("pdf") ? ExportJob::Format::Pdf : ExportJob::Format::Excel;
    options.chosenFolder = a.outdir;
    // The first loaded row's name is passed as the top-level name, or an empty string for an empty
    // tree.
    options.topLevelName = rows.isEmpty() ? QString() : rows.first().name;
    options.jobs = a.jobs;
    // With --overwrite, the prompter answers ExportJob's questions with Yes. Without it they are
    // answered No, and the skipped count below reports the files left alone.
    CliPrompter prompter(io, a.overwrite ? Prompter::Answer::Yes : Prompter::Answer::No);
    const ExportJob::Result result = ExportJob::run(session, items, options, prompter);
    session.close();
    // Written paths go to stdout even when other tables failed.
    QString written;
    for (const QString &path : result.written)
        written += QDir::toNativeSeparators(path) + u'\n';
    io.out(written);
    if (result.skipped > 0)
        io.err(
            QStringLiteral("%1 table(s) skipped: the file exists (use --overwrite)\n").arg(result.skipped));
    // A folder error or any failed table makes the command fail; skipped files alone do not.
    if (!result.folderError.isEmpty() || !result.failed.isEmpty()) {
        io.err(ExportJob::failureText(result) + u'\n');
        return ExitFailure;
    }
    return ExitOk;
}

int runPrint(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString file, from, to;
    CliPrintTarget target;
    // Here --from and --to are dates. CliPrintTarget::parse consumes its own options and may
    // advance i.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--from") && hasValue)
            from = args.at(++i);
        else if (arg == QLatin1String("--to") && hasValue)
            to = args.at(++i);
        else if (target.parse(args, i))
            continue;
        else if (arg.startsWith(u'-') || !file.isEmpty())
            file.clear(), i = int(args.size());
        else
            file = arg;
    }
    // The two dates must be given together or not at all.
    if (file.isEmpty() || !target.isValid() || from.isEmpty() != to.isEmpty()) {
        io.err(QStringLiteral("usage: tessel-cli ") + PrintUsage + u'\n');
        return ExitUsage;
    }
    // Only a range whose status is List goes on; any other status reports the range's message.
    const BatchPrint::Range range = BatchPrint::range(from, to);
    if (range.status != BatchPrint::Range::Status::List) {
        io.err(range.message + u'\n');
        return ExitFailure;
    }
    // The print target is resolved before the project is opened, so a bad target never opens a
    // session.
    if (!target.resolve(io))
        return ExitFailure;
    const TSysSettingConfig settings(programDir);
    ProjectSession session(settings.tempDir());
    if (!openProject(file, session, io))
        return ExitFailure;
    QList<BatchPrint::Row> rows;
    QString error;
    if (!BatchPrint::list(session.connection(), range, &rows, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    // The target receives the project's base name and a callback that paints the listed rows onto
    // the device it supplies.
    const BatchPrint::Result result =
        target.print(QFileInfo(file).completeBaseName(),
                     [&](QPagedPaintDevice *device) { return BatchPrint::print(session, rows, device); });
    session.close();
    // The listed tables on stdout; what failed, or the count of tables and pages, on stderr.
    QString listed;
    for (const BatchPrint::Row &row : std::as_const(rows))
        listed += row.name + u'\t' + row.chain + u'\t' + row.editDate + u'\n';
    io.out(listed);
    return CliPrintTarget::report(result, io);
}

// Namespace-scope CliVerb objects tie each verb name and usage to its handler.
const CliVerb exportVerb(QStringLiteral("export"), ExportUsage, runExport);
const CliVerb printVerb(QStringLiteral("print"), PrintUsage, runPrint);

} // namespace
