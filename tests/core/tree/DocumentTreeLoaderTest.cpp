/*
 * Checks how the tree loader turns a project file into an ordered list of rows, each carrying a
 * level, a kind and a parent index. The whole view keeps rows in code order and omits hidden ones.
 * The filtered view keeps only the rows on a path down to a table. Each test builds the project in
 * a temporary folder, opens it and compares an indented outline of the loaded rows.
 */
#include "core/tree/DocumentTreeLoader.h"
#include "core/store/DbConnection.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {
// Indents each name by two spaces per level, so one list comparison checks order and depth
// together.
QStringList outline(const QList<NodeRow> &rows)
{
    QStringList lines;
    for (const NodeRow &row : rows)
        lines << QString(row.level * 2, u' ') + row.name;
    return lines;
}
} // namespace

TEST(DocumentTreeLoader, WholeAndUserPages)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                             {u"001001"_s, u"主体"_s, 0},
                                             {u"001001001"_s, u"模板甲"_s, 1},
                                             {u"001001001001"_s, u"表甲"_s, 2},
                                             {u"001001002"_s, u"模板乙"_s, 1},
                                             {u"001002"_s, u"隐藏"_s, 0, false},
                                             {u"001002001"_s, u"隐藏下的模板"_s, 1},
                                             {u"002"_s, u"空目录"_s, 0}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));

    QList<NodeRow> rows;
    ASSERT_TRUE(DocumentTreeLoader::loadWhole(db, rows));
    // The template under the hidden directory hangs under the previous visible row by its code.
    EXPECT_EQ(outline(rows), (QStringList{u"工程"_s, u"  主体"_s, u"    模板甲"_s, u"      表甲"_s,
                                          u"    模板乙"_s, u"    隐藏下的模板"_s, u"空目录"_s}));
    // Row 3 is the table. Its parent is 2, the position of 模板甲 in the same list rather than an id.
    EXPECT_EQ(rows.at(3).kind, NodeKind::Table);
    EXPECT_EQ(rows.at(3).parent, 2);

    ASSERT_TRUE(DocumentTreeLoader::loadFiltered(db, rows));
    EXPECT_EQ(outline(rows), (QStringList{u"工程"_s, u"  主体"_s, u"    模板甲"_s, u"      表甲"_s}));
}

TEST(DocumentTreeLoader, UserPageOfAProjectWithoutTablesIsEmpty)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0}, {u"001001"_s, u"模板"_s, 1}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    // The list starts with one row, so the check shows the loader empties it instead of only
    // appending.
    QList<NodeRow> rows{NodeRow{}};
    ASSERT_TRUE(DocumentTreeLoader::loadFiltered(db, rows));
    EXPECT_TRUE(rows.isEmpty());
}
