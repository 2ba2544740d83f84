// Verbs of the lot evaluation: generate (measured values for a table, then its verdicts) and
// evaluate (the verdicts of whatever values the table holds).
#include "CliNodes.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/GenerationRun.h"
#include "core/shell/Progress.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString GenerateUsage = u"generate FILE NODE [--party sg|jl|both] [--seed N]"_s;
const QString EvaluateUsage = u"evaluate FILE NODE"_s;

// Any party other than Construction is named as the supervision unit.
QString partyName(Party party)
{
    return party == Party::Construction ? u"施工单位"_s : u"监理单位"_s;
}

// Opens the project and shows the node as the editor would; false after saying why.
bool showTable(ProjectSession &session, ProjectDocument &document, const QString &file, const QString &node,
               CliPrompter &prompter, CliIo &io)
{
    if (!QFileInfo(file).isFile()) {
        io.err(u"no such file: "_s + file + u'\n');
        return false;
    }
    if (session.open(file, prompter) != ProjectSession::OpenStatus::Opened)
        return false;
    // The node must be a template or table that the document can read; CliNodes::show reports each
    // refusal.
    return CliNodes::show(document, node, io);
}

QString report(const GenerationRun::Result &result, ProjectDocument &document)
{
    // gb picks the standard label; a false value prints QB.
    QString text = u"standard\t%1\n"_s.arg(result.gb ? u"GB"_s : u"QB"_s);
    QString capacity;
    // One line per party verdict; capacity keeps the last verdict's value, so an empty list leaves
    // the capacity line blank.
    for (const LotVerdict &verdict : result.verdicts) {
        text += u"%1\t%2\t(%3 of %4 points outside)\n"_s.arg(partyName(verdict.party), verdict.verdict)
                    .arg(verdict.bad)
                    .arg(verdict.total);
        capacity = verdict.capacity;
    }
    if (result.verdicts.isEmpty())
        text += u"no verdict\n"_s;
    text += u"capacity\t%1\n"_s.arg(capacity);
    // Counts the cells recorded as generated for the shown node; e.g. a count of 0 prints "none".
    const int generated =
        int(GeneratedCells::cells(document.session().connection(), document.nodeId()).size());
    text += generated ? u"generated values\t%1 cells\n"_s.arg(generated) : u"generated values\tnone\n"_s;
    return text;
}

// Parses the flags, opens the project and shows NODE, runs generation or evaluation on the shown
// table, writes back, saves, then prints the report on stdout.
int runGeneration(const QStringList &args, const QString &programDir, CliIo &io, GenerationRun::Mode mode)
{
    const QString usage = mode == GenerationRun::Mode::Generate ? GenerateUsage : EvaluateUsage;
    QStringList positional;
    GenerationRun::Options options;
    options.mode = mode;
    // Generation takes the program's default parties (construction only); evaluation checks both.
    options.construction = true;
    options.supervision = mode == GenerationRun::Mode::EvaluateOnly;
    ValueGenerator::RandomInt random;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Both flag branches require Generate, so evaluate sends --party and --seed to the
        // unknown-flag error.
        if (mode == GenerationRun::Mode::Generate && arg == u"--party" && i + 1 < args.size()) {
            const QString party = args.at(++i);
            // sg keeps construction only, jl keeps supervision only, and both keeps both, as the
            // two assignments below show; any other value is a usage error.
            if (party != u"sg" && party != u"jl" && party != u"both") {
                io.err(u"usage: tessel-cli "_s + usage + u'\n');
                return ExitUsage;
            }
            options.construction = party != u"jl";
            options.supervision = party != u"sg";
        } else if (mode == GenerationRun::Mode::Generate && arg == u"--seed" && i + 1 < args.size()) {
            bool ok = false;
            // A value that is not a whole number, e.g. "--seed x", exits 2.
            const quint64 seed = args.at(++i).toULongLong(&ok);
            if (!ok) {
                io.err(u"--seed takes a whole number\n"_s);
                return ExitUsage;
            }
            random = ValueGenerator::seeded(seed);
        } else if (arg.startsWith(u"--")) {
            io.err(u"usage: tessel-cli "_s + usage + u'\n');
            return ExitUsage;
        } else {
            positional << arg;
        }
    }
    // Exactly FILE and NODE are required; a third positional argument is also a usage error.
    if (positional.size() != 2) {
        io.err(u"usage: tessel-cli "_s + usage + u'\n');
        return ExitUsage;
    }

    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    ProjectDocument document(session);
    if (!showTable(session, document, positional.at(0), positional.at(1), prompter, io))
        return ExitFailure;
    NullProgress progress;
    const std::optional<GenerationRun::Result> result = GenerationRun::runOnDocument(
        document, GenerationRun::markPictures(settings), options, prompter, progress, random);
    // No result means nothing was generated or evaluated; the verb exits 1 with no message from
    // here.
    if (!result)
        return ExitFailure;
    // The document's edits are dropped before returning, and nothing is written back or saved.
    if (!result->stored) {
        io.err(u"the verdicts could not be stored: "_s + result->error + u'\n');
        document.discardEdits();
        return ExitFailure;
    }
    // Order matters: the document's edits go back into the project first, then the project is
    // saved, and only then is the report built.
    if (document.writeBack() == ProjectDocument::WriteBack::Failed) {
        io.err(document.error() + u'\n');
        return ExitFailure;
    }
    if (!session.save(prompter))
        return ExitFailure;
    io.out(report(*result, document));
    session.close();
    return ExitOk;
}

// Both verbs share runGeneration and differ only in the mode they pass.
const CliVerb generateVerb(u"generate"_s, GenerateUsage,
                           [](const QStringList &args, const QString &dir, CliIo &io) {
                               return runGeneration(args, dir, io, GenerationRun::Mode::Generate);
                           });
const CliVerb evaluateVerb(u"evaluate"_s, EvaluateUsage,
                           [](const QStringList &args, const QString &dir, CliIo &io) {
                               return runGeneration(args, dir, io, GenerationRun::Mode::EvaluateOnly);
                           });

} // namespace
