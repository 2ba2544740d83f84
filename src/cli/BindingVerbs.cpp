// Verbs on bindings and libraries: show, project-info, autobind, library.
#include "CliNodes.h"
#include "CliPrompter.h"
#include "CliVerb.h"
#include "WorkbookDump.h"

#include "core/evaluation/GeneratedCells.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/store/ProjectWizard.h"
#include "core/table/CellBindings.h"
#include "core/table/ContentLibrary.h"
#include "core/table/PrinFile.h"
#include "core/table/ProjectDocument.h"
#include "core/table/ProjectValues.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

// Opens the project like the program does; false after saying why.
bool openProject(ProjectSession &session, const QString &file, CliPrompter &prompter, CliIo &io)
{
    if (!QFileInfo(file).isFile()) {
        io.err(u"no such file: "_s + file + u'\n');
        return false;
    }
    return session.open(file, prompter) == ProjectSession::OpenStatus::Opened;
}

// Expects exactly FILE and NODE plus options; any other option starting with "--" is a usage
// error. --sheet N picks one sheet from 0, and the default -1 means all sheets, both for the dump
// and for the generated-cell filter. Example: "show p.zlpk NODE --sheet 0 --json".
int runShow(const QStringList &args, const QString &programDir, CliIo &io)
{
    QStringList files;
    int sheet = -1;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--json") {
            json = true;
        } else if (args.at(i) == u"--sheet" && i + 1 < args.size()) {
            bool ok = false;
            sheet = args.at(++i).toInt(&ok);
            if (!ok || sheet < 0)
                return ExitUsage;
        } else if (args.at(i).startsWith(u"--")) {
            return ExitUsage;
        } else {
            files << args.at(i);
        }
    }
    if (files.size() != 2)
        return ExitUsage;
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (!openProject(session, files.at(0), prompter, io))
        return ExitFailure;
    ProjectDocument document(session);
    // The node's workbook must be loaded into document before the sheet checks below; a false
    // return ends with failure.
    if (!CliNodes::show(document, files.at(1), io))
        return ExitFailure;
    if (document.workbook().sheetCount() == 0) {
        io.err(u"the node's table has no sheets: "_s + files.at(1) + u'\n');
        return ExitFailure;
    }
    // Valid sheets run from 0 to count-1, so with 3 sheets "--sheet 3" is refused.
    if (sheet >= document.workbook().sheetCount()) {
        io.err(u"no sheet %1\n"_s.arg(sheet));
        return ExitFailure;
    }
    // Which cells hold generated rather than measured values: reported here, never printed.
    const QList<GeneratedCell> generated = GeneratedCells::cells(session.connection(), document.nodeId());
    if (json) {
        QJsonObject dump = WorkbookDump::toJson(document.workbook(), sheet);
        QJsonArray cells;
        // Only cells on the shown sheet are listed, while the "generated" flag covers the whole
        // node whatever sheet was chosen.
        for (const GeneratedCell &cell : generated)
            if (sheet < 0 || cell.sheet == sheet)
                cells.append(
                    QJsonObject{{u"sheet"_s, cell.sheet}, {u"cell"_s, CellName::name(cell.col, cell.row)}});
        dump.insert(u"generated"_s, !generated.isEmpty());
        dump.insert(u"generatedCells"_s, cells);
        io.out(QString::fromUtf8(QJsonDocument(dump).toJson(QJsonDocument::Indented)));
    } else {
        io.out(WorkbookDump::toText(document.workbook(), sheet));
        // The text form gives only a count, and it covers every sheet even when one sheet is
        // shown.
        if (!generated.isEmpty())
            io.out(u"generated values: %1 cells\n"_s.arg(generated.size()));
    }
    // Looking changes nothing: the working copy goes without being saved.
    document.discardEdits();
    return ExitOk;
}

// The first plain argument is FILE, and each later one must be NAME=VALUE with a non-empty name.
// "=x" or "abc" is a usage error, and the value may be empty or contain '='. "a=b=c" sets a to
// "b=c". The listing printed at the end shows the values after any assignment.
int runProjectInfo(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString file;
    bool json = false;
    QList<QPair<QString, QString>> assignments;
    for (const QString &arg : args) {
        if (arg == u"--json") {
            json = true;
        } else if (arg.startsWith(u"--")) {
            return ExitUsage;
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            const qsizetype equals = arg.indexOf(u'=');
            if (equals <= 0)
                return ExitUsage;
            assignments.append({arg.left(equals), arg.mid(equals + 1)});
        }
    }
    if (file.isEmpty())
        return ExitUsage;
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (!openProject(session, file, prompter, io))
        return ExitFailure;
    QList<ProjectInfoItem> rows = ProjectValues::read(session.connection());
    // Every row carrying the name is updated. A later assignment to the same name wins, and an
    // unknown name stops the command before anything is stored.
    for (const auto &[name, value] : std::as_const(assignments)) {
        bool found = false;
        for (ProjectInfoItem &row : rows)
            if (row.name == name) {
                row.value = value;
                found = true;
            }
        if (!found) {
            io.err(u"no project information named "_s + name + u'\n');
            return ExitFailure;
        }
    }
    // Nothing is stored or saved when only listing, so reading never rewrites the project file.
    if (!assignments.isEmpty()) {
        if (!ProjectValues::store(session.connection(), rows)) {
            io.err(session.connection().lastError() + u'\n');
            return ExitFailure;
        }
        if (!session.save(prompter))
            return ExitFailure;
    }
    if (json) {
        QJsonArray list;
        for (const ProjectInfoItem &row : std::as_const(rows))
            list.append(QJsonObject{{u"id"_s, row.id}, {u"name"_s, row.name}, {u"value"_s, row.value}});
        io.out(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)));
    } else {
        QString text;
        for (const ProjectInfoItem &row : std::as_const(rows))
            text += row.name + u'\t' + row.value + u'\n';
        io.out(text);
    }
    return ExitOk;
}

// Takes exactly FILE and NODE. The project fields are read from the library database before the
// project is opened.
int runAutobind(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.size() != 2)
        return ExitUsage;
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    DbConnection libraryDb;
    LibraryDatabase::open(libraryDb, programDir);
    const QList<ProjectField> fields = ContentLibrary(libraryDb).projectFields();
    ProjectSession session(settings.tempDir());
    if (!openProject(session, args.at(0), prompter, io))
        return ExitFailure;
    ProjectDocument document(session);
    if (!CliNodes::show(document, args.at(1), io))
        return ExitFailure;
    // Binds cells by their labels. writeBack then puts the workbook into the working copy and save
    // writes the project, in that order.
    const CellBindings::AutoResult result =
        CellBindings::autoBindLabels(session.connection(), document.workbook(), document.nodeId(), fields,
                                     session.templateType(), document.templateMode());
    if (document.writeBack() == ProjectDocument::WriteBack::Failed) {
        io.err(document.error() + u'\n');
        return ExitFailure;
    }
    if (!session.save(prompter))
        return ExitFailure;
    // Each binding prints as "sheet cell name" and each date cell as "sheet cell date".
    QString text;
    for (const auto &bound : result.bound)
        text +=
            u"%1 %2 %3\n"_s.arg(bound.sheet).arg(CellName::name(bound.cell.col, bound.cell.row), bound.name);
    for (const auto &date : result.dates)
        text += u"%1 %2 date\n"_s.arg(date.sheet).arg(CellName::name(date.cell.col, date.cell.row));
    io.out(text);
    // The failure is reported only after saving and listing, so the bindings that did succeed are
    // kept.
    if (result.failed) {
        io.err(CellBindings::AutoBindFailed + u'\n');
        return ExitFailure;
    }
    return ExitOk;
}

// Three subcommands: export-prin and import-prin each take one path, and list takes optional
// --kind and --json. Anything else is a usage error.
int runLibrary(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.isEmpty())
        return ExitUsage;
    DbConnection db;
    if (!LibraryDatabase::open(db, programDir)) {
        io.err(u"the library 系统文件/publicInfo.dat cannot be read\n"_s);
        return ExitFailure;
    }
    ContentLibrary library(db);
    const QString command = args.at(0);
    if (command == u"export-prin" && args.size() == 2) {
        const QList<ProjectField> fields = library.projectFields();
        if (fields.isEmpty()) {
            io.err(u"工程信息内容为空，不允许导出.\n"_s);
            return ExitFailure;
        }
        QString path = args.at(1);
        // The extension is added unless the path already ends with it in any letter case, so
        // "fields" gains it and a path already ending in it is left as it is.
        if (!path.endsWith(PrinFile::Extension, Qt::CaseInsensitive))
            path += PrinFile::Extension;
        QString error;
        if (!PrinFile::write(path, fields, &error)) {
            io.err(error + u'\n');
            return ExitFailure;
        }
        io.out(u"导出成功.\n"_s);
        return ExitOk;
    }
    if (command == u"import-prin" && args.size() == 2) {
        QList<ProjectField> fields;
        QString error;
        if (!PrinFile::read(args.at(1), fields, &error)) {
            io.err(error + u'\n');
            return ExitFailure;
        }
        if (!library.storeProjectFields(fields, true)) {
            io.err(library.lastError() + u'\n');
            return ExitFailure;
        }
        io.out(u"导入成功.\n"_s);
        return ExitOk;
    }
    if (command != u"list")
        return ExitUsage;
    // All five kinds 0 to 4 are listed by default; --kind K narrows the list to one, and a K
    // outside 0 to 4 is a usage error.
    QList<int> kinds{0, 1, 2, 3, 4};
    bool json = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--json") {
            json = true;
        } else if (args.at(i) == u"--kind" && i + 1 < args.size()) {
            bool ok = false;
            const int kind = args.at(++i).toInt(&ok);
            if (!ok || kind < 0 || kind > 4)
                return ExitUsage;
            kinds = {kind};
        } else {
            return ExitUsage;
        }
    }
    QJsonArray list;
    QString text;
    for (const int kind : std::as_const(kinds)) {
        for (const LibraryItem &item : library.items(kind)) {
            QJsonArray values;
            QStringList shown;
            for (const LibraryValue &value : library.values(item.id)) {
                // Values of the Comments kind carry a label and a text in JSON; other kinds give
                // plain strings. The text form shows only the label.
                values.append(
                    kind == ContentLibrary::Comments
                        ? QJsonValue(QJsonObject{{u"label"_s, value.value}, {u"text"_s, value.memo}})
                        : QJsonValue(value.value));
                shown << value.value;
            }
            list.append(QJsonObject{{u"id"_s, item.id},
                                    {u"kind"_s, kind},
                                    {u"code"_s, item.idxCode},
                                    {u"level"_s, item.level},
                                    {u"name"_s, item.name},
                                    {u"memo"_s, item.memo},
                                    {u"values"_s, values}});
            // Two spaces of indent per level go between kind and code, so kind 1, level 2, code
            // "A01" and name "X" print "1     A01 X".
            text += u"%1 %2%3 %4"_s.arg(kind).arg(QString(item.level * 2, u' '), item.idxCode, item.name);
            if (!item.memo.isEmpty())
                text += u" = "_s + item.memo;
            if (!shown.isEmpty())
                text += u" ["_s + shown.join(u" | "_s) + u']';
            text += u'\n';
        }
    }
    io.out(json ? QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)) : text);
    return ExitOk;
}

const CliVerb showVerb(u"show"_s,
                       u"show FILE NODE [--sheet N] [--json]  (the table as the editor shows it)"_s, runShow);
const CliVerb projectInfoVerb(u"project-info"_s, u"project-info FILE [NAME=VALUE ...] [--json]"_s,
                              runProjectInfo);
const CliVerb autobindVerb(u"autobind"_s, u"autobind FILE NODE  (binds project information by its labels)"_s,
                           runAutobind);
const CliVerb libraryVerb(u"library"_s,
                          u"library export-prin OUT.prin | import-prin IN.prin | list [--kind K] [--json]"_s,
                          runLibrary);

} // namespace
