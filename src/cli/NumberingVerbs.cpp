// The numbering verb: lists a template's or table's numbering runs (and, for a table, the number
// it shows and the text of every number cell), or replaces them as the numbering dialog's 保存.
#include "CliNodes.h"
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/NumberingStore.h"
#include "core/table/TableNumbering.h"
#include "core/tree/DocumentAccess.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Splits the numbering command into a read path and a write path, chosen by whether --run or
// --none appeared. Reading opens the project file directly through DbConnection and prints the
// node's stored runs, either tab-separated or as indented JSON. When the node is a table, the
// output also carries the table's sequence number and each run's cell texts. Writing opens the
// file through a ProjectSession and replaces all runs of the node with the parsed ones, which is
// an empty list for --none. It then prints the result as the read path does and saves the session.
const QString Usage = QStringLiteral(
    "numbering FILE NODE [--json] | numbering FILE NODE --run SHEET,ROW,COL,CELLS[,WIDTH]... | "
    "numbering FILE NODE --none");

// Collected command line. set becomes true once --run or --none was seen, and it selects the write
// path even when runs stays empty.
struct NumberingArgs
{
    QString file;
    QString node;
    bool json = false;
    bool set = false; // --run or --none
    QList<NumberingRun> runs;
};

// "SHEET,ROW,COL,CELLS[,WIDTH]" with whole numbers only: a typing error must not store a run at 0.
bool parseRun(const QString &text, NumberingRun &run)
{
    // Only four or five comma-separated fields pass: "1,2,3,4" is accepted, while "1,2,3" and
    // "1,2,3,4,5,6" are refused.
    const QStringList parts = text.split(u',');
    if (parts.size() < 4 || parts.size() > 5)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        part.trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Once every field has proved to be an integer, the run is built and range-checked. Sheet may
    // be 0, but row, start column and cell count must be at least 1 and width must not be
    // negative. So "0,1,1,5" is accepted and "1,0,1,5" is refused.
    run = NumberingRun::fromTexts(parts);
    return run.sheet >= 0 && run.row > 0 && run.startCol > 0 && run.cells > 0 && run.width >= 0;
}

bool parse(const QStringList &args, NumberingArgs &parsed, CliIo &io)
{
    // Kept apart from parsed.set so the final check can tell --none from --run.
    bool none = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--json")) {
            parsed.json = true;
        } else if (arg == QLatin1String("--none")) {
            none = parsed.set = true;
        } else if (arg == QLatin1String("--run") && i + 1 < args.size()) {
            NumberingRun run;
            if (!parseRun(args.at(++i), run)) {
                // Names the bad run before returning false; the caller then adds the general usage
                // line.
                io.err(QStringLiteral("bad run: ") + args.at(i) +
                       QStringLiteral(
                           " (SHEET,ROW,COL,CELLS[,WIDTH]: whole numbers, rows and columns from 1)\n"));
                return false;
            }
            parsed.runs << run;
            parsed.set = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else if (parsed.file.isEmpty()) {
            parsed.file = arg;
        } else if (parsed.node.isEmpty()) {
            parsed.node = arg;
        } else {
            return false;
        }
    }
    // --none and --run contradict each other.
    return !parsed.node.isEmpty() && !(none && !parsed.runs.isEmpty());
}

int list(const DbConnection &db, const NodeRow &node, bool json, CliIo &io)
{
    QList<NumberingRun> runs;
    // Runs are read for templates and tables alike; a failed read reports the connection's last
    // error.
    if (!NumberingStore::runs(db, node.id, runs)) {
        io.err(db.lastError() + u'\n');
        return ExitFailure;
    }
    // Only a table is asked for a sequence number. -1 here, or any negative result, leaves the
    // number and the cell texts out of both output forms.
    const int number = node.kind == NodeKind::Table ? DocumentAccess::sequenceNumber(db, node.id) : -1;
    const QString numberText = number >= 0 ? QString::number(number) : QString();
    if (json) {
        QJsonArray array;
        for (const NumberingRun &run : std::as_const(runs)) {
            QJsonObject object{
                {QStringLiteral("order"), run.order}, {QStringLiteral("sheet"), run.sheet},
                {QStringLiteral("row"), run.row},     {QStringLiteral("startCol"), run.startCol},
                {QStringLiteral("cells"), run.cells}, {QStringLiteral("width"), run.width}};
            // Each run's texts come from the number's decimal text, which
            // TableNumbering::cellTexts spreads over the run's cells and width.
            if (number >= 0)
                object.insert(QStringLiteral("texts"), QJsonArray::fromStringList(TableNumbering::cellTexts(
                                                           numberText, run.cells, run.width)));
            array.append(object);
        }
        QJsonObject object{{QStringLiteral("id"), node.id}, {QStringLiteral("runs"), array}};
        if (number >= 0)
            object.insert(QStringLiteral("number"), number);
        io.out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
        return ExitOk;
    }
    QString text;
    if (number >= 0)
        text += QStringLiteral("number\t%1\n").arg(number);
    for (const NumberingRun &run : std::as_const(runs)) {
        text += QStringLiteral("sheet %1\trow %2\tcol %3\tcells %4\twidth %5")
                    .arg(run.sheet)
                    .arg(run.row)
                    .arg(run.startCol)
                    .arg(run.cells)
                    .arg(run.width);
        if (number >= 0)
            text += u'\t' + TableNumbering::cellTexts(numberText, run.cells, run.width).join(u' ');
        text += u'\n';
    }
    io.out(text);
    return ExitOk;
}

int runNumbering(const QStringList &args, const QString &programDir, CliIo &io)
{
    NumberingArgs a;
    // Any parse failure, including --none together with --run, ends with the usage line and
    // ExitUsage.
    if (!parse(args, a, io)) {
        io.err(QStringLiteral("usage: tessel-cli ") + Usage + u'\n');
        return ExitUsage;
    }
    if (!QFileInfo(a.file).isFile()) {
        io.err(QStringLiteral("此文件不存在！\n"));
        return ExitFailure;
    }
    if (!a.set) {
        // Listing changes nothing, so the file is opened directly instead of through a session.
        DbConnection db;
        if (!db.open(a.file, true) || !NodeStore::isProjectDatabase(db)) {
            io.err(QStringLiteral("文件格式不正确\n"));
            return ExitFailure;
        }
        const std::optional<NodeRow> node = CliNodes::templateOrTable(db, a.node, io);
        return node ? list(db, *node, a.json, io) : ExitFailure;
    }

    TSysSettingConfig settings(programDir);
    // Questions asked while opening or saving are answered No.
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(a.file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    const std::optional<NodeRow> node = CliNodes::templateOrTable(session.connection(), a.node, io);
    if (!node)
        return ExitFailure;
    QString error;
    if (!NumberingStore::replace(session.connection(), node->id, a.runs, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    // The listing reads back what was just stored. Its exit code is returned only after the save
    // has succeeded.
    const int listed = list(session.connection(), *node, a.json, io);
    if (!session.save(prompter))
        return ExitFailure;
    session.close();
    return listed;
}

// Namespace-scope object tying the verb name and usage to runNumbering.
const CliVerb numbering(QStringLiteral("numbering"), Usage, runNumbering);

} // namespace
