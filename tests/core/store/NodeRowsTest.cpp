/*
 * Tests for copying and removing the rows a node id owns across the project tables, for compacting
 * a project file, and for the preview of the open dialog. Each test builds a fresh project with
 * ProjectBuilder in a temporary folder and works on it through DbConnection. The NodeRows tests
 * check that a copy lands every owned row under the new id, that a failure part-way leaves no
 * copied rows, and that column names read from the file are quoted. Compactor must shrink a file
 * holding freed space, also in place, and refuse a file held by a FileLock.
 */
#include "core/store/Compactor.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/ProjectPreview.h"
#include "core/shell/FileLock.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {
// Rows are seeded under Source and copied to Target.
const QString Source = u"CCCCCCCC-0000-0000-0000-000000000001"_s;
const QString Target = u"CCCCCCCC-0000-0000-0000-000000000002"_s;

// Counts the rows whose key column equals id; table and column names are pasted in with arg, so
// only the test's own names go there, while id is bound.
int rowsOf(const DbConnection &db, const QString &table, const QString &key, const QString &id)
{
    return db.scalar(u"select count(*) from %1 where %2 = ?"_s.arg(table, key), {id}).toInt();
}
} // namespace

TEST(NodeRows, CopyDuplicatesEveryOwnedRowUnderTheNewIdAndRemoveDeletesThem)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // The record of generated values is made by the first generation run.
    ASSERT_TRUE(db.execute(u"create table zl_GeneratedCell(gece_ManagerInfoID char(36), gece_Sheet integer, "
                           "gece_Row integer, gece_Col integer)"_s));
    // One row per owned table under Source, every other column left at its default.
    for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables())
        ASSERT_TRUE(db.execute(u"insert into %1(%2) values (?)"_s.arg(owned.table, owned.keyColumn), {Source}));
    // Sets the single zl_CellInfo row; the doubled quote stores x'y, so the copy must carry quotes
    // as plain data.
    ASSERT_TRUE(db.execute(u"update zl_CellInfo set clif_Row = 7, clif_CodeName = 'x''y'"_s));

    ASSERT_TRUE(NodeRows::copy(db, Source, Target));
    for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables()) {
        SCOPED_TRACE(owned.table.toStdString());
        // The Source row stays and the copy adds one Target row, giving one of each.
        EXPECT_EQ(rowsOf(db, owned.table, owned.keyColumn, Source), 1);
        EXPECT_EQ(rowsOf(db, owned.table, owned.keyColumn, Target), 1);
    }
    EXPECT_EQ(db.scalar(u"select clif_CodeName from zl_CellInfo where clif_ManagerInfoID = ? and clif_Row = 7"_s, {Target})
                  .toString(),
              u"x'y"_s);

    NodeRows::remove(db, Target);
    EXPECT_EQ(rowsOf(db, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s, Target), 0);
    EXPECT_EQ(rowsOf(db, u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s, Target), 0);
    EXPECT_EQ(rowsOf(db, u"zl_GeneratedCell"_s, u"gece_ManagerInfoID"_s, Target), 0);
    // The Target row made by the copy survives remove, so copy covers zl_CellBhSet but remove
    // leaves it.
    EXPECT_EQ(rowsOf(db, u"zl_CellBhSet"_s, u"cbse_ManagerInfoID"_s, Target), 1) << "numbering rows stay";
}

TEST(NodeRows, FailedCopyLeavesNoPartialRows)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID) values (?)"_s, {Source}));
    // A trigger makes the copy of a later table fail.
    ASSERT_TRUE(db.execute(u"create trigger no_copy before insert on zl_PdResult begin select raise(abort, 'refused'); end"_s));
    ASSERT_TRUE(db.execute(u"insert into zl_StandardSet(stse_ManagerInfoID) values (?)"_s, {Source}));
    // Dropped so the Source row can go into zl_PdResult, then made again so only the copy's insert
    // into that table is refused.
    ASSERT_TRUE(db.execute(u"drop trigger no_copy"_s));
    ASSERT_TRUE(db.execute(u"insert into zl_PdResult(pdre_ManagerInfoID) values (?)"_s, {Source}));
    ASSERT_TRUE(db.execute(u"create trigger no_copy before insert on zl_PdResult begin select raise(abort, 'refused'); end"_s));

    QString error;
    EXPECT_FALSE(NodeRows::copy(db, Source, Target, &error));
    EXPECT_TRUE(error.contains(u"refused"_s));
    // zl_CellInfo is copied before the refused table, yet no Target row remains there, so the
    // earlier part of the copy is undone too.
    EXPECT_EQ(rowsOf(db, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s, Target), 0);
}

TEST(NodeRows, ColumnNamesFromTheFileCannotChangeTheStatement)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // A file from elsewhere may carry columns with any name, quotes and statement text included.
    const QString hostile = u"x\"y) select 1; --"_s;
    // quoteIdentifier turns the name into a single column name.
    ASSERT_TRUE(db.execute(u"alter table zl_CellInfo add column "_s + DbConnection::quoteIdentifier(hostile) + u" text"_s));
    ASSERT_TRUE(db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, "_s + DbConnection::quoteIdentifier(hostile)
                               + u") values (?, ?)"_s,
                           {Source, u"kept"_s}));
    // The copy must include this column from the table, quoted, for the value to arrive.
    ASSERT_TRUE(NodeRows::copy(db, Source, Target));
    EXPECT_EQ(db.scalar(u"select "_s + DbConnection::quoteIdentifier(hostile)
                            + u" from zl_CellInfo where clif_ManagerInfoID = ?"_s,
                        {Target})
                  .toString(),
              u"kept"_s);
}

TEST(Compactor, CompactsAFileAndRefusesOneInUse)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"big.zlpk"_s);
    // One node with a stream of 2 << 20, that is 2097152 bytes.
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"根"_s, 0, true, {}, QByteArray(2 << 20, 'x')}}));
    {
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Clearing the stream frees the space inside the file, but the file stays as large until
        // compacted.
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_FileStream = null"_s));
    }
    const qint64 before = QFileInfo(path).size();
    const QString target = dir.filePath(u"small.zlpk"_s);
    ASSERT_TRUE(Compactor::compact(path, target));
    // The compacted copy is below a quarter of the original size.
    EXPECT_LT(QFileInfo(target).size(), before / 4);
    // Source and target are the same path.
    ASSERT_TRUE(Compactor::compact(path, path)) << "in place";
    EXPECT_LT(QFileInfo(path).size(), before / 4);

    FileLock lock;
    ASSERT_TRUE(lock.acquire(path));
    QString error;
    // The locked file is refused with a reason.
    EXPECT_FALSE(Compactor::compact(path, target, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProjectPreview, LinesOfTheOpenDialogAndCounts)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    // Levels 0, 1 and 2 give one directory, one template and three tables, one of them built with
    // false.
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"根"_s, 0}, {u"001001"_s, u"模板"_s, 1}, {u"001001001"_s, u"表"_s, 2},
                                             {u"001001002"_s, u"表2"_s, 2}, {u"001001003"_s, u"删"_s, 2, false}},
                                      5));
    {
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Sets the save date shown in the third preview line.
        ASSERT_TRUE(db.execute(u"update zl_config set conf_EditDate = '2026-12-01'"_s));
    }
    EXPECT_EQ(ProjectPreview::lines(path), (QStringList{u"软件支持文件版本号：10"_s, u"文件版本号：10"_s,
                                                        u"修改时间：2026-12-01"_s, u"模板类型：市政工程"_s}));
    const ProjectPreview::Counts counts = ProjectPreview::counts(path);
    EXPECT_EQ(counts.directories, 1);
    EXPECT_EQ(counts.templates, 1);
    // Only two of the three level-2 nodes count; the one built with false is left out.
    EXPECT_EQ(counts.tables, 2);

    // A version-1 file has no save date column; a foreign file gives nothing.
    const QString old = dir.filePath(u"old.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(old, 1, true));
    // Without the date column the preview has three lines.
    EXPECT_EQ(ProjectPreview::lines(old),
              (QStringList{u"软件支持文件版本号：10"_s, u"文件版本号：1"_s, u"模板类型：建筑装饰装修工程"_s}));
    // Bytes that are no database give an empty list.
    EXPECT_TRUE(ProjectPreview::lines(dir.write(u"x.zlpk"_s, "garbage")).isEmpty());
}
