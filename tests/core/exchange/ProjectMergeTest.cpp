/*
 * Tests ProjectMerge, which copies ticked nodes of another project file into a target project
 * below a chosen node. The fixture builds a target whose root has children at 001, 005 and a
 * hidden one at 007, and a source holding a directory, a subdirectory, a template and two tables,
 * the first table with two standard sets and a cell info row. Each test makes a ProjectMerge over
 * a temp folder, calls open() on the source, which must succeed before merge() or canMatch(), then
 * checks the target through childrenOf and count. Ticks follow the source's node order: directory,
 * subdirectory, template, 表一, 表二.
 */
#include "core/exchange/ProjectMerge.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed identities, so tests can address nodes directly and the match test can give the target a
// template with the source's identity.
const QString TargetDir = u"AAAAAAAA-0000-0000-0000-000000000001"_s;
const QString SrcDir = u"BBBBBBBB-0000-0000-0000-000000000001"_s;
const QString SrcSub = u"BBBBBBBB-0000-0000-0000-000000000002"_s;
const QString SrcTemplate = u"BBBBBBBB-0000-0000-0000-000000000003"_s;
const QString SrcTable = u"BBBBBBBB-0000-0000-0000-000000000004"_s;
const QString SrcTable2 = u"BBBBBBBB-0000-0000-0000-000000000005"_s;

class ProjectMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        projectPath = dir.filePath(u"project.zlpk"_s);
        sourcePath = dir.filePath(u"source.zlpk"_s);
        // The target holds children up to 007 (one hidden: hidden positions stay taken).
        ASSERT_TRUE(ProjectBuilder::build(projectPath,
                                          {{u"001"_s, u"工程"_s, 0, true, TargetDir},
                                           {u"001001"_s, u"a"_s, 0},
                                           {u"001005"_s, u"b"_s, 0},
                                           {u"001007"_s, u"c"_s, 0, false}},
                                          3));
        ASSERT_TRUE(ProjectBuilder::build(sourcePath,
                                          {{u"001"_s, u"源目录"_s, 0, true, SrcDir},
                                           {u"001001"_s, u"子目录"_s, 0, true, SrcSub},
                                           {u"001001001"_s, u"模板"_s, 1, true, SrcTemplate, "TPL"},
                                           {u"001001001001"_s, u"表一"_s, 2, true, SrcTable, "T1"},
                                           {u"001001001002"_s, u"表二"_s, 2, true, SrcTable2, "T2"}},
                                          3));
        DbConnection source;
        ASSERT_TRUE(source.open(sourcePath));
        // Two standard sets and one cell info row hang on the first table, so the tests can check
        // they follow its copy.
        ASSERT_TRUE(
            source.execute(u"insert into zl_StandardSet(stse_StandardSetID, stse_ManagerInfoID, stse_Row) "
                           "values ('S-1', ?, 4), ('S-2', ?, 5)"_s,
                           {SrcTable, SrcTable}));
        ASSERT_TRUE(source.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Row) values (?, 9)"_s,
                                   {SrcTable}));
        ASSERT_TRUE(project.open(projectPath));
    }

    // Direct children ordered by index code; flag and code are reused to carry the stored order
    // and "file stream|code".
    QList<NodeRow> childrenOf(const QString &id) const
    {
        QList<NodeRow> rows;
        QSqlQuery q;
        EXPECT_TRUE(project.select(q,
                                   u"select main_ManagerInfoID, main_IdxCode, main_Name, main_Iorder, "
                                   "main_FileStream, main_Code from zl_ManagerInfo where main_ParentID = ? "
                                   "order by main_IdxCode"_s,
                                   {id}));
        while (q.next()) {
            NodeRow row;
            row.id = q.value(0).toString();
            row.idxCode = q.value(1).toString();
            row.name = q.value(2).toString();
            row.flag = q.value(3).toInt(); // the stored order, for the checks
            // The stream bytes are read as Latin-1 text so a short marker such as T1 can be
            // compared; "T1|" means stream T1 and an empty code.
            row.code = QString::fromLatin1(q.value(4).toByteArray()) + u'|' + q.value(5).toString();
            rows << row;
        }
        return rows;
    }
    int count(const QString &sql, const QVariantList &params = {}) const
    {
        return project.scalar(sql, params).toInt();
    }

    TempProgramDir dir;
    QString projectPath;
    QString sourcePath;
    DbConnection project;
};

} // namespace

TEST_F(ProjectMergeTest, NormalModeNumbersAfterTheLastChildAndRestartsBelowNewNodes)
{
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    ASSERT_EQ(merge.nodes().size(), 5);
    // The source is copied under temp/UserDir before anything is read from it.
    EXPECT_TRUE(merge.copyPath().contains(u"/UserDir/"_s));

    const ProjectMerge::Result result =
        merge.merge(project, TargetDir, {true, true, true, true, true}, false);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    EXPECT_TRUE(result.incomplete.isEmpty());

    const QList<NodeRow> top = childrenOf(TargetDir);
    ASSERT_EQ(top.size(), 4);
    // The next free position is 8, after 007, because the hidden child still holds its position.
    EXPECT_EQ(top.last().idxCode, u"001008"_s);
    EXPECT_EQ(top.last().flag, 8);
    EXPECT_EQ(top.last().name, u"源目录"_s);
    const QList<NodeRow> sub = childrenOf(top.last().id);
    ASSERT_EQ(sub.size(), 1);
    // Below a newly created node numbering restarts at 001.
    EXPECT_EQ(sub.first().idxCode, u"001008001"_s);
    const QList<NodeRow> templ = childrenOf(childrenOf(sub.first().id).first().id);
    ASSERT_EQ(templ.size(), 2);
    EXPECT_EQ(templ.at(0).idxCode, u"001008001001001"_s);
    EXPECT_EQ(templ.at(1).idxCode, u"001008001001002"_s);
    EXPECT_EQ(templ.at(1).flag, 2);
    // Workbooks travel inside the engine; the code is left unset.
    EXPECT_EQ(templ.at(0).code, u"T1|"_s);

    const QString copied = templ.at(0).id;
    // The copy gets a new identity, and its standard sets and cell info row move with it.
    EXPECT_NE(copied, SrcTable);
    EXPECT_EQ(count(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ?"_s, {copied}), 2);
    EXPECT_EQ(
        count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Row = 9"_s, {copied}),
        1);
    // The source copy is gone with the merge object.
}

TEST_F(ProjectMergeTest, TickedTableInsideUntickedDirectoriesGoesStraightBelowTheTarget)
{
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    const ProjectMerge::Result result =
        merge.merge(project, TargetDir, {false, false, false, false, true}, false);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    const QList<NodeRow> top = childrenOf(TargetDir);
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top.last().name, u"表二"_s);
    EXPECT_EQ(top.last().idxCode, u"001008"_s);
}

TEST_F(ProjectMergeTest, MergingTwiceKeepsBothCopiesWithTheirOwnStandardSets)
{
    // Each round uses its own ProjectMerge and ticks only 表一.
    for (int round = 0; round < 2; ++round) {
        ProjectMerge merge(dir.filePath(u"temp"_s));
        ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
        const ProjectMerge::Result result =
            merge.merge(project, TargetDir, {false, false, false, true, false}, false);
        ASSERT_TRUE(result.merged) << result.error.toStdString();
        EXPECT_TRUE(result.incomplete.isEmpty());
    }
    const QList<NodeRow> top = childrenOf(TargetDir);
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top.at(3).idxCode, u"001008"_s);
    EXPECT_EQ(top.at(4).idxCode, u"001009"_s);
    EXPECT_NE(top.at(3).id, top.at(4).id);
    for (const NodeRow &copy : {top.at(3), top.at(4)})
        EXPECT_EQ(count(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ?"_s, {copy.id}), 2);
    // Every standard set row has an identity of its own.
    EXPECT_EQ(count(u"select count(distinct stse_StandardSetID) from zl_StandardSet"_s), 4);
    // The source rows use 'S-1' and 'S-2'; four ids of length 36 show each copy received fresh
    // identities.
    EXPECT_EQ(count(u"select count(*) from zl_StandardSet where length(stse_StandardSetID) = 36"_s), 4);
}

TEST_F(ProjectMergeTest, MatchModePutsTablesBelowTheTemplateOfTheSameId)
{
    // The project was made from the same template set: it has the source's template.
    ASSERT_TRUE(ProjectBuilder::insertNodes(
        project, {{u"001002"_s, u"模板"_s, 1, true, SrcTemplate}, {u"001002003"_s, u"已有表"_s, 2}}));
    // Moves that template below the target node, so it lies in the subtree searched by matchTicks.
    ASSERT_TRUE(project.execute(
        u"update zl_ManagerInfo set main_ParentID = ? where main_IdxCode = '001002'"_s, {TargetDir}));
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    ASSERT_TRUE(merge.canMatch(project));

    // Ticks are derived from the identities found in the target's subtree: the template and both
    // tables are ticked, the directories are not.
    const QList<bool> ticks = merge.matchTicks(ProjectMerge::subtreeIds(project, TargetDir));
    EXPECT_EQ(ticks, (QList<bool>{false, false, true, true, true}));
    const ProjectMerge::Result result = merge.merge(project, TargetDir, ticks, true);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    const QList<NodeRow> below = childrenOf(SrcTemplate);
    ASSERT_EQ(below.size(), 3);
    // Copied tables continue after the existing 003, as 004 and 005.
    EXPECT_EQ(below.at(1).idxCode, u"001002004"_s);
    EXPECT_EQ(below.at(2).idxCode, u"001002005"_s);
    EXPECT_EQ(below.at(2).name, u"表二"_s);
    EXPECT_EQ(childrenOf(TargetDir).size(), 4) << "no directory or template is copied";
}

TEST_F(ProjectMergeTest, MatchModeIsOfferedOnlyForTheSameTemplateType)
{
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    EXPECT_TRUE(merge.canMatch(project));
    // A different template type, or no template information at all, turns match mode off.
    ASSERT_TRUE(project.execute(u"update zl_TemplateInfo set tlin_Type = 5"_s));
    EXPECT_FALSE(merge.canMatch(project));
    ASSERT_TRUE(project.execute(u"delete from zl_TemplateInfo"_s));
    EXPECT_FALSE(merge.canMatch(project));
}

TEST_F(ProjectMergeTest, AFailingMergeChangesNothing)
{
    // The first node fits (998 → 999), the second has no position left: nothing stays.
    ASSERT_TRUE(
        project.execute(u"update zl_ManagerInfo set main_IdxCode = '001998' where main_Name = 'c'"_s));
    const int before = count(u"select count(*) from zl_ManagerInfo"_s);
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    const ProjectMerge::Result result =
        merge.merge(project, TargetDir, {false, false, false, true, true}, false);
    EXPECT_FALSE(result.merged);
    EXPECT_TRUE(result.error.contains(u"表二"_s)) << result.error.toStdString();
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo"_s), before);
    // The standard sets of the first table are rolled back with it.
    EXPECT_EQ(count(u"select count(*) from zl_StandardSet"_s), 0);
    // The connection is usable afterwards (no transaction left open, the source detached).
    EXPECT_TRUE(project.execute(u"update zl_ManagerInfo set main_Name = 'd' where main_Name = 'c'"_s));
    // No columns are found under the mergesrc schema, so the source is no longer attached to the
    // connection.
    EXPECT_TRUE(project.columns(u"mergesrc"_s, u"zl_ManagerInfo"_s).isEmpty());
}

TEST_F(ProjectMergeTest, RowsThatFailTwiceAreNamedAndTheRestIsKept)
{
    // A rule of the target's that the source's result rows break.
    ASSERT_TRUE(project.execute(u"create trigger refuse before insert on zl_PdResult begin "
                                "select raise(abort, 'refused'); end"_s));
    DbConnection source;
    ASSERT_TRUE(source.open(sourcePath));
    ASSERT_TRUE(source.execute(u"insert into zl_PdResult(pdre_ManagerInfoID, pdre_Name) values (?, 'x')"_s,
                               {SrcTable}));
    // The setup connection is closed before the merge opens its own copy of the file.
    source.close();
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(sourcePath), ProjectMerge::OpenStatus::Opened);
    const ProjectMerge::Result result =
        merge.merge(project, TargetDir, {false, false, false, true, true}, false);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    // The table whose result rows failed is named, and both ticked tables are still created with
    // their standard sets.
    EXPECT_EQ(result.incomplete, QStringList{u"表一"_s});
    EXPECT_EQ(result.created.size(), 2);
    EXPECT_EQ(count(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ?"_s,
                    {result.created.first()}),
              2);
}

TEST_F(ProjectMergeTest, SourcesThatAreNoProjectsAreRefused)
{
    ProjectMerge merge(dir.filePath(u"temp"_s));
    EXPECT_EQ(merge.open(dir.filePath(u"missing.zlpk"_s)), ProjectMerge::OpenStatus::Missing);
    const QString text = dir.write(u"text.zlpk"_s, "not a database at all, just some text");
    // A text file is found but refused as a project.
    EXPECT_EQ(merge.open(text), ProjectMerge::OpenStatus::NotAProject);
    DbConnection other;
    const QString empty = dir.filePath(u"empty.zlpk"_s);
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    // A zero-byte file must not open as a project either.
    EXPECT_NE(merge.open(empty), ProjectMerge::OpenStatus::Opened);
    // None of the refused sources leaves a copy behind in the temp folder.
    EXPECT_TRUE(QDir(dir.filePath(u"temp/UserDir"_s)).isEmpty());
}
