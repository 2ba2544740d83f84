#include "core/evaluation/DivisionCatalog.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {
QStringList codes(const QList<CatalogEntry> &entries)
{
    QStringList list;
    for (const CatalogEntry &entry : entries)
        list.append(entry.code);
    return list;
}
} // namespace

TEST(DivisionCatalog, MembershipIsATextPrefixWithoutWildcardsOrCaseFolding)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.execute(u"delete from zl_FbSubName"_s));
    for (const QString &code : {u"0102"_s, u"0101"_s, u"010"_s, u"01A"_s, u"02"_s, u"0_1"_s, u"01a"_s})
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Code, fsna_Name) values (?, ?, ?)"_s,
                       {code, code, u"名称"_s + code}));

    const DivisionCatalog catalog(db);
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"01"_s)),
              (QStringList{u"010"_s, u"0101"_s, u"0102"_s, u"01A"_s, u"01a"_s}));
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"01A"_s)), QStringList{u"01A"_s});
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"0_"_s)), QStringList{u"0_1"_s});
    EXPECT_EQ(catalog.entries(CatalogLevel::SubDivision).size(), 7);
    EXPECT_EQ(catalog.entriesUnder(CatalogLevel::SubDivision, u"0101"_s).first().name, u"名称0101"_s);
}

TEST(DivisionCatalog, SubItemNameIsTheRowOfExactlyThatCode)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.execute(u"delete from zl_FbThiName"_s));
    ASSERT_TRUE(db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Code, ftna_Name) values "
                           "('a', '010101', '土方开挖'), ('b', '0101010', '其他')"_s));
    const DivisionCatalog catalog(db);
    EXPECT_EQ(catalog.subItemName(u"010101"_s), u"土方开挖"_s);
    EXPECT_EQ(catalog.subItemName(u"0101"_s), QString());
    EXPECT_EQ(catalog.subItemName(QString()), QString());
}

TEST(NodeStore, ATemplateMarkMovesWithoutTouchingTheOtherMarks)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"目录"_s, 0, true, u"D"_s},
                                             {u"001001"_s, u"记录甲"_s, 1, true, u"A"_s},
                                             {u"001002"_s, u"记录乙"_s, 1, true, u"B"_s},
                                             {u"001003"_s, u"报验"_s, 1, true, u"C"_s}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    NodeStore nodes(db);
    ASSERT_TRUE(nodes.markTemplate(u"C"_s, NodeStore::ReportForm));
    ASSERT_TRUE(nodes.markTemplate(u"A"_s, NodeStore::SubItemRecord));
    ASSERT_TRUE(nodes.markTemplate(u"B"_s, NodeStore::SubItemRecord));

    ASSERT_TRUE(nodes.markedTemplate(NodeStore::SubItemRecord));
    EXPECT_EQ(nodes.markedTemplate(NodeStore::SubItemRecord)->id, u"B"_s);
    EXPECT_EQ(nodes.row(u"A"_s)->flag, 0);
    ASSERT_TRUE(nodes.markedTemplate(NodeStore::ReportForm)) << "moving mark 1 keeps mark 3";
    EXPECT_EQ(nodes.markedTemplate(NodeStore::ReportForm)->id, u"C"_s);
    EXPECT_FALSE(nodes.markedTemplate(NodeStore::Statistics));

    ASSERT_TRUE(nodes.clearTemplateMark(NodeStore::ReportForm));
    EXPECT_FALSE(nodes.markedTemplate(NodeStore::ReportForm));
    EXPECT_EQ(nodes.row(u"B"_s)->flag, 1);
}
