// The yearly weather table: creation, preparation, today's weather, kinds and "统计".
#include "core/records/YearTable.h"
#include "RecordsFixtures.h"
#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/workbook/Workbook.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh program directory holding the template workbook under 特殊图片 and one
// picture per weather kind, plus a WeatherFolder rooted there and a prompter whose answers the
// test queues before a call that asks.
class YearTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        templatePath = dir.filePath(u"特殊图片/晴雨表.cll"_s);
        dir.write(u"特殊图片/.keep"_s, {});
        ASSERT_TRUE(WorkbookCodec::writeFile(templatePath, yearForm(), nullptr));
        // With a picture for every kind name present, a created table takes its pictures at once;
        // one test removes them to see the table pick them up later.
        writeWeatherPictures(dir.path(), WeatherKind::names());
    }
    // Writes the day's data file as the table reads it: named by the date as yyyyMMdd, GBK
    // encoded, CRLF lines, with the weather text on the third line. The date inside the file stays
    // fixed, so only the file name ties it to a day.
    void writeToday(const QDate &date, const QString &line3)
    {
        dir.write(
            u"晴雨表/"_s + date.toString(u"yyyyMMdd"_s) + u"天气.data"_s,
            QStringEncoder("GBK").encode(u"北京\r\n2025-03-14:\r\n"_s + line3 + u"\r\n温度\r\n风向\r\n"_s));
    }
    // A status other than Created fails the test without stopping it, and the path returned is
    // then whatever create left in it.
    QString create(int year)
    {
        QString path;
        EXPECT_EQ(YearTable::create(templatePath, folder, year, prompter, &path),
                  YearTable::CreateStatus::Created);
        return path;
    }

    TempProgramDir dir;
    WeatherFolder folder{dir.path()};
    QString templatePath;
    ScriptedPrompter prompter;
};

TEST_F(YearTableTest, NewTableBearsTheCurrentYearPicturesAndLegend)
{
    const QDate today(2025, 3, 14);
    writeToday(today, u"天气   白天：小雨  夜间：晴"_s);
    const QString path = create(2024);
    EXPECT_EQ(path, dir.filePath(u"晴雨表/2024年晴雨表.cll"_s));
    Workbook workbook;
    QString error;
    ASSERT_TRUE(YearTable::open(workbook, path, true, today, folder, &error)) << error.toStdString();
    EXPECT_EQ(workbook.cell(0, 26, 2).text, u"2025年"_s) << "the current year, right of the merged label";
    // The legend is picture column 17: rows 6, 8, 11 and 14 show picture indexes 0, 1, 5 and 7 out
    // of the 12 embedded.
    EXPECT_EQ(workbook.imageCount(), 12);
    EXPECT_EQ(workbook.cell(0, 6, 17).image.index, 0);
    EXPECT_EQ(workbook.cell(0, 8, 17).image.index, 1);
    EXPECT_EQ(workbook.cell(0, 11, 17).image.index, 5);
    EXPECT_EQ(workbook.cell(0, 14, 17).image.index, 7);
    EXPECT_TRUE(workbook.cell(0, 15, 6).note.isEmpty()) << "a table of another year gets no weather of today";

    // The prepared table was saved.
    WorkbookData saved;
    // Reading the file back through the codec rather than the Workbook shows that open wrote the
    // prepared table to disk.
    ASSERT_TRUE(WorkbookCodec::readFile(path, &saved, &error));
    EXPECT_EQ(saved.sheets.at(0).cell(26, 2).text, u"2025年"_s);
    EXPECT_EQ(saved.images.size(), 12);
}

TEST_F(YearTableTest, TodaysWeatherFillsAnEmptyDayCellOnly)
{
    const QDate today(2025, 3, 14);
    writeToday(today, u"天气   白天：小雨  夜间：晴"_s);
    const QString path = create(2025);
    Workbook workbook;
    ASSERT_TRUE(YearTable::open(workbook, path, true, today, folder, nullptr));
    // Both samples fit column = day + 1 and row = month + 3: 14 March gives (15, 6) and 31
    // December gives (32, 15).
    const CellPos cell = YearTable::dayCell(3, 14);
    EXPECT_EQ(cell.col, 15);
    EXPECT_EQ(cell.row, 6);
    // The note holds the kind number as text, 5 for this weather line, and the picture index
    // matches it.
    EXPECT_EQ(workbook.cell(0, 15, 6).note, u"5"_s);
    EXPECT_EQ(workbook.cell(0, 15, 6).image.index, 5);
    EXPECT_EQ(YearTable::dayCell(12, 31).col, 32);
    EXPECT_EQ(YearTable::dayCell(12, 31).row, 15);

    // A day with weather keeps it; a text without kind gives "-1" and no picture.
    EXPECT_FALSE(YearTable::applyDay(workbook, today, {u"a"_s, u"b"_s, u"天气   白天：晴"_s}));
    EXPECT_EQ(workbook.cell(0, 15, 6).note, u"5"_s);
    const QDate other(2025, 3, 15);
    // Neither 霾 nor 阵雨 is a known kind, so the cell gets -1 and no picture, yet it counts as
    // filled from then on.
    EXPECT_TRUE(YearTable::applyDay(workbook, other, {u"a"_s, u"b"_s, u"天气   白天：霾  夜间：阵雨"_s}));
    EXPECT_EQ(workbook.cell(0, 16, 6).note, u"-1"_s);
    EXPECT_FALSE(workbook.cell(0, 16, 6).image.isSet());
    EXPECT_FALSE(YearTable::applyDay(workbook, other, {u"a"_s, u"b"_s, u"天气   白天：晴"_s}))
        << "never refilled";
    EXPECT_FALSE(YearTable::applyDay(workbook, QDate(2025, 3, 16), {u"a"_s, u"b"_s}));
}

TEST_F(YearTableTest, ATableMadeWithoutPicturesGetsThemWhenOpened)
{
    // Without the 晴雨表/WeatherImage folder, the table is created and opened with no pictures.
    QDir(dir.filePath(u"晴雨表/WeatherImage"_s)).removeRecursively();
    const QDate today(2025, 3, 14);
    writeToday(today, u"天气   白天：阴"_s);
    const QString path = create(2025);
    Workbook workbook;
    ASSERT_TRUE(YearTable::open(workbook, path, true, today, folder, nullptr));
    EXPECT_EQ(workbook.imageCount(), 0);
    EXPECT_EQ(workbook.cell(0, 15, 6).note, u"1"_s) << "the kind is kept even without its picture";

    writeWeatherPictures(dir.path(), WeatherKind::names());
    // Opened again with false once the pictures exist, the table takes all 12 and is marked
    // modified.
    ASSERT_TRUE(YearTable::open(workbook, path, false, today, folder, nullptr));
    EXPECT_EQ(workbook.imageCount(), 12);
    EXPECT_TRUE(workbook.isModified());
}

TEST_F(YearTableTest, KindsAndStatistics)
{
    Workbook workbook;
    workbook.load(yearForm());
    YearTable::prepareNew(workbook, 2025, folder);
    const int row = YearTable::dayCell(1, 1).row;
    EXPECT_EQ(YearTable::statistics(workbook, 0, row), QString()) << "a row without weather";
    // Days 1 to 5 of January sit in columns 2 to 6 with kinds 0, 0, 7, 1 and -1. The text counts
    // each kind in kind-number order rather than day order (0 晴天, 1 阴天, 7 大雨), each entry followed
    // by a space, and leaves out -1.
    for (const auto &[day, kind] : {std::pair{1, 0}, {2, 0}, {3, 7}, {4, 1}, {5, -1}})
        YearTable::setKind(workbook, 0, day + 1, row, kind);
    EXPECT_EQ(YearTable::statistics(workbook, 0, row), u"晴天：2天 阴天：1天 大雨：1天 "_s);
    // Column 3 is 2 January, one of the two 晴天 days, so clearing it drops that count to 1.
    YearTable::clearKind(workbook, 0, 3, row);
    EXPECT_EQ(workbook.cell(0, 3, row).note, QString());
    EXPECT_FALSE(workbook.cell(0, 3, row).image.isSet());
    EXPECT_EQ(YearTable::statistics(workbook, 0, row), u"晴天：1天 阴天：1天 大雨：1天 "_s);
    workbook.undo();
    EXPECT_EQ(workbook.cell(0, 3, row).note, u"0"_s) << "a kind change is one undo step";
    EXPECT_EQ(workbook.cell(0, 3, row).image.index, 0);
}

TEST_F(YearTableTest, CreateAsksBeforeReplacingAndNeedsTheTemplate)
{
    const QString path = create(2025);
    // Overwriting the created file with known bytes lets the test see whether a declined create
    // left it untouched.
    dir.write(u"晴雨表/2025年晴雨表.cll"_s, "kept");
    prompter.push(Prompter::Answer::No);
    QString again;
    EXPECT_EQ(YearTable::create(templatePath, folder, 2025, prompter, &again),
              YearTable::CreateStatus::Declined);
    EXPECT_EQ(prompter.asked().last(), u"“2025年晴雨表.cll” 已经存在，需要覆盖吗？"_s);
    EXPECT_EQ(dir.read(u"晴雨表/2025年晴雨表.cll"_s), QByteArray("kept"));
    prompter.push(Prompter::Answer::Yes);
    EXPECT_EQ(YearTable::create(templatePath, folder, 2025, prompter, &again),
              YearTable::CreateStatus::Created);
    EXPECT_NE(dir.read(u"晴雨表/2025年晴雨表.cll"_s), QByteArray("kept"));

    // Without the template, create reports TemplateMissing with an error message and writes no
    // table for 2026.
    QFile::remove(templatePath);
    EXPECT_EQ(YearTable::create(templatePath, folder, 2026, prompter, &again),
              YearTable::CreateStatus::TemplateMissing);
    EXPECT_EQ(prompter.errors().last(), u"施工晴雨表模板不存在。"_s);
    EXPECT_FALSE(QFile::exists(folder.yearTablePath(u"2026年晴雨表.cll"_s)));
}

} // namespace
