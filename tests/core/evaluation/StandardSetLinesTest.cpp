// The standard-set editor's operations on a small project: what the lines show and what the store
// holds after each, failures included (provoked with triggers).
#include "core/evaluation/StandardSetLines.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Sheet.h"
#include "support/ProjectBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

using L = StandardSetLines;

namespace {

// The node id handed to ProjectBuilder in SetUp; every line, store read and trigger below works on
// this one node's rows.
const QString Node = u"11111111-2222-3333-4444-555555555555"_s;

class StandardSetLinesTest : public ::testing::Test
{
protected:
    // Each test builds a fresh project file in its own temporary directory, so the rows and
    // triggers one test creates never reach another.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"检验批"_s, 2, true, Node}}));
        // A failing ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // against a half-built project.
        ASSERT_TRUE(m_db.open(path));
    }

    // n lines added as the dialog adds them (sheet 0, rates 100/100/0).
    void addLines(L &lines, int n)
    {
        // The lines are loaded for Node before anything is appended, so the new rows belong to
        // that node.
        ASSERT_TRUE(lines.load(Node));
        // append returns the new line's index (0, 1, … as the tests below show) or -1 when the
        // insert fails; ASSERT_GE stops at the first failure and prints lastError.
        for (int i = 0; i < n; ++i)
            ASSERT_GE(lines.append(0, u"100"_s, u"100"_s, u"0"_s), 0) << lines.lastError().toStdString();
    }

    // Reads the rows back through a separate StandardSetStore instead of the lines object, so
    // checks see what the database holds rather than the grid's texts; the rows come in the
    // editor's order.
    QList<StandardSetRow> stored()
    {
        QList<StandardSetRow> rows;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(StandardSetStore(m_db).load(Node, rows));
        return rows;
    }

    // Fails every statement of `event` ("insert" or "update") on rows matching `when`.
    void failOn(const QString &event, const QString &when)
    {
        // The trigger is named after the event, so one insert and one update trigger can live side
        // by side; a second call for the same event would fail to create it. Passing "1" as the
        // condition matches every row, and raise(abort) makes the statement fail with the message
        // 'refused'.
        ASSERT_TRUE(m_db.execute(u"create trigger fail_%1 before %1 on zl_StandardSet when %2 "
                                 "begin select raise(abort, 'refused'); end"_s.arg(event, when)));
    }

    // Members are destroyed in reverse order, so m_db is closed before m_dir removes the directory
    // holding the project file.
    QTemporaryDir m_dir;
    DbConnection m_db;
};

// Builds a 10 by 20 sheet and merges each range; EXPECT reports a refused merge but the sheet is
// still returned, so the case fails on its row list rather than stopping.
Sheet sheetWithBlocks(const QList<CellRange> &merges)
{
    Sheet sheet(u"s"_s, 10, 20);
    for (const CellRange &range : merges)
        EXPECT_TRUE(sheet.merge(range));
    return sheet;
}

} // namespace

// CellRange reads as (start column, start row, end column, end row). A merged block in the
// selection's first column yields only its top row, but the selection's own first row always
// counts. For example, with blocks over rows 1-2, 3-4 and 5-6, a selection of rows 2..6 gives 2,
// 3, 5. A plain row between blocks gives its own entry, as row 3 does in {1, 3, 4}.
TEST(StandardSetHandOut, MergedBlocksGiveOneRowEach)
{
    const QList<CellRange> twoRowBlocks{{2, 1, 3, 2}, {2, 3, 3, 4}, {2, 5, 3, 6}};
    struct Case
    {
        const char *name;
        QList<CellRange> merges;
        CellRange selection;
        QList<int> rows;
    };
    const QList<Case> cases{
        {"no merges: every row", {}, {2, 1, 5, 4}, {1, 2, 3, 4}},
        {"two-row blocks", twoRowBlocks, {2, 1, 5, 6}, {1, 3, 5}},
        {"three-row blocks: one row per block", {{2, 1, 2, 3}, {2, 4, 2, 6}}, {2, 1, 5, 6}, {1, 4}},
        {"selection starting inside a block", twoRowBlocks, {2, 2, 5, 6}, {2, 3, 5}},
        {"a single row between blocks", {{2, 1, 2, 2}, {2, 4, 2, 5}}, {2, 1, 5, 5}, {1, 3, 4}},
        {"merges in other columns do not count", {{1, 1, 1, 6}}, {2, 1, 5, 3}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case's name, since the loop body is the same for every case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(L::handOutRows(sheetWithBlocks(c.merges), c.selection), c.rows);
    }
}

TEST(StandardSetDisplay, NumbersShowWithAtMostSixDecimals)
{
    EXPECT_EQ(L::displayNumber(100), u"100"_s);
    EXPECT_EQ(L::displayNumber(-0.5), u"-0.5"_s);
    EXPECT_EQ(L::displayNumber(0.1234567), u"0.123457"_s);
    EXPECT_EQ(L::displayNumber(-0.0000001), u"0"_s);
}

// The first line gets unit 1 and a verdict position, then a second line is appended on sheet 2.
// The second line must inherit those two values while taking its sheet and rates from the append
// arguments.
TEST_F(StandardSetLinesTest, AddTakesThePartyAndVerdictOfTheLineBeforeAndRenumbers)
{
    L lines(m_db);
    addLines(lines, 1);
    ASSERT_TRUE(lines.edit(0, L::Unit, u"1"_s));
    ASSERT_TRUE(lines.setVerdictPosition({0}, 12, 4) == 0);
    EXPECT_EQ(lines.append(2, u"90"_s, u"80"_s, u"10"_s), 1);

    const QList<StandardSetRow> rows = stored();
    ASSERT_EQ(rows.size(), 2);
    const StandardSetRow &added = rows.at(1);
    // order counts from 1, so the second line stored is order 2.
    EXPECT_EQ(added.order, 2);
    EXPECT_EQ(added.sheet, 2);
    EXPECT_EQ(added.gbRate, 90.0);
    EXPECT_EQ(added.qbRate, 80.0);
    EXPECT_EQ(added.errRate, 10.0);
    EXPECT_EQ(added.unit, 1);
    EXPECT_EQ(added.pdRow, 12);
    EXPECT_EQ(added.pdCol, 4);
    EXPECT_FALSE(added.row.has_value()) << "what the add does not set stays empty";
    // A field the add left NULL shows as an empty text, not "0".
    EXPECT_EQ(lines.text(1, L::Row), QString());
    EXPECT_EQ(lines.text(1, L::GBRate), u"90"_s);
    EXPECT_EQ(lines.lines().at(1).id, added.id);

    // With every insert refused, append returns -1 and neither the grid nor the store gains a row.
    failOn(u"insert"_s, u"1"_s);
    EXPECT_EQ(lines.append(0, u"100"_s, u"100"_s, u"0"_s), -1);
    EXPECT_EQ(lines.count(), 2) << "a failed insert adds no line";
}

// Each edit is written to the store at once, which is why stored() later matches the shown texts.
// A row field rounds ("2.6" shows as "3"). Empty or non-numeric text becomes "0". Decimals keep at
// most six places, and "-1.50" normalises to "-1.5".
TEST_F(StandardSetLinesTest, SavingConvertsTheTextsAndAVanishedRowFails)
{
    L lines(m_db);
    addLines(lines, 2);
    struct Case
    {
        L::Column column;
        QString typed;
        QString shown;
    };
    for (const Case &c : QList<Case>{{L::Row, u"2.6"_s, u"3"_s},
                                     {L::StartCol, u""_s, u"0"_s},
                                     {L::EndCol, u"x"_s, u"0"_s},
                                     {L::GBHyper, u"0.1234567"_s, u"0.123457"_s},
                                     {L::GBUnder, u"abc"_s, u"0"_s},
                                     {L::QBUnder, u"-1.50"_s, u"-1.5"_s}}) {
        SCOPED_TRACE(L::caption(c.column).toStdString());
        ASSERT_TRUE(lines.edit(0, c.column, c.typed));
        EXPECT_EQ(lines.text(0, c.column), c.shown);
    }
    const StandardSetRow row = stored().at(0);
    EXPECT_EQ(row.row, 3);
    EXPECT_EQ(row.startCol, 0);
    EXPECT_EQ(row.endCol, 0);
    EXPECT_DOUBLE_EQ(*row.gbHyper, 0.123457) << "a later save of the line stores what the grid shows";
    EXPECT_EQ(row.gbUnder, 0.0);
    EXPECT_EQ(row.qbUnder, -1.5);

    // Another window deleted the second row: its save fails and the grid keeps what it had.
    ASSERT_TRUE(
        m_db.execute(u"delete from zl_StandardSet where stse_StandardSetID = ?"_s, {lines.lines().at(1).id}));
    // Saving to a row that no longer exists reports failure and does not insert a replacement row.
    // The store keeps just one row, and the grid keeps its previous empty text.
    EXPECT_FALSE(lines.edit(1, L::Row, u"7"_s));
    EXPECT_EQ(lines.text(1, L::Row), QString());
    EXPECT_EQ(stored().size(), 1) << "nothing written for a vanished row";
}

// setCells takes the focused line, the sheet index, the sheet and the selection. It returns the
// line to focus next.
TEST_F(StandardSetLinesTest, CellSettingHandsOutRowsUntilTheLinesRunOut)
{
    L lines(m_db);
    addLines(lines, 4);
    const Sheet plain(u"s"_s, 12, 30);
    // Six rows selected, three lines from the focused one down: three are filled.
    EXPECT_EQ(lines.setCells(1, 0, plain, CellRange(3, 5, 9, 10)), 3) << "focus stays on the last line";
    const QList<StandardSetRow> rows = stored();
    EXPECT_FALSE(rows.at(0).row.has_value()) << "lines above the focused one are untouched";
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.at(i).row, 4 + i);
        EXPECT_EQ(rows.at(i).startCol, 3);
        EXPECT_EQ(rows.at(i).endCol, 9);
        EXPECT_EQ(rows.at(i).sheet, 0);
        EXPECT_EQ(lines.text(i, L::Row), QString::number(4 + i));
    }

    // Measured rows in two-row blocks: rows 1, 3, 5 of the selection; focus after the last filled.
    const Sheet merged = sheetWithBlocks({{3, 1, 9, 2}, {3, 3, 9, 4}, {3, 5, 9, 6}});
    EXPECT_EQ(lines.setCells(0, 1, merged, CellRange(3, 1, 9, 6)), 3);
    QList<int> handedOut;
    for (const StandardSetRow &row : stored())
        handedOut << row.row.value_or(-1);
    EXPECT_EQ(handedOut, (QList<int>{1, 3, 5, 7}));
    EXPECT_EQ(stored().at(0).sheet, 1);

    // A line whose row vanished loses its four values; the others are saved.
    ASSERT_TRUE(
        m_db.execute(u"delete from zl_StandardSet where stse_StandardSetID = ?"_s, {lines.lines().at(1).id}));
    lines.setCells(0, 0, plain, CellRange(2, 20, 4, 22));
    for (const L::Column column : {L::SheetIndex, L::Row, L::StartCol, L::EndCol})
        EXPECT_EQ(lines.text(1, column), QString());
    EXPECT_EQ(lines.text(2, L::Row), u"22"_s);
    EXPECT_EQ(stored().at(1).row, 22);
}

TEST_F(StandardSetLinesTest, GroupPositionIsOneUpdateAndIsClearedWhenItFails)
{
    L lines(m_db);
    addLines(lines, 3);
    EXPECT_EQ(lines.setGroupPosition({0, 1}, 6, 2), 2);
    QList<StandardSetRow> rows = stored();
    EXPECT_EQ(rows.at(0).groupRow, 6);
    EXPECT_EQ(rows.at(1).groupCol, 2);
    EXPECT_FALSE(rows.at(2).groupRow.has_value());
    EXPECT_EQ(lines.text(1, L::GroupRow), u"6"_s);

    failOn(u"update"_s, u"1"_s);
    lines.setGroupPosition({2}, 9, 9);
    EXPECT_EQ(lines.text(2, L::GroupRow), QString());
    EXPECT_EQ(lines.text(2, L::GroupCol), QString());
}

TEST_F(StandardSetLinesTest, RatesAndPartyAndStandardCommandsChangeTheStore)
{
    L lines(m_db);
    addLines(lines, 3);
    ASSERT_TRUE(lines.edit(0, L::GBHyper, u"5"_s));
    ASSERT_TRUE(lines.edit(0, L::GBUnder, u"-5"_s));
    ASSERT_TRUE(lines.edit(0, L::GBOver, u"1.5"_s));
    ASSERT_TRUE(lines.edit(0, L::GBRate, u"80"_s));

    // A rate field changes every line, selected or not.
    lines.setRate(L::ErrRate, u"15"_s);
    for (const StandardSetRow &row : stored())
        EXPECT_EQ(row.errRate, 15.0);

    lines.gbToQb();
    const StandardSetRow first = stored().at(0);
    EXPECT_EQ(first.qbHyper, 5.0);
    EXPECT_EQ(first.qbUnder, -5.0);
    EXPECT_EQ(first.qbOver, 1.5);
    EXPECT_EQ(first.qbRate, 80.0);

    lines.setSupervision({1});
    QList<int> units;
    for (const StandardSetRow &row : stored())
        units << row.unit.value_or(-1);
    EXPECT_EQ(units, (QList<int>{0, 1, 0}));

    // A failed save puts the old text back.
    failOn(u"update"_s, u"1"_s);
    lines.setSupervision({2});
    EXPECT_EQ(lines.text(2, L::Unit), u"0"_s);

    // setGB writes the switch to the node's zl_ManagerInfo row and updates isGB. The value stored
    // for true is 1.
    EXPECT_TRUE(lines.setGB(false));
    EXPECT_FALSE(lines.isGB());
    EXPECT_EQ(m_db.scalar(u"select main_IsGB from zl_ManagerInfo"_s).toInt(), 0);
    EXPECT_TRUE(lines.setGB(true));
    EXPECT_EQ(m_db.scalar(u"select main_IsGB from zl_ManagerInfo"_s).toInt(), 1) << "true is 1, not -1";
}

TEST_F(StandardSetLinesTest, ShiftColumnsMovesTheSelectedLinesOnly)
{
    L lines(m_db);
    addLines(lines, 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lines.edit(i, L::StartCol, u"2"_s));
        ASSERT_TRUE(lines.edit(i, L::EndCol, u"5"_s));
    }
    lines.shiftColumns({1}, 3);
    const QList<StandardSetRow> rows = stored();
    EXPECT_EQ(rows.at(0).startCol, 2);
    EXPECT_EQ(rows.at(0).endCol, 5);
    EXPECT_EQ(rows.at(1).startCol, 5);
    EXPECT_EQ(rows.at(1).endCol, 8);
    EXPECT_EQ(lines.text(1, L::EndCol), u"8"_s);
}

TEST_F(StandardSetLinesTest, CopyFillsDefaultsLeavesTheOverMultiplesAndRenumbers)
{
    // A source row with almost nothing set, as an older file may hold it.
    ASSERT_TRUE(
        m_db.execute(u"insert into zl_StandardSet (stse_StandardSetID, stse_ManagerInfoID, stse_Iorder, "
                     "stse_GBHyper, stse_GBOver, stse_QBOver, stse_Row) values (?, ?, 1, 0.5, 2, 3, 7)"_s,
                     {u"AAAAAAAA-0000-0000-0000-000000000001"_s, Node}));
    L lines(m_db);
    ASSERT_TRUE(lines.load(Node));
    ASSERT_GE(lines.append(0, u"100"_s, u"100"_s, u"0"_s), 0);
    ASSERT_TRUE(lines.edit(1, L::Row, u"9"_s));

    // Selection order decides the copies' order.
    EXPECT_EQ(lines.copy({1, 0}), (QList<int>{2, 3}));
    const QList<StandardSetRow> rows = stored();
    ASSERT_EQ(rows.size(), 4);
    QList<int> orders;
    for (const StandardSetRow &row : rows)
        orders << row.order.value_or(-1);
    EXPECT_EQ(orders, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(rows.at(2).row, 9);

    const StandardSetRow &copy = rows.at(3);
    EXPECT_NE(copy.id, rows.at(0).id);
    EXPECT_EQ(copy.groupRow, 1);
    EXPECT_EQ(copy.groupCol, 1);
    EXPECT_EQ(copy.sheet, 0);
    EXPECT_EQ(copy.row, 7);
    EXPECT_EQ(copy.startCol, 1);
    EXPECT_EQ(copy.endCol, 1);
    EXPECT_EQ(copy.gbRate, 100.0);
    EXPECT_EQ(copy.qbRate, 100.0);
    EXPECT_EQ(copy.errRate, 0.0);
    EXPECT_EQ(copy.gbHyper, 0.5);
    EXPECT_EQ(copy.qbHyper, 0.0);
    EXPECT_EQ(copy.unit, 0);
    // An empty verdict position shows as 0, and the copy takes what the line shows.
    EXPECT_EQ(copy.pdRow, 0);
    EXPECT_EQ(copy.pdCol, 0);
    EXPECT_FALSE(copy.gbOver.has_value());
    EXPECT_FALSE(copy.qbOver.has_value());
    EXPECT_EQ(lines.text(3, L::GroupRow), u"1"_s) << "the new line shows what was stored";
    EXPECT_EQ(lines.lines().at(3).id, copy.id);

    // When the copy's insert is refused, copy returns no indexes and the grid keeps its four
    // lines.
    failOn(u"insert"_s, u"1"_s);
    EXPECT_TRUE(lines.copy({0}).isEmpty());
    EXPECT_EQ(lines.count(), 4);
}

TEST_F(StandardSetLinesTest, DeleteRemovesOnlyWhatWasDeletedAndRenumbers)
{
    L lines(m_db);
    addLines(lines, 4);
    const QString kept = lines.lines().at(3).id;
    EXPECT_EQ(lines.remove({2, 0}), 2);
    const QList<StandardSetRow> rows = stored();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).id, kept);
    EXPECT_EQ(rows.at(1).order, 2);
    EXPECT_EQ(lines.count(), 2);

    ASSERT_TRUE(m_db.execute(u"create trigger keep before delete on zl_StandardSet "
                             "begin select raise(abort, 'refused'); end"_s));
    // With every delete refused, remove returns 0 and both lines stay in the grid.
    EXPECT_EQ(lines.remove({0}), 0);
    EXPECT_EQ(lines.count(), 2) << "a line whose delete failed stays";
}
