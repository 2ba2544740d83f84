// Unpacking archives in this process: the real RAR 4 and RAR 5 archives of the shared test data,
// hostile archives built here (names and links out of the folder), damaged ones, and what the
// target keeps. The archive on which libarchive loops forever is unpacked in tests/cli, through
// the child process.
#include "core/services/ArchiveExtractor.h"

#include "support/TechFixtures.h"
#include "support/TempProgramDir.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Path of a RAR sample in the shared test data; TESSEL_SHARED_DIR comes in as a preprocessor
// definition.
QString rarFile(const QString &name)
{
    return QStringLiteral(TESSEL_SHARED_DIR) + u"/testdata/rar/"_s + name;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails any
// comparison with non-empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CRC-32 of the file computed with zlib and seeded with 0; a missing file reads as zero bytes and
// gives 0.
quint32 crcOf(const QString &path)
{
    const QByteArray bytes = readAll(path);
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

class ArchiveExtractorTest : public ::testing::Test
{
protected:
    // The target is a folder under the fixture's temporary program folder that is not created in
    // advance unless a test writes into it, so tests can check whether extraction created it.
    QString target() const { return dir.filePath(u"target"_s); }
    QString inTarget(const QString &relative) const { return target() + u'/' + relative; }

    TempProgramDir dir;
};

TEST_F(ArchiveExtractorTest, Rar4WithAFileBeforeItsFolderAndLinks)
{
    const ArchiveExtractor::Result result =
        ArchiveExtractor::extract(rarFile(u"test_read_format_rar.rar"_s), target());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // testdir/test.txt comes ahead of testdir in the entry list, so a file must be written before
    // its folder's own entry appears, and that later entry must not fail on the folder that now
    // exists.
    EXPECT_EQ(result.entries, QStringList({u"test.txt"_s, u"testlink"_s, u"testdir/test.txt"_s, u"testdir"_s,
                                           u"testemptydir"_s}));
    EXPECT_EQ(readAll(inTarget(u"test.txt"_s)), QByteArray("test text document\r\n"));
    EXPECT_EQ(readAll(inTarget(u"testdir/test.txt"_s)), QByteArray("test text document\r\n"));
    EXPECT_TRUE(QFileInfo(inTarget(u"testemptydir"_s)).isDir());
    EXPECT_TRUE(QDir(inTarget(u"testemptydir"_s)).isEmpty());
    const QFileInfo link(inTarget(u"testlink"_s));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(readAll(link.filePath()), QByteArray("test text document\r\n"));
    // Exactly the five entries end up on disk, nothing more.
    EXPECT_EQ(everythingBelow(target()), QStringList({u"test.txt"_s, u"testdir"_s, u"testdir/test.txt"_s,
                                                      u"testemptydir"_s, u"testlink"_s}));
}

TEST_F(ArchiveExtractorTest, Rar4JapaneseNamesInNestedFolders)
{
    const ArchiveExtractor::Result result =
        ArchiveExtractor::extract(rarFile(u"test_read_format_rar_unicode.rar"_s), target());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QFileInfo empty(inTarget(u"表だよ/新しいフォルダ/新規テキスト ドキュメント.txt"_s));
    EXPECT_TRUE(empty.isFile());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(readAll(inTarget(u"表だよ/漢字長いファイル名long-filename-in-漢字.txt"_s)),
              QByteArray("kanji"));
    const QString compressed = inTarget(u"abcdefghijklmnopqrsテスト.txt"_s);
    EXPECT_EQ(readAll(compressed), QByteArray("aaaaaaaaaaaaaaa\n"));
    EXPECT_EQ(crcOf(compressed), 0x15b6d005u);
    // The link in the nested folder reads as the kanji file beside it, so its target is taken
    // relative to the link's own folder.
    const QFileInfo link(inTarget(u"表だよ/ファイル"_s));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(readAll(link.filePath()), QByteArray("kanji"));
}

TEST_F(ArchiveExtractorTest, Rar5CompressedFilesAndAnEmptyFolder)
{
    const ArchiveExtractor::Result result =
        ArchiveExtractor::extract(rarFile(u"test_read_format_rar5_win32.rar"_s), target());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(QFileInfo(inTarget(u"testdir"_s)).isDir());
    // Expected byte size and CRC-32 for each file; SCOPED_TRACE names the file when a check fails.
    const struct
    {
        QString name;
        qint64 size;
        quint32 crc;
    } files[] = {{u"test.bin"_s, 1200, 0x7cca70cd},  {u"test1.bin"_s, 4096, 0x7e13b2c6},
                 {u"test2.bin"_s, 4096, 0xf166afcb}, {u"test3.bin"_s, 4096, 0x9fb123d9},
                 {u"test4.bin"_s, 4096, 0x10c43ed4}, {u"test5.bin"_s, 4096, 0xb9d155f2},
                 {u"test6.bin"_s, 4096, 0x36a448ff}};
    for (const auto &file : files) {
        SCOPED_TRACE(file.name.toStdString());
        EXPECT_EQ(QFileInfo(inTarget(file.name)).size(), file.size);
        EXPECT_EQ(crcOf(inTarget(file.name)), file.crc);
    }
}

TEST_F(ArchiveExtractorTest, Rar5NamesOutsideTheBasicPlaneAndLinks)
{
    const ArchiveExtractor::Result result =
        ArchiveExtractor::extract(rarFile(u"test_read_format_rar5_unicode.rar"_s), target());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The emoji in these names lie outside the Basic Multilingual Plane, so each takes a surrogate
    // pair in the QString.
    EXPECT_EQ(readAll(inTarget(u"👋🌎.txt"_s)), QByteArray("Hello, world!"));
    // The hard link becomes a copy, the symbolic link a link to the file beside it.
    const QFileInfo hard(inTarget(u"Ⓗⓐⓡⓓ Ⓛⓘⓝⓚ.txt"_s));
    EXPECT_FALSE(hard.isSymLink());
    EXPECT_EQ(readAll(hard.filePath()), QByteArray("Hello, world!"));
    const QFileInfo symbolic(inTarget(u"𝒮𝓎𝓂𝒷𝑜𝓁𝒾𝒸 𝐿𝒾𝓃𝓀.txt"_s));
    EXPECT_TRUE(symbolic.isSymLink());
    EXPECT_EQ(readAll(symbolic.filePath()), QByteArray("Hello, world!"));
}

TEST_F(ArchiveExtractorTest, TruncatedRarLeavesNoPartialFile)
{
    const ArchiveExtractor::Result result =
        ArchiveExtractor::extract(rarFile(u"test_read_format_rar_invalid1.rar"_s), target());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"损坏"_s)) << result.error.toStdString();
    EXPECT_TRUE(result.entries.isEmpty());
    // The target did not exist before, so nothing at all is left: no three-byte "test".
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_EQ(everythingBelow(dir.path()), QStringList());
}

TEST_F(ArchiveExtractorTest, TruncatedZipKeepsTheTargetAsItWas)
{
    const QString archive = dir.filePath(u"cut.zip"_s);
    QByteArray big;
    for (int i = 0; i < 4000; ++i)
        big += QByteArray::number(i * 7919 % 10007) + ',';
    ASSERT_TRUE(TestArchive::write(
        archive, {TestArchive::file(u"a.txt"_s, "first"), TestArchive::file(u"b.txt"_s, big)}));
    QFile file(archive);
    ASSERT_TRUE(file.resize(file.size() / 2));
    // The target already exists and holds a file of its own. After the failure it must hold only
    // that file with its old content, so anything written from a.txt is gone.
    QDir().mkpath(target());
    dir.write(u"target/mine.txt"_s, "mine");

    const ArchiveExtractor::Result result = ArchiveExtractor::extract(archive, target());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(everythingBelow(target()), QStringList({u"mine.txt"_s}));
    EXPECT_EQ(readAll(inTarget(u"mine.txt"_s)), QByteArray("mine"));
}

TEST_F(ArchiveExtractorTest, HostileEntriesAreRefusedAndNothingIsWritten)
{
    // Each case is an archive with at least one entry that lands outside the target by name,
    // absolute path, drive letter, link target or a path through a link. The good entries placed
    // beside them show that refusal comes before anything is written.
    const struct
    {
        const char *what;
        QList<TestArchive::Entry> entries;
    } cases[] = {
        {"parent folder", {TestArchive::file(u"good.txt"_s, "g"), TestArchive::file(u"../evil.txt"_s, "e")}},
        {"parent folder deeper", {TestArchive::file(u"sub/../../evil.txt"_s, "e")}},
        {"absolute name",
         {TestArchive::file(u"good.txt"_s, "g"), TestArchive::file(u"/tmp/evil.txt"_s, "e")}},
        {"drive letter", {TestArchive::file(u"C:/evil.txt"_s, "e")}},
        {"link out by name", {TestArchive::symLink(u"up"_s, u"../.."_s)}},
        {"absolute link", {TestArchive::symLink(u"etc"_s, u"/etc"_s)}},
        {"writing through a link",
         {TestArchive::folder(u"real"_s), TestArchive::symLink(u"alias"_s, u"real"_s),
          TestArchive::file(u"alias/evil.txt"_s, "e")}},
        // Inside by name ("here/.." is the folder itself), outside on disk once "here" is the folder.
        {"link out through another link",
         {TestArchive::symLink(u"here"_s, u"."_s), TestArchive::symLink(u"out"_s, u"here/.."_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is tried as ZIP and as TAR, with a fresh temporary folder for every run.
        for (TestArchive::Format format : {TestArchive::Format::Zip, TestArchive::Format::Tar}) {
            const TempProgramDir root;
            // The target sits two folders down, so names climbing one or two levels would still
            // land inside root, where the listing below would see them.
            const QString folder = root.filePath(u"a/b/target"_s);
            const QString archive = root.filePath(u"hostile.archive"_s);
            ASSERT_TRUE(TestArchive::write(archive, c.entries, format));
            const ArchiveExtractor::Result result = ArchiveExtractor::extract(archive, folder);
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.error.contains(u"拒绝"_s)) << result.error.toStdString();
            // Only the archive itself may remain: not the target folder, not a or b, and no
            // escaped file.
            EXPECT_EQ(everythingBelow(root.path()), QStringList({u"hostile.archive"_s}));
        }
    }
}

TEST_F(ArchiveExtractorTest, LinksInsideAreKeptAndTopLevelEntriesOfTheTargetStay)
{
    const QString archive = dir.filePath(u"in.tar"_s);
    // The dotted, doubled-slash name must come out as docs/a.txt. docs/again points back into the
    // target through .., nowhere points at a file that is never written, and keep.txt collides
    // with a file already in the target.
    ASSERT_TRUE(TestArchive::write(archive,
                                   {TestArchive::file(u"./docs//a.txt"_s, "a"),
                                    TestArchive::symLink(u"docs/again"_s, u"../docs/a.txt"_s),
                                    TestArchive::symLink(u"nowhere"_s, u"missing.txt"_s),
                                    TestArchive::file(u"keep.txt"_s, "new")},
                                   TestArchive::Format::Tar));
    dir.write(u"target/keep.txt"_s, "old");
    const ArchiveExtractor::Result result = ArchiveExtractor::extract(archive, target());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(readAll(inTarget(u"docs/a.txt"_s)), QByteArray("a"));
    EXPECT_TRUE(QFileInfo(inTarget(u"docs/again"_s)).isSymLink());
    EXPECT_EQ(readAll(inTarget(u"docs/again"_s)), QByteArray("a"));
    // The existing top-level file keeps its old content and is reported in skipped. So is the link
    // whose target is missing, which is also absent from the disk listing.
    EXPECT_EQ(readAll(inTarget(u"keep.txt"_s)), QByteArray("old"));
    EXPECT_TRUE(result.skipped.contains(u"keep.txt"_s));
    EXPECT_TRUE(result.skipped.contains(u"nowhere"_s));
    EXPECT_EQ(everythingBelow(target()),
              QStringList({u"docs"_s, u"docs/a.txt"_s, u"docs/again"_s, u"keep.txt"_s}));
}

TEST_F(ArchiveExtractorTest, MissingOrForeignFilesGiveAMessage)
{
    // A path with no file behind it fails, and so do readable bytes that form no archive; neither
    // creates the target.
    EXPECT_FALSE(ArchiveExtractor::extract(dir.filePath(u"none.rar"_s), target()).ok);
    const QString text = dir.write(u"plain.rar"_s, "this is no archive at all");
    const ArchiveExtractor::Result result = ArchiveExtractor::extract(text, target());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target()));
}

// What a small archive may make the extractor write: zeros that compress a thousandfold, hard
// links that each become a copy of one large file, and a flood of entries all stop at the limit
// with a message and leave nothing; an archive inside the limits unpacks whole.
TEST_F(ArchiveExtractorTest, UnpackingStopsAtItsBudget)
{
    // A ratio of 1, a 1 MiB floor and at most 50 entries keep every limit within reach of a small
    // archive.
    ArchiveExtractor::Limits limits;
    limits.ratio = 1;
    limits.floorBytes = 1024 * 1024;
    limits.maxEntries = 50;
    // 600 KiB of bytes filled by a fixed formula, so the copy made from a hard link can be
    // compared byte for byte.
    QByteArray noise(600 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251 ^ (i >> 9));
    auto hardLink = [](const QString &path, const QString &to) {
        return TestArchive::Entry{path, {}, TestArchive::Kind::HardLink, to};
    };
    QList<TestArchive::Entry> manyFiles;
    QList<TestArchive::Entry> someFiles;
    // The first 40 names go to someFiles and the last 20 to manyFiles. After the concatenation
    // manyFiles holds all 60, ten over maxEntries, while someFiles stays ten under.
    for (int i = 0; i < 60; ++i)
        (i < 40 ? someFiles : manyFiles) << TestArchive::file(u"f%1.txt"_s.arg(i), "x");
    manyFiles = someFiles + manyFiles;
    // Each case and what it writes. Zeros is 3 MiB of zero bytes compressed in a ZIP. Hard links
    // is one 600 KiB file and three links, which writes 2400 KiB from an archive that holds the
    // bytes once. Many entries is 60 files. Inside the limits is 40 files plus the big file and
    // one link, giving 42 entries and 1200 KiB written.
    const struct
    {
        const char *what;
        QList<TestArchive::Entry> entries;
        TestArchive::Format format;
        bool ok;
    } cases[] = {
        {"zeros",
         {TestArchive::file(u"zeros.bin"_s, QByteArray(3 * 1024 * 1024, '\0'))},
         TestArchive::Format::Zip,
         false},
        {"hard links",
         {TestArchive::file(u"big.bin"_s, noise), hardLink(u"a.bin"_s, u"big.bin"_s),
          hardLink(u"b.bin"_s, u"big.bin"_s), hardLink(u"c.bin"_s, u"big.bin"_s)},
         TestArchive::Format::Tar,
         false},
        {"many entries", manyFiles, TestArchive::Format::Tar, false},
        {"inside the limits",
         someFiles + QList<TestArchive::Entry>{TestArchive::file(u"big.bin"_s, noise),
                                               hardLink(u"a.bin"_s, u"big.bin"_s)},
         TestArchive::Format::Tar, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TempProgramDir root;
        const QString archive = root.filePath(u"library.archive"_s);
        ASSERT_TRUE(TestArchive::write(archive, c.entries, c.format));
        const QString folder = root.filePath(u"target"_s);
        const ArchiveExtractor::Result result = ArchiveExtractor::extract(archive, folder, limits);
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        if (c.ok) {
            // A successful run reports every entry, and the hard link's file holds the same bytes
            // as the big file.
            EXPECT_EQ(result.entries.size(), c.entries.size());
            EXPECT_EQ(readAll(root.filePath(u"target/a.bin"_s)), noise);
        } else {
            EXPECT_TRUE(result.error.contains(u"停止解压"_s)) << result.error.toStdString();
            // A stopped run leaves the temporary folder as it was, holding only the archive.
            EXPECT_EQ(everythingBelow(root.path()), QStringList({u"library.archive"_s}));
        }
    }
}

TEST(ArchiveEntryNames, RelativePathOrRefusal)
{
    // Each name says whether it is accepted and, if so, the relative path it becomes. Backslashes
    // count as separators, . and empty segments drop out, and . alone gives the empty path. A
    // whole .. segment, a leading slash, a UNC-style prefix or a drive letter is refused, while ..
    // inside a longer segment is an ordinary name.
    const struct
    {
        QString name;
        bool ok;
        QString path;
    } cases[] = {{u"a/b.txt"_s, true, u"a/b.txt"_s},
                 {u"./a//b/"_s, true, u"a/b"_s},
                 {u"a\\b.txt"_s, true, u"a/b.txt"_s},
                 {u"."_s, true, u""_s},
                 {u"a/../b"_s, false, {}},
                 {u".."_s, false, {}},
                 {u"a\\..\\..\\b"_s, false, {}},
                 {u"/etc/passwd"_s, false, {}},
                 {u"\\\\server\\share"_s, false, {}},
                 {u"c:\\windows"_s, false, {}},
                 {u"..a/b..c"_s, true, u"..a/b..c"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString path;
        QString why;
        // On refusal the reason must be filled in; the path is checked only on success.
        EXPECT_EQ(ArchiveExtractor::relativePath(c.name, &path, &why), c.ok);
        if (c.ok)
            EXPECT_EQ(path, c.path);
        else
            EXPECT_FALSE(why.isEmpty());
    }
}

} // namespace
