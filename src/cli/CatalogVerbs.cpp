// The catalog verb: the project's division catalog (divisions, sub-divisions, sub-items) listed,
// exported to and imported from ".zlfb" and ".zlsi" files, and the sub-item names imported from an
// Excel workbook, as the catalog editors' commands do.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/evaluation/CatalogExchange.h"
#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/SubItemNameImport.h"
#include "core/shell/Progress.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString Usage = u"catalog list FILE [--json] | catalog export-zlfb|import-zlfb|export-zlsi|import-zlsi "
                      "FILE PATH | catalog import-excel FILE BOOK"_s;

// Ties each catalog level to its JSON key and its caption in the text listing.
struct Level
{
    CatalogLevel level;
    QString key;     // JSON key
    QString caption; // text listing
};

// The list order sets the output order: divisions, then sub-divisions, then sub-items.
const QList<Level> Levels = {{CatalogLevel::Division, u"divisions"_s, u"分部"_s},
                             {CatalogLevel::SubDivision, u"subDivisions"_s, u"子分部"_s},
                             {CatalogLevel::SubItem, u"subItems"_s, u"分项"_s}};

int usage(CliIo &io)
{
    io.err(u"usage: tessel-cli "_s + Usage + u'\n');
    return ExitUsage;
}

// Opens the file directly rather than through a session, and refuses any database that NodeStore
// does not recognize as a project. The text form prints one tab-separated line per entry: caption,
// code, name.
int list(const QString &file, bool json, CliIo &io)
{
    DbConnection db;
    if (!db.open(file, true) || !NodeStore::isProjectDatabase(db)) {
        io.err(u"文件格式不正确\n"_s);
        return ExitFailure;
    }
    const DivisionCatalog catalog(db);
    QJsonObject object;
    QString text;
    for (const Level &level : Levels) {
        QJsonArray entries;
        for (const CatalogEntry &entry : catalog.entries(level.level)) {
            entries.append(
                QJsonObject{{u"code"_s, entry.code}, {u"name"_s, entry.name}, {u"order"_s, entry.order}});
            text += u"%1\t%2\t%3\n"_s.arg(level.caption, entry.code, entry.name);
        }
        object.insert(level.key, entries);
    }
    io.out(json ? QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)) : text);
    return ExitOk;
}

// Works on the project file itself rather than a working copy, and saves nothing. With divisions
// set it writes divisions and sub-divisions; otherwise it writes sub-items.
int exportFile(const QString &file, const QString &path, bool divisions, CliIo &io)
{
    DbConnection db;
    if (!db.open(file, true) || !NodeStore::isProjectDatabase(db)) {
        io.err(u"文件格式不正确\n"_s);
        return ExitFailure;
    }
    CliPrompter prompter(io, Prompter::Answer::No);
    CatalogExchange exchange(db, prompter);
    const DivisionCatalog catalog(db);
    const bool ok = divisions ? exchange.exportDivisions(path, catalog.entries(CatalogLevel::Division),
                                                         catalog.entries(CatalogLevel::SubDivision))
                              : exchange.exportSubItems(path, catalog.entries(CatalogLevel::SubItem));
    return ok ? ExitOk : ExitFailure;
}

// Opens the project, runs one import on its working copy and saves it when the import succeeded.
int importInto(const QString &file, const QString &programDir, CliIo &io,
               const std::function<bool(DbConnection &, CliPrompter &)> &import)
{
    TSysSettingConfig settings(programDir);
    CliPrompter prompter(io, Prompter::Answer::No);
    ProjectSession session(settings.tempDir());
    if (session.open(file, prompter) != ProjectSession::OpenStatus::Opened)
        return ExitFailure;
    // When the import fails, the function returns before save, so the project file is not written.
    if (!import(session.connection(), prompter))
        return ExitFailure;
    if (!session.save(prompter))
        return ExitFailure;
    session.close();
    return ExitOk;
}

// list takes FILE and an optional --json after it, so "list --json p.zlpk" is refused because the
// second argument starts with "--". The other verbs need exactly FILE and PATH, and the project
// file must exist.
int runCatalog(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.isEmpty())
        return usage(io);
    const QString &what = args.at(0);
    if (what == u"list") {
        const bool json = args.contains(u"--json"_s);
        if (args.size() != (json ? 3 : 2) || args.at(1).startsWith(u"--"))
            return usage(io);
        if (!QFileInfo(args.at(1)).isFile()) {
            io.err(u"此文件不存在！\n"_s);
            return ExitFailure;
        }
        return list(args.at(1), json, io);
    }
    static const QStringList FileVerbs = {u"export-zlfb"_s, u"import-zlfb"_s, u"export-zlsi"_s,
                                          u"import-zlsi"_s, u"import-excel"_s};
    if (!FileVerbs.contains(what) || args.size() != 3)
        return usage(io);
    const QString &file = args.at(1);
    const QString &path = args.at(2);
    if (!QFileInfo(file).isFile()) {
        io.err(u"此文件不存在！\n"_s);
        return ExitFailure;
    }
    if (what == u"export-zlfb" || what == u"export-zlsi")
        return exportFile(file, path, what == u"export-zlfb", io);
    // The import files must exist. The workbook for import-excel is not checked here and is left
    // to SubItemNameImport.
    if (what != u"import-excel" && !QFileInfo(path).isFile()) {
        io.err(u"此文件不存在！\n"_s);
        return ExitFailure;
    }
    if (what == u"import-zlfb")
        return importInto(file, programDir, io, [&path](DbConnection &db, CliPrompter &prompter) {
            const DivisionCatalog catalog(db);
            return CatalogExchange(db, prompter)
                .importDivisions(path, catalog.entries(CatalogLevel::Division),
                                 catalog.entries(CatalogLevel::SubDivision));
        });
    if (what == u"import-zlsi")
        return importInto(file, programDir, io, [&path](DbConnection &db, CliPrompter &prompter) {
            NullProgress progress;
            return CatalogExchange(db, prompter).importSubItems(path, progress);
        });
    return importInto(file, programDir, io, [&path, &io](DbConnection &db, CliPrompter &prompter) {
        NullProgress progress;
        // The count is printed inside the import, before the project is saved, so it shows even
        // when the save then fails.
        int count = 0;
        if (!SubItemNameImport::run(db, path, prompter, progress, &count))
            return false;
        io.out(u"%1 sub-items imported\n"_s.arg(count));
        return true;
    });
}

const CliVerb catalog(u"catalog"_s, Usage, runCatalog);

} // namespace
