// Verbs on the technical briefing library: tech list, search, pdf, and unpack (the child process
// in which the library's archive is unpacked, so that an archive libarchive loops on can be
// stopped from outside).
#include "CliVerb.h"

#include "core/services/ArchiveExtractor.h"
#include "core/services/ArchiveUnpacker.h"
#include "core/services/TechLibrary.h"
#include "core/services/TechPdfConverter.h"
#include "core/shell/SafeFile.h"
#include "core/shell/TSysSettingConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

const QString Usage = u"tech list [--json] | tech search KEYWORD | tech pdf DOC.tech OUT.pdf | "
                      u"tech unpack ARCHIVE FOLDER"_s;

int usage(CliIo &io)
{
    io.err(u"usage: tessel-cli "_s + Usage + u'\n');
    return ExitUsage;
}

// The library of the program directory, its archive unpacked first when the folder is missing.
bool openLibrary(const TechLibrary &library, CliIo &io)
{
    // An empty root means the settings give no usable library folder.
    if (library.root().isEmpty()) {
        io.err(u"syssetting.xml 未设置技术交底文件夹（techtests），或所设文件夹不在程序文件夹内。\n"_s);
        return false;
    }
    if (library.needsUnpacking()) {
        QString error;
        // This program's own path is passed so that the archive is unpacked by a child run of this
        // executable (the unpack subcommand), which the timeout can stop.
        if (!library.unpackArchive(QCoreApplication::applicationFilePath(), &error,
                                   ArchiveUnpacker::DefaultTimeoutMs)) {
            io.err(error + u'\n');
            return false;
        }
    }
    // Checked after any unpacking, because unpacking is what creates the folder when it was
    // missing.
    if (!library.exists()) {
        io.err(u"技术交底文件夹不存在：%1\n"_s.arg(library.root()));
        return false;
    }
    return true;
}

// Recursive JSON for the folder tree: folder paths are relative to the library root, documents are
// bare file names, and subfolders nest under "folders".
QJsonArray folderJson(const QList<TechLibrary::Folder> &folders, const QDir &root)
{
    QJsonArray array;
    for (const TechLibrary::Folder &folder : folders) {
        QJsonArray documents;
        for (const QString &document : TechLibrary::documents(folder.path))
            documents << QFileInfo(document).fileName();
        array << QJsonObject{{u"name"_s, folder.name},
                             {u"path"_s, root.relativeFilePath(folder.path)},
                             {u"documents"_s, documents},
                             {u"folders"_s, folderJson(folder.children, root)}};
    }
    return array;
}

// Text form of the tree, depth first: each folder as its root-relative path ending in "/", then
// its documents, then its subfolders. For example, a root of /lib and a folder /lib/a/b give
// "a/b/".
void folderLines(const QList<TechLibrary::Folder> &folders, const QDir &root, QString &text)
{
    for (const TechLibrary::Folder &folder : folders) {
        text += root.relativeFilePath(folder.path) + u"/\n"_s;
        for (const QString &document : TechLibrary::documents(folder.path))
            text += root.relativeFilePath(document) + u'\n';
        folderLines(folder.children, root, text);
    }
}

int runList(const QStringList &args, const QString &programDir, CliIo &io)
{
    // Accepts either no argument or exactly "--json"; any other argument, or more than one, prints
    // the usage.
    if (args.size() > 1 || (args.size() == 1 && args.first() != u"--json"_s))
        return usage(io);
    const TechLibrary library = TechLibrary::fromSettings(TSysSettingConfig(programDir));
    if (!openLibrary(library, io))
        return ExitFailure;
    const QDir root(library.root());
    if (!args.isEmpty()) {
        io.out(QString::fromUtf8(
            QJsonDocument(folderJson(library.folders(), root)).toJson(QJsonDocument::Indented)));
        return ExitOk;
    }
    QString text;
    folderLines(library.folders(), root, text);
    io.out(text);
    return ExitOk;
}

int runSearch(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.size() != 1)
        return usage(io);
    const TechLibrary library = TechLibrary::fromSettings(TSysSettingConfig(programDir));
    if (!openLibrary(library, io))
        return ExitFailure;
    const QStringList found = library.search(args.first());
    QString text;
    for (int i = 0; i < found.size(); ++i)
        text += u"%1\t%2\t%3\n"_s.arg(i + 1).arg(QFileInfo(found.at(i)).fileName(), found.at(i));
    io.out(text);
    return ExitOk;
}

int runPdf(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.size() != 2)
        return usage(io);
    const QString source = args.at(0);
    const QString target = args.at(1);
    if (!QFileInfo(source).isFile()) {
        io.err(u"此文件不存在！%1\n"_s.arg(source));
        return ExitFailure;
    }
    const TSysSettingConfig settings(programDir);
    const TechPdfConverter converter(settings.systemTempDir(),
                                     TechPdfConverter::defaultCacheDir(settings.systemTempDir()));
    // The conversion writes into the system temporary directory or its cache; the PDF then reaches
    // the requested target only through the copy below.
    const TechPdfConverter::Result result = converter.convertTech(source);
    if (!result.ok) {
        io.err(result.error + u'\n');
        return ExitFailure;
    }
    QString error;
    if (!SafeFile::copy(result.pdf, target, &error)) {
        io.err(u"无法写入文件：%1（%2）\n"_s.arg(target, error));
        return ExitFailure;
    }
    // "(cached)" marks a PDF taken from the converter's cache instead of a new conversion.
    io.out(target + (result.fromCache ? u"\t(cached)\n"_s : u"\n"_s));
    return ExitOk;
}

int runUnpack(const QStringList &args, const QString &, CliIo &io)
{
    if (args.size() != 2)
        return usage(io);
    // Runs in-process; this is the subcommand that openLibrary's unpacking launches as a child
    // process.
    const ArchiveExtractor::Result result = ArchiveExtractor::extract(args.at(0), args.at(1));
    if (!result.ok) {
        io.err(result.error + u'\n');
        return ExitFailure;
    }
    QString text;
    for (const QString &entry : result.entries)
        text += entry + u'\n';
    io.out(text);
    // Skipped entries are reported on standard error but do not change the exit code, which stays
    // ExitOk.
    if (!result.skipped.isEmpty())
        io.err(u"未解压：%1\n"_s.arg(result.skipped.join(u"、"_s)));
    return ExitOk;
}

// Dispatches on the subcommand and hands the remaining arguments to it; an unknown or missing
// subcommand prints the usage.
int runTech(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.isEmpty())
        return usage(io);
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == u"list"_s)
        return runList(rest, programDir, io);
    if (command == u"search"_s)
        return runSearch(rest, programDir, io);
    if (command == u"pdf"_s)
        return runPdf(rest, programDir, io);
    if (command == u"unpack"_s)
        return runUnpack(rest, programDir, io);
    return usage(io);
}

const CliVerb tech(u"tech"_s, Usage, runTech);

} // namespace
