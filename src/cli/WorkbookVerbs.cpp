// Verbs on workbook files: dump, convert.
#include "CliVerb.h"
#include "WorkbookDump.h"
#include "WorkbookFormat.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

// cll reads never add notes. The workbook opens the file itself.
bool readCll(const QString &path, Workbook &workbook, QString *error, QStringList *)
{
    return workbook.open(path, QString(), error);
}

// Writes the workbook's data through the codec.
bool writeCll(const QString &path, const Workbook &workbook, QString *error)
{
    return WorkbookCodec::writeFile(path, workbook.data(), error);
}

// A static instance, so "cll" is in the registry before main runs.
const WorkbookFormat cllFormat(u"cll"_s, readCll, writeCll);

// The format that reads path; null after naming the readable ones on stderr.
const WorkbookFormat *readerFor(const QString &path, CliIo &io)
{
    const WorkbookFormat *format = WorkbookFormat::forPath(path);
    if (format && format->canRead())
        return format;
    // The message names the suffix and the registered readers, for example "cannot read xyz files;
    // readable: cll".
    io.err(u"cannot read %1 files; readable: %2\n"_s.arg(QFileInfo(path).suffix(),
                                                         WorkbookFormat::readableExtensions().join(u", "_s)));
    return nullptr;
}

// The format that writes path; null after naming the writable ones on stderr.
const WorkbookFormat *writerFor(const QString &path, CliIo &io)
{
    const WorkbookFormat *format = WorkbookFormat::forPath(path);
    if (format && format->canWrite())
        return format;
    io.err(u"cannot write %1 files; writable: %2\n"_s.arg(
        QFileInfo(path).suffix(), WorkbookFormat::writableExtensions().join(u", "_s)));
    return nullptr;
}

// Prints the error only on failure and passes ok through, so a call can be wrapped inline.
bool reported(bool ok, const QString &error, CliIo &io)
{
    if (!ok)
        io.err(error + u'\n');
    return ok;
}

// Takes one file and an optional --json, in either order. A second file or any other "--" word is
// a usage error.
int runDump(const QStringList &args, const QString &, CliIo &io)
{
    QString file;
    bool json = false;
    for (const QString &arg : args) {
        if (arg == u"--json")
            json = true;
        else if (arg.startsWith(u"--") || !file.isEmpty())
            return ExitUsage;
        else
            file = arg;
    }
    if (file.isEmpty())
        return ExitUsage;
    const WorkbookFormat *format = readerFor(file, io);
    // An unknown format counts as a usage error, not a failure.
    if (!format)
        return ExitUsage;
    Workbook workbook;
    QString error;
    QStringList notes;
    if (!reported(format->read(file, workbook, &error, &notes), error, io))
        return ExitFailure;
    // Notes go to stderr, prefixed with the file name, keeping stdout for the dump alone.
    for (const QString &note : std::as_const(notes))
        io.err(file + u": "_s + note + u'\n');
    if (json)
        io.out(
            QString::fromUtf8(QJsonDocument(WorkbookDump::toJson(workbook)).toJson(QJsonDocument::Indented)));
    else
        io.out(WorkbookDump::toText(workbook));
    return ExitOk;
}

// Reads one file and writes it in the format of out's extension; usage errors (unknown
// formats) and failures are told apart for the exit code.
int convertOne(const QString &in, const QString &out, CliIo &io)
{
    const WorkbookFormat *source = readerFor(in, io);
    // The writer is looked up only when a reader was found, so at most one format message is
    // printed.
    const WorkbookFormat *target = source ? writerFor(out, io) : nullptr;
    if (!target)
        return ExitUsage;
    Workbook workbook;
    QString error;
    QStringList notes;
    const bool read = reported(source->read(in, workbook, &error, &notes), error, io);
    // Notes are printed even when the read failed.
    for (const QString &note : std::as_const(notes))
        io.err(in + u": "_s + note + u'\n');
    // The write is not attempted after a failed read.
    if (!read || !reported(target->write(out, workbook, &error), error, io))
        return ExitFailure;
    return ExitOk;
}

// convert --to EXT --outdir DIR IN...: many files in one process, each written under its own
// base name; a failing file is reported and the others still run.
int convertMany(const QStringList &args, CliIo &io)
{
    QString extension;
    QString folder;
    QStringList inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A --to or --outdir with no value falls to the "--" branch and becomes a usage error.
        if (args[i] == u"--to" && i + 1 < args.size())
            extension = args[++i];
        else if (args[i] == u"--outdir" && i + 1 < args.size())
            folder = args[++i];
        else if (args[i].startsWith(u"--"))
            return ExitUsage;
        else
            inputs << args[i];
    }
    if (extension.isEmpty() || folder.isEmpty() || inputs.isEmpty())
        return ExitUsage;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        io.err(u"cannot create %1\n"_s.arg(folder));
        return ExitFailure;
    }
    int result = ExitOk;
    for (const QString &in : std::as_const(inputs)) {
        // completeBaseName drops only the last suffix: "a.b.cll" with --to xlsx becomes "a.b.xlsx"
        // in the folder.
        const QString out = QDir(folder).filePath(QFileInfo(in).completeBaseName() + u'.' + extension);
        const int one = convertOne(in, out, io);
        // A usage error stops the batch at once, and outputs already written stay. Any other
        // failure only marks the result.
        if (one == ExitUsage)
            return ExitUsage;
        if (one != ExitOk)
            result = ExitFailure;
    }
    return result;
}

int runConvert(const QStringList &args, const QString &, CliIo &io)
{
    // Either flag anywhere in the arguments selects batch mode.
    if (args.contains(u"--to"_s) || args.contains(u"--outdir"_s))
        return convertMany(args, io);
    if (args.size() != 2)
        return ExitUsage;
    return convertOne(args[0], args[1], io);
}

const CliVerb dumpVerb(u"dump"_s, u"dump FILE [--json]"_s, runDump);
const CliVerb convertVerb(u"convert"_s, u"convert IN OUT | convert --to EXT --outdir DIR IN..."_s, runConvert);

} // namespace
