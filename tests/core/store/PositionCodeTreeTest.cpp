/*
 * Tests two pieces of position-code handling. PositionCodeTree turns a flat, code-ordered list of
 * codes into parent indexes and levels. PositionCode and NodeStore derive a child's code and the
 * next order under a parent from a project built on disk.
 */
#include "core/store/PositionCodeTree.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

using namespace Qt::StringLiterals;

namespace {
// One table row: a trace label, the codes in display order, and the parent index expected for each
// code (-1 for a top-level row).
struct TreeCase
{
    const char *name;
    QList<const char *> codes;
    QList<int> parents;
};

// Widens the Latin-1 literals into the QStringList that PositionCodeTree::parents takes.
QStringList codeList(const QList<const char *> &codes)
{
    QStringList list;
    for (const char *code : codes)
        list << QString::fromLatin1(code);
    return list;
}
} // namespace

TEST(PositionCodeTree, AttachesByCodeLengthAndOrderOnly)
{
    // The cases show that attachment follows code length against earlier rows, not prefix
    // matching. For example, "002001001" is three levels deeper than "002" yet hangs directly
    // under row 3. A first row "001001" counts as top level, and "001002" then nests below it.
    const QList<TreeCase> cases = {
        {"siblings and a deep jump", {"001", "001001", "001002", "002", "002001001"}, {-1, 0, 0, -1, 3}},
        {"climbs two levels at once", {"001", "001001", "001001001", "002"}, {-1, 0, 1, -1}},
        {"climbs one level", {"001", "001001", "001001001", "001002"}, {-1, 0, 1, 0}},
        {"after a deep jump a same-length row nests below the jumped row",
         {"001", "001001001", "001001002"},
         {-1, 0, 1}},
        {"only top level", {"001", "002", "003"}, {-1, -1, -1}},
        {"first row deep: a same-length row hangs below it", {"001001", "001002", "002"}, {-1, 0, -1}},
        {"empty", {}, {}},
    };
    for (const TreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PositionCodeTree::parents(codeList(c.codes)), c.parents);
    }
    // A level is the depth in the parent chain, not the code length. Row 4 is a child of the
    // top-level row 3, so it gets level 1 although its code is nine characters.
    EXPECT_EQ(PositionCodeTree::levels({-1, 0, 0, -1, 3}), (QList<int>{0, 1, 1, 0, 1}));
}

TEST(PositionCode, ChildCodesAndNextOrder)
{
    // The order is zero-padded to three digits and appended to the parent code.
    EXPECT_EQ(PositionCode::child(QStringLiteral("001"), 7), QStringLiteral("001007"));
    EXPECT_EQ(PositionCode::child(QString(), 12), QStringLiteral("012"));
    // An order of 1000 or more is appended unpadded, giving a seven-character code.
    EXPECT_EQ(PositionCode::child(QStringLiteral("001"), 1000), QStringLiteral("0011000"));

    TempProgramDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zlpk"));
    const QString parent = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"root"_s, 0, true, parent},
                                             {u"001001"_s, u"a"_s, 2},
                                             {u"001004"_s, u"hidden"_s, 2, false}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // The last child is "001004", which is hidden, so hidden rows still reserve their order.
    EXPECT_EQ(NodeStore(db).lastChildOrder(parent), 4) << "hidden children count";
    // A parent with no children yields 0.
    EXPECT_EQ(NodeStore(db).lastChildOrder(QStringLiteral("AAAAAAAA-0000-0000-0000-00000000FFFF")), 0);
}
