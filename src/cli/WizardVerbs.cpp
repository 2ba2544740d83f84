// The verb "new": a project from a template, as the new-project wizard makes it.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/OpenProjects.h"
#include "core/store/ProjectWizard.h"
#include "core/tree/TickTree.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;

namespace {

// The parsed command line of "new". The info pairs keep the order they were given, and an untick
// key may be given more than once.
struct NewArgs
{
    QString templateFile;
    QString out;
    QList<QPair<QString, QString>> info;
    QStringList untick;
    bool force = false;
};

// Reads flags left to right. A value flag at the end of the list has no value, so it falls through
// to the final else and fails, as does any unknown word. For "--info a=b=c" the name is "a" and
// the value is "b=c". Without both --template and --out, the result is false.
bool parseNewArgs(const QStringList &args, NewArgs &parsed)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--force")) {
            parsed.force = true;
        } else if (arg == QLatin1String("--template") && hasValue) {
            parsed.templateFile = args.at(++i);
        } else if (arg == QLatin1String("--out") && hasValue) {
            parsed.out = args.at(++i);
        } else if (arg == QLatin1String("--untick") && hasValue) {
            parsed.untick << args.at(++i);
        } else if (arg == QLatin1String("--info") && hasValue) {
            const QString pair = args.at(++i);
            const qsizetype eq = pair.indexOf(u'=');
            // A result of -1 (no '=') or 0 (an empty name, as in "=x") makes the whole parse a
            // usage error.
            if (eq <= 0)
                return false;
            parsed.info.append({pair.left(eq), pair.mid(eq + 1)});
        } else {
            return false;
        }
    }
    return !parsed.templateFile.isEmpty() && !parsed.out.isEmpty();
}

// Only a Started template goes on to loadStructure, and its result decides. CopyFailed and
// BadFormat print the same message.
bool startWizard(ProjectWizard &wizard, const QString &templateFile, CliIo &io)
{
    switch (wizard.start(templateFile)) {
    case ProjectWizard::StartStatus::Started:
        return wizard.loadStructure();
    case ProjectWizard::StartStatus::TemplateMissing:
        io.err(QStringLiteral("找不到模板文件\n"));
        return false;
    case ProjectWizard::StartStatus::CopyFailed:
    case ProjectWizard::StartStatus::BadFormat:
        io.err(QStringLiteral("文件格式不正确\n"));
        return false;
    }
    // Reached only if start returns a value outside the listed enumerators.
    return false;
}

// Applies the pairs in the order given and stops at the first unknown name or rejected value, so
// later pairs are never set. The wizard's own error text is not printed; the message names only
// the value.
bool setInformation(ProjectWizard &wizard, const QList<QPair<QString, QString>> &info, CliIo &io)
{
    for (const auto &[name, value] : info) {
        const int row = wizard.findItem(name);
        if (row < 0) {
            io.err(QStringLiteral("no project information item: ") + name + u'\n');
            return false;
        }
        QString error;
        if (!wizard.setValue(row, value, &error)) {
            io.err(QStringLiteral("填写值不符合：") + value + u'\n');
            return false;
        }
    }
    return true;
}

// Unticks every node whose name or position code is given; the tick rules take its subtree along.
bool untickNodes(const ProjectWizard &wizard, TickTree &ticks, const QStringList &wanted, CliIo &io)
{
    const QList<NodeRow> &nodes = wizard.nodes();
    for (const QString &key : wanted) {
        bool found = false;
        // Every node that matches by name or by position code is unticked, not only the first. A
        // key that matches no node fails the run.
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes.at(i).name != key && nodes.at(i).idxCode != key)
                continue;
            found = true;
            // click is called only on a node that is still ticked, so a node already unticked
            // earlier, for example along with an ancestor, is left as it is.
            if (ticks.isTicked(int(i)))
                ticks.click(int(i));
        }
        if (!found) {
            io.err(QStringLiteral("no node named or coded: ") + key + u'\n');
            return false;
        }
    }
    return true;
}

// Order: parse, start the wizard from the template, load library information, apply --info, build
// and untick the tree, then finish. Each failing step returns before the next one runs.
int runNew(const QStringList &args, const QString &programDir, CliIo &io)
{
    NewArgs a;
    if (!parseNewArgs(args, a))
        return ExitUsage;
    const TSysSettingConfig settings(programDir);
    ProjectWizard wizard(settings.tempDir(), settings.userDir());
    if (!startWizard(wizard, a.templateFile, io))
        return ExitFailure;
    DbConnection library;
    // The library is optional. When it cannot be opened, no information is loaded and the run goes
    // on.
    if (LibraryDatabase::open(library, programDir))
        wizard.loadInformation(library);
    if (!setInformation(wizard, a.info, io))
        return ExitFailure;
    // The tree is built from the wizard's parents, so tick index i is node i of wizard.nodes(),
    // which untickNodes relies on.
    TickTree ticks(wizard.parents());
    // Everything starts ticked, so only --untick removes nodes.
    ticks.setAll(true);
    if (!untickNodes(wizard, ticks, a.untick, io))
        return ExitFailure;

    QList<bool> ticked;
    for (int i = 0; i < ticks.size(); ++i)
        ticked << ticks.isTicked(i);
    // An absolute path, so a relative --out is taken against the current directory.
    wizard.setResultPath(QFileInfo(a.out).absoluteFilePath());
    // The prompter answers the wizard's questions with Yes only when --force is given, otherwise
    // with No.
    CliPrompter prompter(io, a.force ? Prompter::Answer::Yes : Prompter::Answer::No);
    const ProjectWizard::FinishResult result = wizard.finish(ticked, prompter);
    switch (result.status) {
    case ProjectWizard::FinishStatus::Created:
        io.out(result.path + u'\n');
        return ExitOk;
    case ProjectWizard::FinishStatus::Stayed:
        // An open project was refused with its own message; --force never replaces one.
        if (!OpenProjects::isOpenElsewhere(a.out))
            io.err(QStringLiteral("not overwritten; --force replaces it\n"));
        return ExitFailure;
    case ProjectWizard::FinishStatus::Failed:
        // A Failed status with an empty error prints nothing but still exits with failure.
        if (!result.error.isEmpty())
            io.err(result.error + u'\n');
        return ExitFailure;
    }
    return ExitFailure;
}

// The verb's name, its usage line and its handler.
const CliVerb newProject(QStringLiteral("new"),
                         QStringLiteral("new --template FILE --out FILE [--info NAME=VALUE ...] "
                                        "[--untick NODE-NAME-OR-CODE ...] [--force]"),
                         runNew);

} // namespace
