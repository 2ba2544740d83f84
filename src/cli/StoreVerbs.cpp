// Verbs on project files: info, tree, upgrade, check.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectPreview.h"
#include "core/store/ProjectSchema.h"
#include "core/store/ProjectSession.h"
#include "core/tree/DocumentTreeLoader.h"
#include "core/tree/ProjectIntegrityCheck.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::cli;

namespace {

const QString BadFormat = QStringLiteral("文件格式不正确");
const QString NotFound = QStringLiteral("此文件不存在！");

// Arguments shared by the info, tree, upgrade and check verbs, filled by parseFileArgs; each verb
// starts from a default-constructed value, because parseFileArgs never resets a field.
struct FileArgs
{
    QString file;
    bool json = false;
    bool user = false;
};

// Parses "FILE [--json] [--user]"; false on unknown flags or a missing file name.
bool parseFileArgs(const QStringList &args, FileArgs &parsed, bool allowUser, bool allowJson)
{
    // Flags may come before or after the file name. A flag that the verb does not allow falls
    // through to the "--" test and fails parsing, so "tree a.db --user" succeeds while "info a.db
    // --user" returns false, as does a second file name.
    for (const QString &arg : args) {
        if (allowJson && arg == QLatin1String("--json"))
            parsed.json = true;
        else if (allowUser && arg == QLatin1String("--user"))
            parsed.user = true;
        else if (arg.startsWith(QLatin1String("--")) || !parsed.file.isEmpty())
            return false;
        else
            parsed.file = arg;
    }
    return !parsed.file.isEmpty();
}

QString toJson(const QJsonValue &value)
{
    // Only arrays are kept as arrays; any other value goes through toObject(), which Qt turns into
    // an empty object when the value is not an object.
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

// Opens a project file read-only, reporting the system's message when it is none.
bool openProject(const QString &file, DbConnection &db, CliIo &io)
{
    // Missing paths and directories both get the not-found message, before any database open is
    // tried.
    if (!QFileInfo(file).isFile()) {
        io.err(NotFound + u'\n');
        return false;
    }
    // The presence of the zl_ManagerInfo table is the test for a project file; an SQLite file
    // without it gets the same format message as one that cannot be opened.
    if (!db.open(file, true) || !db.hasTable(QStringLiteral("zl_ManagerInfo"))) {
        io.err(BadFormat + u'\n');
        return false;
    }
    return true;
}

int runInfo(const QStringList &args, const QString &, CliIo &io)
{
    FileArgs a;
    if (!parseFileArgs(args, a, false, true))
        return ExitUsage;
    {
        DbConnection db;
        if (!openProject(a.file, db, io))
            return ExitFailure;
    }
    const QStringList lines = ProjectPreview::lines(a.file);
    const ProjectPreview::Counts counts = ProjectPreview::counts(a.file);
    if (a.json) {
        // JSON output carries the same preview lines and three counts that the text form prints
        // below.
        QJsonObject object{{QStringLiteral("file"), a.file},
                           {QStringLiteral("lines"), QJsonArray::fromStringList(lines)},
                           {QStringLiteral("directories"), counts.directories},
                           {QStringLiteral("templates"), counts.templates},
                           {QStringLiteral("tables"), counts.tables}};
        io.out(toJson(object));
        return ExitOk;
    }
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    text += QStringLiteral("目录数：%1\n模板数：%2\n表格数：%3\n")
                .arg(counts.directories)
                .arg(counts.templates)
                .arg(counts.tables);
    io.out(text);
    return ExitOk;
}

QJsonObject nodeJson(const NodeRow &row)
{
    return {{QStringLiteral("name"), row.name},       {QStringLiteral("type"), nodeKindName(row.kind)},
            {QStringLiteral("idxCode"), row.idxCode}, {QStringLiteral("code"), row.code},
            {QStringLiteral("id"), row.id},           {QStringLiteral("flag"), row.flag}};
}

// Builds the nested tree from a flat list in which each row's parent is the index of another row,
// and -1 marks a root. For example, rows {A parent -1, B parent 0, C parent 0} give [{A, children:
// [{B}, {C}]}]. Every call scans all rows, so each level costs one full pass.
QJsonArray treeJson(const QList<NodeRow> &rows, int parent)
{
    QJsonArray children;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).parent != parent)
            continue;
        QJsonObject node = nodeJson(rows.at(i));
        node.insert(QStringLiteral("children"), treeJson(rows, i));
        children.append(node);
    }
    return children;
}

int runTree(const QStringList &args, const QString &, CliIo &io)
{
    FileArgs a;
    if (!parseFileArgs(args, a, true, true))
        return ExitUsage;
    DbConnection db;
    if (!openProject(a.file, db, io))
        return ExitFailure;
    QList<NodeRow> rows;
    // --user loads only the filtered tree; without it the whole tree is loaded.
    const bool loaded =
        a.user ? DocumentTreeLoader::loadFiltered(db, rows) : DocumentTreeLoader::loadWhole(db, rows);
    if (!loaded) {
        io.err(BadFormat + u'\n');
        return ExitFailure;
    }
    if (a.json) {
        io.out(toJson(treeJson(rows, -1)));
        return ExitOk;
    }
    QString text;
    // Text output indents by the row's level, two spaces per level, so a node at level 2 starts
    // with four spaces.
    for (const NodeRow &row : std::as_const(rows))
        text += QString(row.level * 2, u' ') + row.name + QStringLiteral(" [") + nodeKindName(row.kind) +
                QStringLiteral("]\n");
    io.out(text);
    return ExitOk;
}

// Unlike the other verbs, this one opens the file through ProjectSession, which is what can write
// it back in the current format.
int runUpgrade(const QStringList &args, const QString &programDir, CliIo &io)
{
    FileArgs a;
    if (!parseFileArgs(args, a, false, false))
        return ExitUsage;
    if (!QFileInfo(a.file).isFile()) {
        io.err(NotFound + u'\n');
        return ExitFailure;
    }
    TSysSettingConfig settings(programDir);
    // Any question the session asks while opening or saving is answered No.
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(a.file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    // The starting version is read before save(), which writes the file at
    // ProjectSchema::FileVersion.
    const int from = session.upgradedFrom();
    if (!session.save(prompter))
        return ExitFailure;
    session.close();
    io.out(QStringLiteral("upgraded from version %1 to %2\n").arg(from).arg(ProjectSchema::FileVersion));
    return ExitOk;
}

int runCheck(const QStringList &args, const QString &, CliIo &io)
{
    FileArgs a;
    if (!parseFileArgs(args, a, false, false))
        return ExitUsage;
    DbConnection db;
    if (!openProject(a.file, db, io))
        return ExitFailure;
    // The report goes to standard output in full; the newer-version message goes to standard error
    // after it, and the exit code depends only on result.ok().
    const ProjectIntegrityCheck::Result result = ProjectIntegrityCheck::run(db);
    QString text = QStringLiteral("integrity: %1\n")
                       .arg(result.databaseProblems.isEmpty() ? QStringLiteral("ok")
                                                              : result.databaseProblems.join(u'\n'));
    text += QStringLiteral("schema version: %1\n").arg(result.schemaVersion);
    text += QStringLiteral("documents: %1, unreadable: %2\n").arg(result.documents).arg(result.damaged.size());
    for (const ProjectIntegrityCheck::Damage &damage : result.damaged)
        text += QStringLiteral("unreadable: ") + ProjectIntegrityCheck::describe(damage) + u'\n';
    io.out(text);
    if (result.schemaVersion > ProjectSchema::FileVersion)
        io.err(QStringLiteral("低版本不能打开高版本。\n"));
    return result.ok() ? ExitOk : ExitFailure;
}

// File-scope objects pairing each verb's name and usage text with its handler.
const CliVerb info(QStringLiteral("info"), QStringLiteral("info FILE [--json]"), runInfo);
const CliVerb tree(QStringLiteral("tree"), QStringLiteral("tree FILE [--user] [--json]"), runTree);
const CliVerb upgrade(QStringLiteral("upgrade"), QStringLiteral("upgrade FILE"), runUpgrade);
const CliVerb check(QStringLiteral("check"), QStringLiteral("check FILE"), runCheck);

} // namespace
