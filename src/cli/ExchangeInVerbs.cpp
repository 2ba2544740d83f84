// Verbs that bring work into projects: merge (nodes of another project), import-foreign (a
// project file of the other package becomes a new project) and jet (looking into any Jet file).
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/exchange/ForeignImport.h"
#include "core/exchange/JetFile.h"
#include "core/exchange/ProjectMerge.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/OpenProjects.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TickTree.h"

#include <QDir>
#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Shared missing-file message for merge and import-foreign.
const QString NotFound = QStringLiteral("此文件不存在！");

// ---- merge ----------------------------------------------------------------------------------------

const QString MergeUsage = QStringLiteral(
    "merge FILE SOURCE [--under NODE] [--match] [--only NODE...]\n"
    "       (copies the nodes of project SOURCE below NODE, default the first top-level node; --only\n"
    "       takes the given source nodes with what lies below them; --match puts the source's tables\n"
    "       below this project's templates of the same ID; prints id, code and name of each new node)");

// Parses the flags, opens FILE, picks the target node, opens SOURCE with ProjectMerge, builds the
// tick list of source nodes to copy, merges, saves, then lists the created nodes.
int runMerge(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString file;
    QString source;
    QString under;
    bool match = false;
    QStringList only;
    // inOnly makes every following plain argument a --only node until --under or --match ends the
    // list; e.g. "a.zlpk b.zlpk --only X Y --match" collects X and Y, then fails the
    // match-with-only check.
    bool inOnly = false;
    bool bad = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--under") && i + 1 < args.size()) {
            under = args.at(++i);
            inOnly = false;
        } else if (arg == QLatin1String("--match")) {
            match = true;
            inOnly = false;
        } else if (arg == QLatin1String("--only")) {
            inOnly = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Unknown flags set bad instead of returning at once, so parsing finishes before the
            // single usage error.
            bad = true;
        } else if (inOnly) {
            only << arg;
        } else if (file.isEmpty()) {
            file = arg;
        } else if (source.isEmpty()) {
            source = arg;
        } else {
            bad = true;
        }
    }
    if (bad || file.isEmpty() || source.isEmpty() || (match && !only.isEmpty())) {
        io.err(QStringLiteral("usage: tessel-cli ") + MergeUsage + u'\n');
        return ExitUsage;
    }
    if (!QFileInfo(file).isFile() || !QFileInfo(source).isFile()) {
        io.err(NotFound + u'\n');
        return ExitFailure;
    }
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    DbConnection &db = session.connection();
    QString target;
    if (under.isEmpty()) {
        // Without --under, the first visible child of the root is the target; a project with none
        // gives an empty id and the "(top level)" message.
        const QList<NodeRow> top = NodeStore(db).visibleChildren(PositionCode::RootParentId);
        target = top.isEmpty() ? QString() : top.first().id;
    } else {
        target = NodeStore(db).resolve(under);
    }
    if (target.isEmpty()) {
        io.err(QStringLiteral("no such node: ") + (under.isEmpty() ? QStringLiteral("(top level)") : under) +
               u'\n');
        return ExitFailure;
    }

    // SOURCE is opened apart from FILE's session, with the same temp directory.
    ProjectMerge merge(settings.tempDir());
    if (merge.open(source) != ProjectMerge::OpenStatus::Opened) {
        io.err(QStringLiteral("not a project file: ") + source + u'\n');
        return ExitFailure;
    }
    QList<bool> ticks;
    // The ticks mark which source nodes to merge: chosen by template match, all of them, or the
    // --only picks.
    if (match) {
        if (!merge.canMatch(db)) {
            io.err(QStringLiteral("匹配导入 needs a source of the same template type\n"));
            return ExitFailure;
        }
        // Matching is computed against the target node's subtree only.
        ticks = merge.matchTicks(ProjectMerge::subtreeIds(db, target));
    } else if (only.isEmpty()) {
        ticks.fill(true, merge.nodes().size());
    } else {
        TickTree tree(merge.parents());
        tree.setTicksAncestors(false);
        for (const QString &wanted : std::as_const(only)) {
            // A source node matches by id ignoring case or by exact position code; if several
            // match, the last one in list order is used.
            int found = -1;
            for (int i = 0; i < merge.nodes().size(); ++i)
                if (merge.nodes().at(i).id.compare(wanted, Qt::CaseInsensitive) == 0 ||
                    merge.nodes().at(i).idxCode == wanted)
                    found = i;
            if (found < 0) {
                io.err(QStringLiteral("no such node in the source: ") + wanted + u'\n');
                return ExitFailure;
            }
            // A node named twice, or one already ticked by an earlier pick, is not clicked again.
            if (!tree.isTicked(found))
                tree.click(found);
        }
        for (int i = 0; i < tree.size(); ++i)
            ticks << tree.isTicked(i);
    }
    const ProjectMerge::Result result = merge.merge(db, target, ticks, match);
    if (!result.merged) {
        io.err(result.error + u'\n');
        return ExitFailure;
    }
    // Skipped and incomplete nodes are reported without stopping the save; only incomplete ones
    // change the exit code.
    for (const QString &name : result.skipped)
        io.err(QStringLiteral("no template to match, not merged: ") + name + u'\n');
    for (const QString &name : result.incomplete)
        io.err(QStringLiteral("rows not copied: ") + name + u'\n');
    if (!session.save(prompter))
        return ExitFailure;
    QString text;
    // A const store over the same connection lists each created node that still has a row.
    const NodeStore store(std::as_const(db));
    for (const QString &id : result.created)
        if (const std::optional<NodeRow> row = store.row(id))
            text += row->id + u'\t' + row->idxCode + u'\t' + row->name + u'\n';
    // Unlike the other verbs, this one closes the session before the listing is written to stdout.
    session.close();
    io.out(text);
    return result.incomplete.isEmpty() ? ExitOk : ExitFailure;
}

const CliVerb mergeVerb(QStringLiteral("merge"), MergeUsage, runMerge);

// ---- import-foreign -----------------------------------------------------------------------------

const QString ImportUsage = QStringLiteral(
    "import-foreign SOURCE.czl OUT.zlpk [--force]\n"
    "       (a new project from the empty civil-works template with the tree, workbooks, catalogs and\n"
    "       settings of the other package's file; --force replaces an existing OUT)");

// Checks the source and the output's open state and existence, opens the Jet file, loads it, then
// builds the new project from the template file in the configured template directory.
int runImport(const QStringList &args, const QString &programDir, CliIo &io)
{
    QStringList paths;
    bool force = false;
    bool bad = false;
    // --force may appear anywhere; exactly two paths must remain, SOURCE then OUT.
    for (const QString &arg : args) {
        if (arg == QLatin1String("--force"))
            force = true;
        else if (arg.startsWith(QLatin1String("--")))
            bad = true;
        else
            paths << arg;
    }
    if (bad || paths.size() != 2) {
        io.err(QStringLiteral("usage: tessel-cli ") + ImportUsage + u'\n');
        return ExitUsage;
    }
    const QString source = paths.at(0);
    // OUT is made absolute before the open-elsewhere and existence checks, so both see the same
    // path.
    const QString out = QFileInfo(paths.at(1)).absoluteFilePath();
    if (!QFileInfo(source).isFile()) {
        io.err(NotFound + u'\n');
        return ExitFailure;
    }
    // A project open in another instance is refused even with --force.
    if (OpenProjects::isOpenElsewhere(out)) {
        io.err(OpenProjects::refusal(out) + u'\n');
        return ExitFailure;
    }
    // Without --force, an existing OUT stops the import before the source is read.
    if (QFileInfo::exists(out) && !force) {
        io.err(QStringLiteral("the file exists (use --force to replace it): ") + out + u'\n');
        return ExitFailure;
    }
    JetFile jet;
    if (!jet.open(source)) {
        io.err(jet.lastError() + u'\n');
        return ExitFailure;
    }
    ForeignImport import;
    QString error;
    if (!import.load(jet, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    // The empty template named by ForeignImport::TemplateFileName is looked up in the configured
    // template directory.
    const QString templatePath = QDir(settings.templateDir()).filePath(ForeignImport::TemplateFileName);
    const ForeignImport::FileResult file =
        import.importTo(jet, templatePath, settings.tempDir(), out, prompter);
    if (file.status != ForeignImport::FileStatus::Imported) {
        io.err(file.error + u'\n');
        return ExitFailure;
    }
    // Prints OUT, then tab-separated counts of nodes, workbooks and enciphered items.
    io.out(QStringLiteral("%1\nnodes\t%2\nworkbooks\t%3\nenciphered (stored as found)\t%4\n")
               .arg(out)
               .arg(file.result.nodes)
               .arg(file.result.workbooks)
               .arg(file.result.enciphered));
    // A file that imported but had failed steps is still written and reported, yet exits 1.
    return file.result.failedSteps.isEmpty() ? ExitOk : ExitFailure;
}

const CliVerb importVerb(QStringLiteral("import-foreign"), ImportUsage, runImport);

// ---- jet ------------------------------------------------------------------------------------------

const QString JetUsage =
    QStringLiteral("jet tables FILE | jet export FILE TABLE\n"
                   "       (lists the user tables of a Jet database, or prints one as tab-separated text;\n"
                   "       long binary values print as <N bytes>)");

// Renders one value for tab-separated output: an invalid value is empty, bytes become a length
// such as "<12 bytes>", and text has its backslash, tab, newline and carriage return escaped.
QString cellText(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    QString text = value.toString();
    // Backslash is replaced first; doing it last would double the backslashes just inserted for
    // tab, newline and carriage return.
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"));
    return text;
}

int runJet(const QStringList &args, const QString &, CliIo &io)
{
    // The subcommand is chosen by word and argument count together: "tables FILE" or "export FILE
    // TABLE".
    const bool tables = args.size() == 2 && args.first() == QLatin1String("tables");
    const bool exportTable = args.size() == 3 && args.first() == QLatin1String("export");
    if (!tables && !exportTable) {
        io.err(QStringLiteral("usage: tessel-cli ") + JetUsage + u'\n');
        return ExitUsage;
    }
    JetFile jet;
    if (!jet.open(args.at(1))) {
        io.err(jet.lastError() + u'\n');
        return ExitFailure;
    }
    if (tables) {
        const QStringList names = jet.tables();
        // No tables prints nothing at all rather than an empty line.
        io.out(names.isEmpty() ? QString() : names.join(u'\n') + u'\n');
        return ExitOk;
    }
    JetSource::Table table;
    QString error;
    if (!jet.read(args.at(2), table, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    // The first line names the columns; each row then becomes one line of cellText values.
    QString text = table.columns.join(u'\t') + u'\n';
    for (const QVariantList &row : std::as_const(table.rows)) {
        QStringList cells;
        for (const QVariant &value : row)
            cells << cellText(value);
        text += cells.join(u'\t') + u'\n';
    }
    io.out(text);
    return ExitOk;
}

const CliVerb jetVerb(QStringLiteral("jet"), JetUsage, runJet);

} // namespace
