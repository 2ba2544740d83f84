// The edited-tables listing and the ancestor chain shared by the diary and batch printing.
#include "core/tree/EditedTablesListing.h"
#include "core/tree/AncestorChain.h"
#include "support/QtPrinters.h"
#include "TreeProject.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The fixture has a visible branch with two dated tables and a hidden directory whose template
// holds one visible and one hidden table. It also has a top-level table. All of these tables get
// edit dates.
class EditedTablesListingTest : public TreeProject
{
protected:
    void SetUp() override
    {
        build({{u"001"_s, u"样板工程"_s, 0},
               {u"001001"_s, u"地基与基础"_s, 0},
               {u"001001001"_s, u"土方开挖检验批"_s, 1},
               {u"001001001001"_s, u"开挖 1"_s, 2},
               {u"001001001002"_s, u"开挖 2"_s, 2},
               {u"001002"_s, u"主体结构"_s, 0, false}, // hidden directory
               {u"001002001"_s, u"钢筋检验批"_s, 1},
               {u"001002001001"_s, u"钢筋 1"_s, 2},
               {u"001002001002"_s, u"钢筋 2（已删）"_s, 2, false},
               {u"002"_s, u"顶层表"_s, 2}});
        // Most dates are plain days, but one carries a time of day, so the range checks see both
        // stored forms.
        setDate(u"001001001001"_s, u"2024-05-01"_s);
        setDate(u"001001001002"_s, u"2024-05-03 16:30:00"_s);
        setDate(u"001002001001"_s, u"2024-05-02"_s);
        setDate(u"001002001002"_s, u"2024-05-02"_s);
        setDate(u"002"_s, u"2023-12-31"_s);
    }
    // Writes the edit date straight into zl_ManagerInfo for the row with the given index code.
    void setDate(const QString &code, const QString &date)
    {
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_EditDate = ? where main_IdxCode = ?"_s,
                               {date, code}));
    }
    // Joins each row's name and chain, so order, names and chains are compared in one list.
    QStringList names(const QList<EditedTablesListing::Row> &rows) const
    {
        QStringList list;
        for (const auto &row : rows)
            list << row.name + u" | "_s + row.chain;
        return list;
    }
};

TEST_F(EditedTablesListingTest, ChainsNameVisibleAncestorsNearestFirst)
{
    // Ancestor codes come from cutting off three characters at a time, nearest first: 001002003
    // gives 001002, then 001. A top-level code has none.
    EXPECT_EQ(AncestorChain::ancestorCodes(u"001002003"_s), (QStringList{u"001002"_s, u"001"_s}));
    EXPECT_TRUE(AncestorChain::ancestorCodes(u"001"_s).isEmpty());

    QHash<QString, QString> chains;
    // Resolves several codes in one call, including 009009, which has no rows behind it.
    ASSERT_TRUE(
        AncestorChain::resolve(db, {u"001001001001"_s, u"001002001001"_s, u"002"_s, u"009009"_s}, &chains));
    EXPECT_EQ(chains.value(u"001001001001"_s), u"土方开挖检验批-->地基与基础-->样板工程"_s);
    EXPECT_EQ(chains.value(u"001002001001"_s), u"钢筋检验批-->样板工程"_s)
        << "the hidden directory is left out";
    // The top-level table has no ancestors, so its chain is empty.
    EXPECT_EQ(chains.value(u"002"_s), QString());
    // A code whose ancestors do not exist still gets an entry, with an empty chain.
    EXPECT_TRUE(chains.contains(u"009009"_s));
    EXPECT_EQ(chains.value(u"009009"_s), QString());
    // The single-code form gives the same chain that resolve gives for its sibling.
    EXPECT_EQ(AncestorChain::of(db, u"001001001002"_s), u"土方开挖检验批-->地基与基础-->样板工程"_s);
}

TEST_F(EditedTablesListingTest, ListsVisibleTablesOfTheRangeInEitherOrder)
{
    QList<EditedTablesListing::Row> rows;
    // earliest() and latest() bound the whole range. The 16:30 edit on 2024-05-03 comes first, and
    // the hidden table 钢筋 2 is left out even though its date is in range.
    ASSERT_TRUE(EditedTablesListing::list(db, EditedTablesListing::earliest(), EditedTablesListing::latest(),
                                          EditedTablesListing::Order::NewestFirst, &rows));
    EXPECT_EQ(names(rows),
              (QStringList{u"开挖 2 | 土方开挖检验批-->地基与基础-->样板工程"_s,
                           u"钢筋 1 | 钢筋检验批-->样板工程"_s,
                           u"开挖 1 | 土方开挖检验批-->地基与基础-->样板工程"_s, u"顶层表 | "_s}));
    // The row also carries the raw edit date, ids, index code and type, checked here on the newest
    // table.
    const auto &first = rows.first();
    EXPECT_EQ(first.editDate, u"2024-05-03 16:30:00"_s);
    EXPECT_EQ(first.id, id(u"001001001002"_s));
    EXPECT_EQ(first.parentId, id(u"001001001"_s));
    EXPECT_EQ(first.idxCode, u"001001001002"_s);
    EXPECT_EQ(first.type, 2);

    // Tree order returns the same four rows, starting at 开挖 1 and ending at the top-level table
    // 002.
    ASSERT_TRUE(EditedTablesListing::list(db, EditedTablesListing::earliest(), EditedTablesListing::latest(),
                                          EditedTablesListing::Order::TreeOrder, &rows));
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first().name, u"开挖 1"_s);
    EXPECT_EQ(rows.last().name, u"顶层表"_s);
}

TEST_F(EditedTablesListingTest, BoundsAreWholeDaysAndIncluded)
{
    // Each case gives an inclusive day range and the table names expected, newest first.
    const struct
    {
        QDate from, to;
        QStringList names;
    } cases[] = {
        {{2024, 5, 3}, {2024, 5, 3}, {u"开挖 2"_s}}, // a stored time of day stays inside its day
        {{2024, 5, 1}, {2024, 5, 2}, {u"钢筋 1"_s, u"开挖 1"_s}},
        {{2024, 1, 1}, {2024, 4, 30}, {}},
        {{2023, 12, 31}, {2023, 12, 31}, {u"顶层表"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        QList<EditedTablesListing::Row> rows;
        ASSERT_TRUE(
            EditedTablesListing::list(db, c.from, c.to, EditedTablesListing::Order::NewestFirst, &rows));
        QStringList found;
        for (const auto &row : rows)
            found << row.name;
        EXPECT_EQ(found, c.names);
    }
    // One placeholder row and an invalid start date: the call must fail and leave that row in
    // place.
    QList<EditedTablesListing::Row> rows{{}};
    QString error;
    EXPECT_FALSE(EditedTablesListing::list(db, QDate(), QDate(2024, 1, 1),
                                           EditedTablesListing::Order::TreeOrder, &rows, &error));
    EXPECT_EQ(rows.size(), 1) << "a failure leaves the list as it was";
}

TEST_F(EditedTablesListingTest, UnreadableProjectIsReported)
{
    // Dropping the node table makes the queries fail, so both the listing and the chain lookup
    // must report it.
    ASSERT_TRUE(db.execute(u"drop table zl_ManagerInfo"_s));
    QList<EditedTablesListing::Row> rows;
    QString error;
    EXPECT_FALSE(EditedTablesListing::list(db, EditedTablesListing::earliest(), EditedTablesListing::latest(),
                                           EditedTablesListing::Order::TreeOrder, &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    QHash<QString, QString> chains;
    EXPECT_FALSE(AncestorChain::resolve(db, {u"001001"_s}, &chains, &error));
    // The chain map gains no entries when resolving fails.
    EXPECT_TRUE(chains.isEmpty());
}

} // namespace
