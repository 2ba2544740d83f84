// Archive volumes: the plan of a project, and the page-numbered PDF/A volumes with their index.
#include "CliPrintTarget.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/archive/ArchivePlanner.h"
#include "core/archive/VolumeBuilder.h"
#include "core/archive/VolumeContents.h"
#include "core/archive/VolumeSheets.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString Usage =
    u"archive plan FILE [--json]\n"
    "       archive build FILE --outdir DIR [--duplex]\n"
    "       archive print FILE [--volume N ...] --pdf OUT.pdf | --printer NAME [--duplex]"_s;

// The parsed command line. Which fields may be set depends on the action, and the end of parse
// checks that.
struct Args
{
    QString action;
    QString file;
    QString outdir;
    bool json = false;
    bool duplex = false;
    QList<int> volumes; // print: the volumes by number from 1, all when empty
    CliPrintTarget target;
};

// Returns false on any usage error, and run then prints the usage. Options may come in any order
// after the action. FILE is the only plain argument, and a second one is refused. Print target
// options are handed to CliPrintTarget::parse only for print. --outdir or --volume in the last
// position has no value, so it falls through to the check that refuses a leading dash. Example:
// "print p.zlpk --volume 2 --pdf a.pdf" gives action print, file p.zlpk and volumes {2}.
bool parse(const QStringList &args, Args &a)
{
    if (args.isEmpty())
        return false;
    a.action = args.first();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == "--json"_L1)
            a.json = true;
        else if (arg == "--duplex"_L1)
            a.duplex = true;
        else if (arg == "--outdir"_L1 && i + 1 < args.size())
            a.outdir = args.at(++i);
        else if (arg == "--volume"_L1 && i + 1 < args.size()) {
            bool ok = false;
            const int number = args.at(++i).toInt(&ok);
            // Volume numbers start at 1, so 0, negative or non-numeric values are refused.
            if (!ok || number < 1)
                return false;
            a.volumes << number;
        } else if (a.action == "print"_L1 && a.target.parse(args, i))
            continue;
        else if (arg.startsWith(u'-') || !a.file.isEmpty())
            return false;
        else
            a.file = arg;
    }
    if (a.file.isEmpty())
        return false;
    // --volume is meaningful only for print.
    if (a.action != "print"_L1 && !a.volumes.isEmpty())
        return false;
    // plan allows --json but neither --outdir nor --duplex; print needs a valid target and no
    // --json; build needs --outdir and no --json. Any other action is refused.
    if (a.action == "plan"_L1)
        return a.outdir.isEmpty() && !a.duplex;
    if (a.action == "print"_L1)
        return a.outdir.isEmpty() && !a.json && a.target.isValid();
    return a.action == "build"_L1 && !a.outdir.isEmpty() && !a.json;
}

// One stderr line per document that could not be measured, in the order given.
void reportFailures(const QList<ArchiveMeasure::Failure> &failed, CliIo &io)
{
    for (const ArchiveMeasure::Failure &failure : failed)
        io.err(failure.name + u": "_s + failure.reason + u'\n');
}

// One object per volume, numbered from 1. Each contents row becomes an object in which each cell
// takes the column name at the same position in VolumeContents::columnNames().
QJsonArray planJson(const ArchivePlanner::Result &plan)
{
    QJsonArray volumes;
    for (int v = 0; v < plan.volumes.size(); ++v) {
        const ArchiveVolume &volume = plan.volumes[v];
        QJsonArray documents;
        for (const VolumeContents::Row &row : VolumeContents::rows(volume, plan.defaults.responsible)) {
            QJsonObject document;
            const QStringList cells = VolumeContents::cells(row);
            for (int c = 0; c < cells.size(); ++c)
                document.insert(VolumeContents::columnNames()[c], cells[c]);
            documents.append(document);
        }
        volumes.append(QJsonObject{{u"卷次"_s, v + 1},
                                   {u"案卷题名"_s, volume.title},
                                   {u"档号"_s, volume.fileCode},
                                   {u"编制单位"_s, volume.compiler},
                                   {u"保管期限"_s, volume.retention},
                                   {u"密级"_s, volume.secrecy},
                                   {u"页数"_s, volume.pageCount()},
                                   {u"documents"_s, documents}});
    }
    return volumes;
}

// The chosen volumes, one job on the printer or into one PDF.
int print(ProjectSession &session, const ArchivePlanner::Result &plan,
          const VolumeSheets::Templates &templates, const Args &a, CliIo &io)
{
    // Without --volume every volume of the plan is chosen, from 1 to N.
    QList<ArchiveVolume> volumes;
    QList<int> numbers = a.volumes;
    if (numbers.isEmpty())
        for (int v = 1; v <= plan.volumes.size(); ++v)
            numbers << v;
    QList<int> indexes;
    for (const int number : std::as_const(numbers)) {
        // A number beyond the plan is refused before anything is printed, so the job never starts
        // partly.
        if (number > plan.volumes.size()) {
            io.err(u"no such volume: %1 (the plan has %2)\n"_s.arg(number).arg(plan.volumes.size()));
            return ExitFailure;
        }
        // Number 3 selects plan.volumes[2] for the summary and passes index 2 to VolumeBuilder.
        volumes << plan.volumes[number - 1];
        indexes << number - 1;
    }
    // The whole plan goes along, so a volume printed alone keeps its number on its cover.
    const VolumeBuilder::PrintResult result =
        a.target.print(QFileInfo(a.file).completeBaseName(), [&](QPagedPaintDevice *device) {
            return VolumeBuilder::print(session, plan.volumes, plan.defaults.responsible, templates, device,
                                        a.duplex, nullptr, indexes);
        });
    // The summary comes after the job, one line per chosen volume in the order the numbers were
    // given.
    for (int i = 0; i < volumes.size(); ++i)
        io.out(u"%1 %2\t%3 pages\t%4 documents\n"_s
                   .arg(VolumeBuilder::volumeFolder(numbers[i]), volumes[i].title)
                   .arg(volumes[i].pageCount())
                   .arg(volumes[i].documents.size()));
    // The exit code is taken from the print result, not from the summary.
    return CliPrintTarget::report(result, io);
}

int run(const QStringList &args, const QString &programDir, CliIo &io)
{
    Args a;
    if (!parse(args, a)) {
        io.err(u"usage: tessel-cli "_s + Usage + u'\n');
        return ExitUsage;
    }
    if (!QFileInfo(a.file).isFile()) {
        io.err(u"no such file: "_s + a.file + u'\n');
        return ExitFailure;
    }
    // The target is resolved before the project is opened, so a bad printer or output path fails
    // before any heavy work.
    a.target.setDuplex(a.duplex);
    if (!a.target.resolve(io))
        return ExitFailure;
    const TSysSettingConfig settings(programDir);
    ProjectSession session(settings.tempDir());
    CliPrompter prompter(io, Prompter::Answer::No);
    if (session.open(a.file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    const ArchivePlanner::Result plan = ArchivePlanner::plan(session);
    if (!plan.ok) {
        io.err(plan.error + u'\n');
        return ExitFailure;
    }
    if (a.action == "plan"_L1) {
        reportFailures(plan.failed, io);
        if (a.json) {
            io.out(QString::fromUtf8(QJsonDocument(planJson(plan)).toJson(QJsonDocument::Indented)));
        } else {
            for (int v = 0; v < plan.volumes.size(); ++v) {
                const ArchiveVolume &volume = plan.volumes[v];
                io.out(
                    u"%1 %2: %3 documents, %4 pages\n"_s.arg(VolumeBuilder::volumeFolder(v + 1), volume.title)
                        .arg(volume.documents.size())
                        .arg(volume.pageCount()));
                for (const VolumeContents::Row &row : VolumeContents::rows(volume, plan.defaults.responsible))
                    io.out(u"  %1\t%2\t%3\n"_s.arg(row.order).arg(row.pages, row.title));
            }
        }
        // Unplaced documents are only listed; they do not change the exit code.
        for (const QString &name : plan.unplaced)
            io.err(u"not in any volume: "_s + name + u'\n');
        // plan still lists every volume when some documents failed, but then ends with a failure
        // code.
        return plan.failed.isEmpty() ? ExitOk : ExitFailure;
    }
    // build and print refuse to start while any document failed to measure.
    if (!plan.failed.isEmpty()) {
        reportFailures(plan.failed, io);
        return ExitFailure;
    }
    VolumeSheets::Templates templates;
    QString error;
    // The sheet templates come from the program directory and are needed only by build and print.
    if (!VolumeSheets::load(QDir(programDir).filePath(VolumeSheets::FolderName), &templates, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    if (a.action == "print"_L1)
        return print(session, plan, templates, a, io);
    VolumeBuilder::Options options;
    options.outDir = a.outdir;
    options.duplex = a.duplex;
    const VolumeBuilder::Result built =
        VolumeBuilder::build(session, plan.volumes, plan.defaults.responsible, templates, options);
    // The files are listed even when the build failed, so volumes written before the error still
    // show.
    for (const VolumeBuilder::VolumeFile &file : built.files)
        io.out(u"%1\t%2 pages\t%3 documents\n"_s.arg(QDir::toNativeSeparators(file.path))
                   .arg(file.pages)
                   .arg(file.documents));
    if (!built.ok) {
        io.err(built.error + u'\n');
        return ExitFailure;
    }
    // On success the last line printed is the path of the index.
    io.out(QDir::toNativeSeparators(built.index) + u'\n');
    return ExitOk;
}

const CliVerb archiveVerb(u"archive"_s, Usage, run);

} // namespace
