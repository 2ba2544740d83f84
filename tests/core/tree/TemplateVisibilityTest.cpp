/*
 * Checks TickTree, which keeps a tick and a lock per row of a tree given as a list of parent rows,
 * and TemplateVisibility, which loads a project's directories and templates into such a tree so
 * hidden ones can be ticked and shown. click returns the rows whose tick changed, and save returns
 * the nodes it made visible.
 */
#include "TreeProject.h"

#include "core/tree/TemplateVisibility.h"
#include "core/tree/TickTree.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

TEST(TickTree, ClickFlipsTheSubtreeAndTickingTicksTheAncestorChain)
{
    // 0 A
    //   1 B
    //     2 C
    //   3 D
    // 4 E
    TickTree ticks({-1, 0, 1, 0, -1});
    // A parent of -1 marks a top-level row; ancestors run from the nearest parent upward.
    EXPECT_EQ(ticks.ancestors(2), (QList<int>{1, 0}));
    EXPECT_EQ(ticks.descendants(0), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(ticks.descendants(4).isEmpty());

    EXPECT_EQ(ticks.click(2), (QList<int>{2, 1, 0}));
    EXPECT_EQ(ticks.tickedRows(), (QList<int>{0, 1, 2}));
    // Unticking leaves the ancestors alone and takes the descendants along.
    EXPECT_EQ(ticks.click(1), (QList<int>{1, 2}));
    EXPECT_EQ(ticks.tickedRows(), QList<int>{0});
    // Unticking a top-level row takes its subtree along; ticking it ticks the subtree again.
    EXPECT_EQ(ticks.click(0), QList<int>{0});
    EXPECT_EQ(ticks.click(0), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(ticks.tickedRows(), (QList<int>{0, 1, 2, 3}));

    ticks.setLocked(4, true);
    EXPECT_TRUE(ticks.click(4).isEmpty());
    EXPECT_FALSE(ticks.isTicked(4));
    EXPECT_TRUE(ticks.click(9).isEmpty());

    // Here invert flips every row, the locked row 4 too: ticked {0, 1, 2, 3} becomes {4}.
    ticks.invert();
    EXPECT_EQ(ticks.tickedRows(), QList<int>{4});
    ticks.setAll(true);
    EXPECT_EQ(ticks.tickedRows().size(), 5);
}

namespace {
class TemplateVisibilityTest : public TreeProject
{
};
} // namespace

TEST_F(TemplateVisibilityTest, ListsDirectoriesAndTemplatesAndShowsTheTickedHiddenOnes)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"隐藏目录"_s, 0, false},
           {u"001001001"_s, u"隐藏模板"_s, 1, false},
           {u"001001001001"_s, u"隐藏表"_s, 2, false},
           {u"001002"_s, u"可见模板"_s, 1},
           {u"001002001"_s, u"表"_s, 2},
           {u"001003"_s, u"另一个隐藏模板"_s, 1, false}});
    TemplateVisibility::Data data;
    // Tables are left out, so rows 0 to 4 are the five directories and templates; the shown ones,
    // 0 and 3, start ticked, and row 0 is locked.
    ASSERT_TRUE(TemplateVisibility::load(db, data));
    QStringList names;
    for (const NodeRow &row : std::as_const(data.rows))
        names << row.name;
    EXPECT_EQ(names,
              (QStringList{u"工程"_s, u"隐藏目录"_s, u"隐藏模板"_s, u"可见模板"_s, u"另一个隐藏模板"_s}));
    EXPECT_EQ(data.ticks.tickedRows(), (QList<int>{0, 3}));
    EXPECT_EQ(data.ticks.parents(), (QList<int>{-1, 0, 1, 0, 0}));
    EXPECT_TRUE(data.ticks.isLocked(0));
    EXPECT_FALSE(data.ticks.isLocked(2));
    EXPECT_TRUE(data.ticks.click(3).isEmpty()); // visible nodes cannot be clicked

    // Ticking the hidden template ticks its hidden directory too.
    EXPECT_EQ(data.ticks.click(2), (QList<int>{2, 1}));
    // Saving shows the ticked hidden directory and template; their hidden table and the unticked
    // template stay hidden, shown with a leading minus in the expected outline.
    const TreeEditResult saved = TemplateVisibility::save(db, data);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    ASSERT_EQ(saved.nodes.size(), 2);
    EXPECT_EQ(saved.nodes.at(0).name, u"隐藏目录"_s);
    EXPECT_EQ(outline(), (QStringList{u"001 工程"_s, u"001001 隐藏目录"_s, u"001001001 隐藏模板"_s,
                                      u"001001001001 -隐藏表"_s, u"001002 可见模板"_s, u"001002001 表"_s,
                                      u"001003 -另一个隐藏模板"_s}));
}
