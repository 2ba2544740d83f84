/*
 * Runs the built program as a child process against project files made by ProjectBuilder, and
 * checks the read-only verbs tree, info and check, the upgrade verb, and the exit codes and error
 * text for bad input. Each test gets a fresh TempProgramDir as the program's home. The fixture's
 * cli helper hands that home and the arguments to CliRunner, which returns the exit code, standard
 * output and standard error. Some tests then open the file again with DbConnection to see what the
 * program left on disk.
 */
#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Each node is a position code, a name and a kind, and kinds 0, 1 and 2 print as 目录, 模板 and 表格.
// The fifth node, the template 隐藏, carries false and is missing from every tree below. 空目录 is the
// only directory with no children, and it is the one line that --user drops.
QList<NodeSpec> nodes()
{
    return {{u"001"_s, u"工程"_s, 0},       {u"001001"_s, u"甲一"_s, 1}, {u"001001001"_s, u"表一"_s, 2},
            {u"001002"_s, u"空目录"_s, 0},   {u"001003"_s, u"隐藏"_s, 1, false}};
}

class StoreVerbs : public ::testing::Test
{
protected:
    // Every call starts a new process with the same home, so files written by one call are what
    // the next call sees.
    CliRunner::Result cli(const QStringList &args) { return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args); }

    // gtest builds a new fixture for each test, so no two tests share files.
    TempProgramDir home;
};

} // namespace

TEST_F(StoreVerbs, TreePrintsOneIndentedLinePerVisibleNode)
{
    const QString path = home.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, nodes()));

    const CliRunner::Result whole = cli({u"tree"_s, path});
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    // The indent is two spaces per level below the root: 甲一 at level 1 gets two spaces, 表一 at
    // level 2 gets four.
    EXPECT_EQ(whole.out, u"工程 [目录]\n  甲一 [模板]\n    表一 [表格]\n  空目录 [目录]\n"_s);

    const CliRunner::Result user = cli({u"tree"_s, path, u"--user"_s});
    EXPECT_EQ(user.out, u"工程 [目录]\n  甲一 [模板]\n    表一 [表格]\n"_s);

    // --json gives an array of root objects, each with name, type and a children array nested the
    // same way. The type holds the same Chinese kind label that the text form shows.
    const CliRunner::Result json = cli({u"tree"_s, path, u"--json"_s});
    const QJsonArray roots = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(roots.size(), 1);
    const QJsonArray children = roots.at(0).toObject().value(u"children"_s).toArray();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children.at(0).toObject().value(u"name"_s).toString(), u"甲一"_s);
    EXPECT_EQ(children.at(0).toObject().value(u"children"_s).toArray().at(0).toObject().value(u"type"_s).toString(), u"表格"_s);
}

TEST_F(StoreVerbs, InfoShowsVersionsTypeAndCounts)
{
    const QString path = home.filePath(u"p.zlpk"_s);
    // The extra argument 14 goes to ProjectBuilder, and with it info reports 模板类型：公路工程.
    ASSERT_TRUE(ProjectBuilder::build(path, nodes(), 14));
    const CliRunner::Result text = cli({u"info"_s, path});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains(u"文件版本号：10\n"_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"模板类型：公路工程\n"_s));
    // Two nodes have kind 1, yet templates counts 1, because the hidden 隐藏 is left out.
    // Directories are 工程 and 空目录.
    EXPECT_TRUE(text.out.contains(u"目录数：2\n模板数：1\n表格数：1\n"_s));

    // --json may come before the path. The object gives the counts as numbers and the text lines
    // as a lines array.
    const QJsonObject json = QJsonDocument::fromJson(cli({u"info"_s, u"--json"_s, path}).out.toUtf8()).object();
    EXPECT_EQ(json.value(u"tables"_s).toInt(), 1);
    EXPECT_EQ(json.value(u"templates"_s).toInt(), 1);
    EXPECT_TRUE(json.value(u"lines"_s).toArray().contains(u"软件支持文件版本号：10"_s));
}

TEST_F(StoreVerbs, UpgradeBringsAVersionOneFileToTheCurrentAndCheckConfirms)
{
    const QString path = home.filePath(u"旧.zlpk"_s);
    // The file's schema version reads 1, and check reports it before anything changes it.
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(path, 1, false, nodes()));
    EXPECT_TRUE(cli({u"check"_s, path}).out.contains(u"schema version: 1\n"_s));

    const CliRunner::Result upgraded = cli({u"upgrade"_s, path});
    EXPECT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    // The current version is 10, the same number that info and check report elsewhere.
    EXPECT_EQ(upgraded.out, u"upgraded from version 1 to 10\n"_s);

    const CliRunner::Result checked = cli({u"check"_s, path});
    EXPECT_EQ(checked.exitCode, 0);
    // The plain nodes carry no workbook, so documents is 0. The check test at the end of this file
    // shows the count rising with broken documents.
    EXPECT_EQ(checked.out, u"integrity: ok\nschema version: 10\ndocuments: 0, unreadable: 0\n"_s);
    // The tree survived the round trip through the working copy, with the root renamed after the file.
    EXPECT_EQ(cli({u"tree"_s, path}).out.section(u'\n', 0, 0), u"旧 [目录]"_s);
}

TEST_F(StoreVerbs, ErrorsAndUsage)
{
    // Fourteen bytes repeated 100 times give 1400 bytes that are not a database. Every verb
    // rejects them with the same message.
    const QString garbage = home.write(u"x.zlpk"_s, QByteArray("not a database").repeated(100));
    const QString tooNew = home.filePath(u"new.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(tooNew, nodes()));
    // Sets the file version one past what the program supports, so upgrade must refuse the file.
    ASSERT_TRUE(ProjectBuilder::setVersions(tooNew, 1, ProjectSchema::FileVersion + 1));

    struct Case
    {
        QStringList args;
        int exitCode;
        QString err;
    };
    // Exit code 1 is a failure with a message on stderr, and 2 is a usage error: a missing
    // argument, an unknown option or verb, or no arguments at all. For usage errors only the code
    // is checked.
    const QList<Case> cases = {
        {{u"tree"_s, garbage}, 1, u"文件格式不正确\n"_s},
        {{u"info"_s, garbage}, 1, u"文件格式不正确\n"_s},
        {{u"check"_s, garbage}, 1, u"文件格式不正确\n"_s},
        {{u"upgrade"_s, garbage}, 1, u"文件格式不正确\n"_s},
        {{u"upgrade"_s, tooNew}, 1, u"低版本不能打开高版本。\n"_s},
        {{u"tree"_s, home.filePath(u"missing.zlpk"_s)}, 1, u"此文件不存在！\n"_s},
        {{u"tree"_s}, 2, {}},
        {{u"tree"_s, garbage, u"--bogus"_s}, 2, {}},
        {{u"nonsense"_s}, 2, {}},
        {{}, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRunner::Result result = cli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // An empty expected message means that only the exit code matters.
        if (!c.err.isEmpty())
            EXPECT_EQ(result.err, c.err);
    }
    DbConnection db;
    ASSERT_TRUE(db.open(tooNew, true));
    // Reads the version straight from the database after the refused upgrade.
    EXPECT_EQ(ProjectSchema::fileVersion(db), ProjectSchema::FileVersion + 1) << "a refused upgrade leaves the file as it was";
}

// A table whose workbook is random bytes: the database itself is sound, the check still fails and
// names the table by its position code.
TEST_F(StoreVerbs, CheckNamesTablesWhoseWorkbooksCannotBeRead)
{
    const QString path = home.filePath(u"p.zlpk"_s);
    // Eight bytes repeated 64 times give 512 bytes that do not decode as a workbook.
    const QByteArray random = QByteArray::fromHex("8d3f11e07a5c92b4").repeated(64);
    QList<NodeSpec> spec = nodes();
    // A visible table under 甲一 whose sixth field is its workbook bytes.
    spec.append({u"001001002"_s, u"损坏表"_s, 2, true, {}, random});
    ASSERT_TRUE(ProjectBuilder::build(path, spec));
    {
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Gives the template 甲一 the same bytes in main_AttachStream, which check reports as its
        // 填表说明 document.
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_AttachStream = ? where main_Name = ?"_s,
                               {random, u"甲一"_s}));
    }
    const CliRunner::Result r = cli({u"check"_s, path});
    // Any unreadable document makes check exit with 1, even though integrity is ok.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(u"integrity: ok\nschema version: 10\ndocuments: 2, unreadable: 2\n"_s))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"unreadable: 001001 甲一 [模板] 填表说明: not a readable workbook"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"unreadable: 001001002 损坏表 [表格] 工作簿: not a readable workbook"_s))
        << r.out.toStdString();
}
