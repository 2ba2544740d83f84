/*
 * Exercises the node verbs of the program, which add, rename, move, delete, create and clone nodes
 * in a saved project, plus the refusal to write over a project that another process has open.
 * SetUp builds a six-node project in which the directory 001003 is hidden. The helpers run node
 * subcommands, read the printed tree back, and split a one-line answer into its fields. Each test
 * checks results through a fresh tree call or a direct query, so what is checked is what the file
 * holds.
 */
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class TreeVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"甲"_s, 0},
                                                 {u"001001001"_s, u"模板"_s, 1},
                                                 {u"001001001001"_s, u"表"_s, 2},
                                                 {u"001002"_s, u"乙"_s, 0},
                                                 {u"001003"_s, u"删掉的"_s, 0, false}}));
    }
    CliRunner::Result cli(QStringList args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }
    CliRunner::Result node(const QStringList &args) { return cli(QStringList{u"node"_s} + args); }
    QString tree() { return cli({u"tree"_s, path}).out; }
    // The fields of the only line a command printed: id, code, name.
    static QStringList fields(const CliRunner::Result &result)
    {
        // Drops the trailing newline, if any, before splitting on tabs.
        return result.out.chopped(result.out.endsWith(u'\n') ? 1 : 0).split(u'\t');
    }

    TempProgramDir home;
    QString path;
};

} // namespace

TEST_F(TreeVerbs, AddRenameMoveAndDeleteChangeTheSavedProject)
{
    // A new top-level directory follows 001 as 002. Its id is 36 characters long.
    const CliRunner::Result top = node({u"add-dir"_s, path, u"顶层"_s});
    ASSERT_EQ(top.exitCode, 0) << top.err.toStdString();
    ASSERT_EQ(fields(top).size(), 3);
    EXPECT_EQ(fields(top).at(0).size(), 36);
    EXPECT_EQ(fields(top).at(1), u"002"_s);

    const CliRunner::Result under = node({u"add-dir"_s, path, u"新目录"_s, u"--under"_s, u"001"_s});
    ASSERT_EQ(under.exitCode, 0) << under.err.toStdString();
    EXPECT_EQ(fields(under).at(1), u"001004"_s); // the hidden 003 counts
    const QString newDir = fields(under).at(0);

    const CliRunner::Result tmpl = node({u"add-template"_s, path, newDir, u"空白"_s});
    ASSERT_EQ(tmpl.exitCode, 0) << tmpl.err.toStdString();
    // The first template under 001004 gets the code 001004001.
    EXPECT_EQ(fields(tmpl).at(1), u"001004001"_s);

    // The name keeps its space and quote characters as given.
    ASSERT_EQ(node({u"rename"_s, path, u"001002"_s, u"乙 \"二\""_s}).exitCode, 0);
    ASSERT_EQ(node({u"move-up"_s, path, u"001002"_s}).exitCode, 0);
    // After the write the root prints as p, the file's base name. 乙 now comes before 甲.
    EXPECT_EQ(
        tree(),
        u"p [目录]\n  乙 \"二\" [目录]\n  甲 [目录]\n    模板 [模板]\n      表 [表格]\n  新目录 [目录]\n"
        u"    空白 [模板]\n顶层 [目录]\n"_s);

    // move-up gave 乙 the code 001001 and 甲 the code 001002, so this deletes 甲. The output has one
    // line per node hidden.
    const CliRunner::Result hidden = node({u"delete"_s, path, u"001002"_s});
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
    EXPECT_EQ(hidden.out.count(u'\n'), 3); // 甲 with its template and table
    EXPECT_EQ(tree(), u"p [目录]\n  乙 \"二\" [目录]\n  新目录 [目录]\n    空白 [模板]\n顶层 [目录]\n"_s);

    // A permanent delete of 002 removes the 顶层 row. The plain delete above only hid 模板, so its row
    // remains.
    ASSERT_EQ(node({u"delete"_s, path, u"--permanent"_s, u"002"_s}).exitCode, 0);
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo where main_Name = ?"_s, {u"顶层"_s}).toInt(),
              0);
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo where main_Name = ?"_s, {u"模板"_s}).toInt(),
              1); // hidden, kept
}

TEST_F(TreeVerbs, CreateTablesAndClonePrintOneLinePerTable)
{
    // The template already holds 表 as 001001001001, so the new tables take 002 and 003.
    const CliRunner::Result made = node({u"create-tables"_s, path, u"001001001"_s, u"一层"_s, u"二层"_s});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList lines = made.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(u"\t001001001002\t一层"_s)) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(u"\t001001001003\t二层"_s));

    // The clone is made from the 一层 table's id and takes the next code, 004. It is printed after
    // 二层.
    const CliRunner::Result cloned = node({u"clone"_s, path, lines.at(0).section(u'\t', 0, 0), u"三层"_s});
    ASSERT_EQ(cloned.exitCode, 0) << cloned.err.toStdString();
    EXPECT_EQ(fields(cloned).at(1), u"001001001004"_s);
    EXPECT_TRUE(tree().contains(u"      二层 [表格]\n      三层 [表格]\n"_s));
}

TEST_F(TreeVerbs, ErrorsAndUsage)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        QString err;
    };
    // Usage errors exit with 2. Bad paths, unknown codes and moves or creations where they are not
    // allowed exit with 1 and a message.
    const QList<Case> cases = {
        {{}, 2, {}},
        {{u"fly"_s, path}, 2, {}},
        {{u"rename"_s, path, u"001"_s}, 2, {}},
        {{u"move-up"_s, path, u"001"_s, u"--permanent"_s}, 2, {}},
        {{u"add-dir"_s, home.filePath(u"missing.zlpk"_s), u"x"_s}, 1, u"此文件不存在！\n"_s},
        {{u"rename"_s, path, u"009"_s, u"x"_s}, 1, u"no such node: 009\n"_s},
        {{u"move-up"_s, path, u"001001"_s}, 1, u"not allowed here\n"_s},
        {{u"create-tables"_s, path, u"001001"_s, u"x"_s}, 1, u"not allowed here\n"_s},
    };
    const QString before = tree();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRunner::Result result = node(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        if (!c.err.isEmpty())
            EXPECT_EQ(result.err, c.err);
    }
    // None of the failed commands changed the tree.
    EXPECT_EQ(tree(), before);
}

// Another process (a project window) has the file open: the command line writes nothing over it.
TEST_F(TreeVerbs, AProjectOpenInAWindowIsNotWrittenOver)
{
    ScriptedPrompter prompter;
    ProjectSession window(home.filePath(u"temp"_s));
    // The session opens the project as a window would, with the scripted prompter answering any
    // questions.
    ASSERT_EQ(window.open(path, prompter), ProjectSession::OpenStatus::Opened);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const CliRunner::Result renamed = node({u"rename"_s, path, u"001002"_s, u"改名"_s});
    EXPECT_EQ(renamed.exitCode, 1);
    EXPECT_TRUE(renamed.err.contains(u"已在窗口中打开"_s)) << renamed.err.toStdString();

    // new --force aimed at the same path is refused as well.
    const CliRunner::Result replaced = cli({u"new"_s, u"--template"_s, path, u"--out"_s, path, u"--force"_s});
    EXPECT_EQ(replaced.exitCode, 1);
    EXPECT_TRUE(replaced.err.contains(u"已在窗口中打开"_s)) << replaced.err.toStdString();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are the same as before both commands.
    EXPECT_EQ(file.readAll(), before);
}
