// Verbs of the division records: statistics (a division or sub-division acceptance record made
// from the statistics template) and report-form (a report form made from the report-form template).
#include "CliNodes.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/DivisionStatistics.h"
#include "core/evaluation/ReportFormGeneration.h"
#include "core/shell/Progress.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString StatisticsUsage = u"statistics FILE --division CODE | --subdivision CODE"_s;
// The --kind text is checked later by ReportFormGeneration::kindFromText, not by the parser.
const QString ReportFormUsage = u"report-form FILE --under NODE --name NAME --kind 分部|子分部|分项"_s;

// Prints the usage line on stderr and gives exit 2, so each parse error below is a single return.
int usage(CliIo &io, const QString &text)
{
    io.err(u"usage: tessel-cli "_s + text + u'\n');
    return ExitUsage;
}

// The path is checked first so a missing file gets its own message; any open status other than
// Opened counts as failure.
bool open(ProjectSession &session, const QString &file, CliPrompter &prompter, CliIo &io)
{
    if (!QFileInfo(file).isFile()) {
        io.err(u"no such file: "_s + file + u'\n');
        return false;
    }
    return session.open(file, prompter) == ProjectSession::OpenStatus::Opened;
}

int runStatistics(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString file;
    // kind -1 means no level flag has been seen yet, 0 is division and 1 is sub-division; the name
    // stays empty until the catalog supplies it.
    CatalogPick pick{-1, QString(), QString()};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A second level flag falls through to the usage error because pick.kind is no longer -1;
        // e.g. "f --division 01 --subdivision 02" exits 2.
        if ((arg == u"--division" || arg == u"--subdivision") && i + 1 < args.size() && pick.kind == -1) {
            pick.kind = arg == u"--division" ? 0 : 1;
            pick.code = args.at(++i);
        } else if (!arg.startsWith(u"--") && file.isEmpty()) {
            file = arg;
        } else {
            return usage(io, StatisticsUsage);
        }
    }
    if (file.isEmpty() || pick.kind == -1 || pick.code.isEmpty())
        return usage(io, StatisticsUsage);

    TSysSettingConfig settings(programDir);
    // Every question asked while opening, running or saving is echoed to stderr and answered No.
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (!open(session, file, prompter, io))
        return ExitFailure;
    DbConnection &db = session.connection();
    const CatalogLevel level = pick.kind == 0 ? CatalogLevel::Division : CatalogLevel::SubDivision;
    // The code is searched at the chosen level only, and the first matching entry's name fills
    // pick.name.
    for (const CatalogEntry &entry : DivisionCatalog(db).entries(level))
        if (entry.code == pick.code) {
            pick.name = entry.name;
            break;
        }
    if (pick.name.isEmpty()) {
        io.err(u"the catalog has no %1 %2\n"_s.arg(pick.kind == 0 ? u"division"_s : u"sub-division"_s,
                                                   pick.code));
        return ExitFailure;
    }
    NullProgress progress;
    const DivisionStatistics::Result result =
        DivisionStatistics(db, session.evaluationMethod(), prompter, progress).run(pick);
    // A run that stops without error text exits 1 with no message from here.
    if (!result.done) {
        if (!result.error.isEmpty())
            io.err(result.error + u'\n');
        return ExitFailure;
    }
    // The project is saved before anything is printed, so output appears only for saved work.
    if (!session.save(prompter))
        return ExitFailure;
    // The record node is read again only for its position code; a missing row prints an empty code
    // column.
    const std::optional<NodeRow> node = NodeStore(db).row(result.nodeId);
    QString text =
        u"record\t%1\t%2\t%3\n"_s.arg(result.nodeId, node ? node->idxCode : QString(), result.nodeName);
    for (const StatisticsLine &line : result.lines) {
        text += u"row\t"_s;
        // The sub-division column appears only when the line has one, so row lines carry either
        // five or six tab-separated fields.
        if (!line.subDivision.isEmpty())
            text += line.subDivision + u'\t';
        text += u"%1\t%2\t%3\t%4\n"_s.arg(line.name).arg(line.count).arg(line.construction, line.supervision);
    }
    text += u"rows\t%1\npages\t%2\n"_s.arg(result.lines.size()).arg(result.pages);
    text += u"施工单位\t%1\n监理单位\t%2\n"_s.arg(result.construction, result.supervision);
    io.out(text);
    session.close();
    return ExitOk;
}

int runReportForm(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString file;
    QString under;
    QString name;
    QString kindText;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"--under" && i + 1 < args.size())
            under = args.at(++i);
        else if (arg == u"--name" && i + 1 < args.size())
            name = args.at(++i);
        else if (arg == u"--kind" && i + 1 < args.size())
            kindText = args.at(++i);
        else if (!arg.startsWith(u"--") && file.isEmpty())
            file = arg;
        else
            return usage(io, ReportFormUsage);
    }
    ReportFormGeneration::Kind kind;
    // The name is trimmed for the blank check and again when passed on, so "  x " becomes "x".
    if (file.isEmpty() || under.isEmpty() || name.trimmed().isEmpty() ||
        !ReportFormGeneration::kindFromText(kindText, &kind))
        return usage(io, ReportFormUsage);

    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (!open(session, file, prompter, io))
        return ExitFailure;
    DbConnection &db = session.connection();
    const QString focused = NodeStore(db).resolve(under);
    // --under must name a template; an unknown name or any other node kind gets the same message.
    const std::optional<NodeRow> node = focused.isEmpty() ? std::nullopt : NodeStore(db).row(focused);
    if (!node || node->kind != NodeKind::Template) {
        io.err(u"not a template: "_s + under + u'\n');
        return ExitFailure;
    }
    // The report form is made under the template's id, from the trimmed name combined with the
    // kind by pickedName and the project's template type.
    const ReportFormGeneration::Result result =
        ReportFormGeneration::run(db, ReportFormGeneration::pickedName(name.trimmed(), kind), node->id,
                                  session.templateType(), prompter);
    if (!result.done) {
        if (!result.error.isEmpty())
            io.err(result.error + u'\n');
        return ExitFailure;
    }
    if (!session.save(prompter))
        return ExitFailure;
    const std::optional<NodeRow> made = NodeStore(db).row(result.nodeId);
    // Prints one line: the new node's id, its position code (empty if the row cannot be read) and
    // its name.
    io.out(u"%1\t%2\t%3\n"_s.arg(result.nodeId, made ? made->idxCode : QString(), result.nodeName));
    session.close();
    return ExitOk;
}

// Constructing these statics registers both verbs with CliVerb at program start.
const CliVerb statisticsVerb(u"statistics"_s, StatisticsUsage, runStatistics);
const CliVerb reportFormVerb(u"report-form"_s, ReportFormUsage, runReportForm);

} // namespace
