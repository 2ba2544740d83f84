// The standard set's store: the two orders its readers rely on, NULLs kept apart from zeros, and
// the node's standard switch.
#include "core/evaluation/StandardSetStore.h"
#include "core/store/DbConnection.h"
#include "support/ProjectBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The node id passed to ProjectBuilder; all rows inserted below belong to it.
const QString Node = u"11111111-2222-3333-4444-555555555555"_s;

class StandardSetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"检验批"_s, 1, true, Node}}));
        ASSERT_TRUE(m_db.open(path));
    }

    // Sets only the node, order, unit, sheet and row. Every other optional field stays empty, so
    // reads can show whether NULLs survive.
    StandardSetRow row(int order, int unit, int sheet, int line) const
    {
        StandardSetRow r;
        r.nodeId = Node;
        r.order = order;
        r.unit = unit;
        r.sheet = sheet;
        r.row = line;
        return r;
    }

    QTemporaryDir m_dir;
    DbConnection m_db;
};

TEST_F(StandardSetStoreTest, EditorOrderAndPartyOrder)
{
    StandardSetStore store(m_db);
    // The insertion order differs from both read orders, so neither order can come from insertion.
    // insert also writes the new id into each element, and the later equality check relies on
    // that.
    QList<StandardSetRow> inserted = {row(2, 0, 0, 9), row(1, 1, 1, 3), row(1, 0, 1, 4), row(3, 0, 0, 2)};
    for (StandardSetRow &r : inserted)
        ASSERT_TRUE(store.insert(r)) << store.lastError().toStdString();

    QList<StandardSetRow> rows;
    // The node id is passed in lower case and the rows are still found, so the id match ignores
    // case. The editor order sorts by order, then by unit.
    ASSERT_TRUE(store.load(Node.toLower(), rows));
    QList<std::pair<int, int>> editorOrder;
    for (const StandardSetRow &r : rows)
        editorOrder.append({*r.order, *r.unit});
    EXPECT_EQ(editorOrder, (QList<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {3, 0}}));

    // The construction party holds only unit-0 rows, sorted by sheet and then row: (0,2), (0,9),
    // (1,4). The row with unit 1 is read for the supervision party.
    ASSERT_TRUE(store.partyRows(Node, Party::Construction, rows));
    QList<std::pair<int, int>> sheetRows;
    for (const StandardSetRow &r : rows)
        sheetRows.append({*r.sheet, *r.row});
    EXPECT_EQ(sheetRows, (QList<std::pair<int, int>>{{0, 2}, {0, 9}, {1, 4}}));
    ASSERT_TRUE(store.partyRows(Node, Party::Supervision, rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), inserted.at(1)) << "every value reads back as stored";
}

// Only gbHyper is set. The row is listed under the construction party even though its unit is
// NULL, and errRate reads back NULL instead of 0.
TEST_F(StandardSetStoreTest, NullsStayNullAndANullUnitIsTheConstructionUnits)
{
    StandardSetStore store(m_db);
    StandardSetRow r;
    r.nodeId = Node;
    r.gbHyper = 0.5;
    ASSERT_TRUE(store.insert(r));
    EXPECT_EQ(r.id.size(), 36);

    QList<StandardSetRow> rows;
    ASSERT_TRUE(store.partyRows(Node, Party::Construction, rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first().unit.has_value());
    EXPECT_FALSE(rows.first().errRate.has_value());
    // upper(true) returns the stored 0.5. lower(true) reads the unset field as 0.
    EXPECT_DOUBLE_EQ(rows.first().upper(true), 0.5);
    EXPECT_DOUBLE_EQ(rows.first().lower(true), 0.0);
}

TEST_F(StandardSetStoreTest, StandardSwitch)
{
    StandardSetStore store(m_db);
    // A legacy -1 is true; a NULL is false; a node that is not there counts as GB.
    ASSERT_TRUE(m_db.execute(u"update zl_ManagerInfo set main_IsGB = -1"_s));
    EXPECT_TRUE(store.isGB(Node));
    ASSERT_TRUE(m_db.execute(u"update zl_ManagerInfo set main_IsGB = null"_s));
    EXPECT_FALSE(store.isGB(Node));
    // After a legacy -1 and a NULL, setGB writes 1 for true, and isGB follows each write.
    ASSERT_TRUE(store.setGB(Node, true));
    EXPECT_EQ(m_db.scalar(u"select main_IsGB from zl_ManagerInfo"_s).toInt(), 1);
    EXPECT_TRUE(store.isGB(Node));
    ASSERT_TRUE(store.setGB(Node, false));
    EXPECT_FALSE(store.isGB(Node));
    EXPECT_TRUE(store.isGB(u"00000000-0000-0000-0000-000000000000"_s));
}

} // namespace
