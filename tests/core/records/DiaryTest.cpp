// The diary folder, entry names, the date of a new entry and saving.
#include "core/records/DiaryEntry.h"
#include "core/records/DiaryFolder.h"
#include "core/workbook/Workbook.h"
#include "RecordsFixtures.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own temporary program directory, a DiaryFolder rooted there, and a diary
// template written as a workbook file. A failed ASSERT in SetUp stops the test before its body
// runs.
class DiaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ensure() is asserted first, before anything is written under the program directory.
        ASSERT_TRUE(folder.ensure());
        templatePath = dir.filePath(u"特殊图片/施工日志.cll"_s);
        dir.write(u"特殊图片/.keep"_s, {});
        ASSERT_TRUE(WorkbookCodec::writeFile(templatePath, diaryForm(), nullptr));
    }
    // Writes a placeholder file under the given name into 施工日志. The tests that use it only look at
    // names, so the content is a single byte.
    void entry(const QString &fileName) { dir.write(u"施工日志/"_s + fileName, "x"); }

    TempProgramDir dir;
    // dir is declared before folder, and members are initialised in declaration order, so
    // dir.path() is ready when folder is built.
    DiaryFolder folder{dir.path()};
    QString templatePath;
};

// The expected order puts the last-written file first. That also matches descending name order.
TEST_F(DiaryTest, EntriesAreListedNewestFirstUnderTheirFileNames)
{
    entry(u"202401011200 施工日志.cll"_s);
    entry(u"202403051630 施工日志.cll"_s);
    entry(u"v1.2 基础.cll"_s);
    entry(u"说明.txt"_s);
    // A directory whose name ends in .cll must not show up among the entries, just as 说明.txt must
    // not.
    QDir().mkpath(folder.path() + u"/目录.cll"_s);
    EXPECT_EQ(folder.entries(),
              (QStringList{u"v1.2 基础"_s, u"202403051630 施工日志"_s, u"202401011200 施工日志"_s}));
    // Only the final .cll is dropped from a file name, so the first dot in "v1.2 基础" does not cut
    // the display name.
    EXPECT_TRUE(folder.contains(u"v1.2 基础"_s)) << "a name with a dot stays openable";
    // remove() takes the display name and maps it back to its .cll file. After all three removals
    // the listing is empty.
    ASSERT_TRUE(folder.remove(u"v1.2 基础"_s));
    EXPECT_EQ(folder.entries().size(), 2);
    ASSERT_TRUE(folder.remove(u"202401011200 施工日志"_s));
    ASSERT_TRUE(folder.remove(u"202403051630 施工日志"_s));
    EXPECT_TRUE(folder.entries().isEmpty());
}

// Opening with an empty entry name loads the template and writes the date beside the 日   期 label,
// zero-padded. For example, 2025-03-04 gives 2025年03月04日.
TEST_F(DiaryTest, NewEntryDateIsFilledNextToTheLabels)
{
    Workbook workbook;
    QString error;
    ASSERT_TRUE(DiaryEntry::open(workbook, folder, {}, templatePath, QDate(2025, 3, 4), &error));
    // The arguments read as sheet, column, row, matching putText in the fixtures. Column 2 is the
    // cell right of the label in column 1, and the label itself is unchanged.
    EXPECT_EQ(workbook.cell(0, 2, 4).text, u"2025年03月04日"_s);
    EXPECT_EQ(workbook.cell(0, 1, 4).text, u"日   期"_s);
    // Writing the date while opening does not count as an edit, so a fresh entry starts
    // unmodified.
    EXPECT_FALSE(workbook.isModified());

    // A workbook without the labels is left alone; a missing template gives an empty entry.
    Workbook plain;
    // fillDate reports false when the workbook has no label to write next to.
    EXPECT_FALSE(DiaryEntry::fillDate(plain, QDate(2025, 3, 4)));
    // A missing template is not an error: open succeeds and leaves a workbook with no stored
    // cells.
    EXPECT_TRUE(
        DiaryEntry::open(plain, folder, {}, dir.filePath(u"nowhere.cll"_s), QDate(2025, 3, 4), &error));
    EXPECT_EQ(plain.sheet(0).storedCellCount(), 0);
    // Unlike a missing template, a named entry that is not in the folder makes open fail.
    EXPECT_FALSE(DiaryEntry::open(plain, folder, u"不存在"_s, templatePath, QDate(2025, 3, 4), &error));
}

TEST_F(DiaryTest, TwoNewEntriesInOneMinuteAreBothKept)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 5, 12));
    // The name uses the minute stamp yyyyMMddhhmm, so 09:05:12 gives 0905. The saves 20 seconds
    // later fall in the same minute.
    EXPECT_EQ(DiaryFolder::newEntryName(now), u"202503140905 施工日志"_s);
    QStringList saved;
    for (const QString &text : {u"上午"_s, u"下午"_s, u"晚上"_s}) {
        Workbook workbook;
        ASSERT_TRUE(DiaryEntry::open(workbook, folder, {}, templatePath, now.date(), nullptr));
        workbook.setCellText(0, 2, 6, text);
        // Saving with an empty name derives a new name from the time. When that name is taken, "
        // (2)", " (3)" and so on are appended instead of overwriting.
        const DiaryEntry::SaveResult result = DiaryEntry::save(workbook, folder, {}, now.addSecs(20));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        saved << result.displayName;
    }
    EXPECT_EQ(saved, (QStringList{u"202503140905 施工日志"_s, u"202503140905 施工日志 (2)"_s,
                                  u"202503140905 施工日志 (3)"_s}));
    EXPECT_EQ(folder.entries().first(), u"202503140905 施工日志 (3)"_s);
    Workbook second;
    // Reopening the second entry by its suffixed name returns its own text, so each save wrote a
    // separate file.
    ASSERT_TRUE(DiaryEntry::open(second, folder, saved.at(1), templatePath, now.date(), nullptr));
    EXPECT_EQ(second.cell(0, 2, 6).text, u"下午"_s);
}

TEST_F(DiaryTest, SavingAnExistingEntryReplacesItInPlace)
{
    Workbook workbook;
    ASSERT_TRUE(DiaryEntry::open(workbook, folder, {}, templatePath, QDate(2025, 3, 14), nullptr));
    const auto first = DiaryEntry::save(workbook, folder, {}, QDateTime(QDate(2025, 3, 14), QTime(8, 0)));
    ASSERT_TRUE(first.ok);
    // Reopening an existing entry with a later date must not refill the date cell.
    ASSERT_TRUE(
        DiaryEntry::open(workbook, folder, first.displayName, templatePath, QDate(2025, 3, 15), nullptr));
    EXPECT_EQ(workbook.cell(0, 2, 4).text, u"2025年03月14日"_s) << "an existing entry keeps its date";
    workbook.setCellText(0, 2, 6, u"二层顶板"_s);
    const auto second =
        DiaryEntry::save(workbook, folder, first.displayName, QDateTime(QDate(2025, 3, 15), QTime(8, 0)));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(folder.entries(), QStringList{first.displayName});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "no staging file left behind";

    // An entry deleted while open is written again instead of losing the edits.
    ASSERT_TRUE(folder.remove(first.displayName));
    // Saving under a name whose file is gone writes the file again.
    ASSERT_TRUE(DiaryEntry::save(workbook, folder, first.displayName, QDateTime::currentDateTime()).ok);
    EXPECT_TRUE(folder.contains(first.displayName));

    // A save that cannot write reports it.
    const auto failed = DiaryEntry::save(workbook, folder, u"子目录/条目"_s, QDateTime::currentDateTime());
    // A name with a path separator cannot be written, so save returns ok false with a nonempty
    // error text.
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

// Rename trims surrounding whitespace. A result equal to the current name, or a blank one, is
// Unchanged, and an existing name is a Conflict. Separators, parent references, line breaks, a
// trailing dot and a question mark are Invalid.
TEST_F(DiaryTest, RenameRefusesConflictsAndNamesThatAreNoFileNames)
{
    entry(u"甲.cll"_s);
    entry(u"乙.cll"_s);
    QString message;
    const struct
    {
        QString to;
        DiaryFolder::RenameResult result;
    } cases[] = {
        {u"乙"_s, DiaryFolder::RenameResult::Conflict},
        {u"  甲 "_s, DiaryFolder::RenameResult::Unchanged},
        {u"   "_s, DiaryFolder::RenameResult::Unchanged},
        {u"../甲"_s, DiaryFolder::RenameResult::Invalid},
        {u"a/b"_s, DiaryFolder::RenameResult::Invalid},
        {u"a\\b"_s, DiaryFolder::RenameResult::Invalid},
        {u"行\n二"_s, DiaryFolder::RenameResult::Invalid},
        {u"结尾."_s, DiaryFolder::RenameResult::Invalid},
        {u"问?"_s, DiaryFolder::RenameResult::Invalid},
        {u" 三层 v1.2 "_s, DiaryFolder::RenameResult::Renamed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        message.clear();
        // Every case renames 甲 again. Only the last case succeeds, so all earlier ones run while 甲
        // still exists.
        EXPECT_EQ(folder.rename(u"甲"_s, c.to, &message), c.result);
        // A conflict carries a fixed user-facing message, while an invalid name only has to carry
        // some message.
        if (c.result == DiaryFolder::RenameResult::Conflict)
            EXPECT_EQ(message, u"命名冲突，请重新输入名称"_s);
        if (c.result == DiaryFolder::RenameResult::Invalid)
            EXPECT_FALSE(message.isEmpty());
    }
    // The renamed entry is stored trimmed.
    EXPECT_EQ(folder.entries(), (QStringList{u"乙"_s, u"三层 v1.2"_s}));
    EXPECT_TRUE(folder.contains(u"三层 v1.2"_s));
}

} // namespace
