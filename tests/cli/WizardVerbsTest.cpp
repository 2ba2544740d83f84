/*
 * Drives the command-line program's "new" verb against a temporary program directory and checks
 * the project file it writes by querying its tables. Before each test the fixture writes a
 * template and a library into that directory. cli runs the built executable there and returns its
 * exit code and captured output and error streams. column reads the first result column of a
 * query, so each check compares a plain list of strings. The first test covers information items,
 * unticked nodes and the overwrite rule; the second covers the input the verb rejects.
 */
#include "core/store/DbConnection.h"
#include "support/CliRunner.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"
#include "support/WizardContent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Returns an empty list if the file cannot be opened or the query fails, so a broken project shows
// up as a mismatched comparison rather than a crash.
QStringList column(const QString &path, const QString &sql)
{
    DbConnection db;
    QSqlQuery query;
    QStringList values;
    if (!db.open(path, true) || !db.select(query, sql))
        return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

class WizardVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        templatePath =
            WizardContent::writeTemplate(home.path(), u"土建"_s, u"建筑工程"_s, WizardContent::sampleNodes());
        // An ASSERT in SetUp ends the test before its body runs, so no verb is tried without the
        // library written.
        ASSERT_TRUE(WizardContent::writeLibrary(home.path(), WizardContent::sampleItems()));
    }

    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }

    TempProgramDir home;
    QString templatePath;
};

} // namespace

TEST_F(WizardVerbs, NewMakesAProjectWithInformationAndHiddenNodes)
{
    const QString out = home.filePath(u"工程/新工程.zlpk"_s);
    // "建设单位=甲=乙" checks that only the first equals sign splits name from value: the stored value
    // must be "甲=乙". One node is unticked by its name and one by its code.
    const CliRunner::Result made =
        cli({u"new"_s, u"--template"_s, templatePath, u"--out"_s, out, u"--info"_s, u"施工单位=另一公司"_s,
             u"--info"_s, u"建设单位=甲=乙"_s, u"--untick"_s, u"主体结构"_s, u"--untick"_s, u"001004"_s});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, out + u'\n');
    // The first item is not given on the command line and keeps the value it already had; rows
    // come in prin_Iorder order.
    EXPECT_EQ(column(out, u"select prin_Memo from zl_ProjectInfo order by prin_Iorder"_s),
              (QStringList{u"绿城花园"_s, u"甲=乙"_s, u"另一公司"_s}));
    EXPECT_EQ(column(out, u"select prin_ProjectInfoID from zl_ProjectInfo order by prin_Iorder"_s).value(0),
              u"A0000000-0000-0000-0000-000000000001"_s);
    // Two untick options leave six of the ten nodes hidden, so hiding reaches more nodes than the
    // two that were named.
    EXPECT_EQ(
        column(out, u"select main_Name from zl_ManagerInfo where main_IsShow = 0 order by main_IdxCode"_s),
        (QStringList{u"主体结构"_s, u"混凝土结构"_s, u"模板安装"_s, u"模板安装检验批"_s, u"砌体结构"_s,
                     u"屋面"_s}));
    EXPECT_EQ(column(out, u"select count(*) from zl_ManagerInfo"_s), QStringList{u"10"_s});
    // A successful run must leave no *.tmp file in the program directory's temp folder.
    EXPECT_TRUE(QDir(home.filePath(u"temp"_s)).entryList({u"*.tmp"_s}, QDir::Files).isEmpty());

    // An existing project is replaced only with --force.
    const CliRunner::Result refused = cli({u"new"_s, u"--template"_s, templatePath, u"--out"_s, out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"此工程已经存在，覆盖否"_s)) << refused.err.toStdString();
    // Six nodes still hidden shows that the refused run left the existing file untouched.
    EXPECT_EQ(column(out, u"select count(*) from zl_ManagerInfo where main_IsShow = 0"_s),
              QStringList{u"6"_s});
    const CliRunner::Result forced =
        cli({u"new"_s, u"--template"_s, templatePath, u"--out"_s, out, u"--force"_s});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    // The forced run names no untick, so the rewritten project has no hidden node.
    EXPECT_EQ(column(out, u"select count(*) from zl_ManagerInfo where main_IsShow = 0"_s),
              QStringList{u"0"_s});
}

TEST_F(WizardVerbs, NewRefusesUnknownNamesMissingTemplatesAndBadArguments)
{
    const QString out = home.filePath(u"x.zlpk"_s);
    const struct
    {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{u"--template"_s, templatePath, u"--out"_s, out, u"--info"_s, u"不存在=1"_s}, 1, u"不存在"_s},
        {{u"--template"_s, templatePath, u"--out"_s, out, u"--untick"_s, u"没有这个节点"_s},
         1,
         u"没有这个节点"_s},
        {{u"--template"_s, home.filePath(u"没有.zlpk"_s), u"--out"_s, out}, 1, u"找不到模板文件"_s},
        {{u"--template"_s, templatePath}, 2, QString()},
        {{u"--template"_s, templatePath, u"--out"_s, out, u"--info"_s, u"无等号"_s}, 2, QString()},
    };
    // An empty expected message always matches contains, so those cases check only the exit code:
    // 2 for a missing --out or an --info without "=", and 1 for names or templates that do not
    // exist. No case may create the output file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRunner::Result r = cli(QStringList{u"new"_s} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}
