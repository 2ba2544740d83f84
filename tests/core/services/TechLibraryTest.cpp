// The technical briefing library: folders, the documents of a folder, the search and decoding
// a document for viewing.
#include "core/services/TechLibrary.h"

#include "core/shell/TSysSettingConfig.h"
#include "support/TechFixtures.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// File names of the given paths, so results compare the same wherever the temporary folder lies.
QStringList names(const QStringList &paths)
{
    QStringList list;
    for (const QString &path : paths)
        list << QFileInfo(path).fileName();
    return list;
}

// Flattens the folder tree depth first, putting two spaces per nesting level before each name, so
// the list shows both order and nesting.
QStringList folderNames(const QList<TechLibrary::Folder> &folders, const QString &indent = {})
{
    QStringList list;
    for (const TechLibrary::Folder &folder : folders)
        list << indent + folder.name << folderNames(folder.children, indent + u"  "_s);
    return list;
}

class TechLibraryTest : public ::testing::Test
{
protected:
    // Writes seven documents, each packed from the text doc: plus its own relative path, so a
    // decoded copy names its source. The set holds an upper-case extension, a .doc that is no tech
    // file, a nested folder, a document directly in the root, and an empty folder.
    void SetUp() override
    {
        for (const QString &document :
             {u"钢筋工程/钢筋加工.tech"_s, u"钢筋工程/Tech notes.TECH"_s, u"钢筋工程/说明.doc"_s,
              u"钢筋工程/连接/直螺纹连接.tech"_s, u"钢筋工程/连接/焊接.tech"_s, u"模板工程/模板安装.tech"_s,
              u"根目录文档.tech"_s})
            dir.write(u"技术交底/"_s + document, packedBytes("doc:" + document.toUtf8()));
        QDir().mkpath(dir.filePath(u"技术交底/空目录"_s));
    }

    QString root() const { return dir.filePath(u"技术交底"_s); }

    TempProgramDir dir;
};

TEST_F(TechLibraryTest, RootComesFromTheSettings)
{
    dir.write(u"syssetting.xml"_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<syssetting><techtests name=\"技术交底\"/></syssetting>\n");
    // The root is the program folder joined with the techtests name and cleaned; the archive path
    // is the root with .rar appended.
    const TechLibrary library = TechLibrary::fromSettings(TSysSettingConfig(dir.path()));
    EXPECT_EQ(library.root(), QDir::cleanPath(root()));
    EXPECT_EQ(library.archivePath(), QDir::cleanPath(root()) + u".rar"_s);
    EXPECT_TRUE(library.exists());
    EXPECT_FALSE(library.needsUnpacking());

    // No folder, or one outside the program folder, is no library.
    for (const QByteArray &element :
         {QByteArray("<techtests name=\"\"/>"), QByteArray("<techtests name=\"../技术交底\"/>"),
          QByteArray("<techtests name=\"/tmp\"/>"), QByteArray("<techtests name=\"a\\..\\..\"/>")}) {
        SCOPED_TRACE(element.toStdString());
        dir.write(u"syssetting.xml"_s,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting>" + element + "</syssetting>\n");
        const TechLibrary none = TechLibrary::fromSettings(TSysSettingConfig(dir.path()));
        EXPECT_TRUE(none.root().isEmpty());
        EXPECT_FALSE(none.exists());
        EXPECT_FALSE(none.needsUnpacking());
        EXPECT_TRUE(none.folders().isEmpty());
        EXPECT_TRUE(none.search(u"tech"_s).isEmpty());
    }
}

TEST_F(TechLibraryTest, FoldersAreNestedAndDocumentsAreTechFilesOfOneFolder)
{
    const TechLibrary library(root());
    // Folders below the root are listed with 连接 indented under 钢筋工程, and the empty folder counts
    // as a folder.
    EXPECT_EQ(folderNames(library.folders()),
              QStringList({u"模板工程"_s, u"空目录"_s, u"钢筋工程"_s, u"  连接"_s}));
    // documents takes .tech in any case, leaves out the .doc and does not descend into the
    // subfolder.
    EXPECT_EQ(names(TechLibrary::documents(root() + u"/钢筋工程"_s)),
              QStringList({u"Tech notes.TECH"_s, u"钢筋加工.tech"_s}));
    EXPECT_TRUE(TechLibrary::documents(root() + u"/空目录"_s).isEmpty());
    // The root's own document is no folder's document.
    for (const TechLibrary::Folder &folder : library.folders())
        EXPECT_FALSE(names(TechLibrary::documents(folder.path)).contains(u"根目录文档.tech"_s));
}

TEST_F(TechLibraryTest, SearchIsCaseSensitiveDepthFirstAndSkipsTheRoot)
{
    const TechLibrary library(root());
    // "tech" is part of every extension written in lower case; the root's document stays out.
    EXPECT_EQ(names(library.search(u"tech"_s)),
              QStringList({u"模板安装.tech"_s, u"钢筋加工.tech"_s, u"焊接.tech"_s, u"直螺纹连接.tech"_s}));
    // Upper-case Tech finds only the file whose name contains it, so case matters in both
    // directions.
    EXPECT_EQ(names(library.search(u"Tech"_s)), QStringList({u"Tech notes.TECH"_s}));
    // The query is trimmed before matching.
    EXPECT_EQ(names(library.search(u"  连接 "_s)), QStringList({u"直螺纹连接.tech"_s}));
    EXPECT_TRUE(library.search(u"根目录"_s).isEmpty());
    // 说明.doc contains the query but is no tech file, and a blank query finds nothing.
    EXPECT_TRUE(library.search(u"说明"_s).isEmpty());
    EXPECT_TRUE(library.search(u"   "_s).isEmpty());
}

TEST_F(TechLibraryTest, ArchiveIsNeededOnlyWhenTheRootIsMissing)
{
    // needsUnpacking is false while neither the root nor a .rar beside it exists. It turns true
    // once the archive appears, whatever the archive holds, and false again once the root exists.
    const TechLibrary missing(dir.filePath(u"资料"_s));
    EXPECT_FALSE(missing.needsUnpacking());
    dir.write(u"资料.rar"_s, "not looked at here");
    EXPECT_TRUE(missing.needsUnpacking());
    QDir().mkpath(missing.root());
    EXPECT_FALSE(missing.needsUnpacking());
}

TEST_F(TechLibraryTest, DecodingReplacesTheViewingCopyOfTheSameName)
{
    const QString temp = dir.filePath(u"temp"_s);
    QDir().mkpath(temp);
    const QString first = root() + u"/钢筋工程/连接/焊接.tech"_s;
    const QString second = dir.write(u"技术交底/模板工程/焊接.tech"_s, packedBytes("second"));
    // The viewing copy is the base name with .doc inside the temporary folder, so two documents of
    // the same name in different folders share one copy.
    const QString copy = TechLibrary::viewingCopyPath(first, temp);
    EXPECT_EQ(copy, temp + u"/焊接.doc"_s);
    EXPECT_EQ(TechLibrary::viewingCopyPath(second, temp), copy);

    QString error;
    ASSERT_TRUE(TechLibrary::decode(first, copy, &error)) << error.toStdString();
    EXPECT_EQ(dir.read(u"temp/焊接.doc"_s), QByteArray("doc:钢筋工程/连接/焊接.tech"));
    // The second decode overwrites the first copy instead of failing on the existing file.
    ASSERT_TRUE(TechLibrary::decode(second, copy, &error)) << error.toStdString();
    EXPECT_EQ(dir.read(u"temp/焊接.doc"_s), QByteArray("second"));
}

TEST_F(TechLibraryTest, DamagedDocumentLeavesNoViewingCopy)
{
    const QString temp = dir.filePath(u"temp"_s);
    QDir().mkpath(temp);
    // Only the first nine packed bytes are kept, so the document cannot be unpacked.
    const QString damaged = dir.write(u"技术交底/模板工程/坏.tech"_s, packedBytes("whole document").left(9));
    const QString copy = TechLibrary::viewingCopyPath(damaged, temp);
    dir.write(u"temp/坏.doc"_s, "an older copy");
    QString error;
    // The failure also removes the older copy at that path, so no stale copy is left under that
    // name.
    EXPECT_FALSE(TechLibrary::decode(damaged, copy, &error));
    EXPECT_TRUE(error.contains(u"损坏"_s)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
