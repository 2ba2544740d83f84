// Verbs on workbook files: dump, convert.
#include "CliVerb.h"
#include "WorkbookDump.h"
#include "WorkbookFormat.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QFileInfo>
#include <QJsonDocument>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

bool readCll(const QString &path, Workbook &workbook, QString *error)
{
    return workbook.open(path, QString(), error);
}

bool writeCll(const QString &path, const Workbook &workbook, QString *error)
{
    return WorkbookCodec::writeFile(path, workbook.data(), error);
}

const WorkbookFormat cllFormat(u"cll"_s, readCll, writeCll);

// The format that reads path; null after naming the readable ones on stderr.
const WorkbookFormat *readerFor(const QString &path, CliIo &io)
{
    const WorkbookFormat *format = WorkbookFormat::forPath(path);
    if (format && format->canRead())
        return format;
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

bool reported(bool ok, const QString &error, CliIo &io)
{
    if (!ok)
        io.err(error + u'\n');
    return ok;
}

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
    if (!format)
        return ExitUsage;
    Workbook workbook;
    QString error;
    if (!reported(format->read(file, workbook, &error), error, io))
        return ExitFailure;
    if (json)
        io.out(
            QString::fromUtf8(QJsonDocument(WorkbookDump::toJson(workbook)).toJson(QJsonDocument::Indented)));
    else
        io.out(WorkbookDump::toText(workbook));
    return ExitOk;
}

int runConvert(const QStringList &args, const QString &, CliIo &io)
{
    if (args.size() != 2)
        return ExitUsage;
    const QString &in = args[0];
    const QString &out = args[1];
    const WorkbookFormat *source = readerFor(in, io);
    const WorkbookFormat *target = source ? writerFor(out, io) : nullptr;
    if (!target)
        return ExitUsage;
    Workbook workbook;
    QString error;
    if (!reported(source->read(in, workbook, &error), error, io) ||
        !reported(target->write(out, workbook, &error), error, io))
        return ExitFailure;
    return ExitOk;
}

const CliVerb dumpVerb(u"dump"_s, u"dump FILE [--json]"_s, runDump);
const CliVerb convertVerb(u"convert"_s, u"convert IN OUT"_s, runConvert);

} // namespace
