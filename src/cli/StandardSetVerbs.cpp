// The stse verb: a template's or table's standard set to and from a ".stse" file, as the standard
// set window's 导出数据 and 导入数据 do.
#include "CliNodes.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/evaluation/StandardSetLines.h"
#include "core/evaluation/StseFile.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"

#include <QFileInfo>

#include <optional>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Moves a node's standard set lines between a project file and a .stse file through
// StandardSetLines. Export opens the project with DbConnection, loads the lines of the resolved
// template or table, and writes them out. Import opens the project through a ProjectSession, loads
// the existing lines, reads in the file's lines and saves the session. It then reports how many
// lines were added.
const QString Usage = QStringLiteral("stse export FILE NODE OUT.stse | stse import FILE NODE IN.stse");

int exportSet(const QString &file, const QString &name, QString out, CliIo &io)
{
    // Export only reads, so the file is opened directly rather than in a session.
    DbConnection db;
    if (!db.open(file, true) || !NodeStore::isProjectDatabase(db)) {
        io.err(QStringLiteral("文件格式不正确\n"));
        return ExitFailure;
    }
    const std::optional<NodeRow> node = CliNodes::templateOrTable(db, name, io);
    if (!node)
        return ExitFailure;
    StandardSetLines lines(db);
    if (!lines.load(node->id)) {
        io.err(lines.lastError() + u'\n');
        return ExitFailure;
    }
    // The extension is appended unless the name already ends with it, in any letter case.
    if (!out.endsWith(StseFile::Extension, Qt::CaseInsensitive))
        out += StseFile::Extension;
    QString error;
    if (!lines.exportTo(out, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    // Reports the count of loaded lines and the final path, including any appended extension.
    io.out(QStringLiteral("%1 lines exported to %2\n").arg(lines.count()).arg(out));
    return ExitOk;
}

int importSet(const QString &file, const QString &name, const QString &in, const QString &programDir,
              CliIo &io)
{
    // The input file is checked before the project is opened, and its path follows the message.
    if (!QFileInfo(in).isFile()) {
        io.err(QStringLiteral("此文件不存在！") + in + u'\n');
        return ExitFailure;
    }
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    const std::optional<NodeRow> node = CliNodes::templateOrTable(session.connection(), name, io);
    if (!node)
        return ExitFailure;
    // Existing lines are loaded first so the count before the import is known.
    StandardSetLines lines(session.connection());
    if (!lines.load(node->id)) {
        io.err(lines.lastError() + u'\n');
        return ExitFailure;
    }
    const int before = lines.count();
    QString error;
    if (!lines.importFrom(in, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    if (!session.save(prompter))
        return ExitFailure;
    session.close();
    // The added count is the difference: 10 lines before and 15 after prints "5 lines imported, 15
    // in all".
    io.out(QStringLiteral("%1 lines imported, %2 in all\n").arg(lines.count() - before).arg(lines.count()));
    return ExitOk;
}

int runStse(const QStringList &args, const QString &programDir, CliIo &io)
{
    // Exactly four arguments are needed: the subcommand, the project file, the node and the .stse
    // path.
    if (args.size() != 4 ||
        (args.at(0) != QLatin1String("export") && args.at(0) != QLatin1String("import"))) {
        io.err(QStringLiteral("usage: tessel-cli ") + Usage + u'\n');
        return ExitUsage;
    }
    // The project file is checked here once for both subcommands.
    if (!QFileInfo(args.at(1)).isFile()) {
        io.err(QStringLiteral("此文件不存在！\n"));
        return ExitFailure;
    }
    if (args.at(0) == QLatin1String("export"))
        return exportSet(args.at(1), args.at(2), args.at(3), io);
    return importSet(args.at(1), args.at(2), args.at(3), programDir, io);
}

const CliVerb stse(QStringLiteral("stse"), Usage, runStse);

} // namespace
