/*
 * Tests the import of a file from another package into a new project: the static rules for signs,
 * column letters and the enciphered head, the depth-first reading of the tree, and the full
 * mapping onto a copied template. foreignSource builds an in-memory source whose tables first feed
 * load() and are then passed again to importTo(), which copies the template to the target and
 * fills it. The fixture gives the template a node and a project information row of its own, so the
 * tests can see both replaced. CancelAfter turns the progress callback into a cancellation after a
 * set number of steps.
 */
#include "core/exchange/ForeignImport.h"
#include "core/exchange/JetSource.h"
#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// A ten-byte head followed by a payload; isEnciphered accepts it but refuses "CjFile.xyz", which
// shares the first seven characters, so the check reads past them. The import must store these
// bytes unchanged.
const QByteArray Enciphered = QByteArray("CjFile.\0\0\0", 10) + QByteArray("\x01\x02secret", 8);

// Values in each row line up by index with the column names given here.
JetSource::Table table(const QStringList &columns, const QList<QVariantList> &rows)
{
    return {columns, rows};
}

// A small file of the other package: a unit with a template (two tables below it), a folder of
// sign 7 and a row of a sign that is no number.
MemoryJetSource foreignSource(bool withEvaluation = true)
{
    MemoryJetSource source;
    source.add(u"cjSysConfig"_s, table({u"Variable"_s, u"sValue"_s}, {{u"ProjectType"_s, u"3"_s}}));
    // ParentID -1 marks the root; SYID 12 is listed before 11, yet the expected tree puts 11
    // first, so rows are not taken as listed; the code of 11 carries spaces that must be trimmed,
    // and SYID 15 has a text sign.
    source.add(u"infoindex"_s,
               table({u"SYID"_s, u"ParentID"_s, u"Name"_s, u"Sign"_s, u"Code"_s, u"SGDW"_s, u"JLDW"_s},
                     {{10, -1, u"单位工程"_s, 0, QVariant(), 0, 0},
                      {12, 10, u"资料夹"_s, 7, QVariant(), 0, 0},
                      {11, 10, u"土方开挖检验批"_s, 1, u" 010101 "_s, 1, 0},
                      {13, 11, u"表一"_s, 2, u"010101"_s, 1, 1},
                      {14, 11, u"表二"_s, 2, QVariant(), 0, 1},
                      {15, 10, u"怪"_s, u"x"_s, QVariant(), 0, 0}}));
    // Workbooks by SYID: 11 plain, 13 enciphered, 12 on the sign-7 folder, whose bytes must not
    // reach the project; 14 has no row at all.
    source.add(u"infodetail"_s, table({u"id"_s, u"SheetBook"_s, u"TBSMBook"_s},
                                      {{11, QByteArray("plain workbook"), QVariant()},
                                       {13, Enciphered, QVariant()},
                                       {12, QByteArray("folder bytes"), QVariant()}}));
    source.add(u"Config"_s,
               table({u"Name"_s, u"sValue"_s}, {{u"工程名称"_s, u"测试工程"_s}, {u"施工单位"_s, u"一建"_s}}));
    source.add(u"FbName"_s,
               table({u"FbCode"_s, u"FbName"_s}, {{u"01"_s, u"地基与基础"_s}, {u"02"_s, u"主体结构"_s}}));
    source.add(u"ZfbName"_s,
               table({u"Zfbcode"_s, u"Zfbname"_s},
                     {{u"0101"_s, u"土方"_s}, {u"0201"_s, u"混凝土"_s}, {u"0901"_s, u"无主"_s}}));
    source.add(u"FxName"_s, table({u"FxCode"_s, u"FxName"_s}, {{u"010101"_s, u"土方开挖"_s}}));
    // The first code has a trailing space and still has to meet code 010101; 999999 matches no
    // node and must be dropped.
    source.add(u"FxBhManager"_s,
               table({u"FXCode"_s, u"SheetIndex"_s, u"Bh_Row"_s, u"BhStart_Col"_s, u"Bh_Count"_s},
                     {{u"010101 "_s, 0, 3, u" ab "_s, 4}, {u"999999"_s, 0, 1, u"A"_s, 1}}));
    // One row with an awkward value in most columns: a letter start column, an empty end column, a
    // non-numeric GBOver, a null GroupRow and a letter GroupCol.
    source.add(u"StandardSet"_s,
               table({u"FXCode"_s, u"SheetIndex"_s, u"Row"_s, u"StartCol"_s, u"EndCol"_s, u"GBCheck"_s,
                      u"QBCheck"_s, u"GBOver"_s, u"QBOver"_s, u"GBUpper"_s, u"GBLower"_s, u"QBUpper"_s,
                      u"QBLower"_s, u"GroupRow"_s, u"GroupCol"_s},
                     {{u"010101"_s, 1, 12, u"c"_s, u""_s, u"80"_s, u"90"_s, u"abc"_s, u"1.5"_s, u"10"_s,
                       u"-10"_s, u"8"_s, u"-8"_s, QVariant(), u"b"_s}}));
    // Left out by the cancel test so a missing table can be reported without stopping the other
    // steps; row 99 names no SYID of the tree and must be dropped.
    if (withEvaluation)
        source.add(u"FxPingDing"_s, table({u"SyIDType"_s, u"BH_Row"_s, u"BH_Col1"_s, u"BH_Col2"_s,
                                           u"CheckCount_Row"_s, u"CheckCount_Col"_s, u"CCheckResult_Col"_s},
                                          {{11, 2, u"AA"_s, u"z"_s, 5, u"D"_s, u""_s},
                                           {99, 1, u"A"_s, u"A"_s, 1, u"A"_s, u"A"_s}}));
    return source;
}

// Reports cancelled once step has been called as often as given: with 2, the second step brings
// m_left to 0 and every later check sees cancelled.
class CancelAfter : public NullProgress
{
public:
    explicit CancelAfter(int rows) : m_left(rows) {}
    void step(const QString &) override { --m_left; }
    bool cancelled() const override { return m_left <= 0; }

private:
    int m_left;
};

class ForeignImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The template lives in a subfolder; the placeholder written next makes that folder exist
        // before the builder writes the template there.
        templatePath = dir.filePath(u"模板/土建空模板.zlpk"_s);
        dir.write(u"模板/.keep"_s, {});
        // The empty template may hold a tree and project information of its own: both are replaced.
        ASSERT_TRUE(ProjectBuilder::build(templatePath, {{u"001"_s, u"旧"_s, 0}}));
        DbConnection db;
        ASSERT_TRUE(db.open(templatePath));
        ASSERT_TRUE(db.execute(u"insert into zl_ProjectInfo(prin_Name) values ('旧信息')"_s));
    }
    // Reads the first column of the first row as text, so numbers and strings can be compared the
    // same way.
    QString one(const DbConnection &db, const QString &sql, const QVariantList &params = {}) const
    {
        return db.scalar(sql, params).toString();
    }

    TempProgramDir dir;
    QString templatePath;
};

} // namespace

// columnNumber reads letters as base-26 digits with A as 1, ignoring case and surrounding spaces:
// "ab" is 1*26+2 = 28; a non-letter as in "A1", an empty string or null gives 0. Unknown, text or
// null signs fall back to Directory, while "2" as text still counts as a table.
TEST(ForeignRules, SignsColumnLettersAndTheCipherMagic)
{
    EXPECT_EQ(ForeignImport::kindOfSign(7), NodeKind::Directory);
    EXPECT_EQ(ForeignImport::kindOfSign(u"x"_s), NodeKind::Directory);
    EXPECT_EQ(ForeignImport::kindOfSign(QVariant()), NodeKind::Directory);
    for (int sign : {1, 5, 6})
        EXPECT_EQ(ForeignImport::kindOfSign(sign), NodeKind::Template);
    EXPECT_EQ(ForeignImport::kindOfSign(u"2"_s), NodeKind::Table);
    EXPECT_FALSE(ForeignImport::carriesWorkbook(7));
    EXPECT_TRUE(ForeignImport::carriesWorkbook(5));

    EXPECT_EQ(ForeignImport::columnNumber(u"ab"_s), 28);
    EXPECT_EQ(ForeignImport::columnNumber(u" a "_s), 1);
    EXPECT_EQ(ForeignImport::columnNumber(u"Z"_s), 26);
    EXPECT_EQ(ForeignImport::columnNumber(u""_s), 0);
    EXPECT_EQ(ForeignImport::columnNumber(QVariant()), 0);
    EXPECT_EQ(ForeignImport::columnNumber(u"A1"_s), 0);

    EXPECT_TRUE(ForeignImport::isEnciphered(Enciphered));
    EXPECT_FALSE(ForeignImport::isEnciphered("CjFile.xyz"));
    EXPECT_FALSE(ForeignImport::isEnciphered("plain"));
}

TEST(ForeignRules, TheTreeIsReadDepthFirstWithPositionsAmongSiblings)
{
    ForeignImport import;
    // load reads the tree and the project type without importing anything.
    ASSERT_TRUE(import.load(foreignSource()));
    EXPECT_EQ(import.projectType(), u"3"_s);
    QStringList names;
    QList<int> positions;
    for (const ForeignImport::TreeRow &row : import.rows())
        names << row.name, positions << row.position;
    EXPECT_EQ(names,
              (QStringList{u"单位工程"_s, u"土方开挖检验批"_s, u"表一"_s, u"表二"_s, u"资料夹"_s, u"怪"_s}));
    // Positions count from 1 among siblings and restart under each parent: 表二 is 2 below its
    // template, 资料夹 2 and 怪 3 below the unit.
    EXPECT_EQ(positions, (QList<int>{1, 1, 1, 2, 2, 3}));
    EXPECT_EQ(import.rows().at(1).code, u"010101"_s);

    MemoryJetSource empty;
    QString error;
    // A source without the expected tables fails to load and fills the error text.
    EXPECT_FALSE(import.load(empty, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ForeignImportTest, EveryTableIsMappedOntoTheNewProject)
{
    const MemoryJetSource source = foreignSource();
    ForeignImport import;
    ASSERT_TRUE(import.load(source));
    ScriptedPrompter prompter;
    const QString target = dir.filePath(u"out/新工程.zlpk"_s);
    // The same source given to load is passed again here, together with the template, a temp
    // folder and the target path.
    const ForeignImport::FileResult file =
        import.importTo(source, templatePath, dir.filePath(u"temp"_s), target, prompter);
    ASSERT_EQ(file.status, ForeignImport::FileStatus::Imported) << file.error.toStdString();
    EXPECT_TRUE(file.result.treeComplete);
    EXPECT_EQ(file.result.nodes, 6);
    EXPECT_EQ(file.result.workbooks, 3);
    EXPECT_EQ(file.result.enciphered, 1);
    EXPECT_TRUE(prompter.all().isEmpty()) << prompter.all().join(u'|').toStdString();

    DbConnection db;
    ASSERT_TRUE(db.open(target, true));
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt(), 6);
    const QString sql = u"select %1 from zl_ManagerInfo where main_Name = ?"_s;
    // Index codes join three digits per level from the positions: 表二 is 001, then 001, then 002.
    EXPECT_EQ(one(db, sql.arg(u"main_IdxCode"_s), {u"单位工程"_s}), u"001"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_ParentID"_s), {u"单位工程"_s}),
              u"00000000-0000-0000-0000-000000000000"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_IdxCode"_s), {u"表二"_s}), u"001001002"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_Iorder"_s), {u"表二"_s}), u"2"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_Type"_s), {u"土方开挖检验批"_s}), u"1"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_Type"_s), {u"表一"_s}), u"2"_s);
    // Sign 7 is a directory without a workbook, whatever infodetail holds for it.
    EXPECT_EQ(one(db, sql.arg(u"main_Type"_s), {u"资料夹"_s}), u"0"_s);
    EXPECT_TRUE(db.scalar(sql.arg(u"main_FileStream"_s), {u"资料夹"_s}).isNull());
    EXPECT_EQ(one(db, sql.arg(u"main_Type"_s), {u"怪"_s}), u"0"_s);
    // Workbooks as found, the enciphered one byte for byte.
    EXPECT_EQ(db.scalar(sql.arg(u"main_FileStream"_s), {u"土方开挖检验批"_s}).toByteArray(),
              "plain workbook");
    EXPECT_EQ(db.scalar(sql.arg(u"main_FileStream"_s), {u"表一"_s}).toByteArray(), Enciphered);
    EXPECT_EQ(one(db, sql.arg(u"main_Code"_s), {u"土方开挖检验批"_s}), u"010101"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_IsSGDW"_s), {u"表一"_s}), u"1"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_IsJLDW"_s), {u"表二"_s}), u"1"_s);
    EXPECT_EQ(one(db, sql.arg(u"main_IsGB"_s), {u"表一"_s}), u"0"_s);

    // Project information replaces the template's.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ProjectInfo"_s).toInt(), 2);
    // Only the two Config rows remain; they take order numbers from 1 as listed, with the value in
    // prin_Memo.
    EXPECT_EQ(one(db, u"select prin_Memo from zl_ProjectInfo where prin_Iorder = 1"_s), u"测试工程"_s);
    // Catalogs: the sub-division of an unknown division is left out.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_FbFirName"_s).toInt(), 2);
    // 0201 lands under division 02, while 0901, whose division 09 is not in FbName, is dropped,
    // leaving two sub-divisions.
    EXPECT_EQ(one(db, u"select f.fbna_Name from zl_FbSubName s join zl_FbFirName f on f.fbna_FbNodeID = "
                      "s.fsna_FbNodeID where s.fsna_Code = '0201'"_s),
              u"主体结构"_s);
    EXPECT_EQ(db.scalar(u"select count(*) from zl_FbSubName"_s).toInt(), 2);
    EXPECT_EQ(one(db, u"select ftna_Name from zl_FbThiName"_s), u"土方开挖"_s);

    // Numbering, standard sets and evaluation settings land on the node of their code / SYID.
    const QString templ = one(db, sql.arg(u"main_ManagerInfoID"_s), {u"土方开挖检验批"_s});
    // Trace: "010101 " meets the template node, " ab " gives column 28 and Bh_Count 4; the 999999
    // row does not appear.
    QSqlQuery q;
    ASSERT_TRUE(
        db.select(q, u"select cbse_ManagerInfoID, cbse_Row, cbse_StartCol, cbse_BhNum from zl_CellBhSet"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), templ);
    EXPECT_EQ(q.value(2).toInt(), 28);
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_FALSE(q.next()) << "a code no node has is left out";
    // Trace: "c" gives 3, "" gives 0, GBCheck 80 lands in stse_GBRate, "abc" becomes 0, QBOver
    // 1.5, GBLower -10 in stse_GBUnder, the null GroupRow stays null, "b" gives 2, and the
    // identity is a 36-character text.
    ASSERT_TRUE(
        db.select(q, u"select stse_ManagerInfoID, stse_StartCol, stse_EndCol, stse_GBRate, stse_GBOver, "
                     "stse_QBOver, stse_GBUnder, stse_GroupRow, stse_GroupCol, length(stse_StandardSetID) "
                     "from zl_StandardSet"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), templ);
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 80);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), -10);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toInt(), 2);
    EXPECT_EQ(q.value(9).toInt(), 36);
    // Trace: SYID 11 meets the template node; "AA" is 26+1 = 27, "z" is 26, "D" is 4 and the empty
    // result column 0; the SYID 99 row is dropped.
    ASSERT_TRUE(
        db.select(q, u"select pise_ManagerInfoID, pise_BHRow, pise_BHCol1, pise_BHCol2, pise_JYPCountCol, "
                     "pise_SGDWCheckResultCol from zl_PdInfoSet"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), templ);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 27);
    EXPECT_EQ(q.value(3).toInt(), 26);
    EXPECT_EQ(q.value(4).toInt(), 4);
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_FALSE(q.next());
}

TEST_F(ForeignImportTest, CancellingTheTreeStepKeepsWhatCameInAndRunsTheOtherSteps)
{
    const MemoryJetSource source = foreignSource(false);
    ForeignImport import;
    ASSERT_TRUE(import.load(source));
    ScriptedPrompter prompter;
    // The tree step is expected to stop after two nodes, while the later steps run anyway.
    CancelAfter progress(2);
    const QString target = dir.filePath(u"out.zlpk"_s);
    const ForeignImport::FileResult file =
        import.importTo(source, templatePath, dir.filePath(u"temp"_s), target, prompter, &progress);
    ASSERT_EQ(file.status, ForeignImport::FileStatus::Imported) << file.error.toStdString();
    // A cancelled tree still counts as imported, with treeComplete false and only the nodes
    // written so far.
    EXPECT_FALSE(file.result.treeComplete);
    EXPECT_EQ(file.result.nodes, 2);
    // The missing evaluation table is reported and the rest still done.
    EXPECT_EQ(prompter.informed(), QStringList{u"打开分项评定失败"_s});
    DbConnection db;
    ASSERT_TRUE(db.open(target, true));
    // The two nodes, the project information and the numbering row are all present after the
    // cancel.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt(), 2);
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ProjectInfo"_s).toInt(), 2);
    EXPECT_EQ(db.scalar(u"select count(*) from zl_CellBhSet"_s).toInt(), 1);
}

TEST_F(ForeignImportTest, AMissingTemplateOrATreelessSourceWritesNothing)
{
    const MemoryJetSource source = foreignSource();
    ForeignImport import;
    ASSERT_TRUE(import.load(source));
    ScriptedPrompter prompter;
    const QString target = dir.filePath(u"out.zlpk"_s);
    // A template path that does not exist fails at the copy, with this error text.
    const ForeignImport::FileResult missing =
        import.importTo(source, dir.filePath(u"none.zlpk"_s), dir.filePath(u"temp"_s), target, prompter);
    EXPECT_EQ(missing.status, ForeignImport::FileStatus::CopyFailed);
    EXPECT_EQ(missing.error, u"复制错误"_s);
    const QString notProject = dir.write(u"bad.zlpk"_s, "not a database");
    // A template that is no database gets copied but cannot be opened as a project.
    const ForeignImport::FileResult bad =
        import.importTo(source, notProject, dir.filePath(u"temp"_s), target, prompter);
    EXPECT_EQ(bad.status, ForeignImport::FileStatus::ConnectFailed);
    // Neither failure leaves a target file behind.
    EXPECT_FALSE(QFile::exists(target));
}
