/*
 * Tests for the shell helpers: adding a trailing separator only once, a four-character time tag
 * cut from the end of a day number, making and deleting nested folders, spotting a file held by a
 * FileLock, and making a named subfolder of the system temp folder plus ids of a fixed hexadecimal
 * shape. Each folder test works inside its own TempProgramDir, and the lock test checks that
 * leaving the lock's scope frees the file again.
 */
#include "core/shell/ShellUtils.h"

#include "core/shell/FileLock.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tessel::FileLock;
using tessel::ShellUtils;
using tessel::test::TempProgramDir;

TEST(ShellUtils, TrailingSeparatorIsAddedOnce)
{
    // Each case pairs an input with its expected result; a path that already ends in a slash or a
    // backslash comes back unchanged, so a backslash path gains no extra slash.
    const struct
    {
        QString path, expected;
    } cases[] = {
        {u"/opt/tessel"_s, u"/opt/tessel/"_s},
        {u"/opt/tessel/"_s, u"/opt/tessel/"_s},
        {u"D:\\工程\\"_s, u"D:\\工程\\"_s},
        {u"模板"_s, u"模板/"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString once = ShellUtils::withTrailingSeparator(c.path);
        EXPECT_EQ(once, c.expected);
        // Applying it again to its own result must change nothing, which is the "once" of the test
        // name.
        EXPECT_EQ(ShellUtils::withTrailingSeparator(once), once);
    }
}

TEST(ShellUtils, TimeTagIsTheTailOfTheDayNumber)
{
    // 2024-01-01 is day 45292 after 1899-12-30; noon adds one half.
    EXPECT_EQ(ShellUtils::timeTag(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), u"92.5"_s);
    // At midnight the day number is a whole 45292, so its last four characters are "5292"; at noon
    // 45292.5 ends in "92.5".
    EXPECT_EQ(ShellUtils::timeTag(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), u"5292"_s);
    // With no argument the current time is used, so only the length can be checked.
    EXPECT_EQ(ShellUtils::timeTag().size(), 4);
}

TEST(ShellUtils, EnsureAndDeleteFolderTree)
{
    TempProgramDir home;
    const QString nested = home.filePath(u"工程备份/2024/一月"_s);
    ASSERT_TRUE(ShellUtils::ensureFolder(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(ShellUtils::ensureFolder(nested)) << "an existing folder is fine";
    // An empty path gives false.
    EXPECT_FALSE(ShellUtils::ensureFolder(QString()));
    home.write(u"工程备份/2024/一月/a.zlpk"_s, "x");
    home.write(u"工程备份/b.txt"_s, "y");

    // The tree holds files at two depths, so the delete has to go down through every level.
    EXPECT_TRUE(ShellUtils::deleteFolderTree(home.filePath(u"工程备份"_s)));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(u"工程备份"_s)));
    EXPECT_TRUE(QFileInfo(home.path()).isDir()) << "only the named folder goes";
    // A folder that never existed still counts as deleted.
    EXPECT_TRUE(ShellUtils::deleteFolderTree(home.filePath(u"never there"_s)));
}

TEST(ShellUtils, FileInUseWhileALockIsHeld)
{
    TempProgramDir home;
    const QString path = home.write(u"工程.zlpk"_s, "db");
    EXPECT_FALSE(ShellUtils::fileInUse(home.filePath(u"missing.zlpk"_s)));
    EXPECT_FALSE(ShellUtils::fileInUse(path));
    {
        FileLock lock;
        ASSERT_TRUE(lock.acquire(path));
        EXPECT_TRUE(ShellUtils::fileInUse(path));
        FileLock second;
        EXPECT_FALSE(second.acquire(path)) << "a second holder in the same process is refused";
    }
    EXPECT_FALSE(ShellUtils::fileInUse(path)) << "released with the lock";
}

TEST(ShellUtils, TempSubFolderAndIds)
{
    const QString name = u"tessel-test-"_s + ShellUtils::newId();
    const QString folder = ShellUtils::tempSubFolder(name);
    // Both sides go through cleanPath, so a trailing or doubled separator in the returned path
    // does not matter.
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(QDir::tempPath() + u'/' + name));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ShellUtils::deleteFolderTree(folder);

    // Upper-case hex digits in groups of 8-4-4-4-12; a lower-case id would fail.
    static const QRegularExpression shape(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = ShellUtils::newId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A hundred calls give a hundred different ids.
    EXPECT_EQ(seen.size(), 100);
}
