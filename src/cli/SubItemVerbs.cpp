// Verbs of the sub-item evaluation: evaluate-subitem (the record of one lot template) and
// evaluate-project ("工程自动评定" over every lot template). Each prints the records it made.
#include "CliNodes.h"
#include "CliVerb.h"

#include "core/evaluation/ProjectEvaluation.h"
#include "core/evaluation/SubItemEvaluation.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString SubItemUsage = u"evaluate-subitem FILE TEMPLATE"_s;
const QString ProjectUsage = u"evaluate-project FILE"_s;

// Running the verb is the answer to the confirmation; notices come after the records.
class VerbPrompter : public Prompter
{
public:
    explicit VerbPrompter(CliIo &io) : m_io(io) {}
    void inform(const QString &text) override { m_informed << text; }
    void warn(const QString &text) override { m_io.err(text + u'\n'); }
    void error(const QString &text) override { m_io.err(text + u'\n'); }
    Answer ask(const QString &, Buttons) override { return Answer::Ok; }
    QString pickSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QStringList m_informed;

private:
    CliIo &m_io;
};

// Formats one record as a single tab-separated line: index code and name, page and lot counts,
// then the construction and supervision units.
QString line(const SubItemEvaluation::Result &result)
{
    // One multi-argument arg(): a "%n" inside a node's name stays text.
    return u"%1 %2\tpages %3\tlots %4\t施工单位 %5\t监理单位 %6\n"_s.arg(
        result.record.idxCode, result.record.name, QString::number(result.pages),
        QString::number(result.lots), result.construction, result.supervision);
}

bool openProject(ProjectSession &session, const QString &file, Prompter &prompter, CliIo &io)
{
    // Checked before the session opens, so a missing path gets its own message instead of whatever
    // the session reports.
    if (!QFileInfo(file).isFile()) {
        io.err(u"no such file: "_s + file + u'\n');
        return false;
    }
    return session.open(file, prompter) == ProjectSession::OpenStatus::Opened;
}

int evaluateSubItem(const QStringList &args, const QString &programDir, CliIo &io)
{
    // Exactly FILE and TEMPLATE are required; an argument starting with "--" is refused so that a
    // flag is never read as a file or node.
    if (args.size() != 2 || args.at(0).startsWith(u"--") || args.at(1).startsWith(u"--")) {
        io.err(u"usage: tessel-cli "_s + SubItemUsage + u'\n');
        return ExitUsage;
    }
    TSysSettingConfig settings(programDir);
    VerbPrompter prompter(io);
    ProjectSession session(settings.tempDir());
    if (!openProject(session, args.at(0), prompter, io))
        return ExitFailure;
    // The lookup accepts tables as well as templates, so the kind is checked next and a table is
    // rejected.
    const std::optional<NodeRow> node = CliNodes::templateOrTable(session.connection(), args.at(1), io);
    if (!node)
        return ExitFailure;
    if (node->kind != NodeKind::Template) {
        io.err(u"not a template: "_s + args.at(1) + u'\n');
        return ExitFailure;
    }
    const SubItemEvaluation::Result result =
        SubItemEvaluation(session.connection(), session.evaluationMethod()).evaluate(node->id);
    if (!result.ok()) {
        io.err(result.message + u'\n');
        return ExitFailure;
    }
    // The record is printed only after the project has been saved, so a save failure leaves no
    // line on standard output.
    if (!session.save(prompter))
        return ExitFailure;
    io.out(line(result));
    session.close();
    return ExitOk;
}

int evaluateProject(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.size() != 1 || args.at(0).startsWith(u"--")) {
        io.err(u"usage: tessel-cli "_s + ProjectUsage + u'\n');
        return ExitUsage;
    }
    TSysSettingConfig settings(programDir);
    VerbPrompter prompter(io);
    ProjectSession session(settings.tempDir());
    if (!openProject(session, args.at(0), prompter, io))
        return ExitFailure;
    // NullProgress is passed where the evaluation expects progress reporting, so nothing is shown
    // while it runs.
    NullProgress progress;
    const ProjectEvaluation::Result result =
        ProjectEvaluation(session.connection(), session.evaluationMethod(), prompter, progress)
            .run(std::nullopt);
    // What was generated before a failure stays and is saved.
    if (result.count() > 0 && !session.save(prompter))
        return ExitFailure;
    // Records are printed even when the evaluation stopped with an error; the error then only sets
    // the exit code at the end.
    for (const SubItemEvaluation::Result &record : result.records)
        io.out(line(record));
    io.out(ProjectEvaluation::countText(result.count()) + u'\n');
    session.close();
    return result.error.isEmpty() ? ExitOk : ExitFailure;
}

const CliVerb subItemVerb(u"evaluate-subitem"_s, SubItemUsage, evaluateSubItem);
const CliVerb projectVerb(u"evaluate-project"_s, ProjectUsage, evaluateProject);

} // namespace
