// Verbs on the document tree of a project: node add-dir, add-template, rename, delete, move-up,
// move-down, clone, create-tables. Each opens the project like the program does, applies one
// command and saves.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TableMaker.h"
#include "core/tree/TreeEditor.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <functional>

using namespace tessel;
using namespace tessel::cli;

namespace {

const QString NotFound = QStringLiteral("此文件不存在！");

// One output line per written node: id, index code and name, separated by tabs.
QString describe(const NodeRow &row)
{
    return row.id + u'\t' + row.idxCode + u'\t' + row.name + u'\n';
}

// Describes one node subcommand. parse uses minArgs, maxArgs and permanent to check the arguments;
// runNode uses firstNodes to split the values into node references, which are resolved to ids, and
// plain values, then calls apply.
struct Command
{
    int minArgs;    // after FILE, flags not counted
    int maxArgs;    // -1: no limit
    bool permanent; // --permanent allowed
    int firstNodes; // how many leading arguments are nodes (-1: all)
    std::function<TreeEditResult(DbConnection &, const QStringList &nodes, const QStringList &rest,
                                 bool permanent, const TSysSettingConfig &)>
        apply;
};

const QMap<QString, Command> &commands()
{
    // Built once, on the first call, as a function-local static.
    static const QMap<QString, Command> map = {
        {QStringLiteral("add-dir"),
         {1, 1, false, 0,
          [](DbConnection &db, const QStringList &nodes, const QStringList &rest, bool,
             const TSysSettingConfig &) {
              // firstNodes is 0, so NAME is rest.first(); nodes holds only the --under node, if
              // any. When --under is absent, value(0) gives an empty string.
              return TreeEditor::newDirectory(db, nodes.value(0), rest.first());
          }}},
        {QStringLiteral("add-template"),
         {2, 2, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &rest, bool,
             const TSysSettingConfig &settings) {
              // New templates are made from the Back.cll file under the settings' special picture
              // path.
              return TreeEditor::newTemplate(db, nodes.first(), rest.first(),
                                             settings.specialPicturePath(QStringLiteral("Back.cll")));
          }}},
        {QStringLiteral("rename"),
         {2, 2, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &rest, bool,
             const TSysSettingConfig &) { return TreeEditor::rename(db, nodes.first(), rest.first()); }}},
        {QStringLiteral("delete"),
         {1, -1, true, -1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &, bool permanent,
             const TSysSettingConfig &) {
              // delete treats every value as a node (firstNodes -1); --permanent chooses permanent
              // removal over hiding.
              return permanent ? TreeEditor::removePermanently(db, nodes) : TreeEditor::hide(db, nodes);
          }}},
        {QStringLiteral("move-up"),
         {1, 1, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &, bool,
             const TSysSettingConfig &) { return TreeEditor::moveUp(db, nodes.first()); }}},
        {QStringLiteral("move-down"),
         {1, 1, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &, bool,
             const TSysSettingConfig &) { return TreeEditor::moveDown(db, nodes.first()); }}},
        {QStringLiteral("clone"),
         {2, -1, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &rest, bool,
             const TSysSettingConfig &) { return TableMaker::cloneTable(db, nodes.first(), rest); }}},
        {QStringLiteral("create-tables"),
         {2, -1, false, 1,
          [](DbConnection &db, const QStringList &nodes, const QStringList &rest, bool,
             const TSysSettingConfig &) { return TableMaker::createTables(db, nodes.first(), rest); }}},
    };
    return map;
}

struct NodeArgs
{
    QString command;
    QString file;
    QString under; // add-dir --under NODE
    bool permanent = false;
    QStringList values;
};

// Checks the argument layout against the command's Command entry: the first argument names the
// command, the first non-flag argument is FILE, and the rest are values.
bool parse(const QStringList &args, NodeArgs &parsed)
{
    if (args.size() < 2 || !commands().contains(args.first()))
        return false;
    parsed.command = args.first();
    const Command &command = commands().value(parsed.command);
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--permanent") && command.permanent)
            parsed.permanent = true;
        else if (arg == QLatin1String("--under") && parsed.command == QLatin1String("add-dir") &&
                 i + 1 < args.size())
            parsed.under = args.at(++i);
        else if (arg.startsWith(QLatin1String("--")))
            return false;
        else if (parsed.file.isEmpty())
            parsed.file = arg;
        else
            parsed.values << arg;
    }
    const int count = int(parsed.values.size());
    // Counts only values after FILE. For example, "rename f.db 1.2" has one value, below rename's
    // minimum of two, so parsing fails.
    return !parsed.file.isEmpty() && count >= command.minArgs &&
           (command.maxArgs < 0 || count <= command.maxArgs);
}

const QString Usage = QStringLiteral(
    "node add-dir FILE NAME [--under NODE] | add-template FILE DIR NAME | rename FILE NODE NAME |\n"
    "       delete FILE NODE... [--permanent] | move-up FILE NODE | move-down FILE NODE |\n"
    "       clone FILE TABLE NAME... | create-tables FILE TEMPLATE NAME...\n"
    "       (NODE: identifier or position code; prints id, code and name of each node written)");

int runNode(const QStringList &args, const QString &programDir, CliIo &io)
{
    NodeArgs a;
    if (!parse(args, a)) {
        io.err(QStringLiteral("usage: tessel-cli ") + Usage + u'\n');
        return ExitUsage;
    }
    if (!QFileInfo(a.file).isFile()) {
        io.err(NotFound + u'\n');
        return ExitFailure;
    }
    const Command &command = commands().value(a.command);
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(a.file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;

    // For example, "clone f.db T A B" has firstNodes 1, which gives node arguments [T] and rest
    // [A, B].
    QStringList nodeArgs = command.firstNodes < 0 ? a.values : a.values.mid(0, command.firstNodes);
    const QStringList rest = command.firstNodes < 0 ? QStringList() : a.values.mid(command.firstNodes);
    // For add-dir the node arguments are empty, so the --under node becomes nodes[0], the parent
    // used by apply.
    if (!a.under.isEmpty())
        nodeArgs << a.under;
    QStringList nodes;
    for (const QString &node : std::as_const(nodeArgs)) {
        // Every reference is resolved before anything is changed; one that cannot be resolved
        // stops the verb with the project untouched.
        const QString id = NodeStore(session.connection()).resolve(node);
        if (id.isEmpty()) {
            io.err(QStringLiteral("no such node: ") + node + u'\n');
            return ExitFailure;
        }
        nodes << id;
    }

    // Only Done leads on to saving; each other status prints its message and exits without saving.
    const TreeEditResult result = command.apply(session.connection(), nodes, rest, a.permanent, settings);
    switch (result.status) {
    case TreeEditResult::Status::Done:
        break;
    case TreeEditResult::Status::NotAllowed:
        io.err(QStringLiteral("not allowed here\n"));
        return ExitFailure;
    case TreeEditResult::Status::HasChildren:
        io.err(QStringLiteral("有子节点不能修改成表格类型\n"));
        return ExitFailure;
    case TreeEditResult::Status::Failed:
        io.err(result.error + u'\n');
        return ExitFailure;
    }
    if (!session.save(prompter))
        return ExitFailure;
    session.close();
    QString text;
    // The written nodes are printed only after a successful save and close.
    for (const NodeRow &row : result.nodes)
        text += describe(row);
    io.out(text);
    return ExitOk;
}

const CliVerb node(QStringLiteral("node"), Usage, runNode);

} // namespace
