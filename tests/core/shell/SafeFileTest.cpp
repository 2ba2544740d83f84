#include "core/shell/SafeFile.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Qt::StringLiterals;
using tessel::SafeFile;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class SafeFileWrite : public testing::TestWithParam<SafeFile::Durability>
{
};

} // namespace

// Both kinds of save replace the target by renaming a completed file over it: a second name of
// the old file keeps the old content (so nothing was rewritten in place), and no staged file
// stays behind.
TEST_P(SafeFileWrite, ReplacesTheTargetByRenameAndLeavesNoStagedFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"表.cll"_s);
    const QString oldName = dir.filePath(u"old-link"_s);
    writePlain(target, "old content");
    std::filesystem::create_hard_link(target.toStdU16String(), oldName.toStdU16String());

    QString error;
    ASSERT_TRUE(SafeFile::write(target, "new content", GetParam(), &error)) << error.toStdString();
    EXPECT_EQ(readAll(target), "new content");
    EXPECT_EQ(readAll(oldName), "old content");
    EXPECT_EQ(entries(dir.path()), (QStringList{u"old-link"_s, u"表.cll"_s}));

    // A first save, with no file to replace, works the same.
    const QString fresh = dir.filePath(u"fresh.cll"_s);
    ASSERT_TRUE(SafeFile::write(fresh, QByteArray(100000, 'x'), GetParam(), &error)) << error.toStdString();
    EXPECT_EQ(readAll(fresh), QByteArray(100000, 'x'));
    EXPECT_EQ(entries(dir.path()).size(), 3);
}

TEST_P(SafeFileWrite, FailureLeavesTheTargetAndNoStagedFileAndSaysWhy)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(SafeFile::write(dir.filePath(u"missing/a.cll"_s), "x", GetParam(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(entries(dir.path()).isEmpty());

    // The rename fails over a folder that holds files: the folder stays as it was.
    const QString folder = dir.filePath(u"busy"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    writePlain(folder + u"/inside.txt"_s, "keep");
    error.clear();
    EXPECT_FALSE(SafeFile::write(folder, "x", GetParam(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entries(dir.path()), QStringList{u"busy"_s});
    EXPECT_EQ(readAll(folder + u"/inside.txt"_s), "keep");
}

INSTANTIATE_TEST_SUITE_P(Durability, SafeFileWrite, testing::Values(SafeFile::Durable, SafeFile::Scratch),
                         [](const testing::TestParamInfo<SafeFile::Durability> &info) {
                             return info.param == SafeFile::Durable ? "Durable" : "Scratch";
                         });
