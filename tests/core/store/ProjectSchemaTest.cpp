/*
 * Tests ProjectSchema::upgrade and the schema of fresh files. ProjectBuilder writes files at older
 * versions, each is opened through DbConnection and upgraded, and the result is checked in the
 * config row and in columns and tables the later steps add. Further tests show that a file newer
 * than the program stays as it is, that a failing step undoes the whole upgrade, and that a
 * freshly built project has its config and template rows.
 */
#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;

namespace {

// version is the schema the file is built at. withConfigRow says whether zl_config gets a row.
// expectedFrom is the fromVersion the upgrade should report.
struct UpgradeCase
{
    int version;
    bool withConfigRow;
    int expectedFrom;
};

class UpgradeTest : public ::testing::TestWithParam<UpgradeCase>
{
};

// Column names are compared case-insensitively, so the expected spelling need not match how the
// step declared it.
bool hasColumn(const DbConnection &db, const QString &table, const QString &column)
{
    return db.columns(table).contains(column, Qt::CaseInsensitive);
}

} // namespace

TEST_P(UpgradeTest, BringsEveryOlderFileToTheCurrentSchema)
{
    const UpgradeCase c = GetParam();
    TempProgramDir dir;
    const QString path = dir.filePath(QStringLiteral("old.zlpk"));
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(path, c.version, c.withConfigRow));
    DbConnection db;
    ASSERT_TRUE(db.open(path));

    // The upgrade runs on the open connection, so all following checks read the upgraded database.
    const ProjectSchema::UpgradeResult result = ProjectSchema::upgrade(db);
    ASSERT_EQ(result.status, ProjectSchema::UpgradeResult::Status::Upgraded) << result.error.toStdString();
    EXPECT_EQ(result.fromVersion, c.expectedFrom);

    QSqlQuery config;
    ASSERT_TRUE(db.select(config, QStringLiteral("select conf_SoftVer, conf_FileVer, conf_NodeID from zl_config")));
    ASSERT_TRUE(config.next());
    // Every upgrade, even from a file without a config row, must end with software version 1 and
    // the current file version.
    EXPECT_EQ(config.value(0).toInt(), 1);
    EXPECT_EQ(config.value(1).toInt(), ProjectSchema::FileVersion);
    // The node id must be a 36-character upper-case identifier without braces.
    const QString id = config.value(2).toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_FALSE(id.contains(u'{'));
    EXPECT_FALSE(config.next()) << "exactly one config row";

    // Columns of the last steps exist, so every step ran.
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_config"), QStringLiteral("conf_EditDate")));
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_CellBhSet"), QStringLiteral("cbse_BhLen")));
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_PdResult"), QStringLiteral("pdre_Amount")));
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_FbStatInfo"), QStringLiteral("fsin_SubFBCol")));
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_FxNameCol")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("zl_FbThiName")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("zl_ArchiveVolume")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("zl_ArchiveDocument")));
    EXPECT_TRUE(hasColumn(db, QStringLiteral("zl_config"), QStringLiteral("conf_ArchivePages")));
}

// Version 1 is tried both with and without a config row, so the row has to be created when
// missing. In every case fromVersion equals the built version.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeTest,
                         ::testing::Values(UpgradeCase{1, true, 1}, UpgradeCase{1, false, 1}, UpgradeCase{5, true, 5},
                                           UpgradeCase{8, true, 8}, UpgradeCase{9, true, 9},
                                           UpgradeCase{10, true, 10}));

TEST(ProjectSchema, NewerFileIsLeftUnchanged)
{
    TempProgramDir dir;
    const QString path = dir.filePath(QStringLiteral("new.zlpk"));
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(path, ProjectSchema::FileVersion, true));
    // setVersions raises only the stored file version, one past what this program knows.
    ASSERT_TRUE(ProjectBuilder::setVersions(path, 1, ProjectSchema::FileVersion + 1));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(ProjectSchema::upgrade(db).status, ProjectSchema::UpgradeResult::Status::NewerThanProgram);
    // The stored version is read back unchanged.
    EXPECT_EQ(ProjectSchema::fileVersion(db), ProjectSchema::FileVersion + 1);
}

TEST(ProjectSchema, FailingStatementStopsAndChangesNothing)
{
    TempProgramDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.zlpk"));
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(path, 6, true));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // A column that step 9 adds already exists, so its statement fails.
    ASSERT_TRUE(db.execute(QStringLiteral("alter table zl_PdResult add pdre_Amount varchar(100)")));

    // The upgrade starts at 6, so step 7 runs and succeeds before step 9 fails.
    const ProjectSchema::UpgradeResult result = ProjectSchema::upgrade(db);
    EXPECT_EQ(result.status, ProjectSchema::UpgradeResult::Status::Failed);
    EXPECT_TRUE(result.error.contains(QStringLiteral("pdre_Amount"), Qt::CaseInsensitive)) << result.error.toStdString();
    // Both the version and the absence of step 7's table show that every step runs inside one
    // transaction that is rolled back on failure.
    EXPECT_EQ(ProjectSchema::fileVersion(db), 6);
    EXPECT_FALSE(db.hasTable(QStringLiteral("zl_BybInfoSet"))) << "step 7 was rolled back";
}

TEST(ProjectSchema, FreshProjectHasConfigAndTemplateRows)
{
    TempProgramDir dir;
    const QString path = dir.filePath(QStringLiteral("fresh.zlpk"));
    // An empty node list with template type 5; the fresh file must already be at the current
    // version.
    ASSERT_TRUE(ProjectBuilder::build(path, {}, 5));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(ProjectSchema::fileVersion(db), ProjectSchema::FileVersion);
    EXPECT_EQ(db.scalar(QStringLiteral("select tlin_Type from zl_TemplateInfo")).toInt(), 5);
    // A fresh project holds exactly one template row.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from zl_TemplateInfo")).toInt(), 1);
}
