// tessel-cli tech list, search and unpack, and the child-process unpacking of the library's
// archive: real RAR archives, a truncated one and the one on which libarchive loops forever.
#include "core/services/ArchiveUnpacker.h"
#include "core/services/TechLibrary.h"
#include "support/CliRunner.h"
#include "support/ScopedEnv.h"
#include "support/TechFixtures.h"
#include "support/TempProgramDir.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The same program is run by CliRunner and is also the child that ArchiveUnpacker starts.
const QString Cli = QStringLiteral(TESSEL_CLI_PATH);

// Paths to the RAR test archives in the shared test data folder.
QString rarFile(const QString &name)
{
    return QStringLiteral(TESSEL_SHARED_DIR) + u"/testdata/rar/"_s + name;
}

class TechVerbs : public ::testing::Test
{
protected:
    // The settings name the technical library folder 技术交底, and every document path below lies
    // inside it.
    TechVerbs()
    {
        home.write(u"syssetting.xml"_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<syssetting><techtests name=\"技术交底\"/></syssetting>\n");
    }
    CliRunner::Result cli(const QStringList &args) { return CliRunner::run(Cli, home.path(), args); }
    // Writes four packed documents. 根目录.tech sits directly in the library root, and neither list
    // nor search prints it.
    void addDocuments()
    {
        for (const QString &name : {u"钢筋工程/钢筋加工.tech"_s, u"钢筋工程/连接/焊接.tech"_s,
                                    u"模板工程/模板安装.tech"_s, u"根目录.tech"_s})
            home.write(u"技术交底/"_s + name, packedBytes(name.toUtf8()));
    }

    TempProgramDir home;
};

TEST_F(TechVerbs, ListShowsFoldersAndTheirDocuments)
{
    addDocuments();
    const CliRunner::Result text = cli({u"tech"_s, u"list"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Each folder line ends in / and is followed by its documents, then by its subfolders.
    EXPECT_EQ(text.out, u"模板工程/\n模板工程/模板安装.tech\n钢筋工程/\n钢筋工程/钢筋加工.tech\n"
                        u"钢筋工程/连接/\n钢筋工程/连接/焊接.tech\n"_s);

    const CliRunner::Result json = cli({u"tech"_s, u"list"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // Two top-level folders, with 钢筋工程 second. Documents are listed by name only, while subfolders
    // carry a path relative to the library.
    const QJsonArray folders = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(folders.size(), 2);
    const QJsonObject steel = folders.at(1).toObject();
    EXPECT_EQ(steel.value(u"name"_s).toString(), u"钢筋工程"_s);
    EXPECT_EQ(steel.value(u"documents"_s).toArray(), QJsonArray({u"钢筋加工.tech"_s}));
    EXPECT_EQ(steel.value(u"folders"_s).toArray().at(0).toObject().value(u"path"_s).toString(),
              u"钢筋工程/连接"_s);
}

TEST_F(TechVerbs, SearchNumbersTheDocumentsFoundBelowTheRoot)
{
    addDocuments();
    const CliRunner::Result all = cli({u"tech"_s, u"search"_s, u"tech"_s});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QString root = QDir(home.filePath(u"技术交底"_s)).absolutePath();
    // Each hit is numbered from 1, with its file name and its absolute path under the library
    // root.
    EXPECT_EQ(all.out,
              u"1\t模板安装.tech\t%1/模板工程/模板安装.tech\n2\t钢筋加工.tech\t%1/钢筋工程/钢筋加工.tech\n"
              u"3\t焊接.tech\t%1/钢筋工程/连接/焊接.tech\n"_s.arg(root));
    // The uppercase TECH finds nothing, so matching is case-sensitive.
    EXPECT_EQ(cli({u"tech"_s, u"search"_s, u"TECH"_s}).out, QString());
    // A search with no term, and an unknown tech subcommand, are usage errors.
    EXPECT_EQ(cli({u"tech"_s, u"search"_s}).exitCode, 2);
    EXPECT_EQ(cli({u"tech"_s, u"frobnicate"_s}).exitCode, 2);
}

TEST_F(TechVerbs, MissingLibraryIsAnError)
{
    // No library folder and no archive give exit 1, with a message that names the folder.
    const CliRunner::Result result = cli({u"tech"_s, u"list"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(u"技术交底"_s)) << result.err.toStdString();
}

TEST_F(TechVerbs, ListUnpacksTheLibraryArchiveFirst)
{
    // The archive holds the library folder itself; libarchive reads it whatever its name says.
    ASSERT_TRUE(
        TestArchive::write(home.filePath(u"技术交底.rar"_s),
                           {TestArchive::folder(u"技术交底/"_s),
                            TestArchive::file(u"技术交底/防水工程/卷材防水.tech"_s, packedBytes("doc"))}));
    // list finds 技术交底.rar beside the missing folder and extracts it before listing.
    const CliRunner::Result result = cli({u"tech"_s, u"list"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"防水工程/\n防水工程/卷材防水.tech\n"_s);
    EXPECT_TRUE(QFileInfo(home.filePath(u"技术交底/防水工程/卷材防水.tech"_s)).isFile());
    // Nothing whose path contains .tessel-unpack is left, so the working place of the unpack is
    // gone after success.
    EXPECT_EQ(everythingBelow(home.path()).filter(u".tessel-unpack"_s), QStringList());
}

TEST_F(TechVerbs, UnpackVerbWritesTheArchiveOrNothing)
{
    const QString target = home.filePath(u"out"_s);
    const CliRunner::Result good =
        cli({u"tech"_s, u"unpack"_s, rarFile(u"test_read_format_rar.rar"_s), target});
    // The entries are printed, and the files appear under the target.
    ASSERT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains(u"testdir/test.txt"_s));
    EXPECT_TRUE(QFileInfo(target + u"/testdir/test.txt"_s).isFile());

    const QString other = home.filePath(u"other"_s);
    const CliRunner::Result bad =
        cli({u"tech"_s, u"unpack"_s, rarFile(u"test_read_format_rar_invalid1.rar"_s), other});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(u"损坏"_s)) << bad.err.toStdString();
    // A corrupt archive leaves no target folder.
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(TechVerbs, PdfConvertsLikeTheViewerAndTheSecondRunIsTheCache)
{
    // The decoded document and the PDF cache go to the system temp folder: a private one here.
    const TempProgramDir temp;
    // TMPDIR points at the private folder while tmp is alive, so the cache checks below look
    // there.
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));
    const QString tech = home.write(
        u"技术交底/钢筋工程/钢筋加工.tech"_s,
        packedBytes(
            "{\\rtf1\\ansi{\\pard\\s1\\outlinelevel0\\b Preparation\\par}{\\pard Check the bars.\\par}}"));
    const QString out = home.filePath(u"钢筋加工.pdf"_s);
    const CliRunner::Result first = cli({u"tech"_s, u"pdf"_s, tech, out});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, out + u'\n');
    const QByteArray pdf = home.read(u"钢筋加工.pdf"_s);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Outlines"));
    // The decoded document is kept under Tessel in the temp folder.
    EXPECT_TRUE(QFileInfo(temp.filePath(u"Tessel/钢筋加工.doc"_s)).isFile());

    const QString again = home.filePath(u"again.pdf"_s);
    const CliRunner::Result second = cli({u"tech"_s, u"pdf"_s, tech, again});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The second run reports (cached) and writes bytes identical to the first PDF.
    EXPECT_EQ(second.out, again + u"\t(cached)\n"_s);
    EXPECT_EQ(home.read(u"again.pdf"_s), pdf);

    // A damaged document and a missing one say so and write nothing.
    const QString damaged = home.write(u"技术交底/钢筋工程/坏.tech"_s, packedBytes("whole").left(7));
    const CliRunner::Result bad = cli({u"tech"_s, u"pdf"_s, damaged, home.filePath(u"bad.pdf"_s)});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(u"损坏"_s)) << bad.err.toStdString();
    const CliRunner::Result missing =
        cli({u"tech"_s, u"pdf"_s, home.filePath(u"无.tech"_s), home.filePath(u"none.pdf"_s)});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(u"bad.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(u"none.pdf"_s)));
    // tech pdf without an output path is a usage error.
    EXPECT_EQ(cli({u"tech"_s, u"pdf"_s, tech}).exitCode, 2);
}

// Calls ArchiveUnpacker directly. The last argument of unpack is a time limit in milliseconds.
class ChildUnpacking : public ::testing::Test
{
protected:
    TempProgramDir dir;
};

TEST_F(ChildUnpacking, RealArchivesComeOutWhole)
{
    for (const QString &name : {u"test_read_format_rar.rar"_s, u"test_read_format_rar5_win32.rar"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = dir.filePath(name);
        const ArchiveUnpacker::Result result = ArchiveUnpacker::unpack(Cli, rarFile(name), target, 60000);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(QFileInfo(target + u"/testdir"_s).isDir());
        EXPECT_EQ(everythingBelow(target).filter(u".tessel-unpack"_s), QStringList());
    }
}

TEST_F(ChildUnpacking, TruncatedArchiveLeavesNothing)
{
    const QString target = dir.filePath(u"program"_s);
    QDir().mkpath(target);
    const ArchiveUnpacker::Result result =
        ArchiveUnpacker::unpack(Cli, rarFile(u"test_read_format_rar_invalid1.rar"_s), target, 60000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"损坏"_s)) << result.error.toStdString();
    // The target existed beforehand and stays empty after the failure.
    EXPECT_EQ(everythingBelow(target), QStringList());
}

TEST_F(ChildUnpacking, ArchiveOnWhichLibarchiveLoopsEndsInAnError)
{
    // libarchive 3.6 spins forever when it skips this archive's data (as a listing does); the
    // extractor reads the data and gets libarchive's error instead. Either way, through the
    // child with its time limit, the archive ends in a message and leaves nothing behind; the
    // time limit itself is checked with a child that never ends below.
    const QString target = dir.filePath(u"program"_s);
    QDir().mkpath(target);
    const ArchiveUnpacker::Result result =
        ArchiveUnpacker::unpack(Cli, rarFile(u"test_read_format_rar5_dirdata.rar"_s), target, 5000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"损坏"_s) || result.error.contains(u"超时"_s))
        << result.error.toStdString();
    EXPECT_EQ(everythingBelow(target), QStringList());
}

TEST_F(ChildUnpacking, ChildThatNeverEndsIsStoppedAndWhatItWroteRemoved)
{
    // Stands in for tessel-cli hanging on an archive: it writes half a file, then waits forever.
    const QString fake =
        dir.write(u"hanging-cli"_s, "#!/bin/sh\nprintf half > \"$4/half.tech\"\nexec sleep 600\n");
    // Makes the script executable by its owner so that it can be run as the child.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString archive = dir.write(u"技术交底.rar"_s, "whatever");
    const QString target = dir.filePath(u"program"_s);
    QDir().mkpath(target);
    // A 1500 ms limit, far below the script's sleep of 600 seconds.
    const ArchiveUnpacker::Result result = ArchiveUnpacker::unpack(fake, archive, target, 1500);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"超时"_s)) << result.error.toStdString();
    EXPECT_EQ(everythingBelow(target), QStringList());
}

TEST_F(ChildUnpacking, LibraryArchiveGivesOnlyTheLibraryFolder)
{
    // Beside the program a plugin folder or a settings file would be loaded at the next start.
    ASSERT_TRUE(TestArchive::write(dir.filePath(u"技术交底.rar"_s),
                                   {TestArchive::file(u"platforms/libqevil.so"_s, "code"),
                                    TestArchive::file(u"技术交底/砌体工程/砖砌体.tech"_s, packedBytes("doc")),
                                    TestArchive::file(u"hotkey.xml"_s, "<hotkey/>")}));
    // The library is rooted at the folder path, and its archive is found beside it as 技术交底.rar.
    const TechLibrary library(dir.filePath(u"技术交底"_s));
    QString error;
    ASSERT_TRUE(library.unpackArchive(Cli, &error, 60000)) << error.toStdString();
    // Only the 技术交底 entries come out. platforms/libqevil.so and hotkey.xml are not written.
    EXPECT_EQ(everythingBelow(dir.path()),
              QStringList({u"技术交底"_s, u"技术交底.rar"_s, u"技术交底/砌体工程"_s,
                           u"技术交底/砌体工程/砖砌体.tech"_s}));
}

TEST_F(ChildUnpacking, LibraryArchiveWithoutTheLibraryFolderSaysSo)
{
    ASSERT_TRUE(
        TestArchive::write(dir.filePath(u"技术交底.rar"_s), {TestArchive::file(u"其他/a.tech"_s, "x")}));
    const TechLibrary library(dir.filePath(u"技术交底"_s));
    // The folder is missing and the archive is present, so unpacking is needed.
    ASSERT_TRUE(library.needsUnpacking());
    QString error;
    EXPECT_FALSE(library.unpackArchive(Cli, &error, 60000));
    EXPECT_TRUE(error.contains(u"没有文件夹"_s)) << error.toStdString();
    // Nothing but the archive remains after the refusal.
    EXPECT_EQ(everythingBelow(dir.path()), QStringList({u"技术交底.rar"_s}));

    const QString missing = dir.filePath(u"no-cli-here"_s);
    // A child program that does not exist fails the unpack, and the target is never created.
    EXPECT_FALSE(ArchiveUnpacker::unpack(missing, dir.filePath(u"技术交底.rar"_s), dir.filePath(u"x"_s)).ok);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"x"_s)));
}

} // namespace
