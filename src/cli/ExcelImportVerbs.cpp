// import-excel: a batch of Excel workbooks becomes templates under a directory of a project,
// as the tree's "导入 > Excel（批量）" does. Prints one line per file; exit 1 when any failed.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/tree/ExcelBatchImport.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;

namespace {

const QString Usage = QStringLiteral(
    "import-excel FILE DIR_NODE BOOK...\n"
    "       (DIR_NODE: identifier or position code of a directory below the top level; prints per\n"
    "       book \"imported\", the new node's id, code and name, or \"failed\" and the reason)");

int runImportExcel(const QStringList &args, const QString &programDir, CliIo &io)
{
    // FILE, DIR_NODE and at least one book are needed, and no argument may start with "--", so
    // even a book path beginning with "--" is refused.
    if (args.size() < 3 || std::any_of(args.begin(), args.end(),
                                       [](const QString &a) { return a.startsWith(QLatin1String("--")); })) {
        io.err(QStringLiteral("usage: tessel-cli ") + Usage + u'\n');
        return ExitUsage;
    }
    const QString file = args.at(0);
    if (!QFileInfo(file).isFile()) {
        io.err(QStringLiteral("此文件不存在！\n"));
        return ExitFailure;
    }
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    // Questions asked while opening are answered No; any status other than Opened ends with exit
    // 1.
    if (session.open(file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    DbConnection &db = session.connection();
    // DIR_NODE may be an identifier or a position code; resolve gives an empty id when it is
    // neither.
    const QString directory = NodeStore(db).resolve(args.at(1));
    if (directory.isEmpty()) {
        io.err(QStringLiteral("no such node: ") + args.at(1) + u'\n');
        return ExitFailure;
    }
    // The target must pass canImportInto; the message names the rule as a directory below the top
    // level.
    if (!ExcelBatchImport::canImportInto(db, directory)) {
        io.err(QStringLiteral("not a directory below the top level: ") + args.at(1) + u'\n');
        return ExitFailure;
    }
    // args.mid(2) holds every argument after DIR_NODE; e.g. "p.zlpk 1.2 a.xlsx b.xls" hands two
    // books to the import.
    const QList<ExcelBatchImport::Outcome> outcomes =
        ExcelBatchImport::importFiles(db, directory, args.mid(2));
    QString text;
    bool anyFailed = false;
    bool anyImported = false;
    // Each outcome becomes one tab-separated line; the text is built first and printed in one
    // io.out call.
    for (const ExcelBatchImport::Outcome &outcome : outcomes) {
        if (outcome.state == ExcelBatchImport::Outcome::State::Imported) {
            anyImported = true;
            text += QStringLiteral("imported\t") + outcome.path + u'\t' + outcome.node.id + u'\t' +
                    outcome.node.idxCode + u'\t' + outcome.node.name + u'\n';
        } else {
            anyFailed = true;
            text += QStringLiteral("failed\t") + outcome.path + u'\t' + outcome.reason + u'\n';
        }
    }
    io.out(text);
    // What was imported is saved even when other books failed: nothing that came in is dropped.
    if (anyImported && !session.save(prompter))
        return ExitFailure;
    session.close();
    // With one book imported and one failed, the project is saved yet the exit code is 1.
    return anyFailed ? ExitFailure : ExitOk;
}

const CliVerb importExcel(QStringLiteral("import-excel"), Usage, runImportExcel);

} // namespace
