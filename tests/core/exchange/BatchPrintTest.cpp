// Batch printing: the date range, the listing and every sheet of every table in one job.
#include "core/exchange/BatchPrint.h"
#include "ExchangeProject.h"

#include <QPdfWriter>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

using Status = BatchPrint::Range::Status;

TEST(BatchPrintRange, DateTextsGiveARangeOrAMessage)
{
    struct Case
    {
        QString from, to;
        Status status;
        QDate first, last;
    };
    // Both texts empty list everything from 1870-01-01 to 2500-01-01; slashes, dots and
    // surrounding spaces are accepted; reversed, impossible or non-date text is Invalid; one side
    // empty is Nothing.
    const Case cases[] = {
        {{}, {}, Status::List, {1870, 1, 1}, {2500, 1, 1}},
        {u"2024-05-02"_s, u"2024-05-02"_s, Status::List, {2024, 5, 2}, {2024, 5, 2}},
        {u"2024/5/1"_s, u" 2024.5.3 "_s, Status::List, {2024, 5, 1}, {2024, 5, 3}},
        {u"2024-05-03"_s, u"2024-05-01"_s, Status::Invalid, {}, {}},
        {u"2024-13-40"_s, u"2024-05-01"_s, Status::Invalid, {}, {}},
        {u"昨天"_s, u"2024-05-01"_s, Status::Invalid, {}, {}},
        {u"2024-05-01"_s, {}, Status::Nothing, {}, {}},
    };
    for (const Case &c : cases) {
        const BatchPrint::Range range = BatchPrint::range(c.from, c.to);
        EXPECT_EQ(range.status, c.status) << c.from.toStdString() << " " << c.to.toStdString();
        if (c.status == Status::List) {
            EXPECT_EQ(range.from, c.first);
            EXPECT_EQ(range.to, c.last);
        }
        if (c.status == Status::Invalid)
            EXPECT_FALSE(range.message.isEmpty());
    }
    // A reversed range gets the fixed reversed message, while text that is not a date is quoted
    // back in its message.
    EXPECT_EQ(BatchPrint::range(u"2024-05-03"_s, u"2024-05-01"_s).message, BatchPrint::ReversedMessage);
    EXPECT_TRUE(BatchPrint::range(u"昨天"_s, u"2024-05-01"_s).message.contains(u"昨天"_s));
}

class BatchPrintTest : public ExchangeProject
{
protected:
    void SetUp() override
    {
        open({{u"001"_s, u"样板工程"_s, 0},
              {u"001001"_s, u"主体结构"_s, 0, false}, // hidden
              {u"001001001"_s, u"钢筋检验批"_s, 1, true, {}, document({u"模板"_s})},
              {u"001001001001"_s, u"钢筋 1"_s, 2, true, {}, document({u"PAGE-A"_s, u"PAGE-B"_s, u"PAGE-C"_s})},
              {u"001001001002"_s, u"钢筋 2"_s, 2, true, {}, document({u"PAGE-D"_s})},
              {u"001001001003"_s, u"钢筋 3"_s, 2, true, {}, QByteArray("damaged")}});
        // 钢筋 1 is alone on 2024-05-02 and the other two share 2024-05-03, so a one-day range picks
        // exactly one table.
        setDate(u"001001001001"_s, u"2024-05-02"_s);
        setDate(u"001001001002"_s, u"2024-05-03"_s);
        setDate(u"001001001003"_s, u"2024-05-03"_s);
    }
    void setDate(const QString &code, const QString &date)
    {
        // ASSERT in a void helper only returns from the helper; the failure is still recorded for
        // the test.
        ASSERT_TRUE(session->connection().execute(
            u"update zl_ManagerInfo set main_EditDate = ? where main_IdxCode = ?"_s, {date, code}));
    }
    QList<BatchPrint::Row> list(const QString &from, const QString &to)
    {
        QList<BatchPrint::Row> rows;
        QString error;
        // The error text is streamed into the failure message only when listing fails.
        EXPECT_TRUE(BatchPrint::list(session->connection(), BatchPrint::range(from, to), &rows, &error))
            << error.toStdString();
        return rows;
    }
};

TEST_F(BatchPrintTest, ListsTheRangeInTreeOrderWithTheVisibleChain)
{
    // Empty bounds give the widest range, so all three tables are listed in tree order, the
    // damaged one included.
    const auto all = list({}, {});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].name, u"钢筋 1"_s);
    // Opening names the root after the file; the hidden directory is left out.
    EXPECT_EQ(all[0].chain, u"钢筋检验批-->p"_s);
    const auto oneDay = list(u"2024-05-02"_s, u"2024-05-02"_s);
    ASSERT_EQ(oneDay.size(), 1);
    EXPECT_EQ(oneDay[0].name, u"钢筋 1"_s);
    // Listing with an Invalid range returns false and leaves the passed rows as they were, so the
    // copy keeps its three entries.
    QList<BatchPrint::Row> untouched = all;
    EXPECT_FALSE(BatchPrint::list(session->connection(), BatchPrint::range(u"2024-05-03"_s, u"2024-05-01"_s),
                                  &untouched));
    EXPECT_EQ(untouched.size(), 3);
}

TEST_F(BatchPrintTest, PrintsEverySheetOfEveryTableInOrderAndNamesTheFailures)
{
    const QString pdf = dir.filePath(u"batch.pdf"_s);
    BatchPrint::Result result;
    {
        QPdfWriter writer(pdf);
        result = BatchPrint::print(*session, list({}, {}), &writer);
    }
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    // Two tables print: 钢筋 1 gives three pages and 钢筋 2 one, four in all; 钢筋 3 cannot be read and
    // is named both in failed and in failureText.
    EXPECT_EQ(result.printed, 2);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].name, u"钢筋 3"_s);
    EXPECT_TRUE(BatchPrint::failureText(result).contains(u"钢筋 3"_s));
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 4);
    const QStringList expected = {u"PAGE-A"_s, u"PAGE-B"_s, u"PAGE-C"_s, u"PAGE-D"_s};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(expected[i])) << i << ": " << pages[i].toStdString();
    EXPECT_TRUE(pages[3].contains(u"钢筋 2"_s)) << "the location label is filled in";
}

} // namespace
