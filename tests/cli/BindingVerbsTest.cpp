// show, project-info, autobind and library end to end: a table shows the project's values, the
// values are set and saved, labels bind their cells, and .prin files travel through the library.
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"
#include "support/WizardContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The same ids are given to the library fields and to the zl_ProjectInfo rows, which ties each
// project value to its field.
const QString NameId = u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s;
const QString UnitId = u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E4"_s;

// A2's label already has its note on B2, while A4's label has none; autobind later binds B4 to it.
QByteArray form()
{
    Workbook workbook;
    workbook.setCellText(0, 1, 2, u"工程名称："_s);
    workbook.setCellNote(0, 2, 2, u"工程名称"_s);
    workbook.setCellText(0, 1, 4, u"施工单位"_s);
    return WorkbookCodec::encode(workbook.data());
}

class BindingVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two library fields: 工程名称 with an empty default, and 施工单位 with the default 一建 and one
        // option.
        ASSERT_TRUE(
            WizardContent::writeLibrary(home.path(), {{NameId, u"工程名称"_s, u""_s, 1},
                                                      {UnitId, u"施工单位"_s, u"一建"_s, 2, {u"一建"_s}}}));
        path = home.filePath(u"p.zlpk"_s);
        // A template (type 1) and a table (type 2), both holding the same form.
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"模板"_s, 1, true, {}, form()},
                                                 {u"001001001"_s, u"表"_s, 2, true, {}, form()}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // The project holds 滨江花园 for 工程名称 and an empty value for 施工单位.
        ASSERT_TRUE(
            db.execute(u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                       "values(?, 1, '工程名称', '滨江花园'), (?, 2, '施工单位', '')"_s,
                       {NameId, UnitId}));
    }
    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }

    TempProgramDir home;
    QString path;
};

TEST_F(BindingVerbs, ShowFillsTheProjectsValuesAndSavesNothing)
{
    // Comparing the project's bytes before and after shows that show writes nothing back.
    const QByteArray before = home.read(u"p.zlpk"_s);
    const CliRunner::Result shown = cli({u"show"_s, path, u"001001001"_s});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // B2's note names 工程名称, so the shown cell carries the project's value 滨江花园.
    EXPECT_TRUE(shown.out.contains(u"0 B2 text=\"滨江花园\" note=\"工程名称\""_s)) << shown.out.toStdString();
    EXPECT_EQ(home.read(u"p.zlpk"_s), before);

    const CliRunner::Result json = cli({u"show"_s, path, u"001001001"_s, u"--sheet"_s, u"0"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0);
    // --sheet 0 limits the JSON to the one sheet asked for.
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"sheets"_s).toArray().size(), 1);
    // Both an unknown node code and a sheet index beyond the form fail.
    EXPECT_NE(cli({u"show"_s, path, u"009"_s}).exitCode, 0);
    EXPECT_NE(cli({u"show"_s, path, u"001001001"_s, u"--sheet"_s, u"3"_s}).exitCode, 0);
}

// The bundled lot forms end to end: a new project, two tables made from a lot template, a value
// set through project-info; the second table shows the value and its number, its template shows
// as stored.
TEST_F(BindingVerbs, ABundledLotTableShowsItsProjectValuesAndItsNumber)
{
    const QString project = home.filePath(u"新工程.zlpk"_s);
    const CliRunner::Result made =
        cli({u"new"_s, u"--template"_s,
             QStringLiteral(TESSEL_PROGRAM_DIR) + u"/模板/土建/建筑工程质量验收资料.zlpk"_s, u"--out"_s,
             project, u"--info"_s, u"工程名称=滨江花园"_s});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // 002001001001: the lot template of 素土、灰土地基 (its row 2 numbers the table in X2:Z2).
    const QString lotTemplate = u"002001001001"_s;
    // Makes two tables under the lot template, named 一层 and 二层; the second gets the code
    // lotTemplate + 002.
    const CliRunner::Result tables =
        cli({u"node"_s, u"create-tables"_s, project, lotTemplate, u"一层"_s, u"二层"_s});
    ASSERT_EQ(tables.exitCode, 0) << tables.err.toStdString();
    ASSERT_EQ(cli({u"project-info"_s, project, u"施工单位=第三建筑公司"_s}).exitCode, 0);

    const CliRunner::Result table = cli({u"show"_s, project, lotTemplate + u"002"_s});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains(u"0 F4 text=\"第三建筑公司\" note=\"施工单位\""_s))
        << table.out.toStdString();
    // The table number 2 is written digit by digit across X2:Z2 as 0, 0, 2, each cell tagged BH.
    for (const QString &cell : {u"0 X2 text=\"0\" note=\"BH\""_s, u"0 Y2 text=\"0\" note=\"BH\""_s,
                                u"0 Z2 text=\"2\" note=\"BH\""_s})
        EXPECT_TRUE(table.out.contains(cell)) << cell.toStdString();
    // The second table's name, 二层, fills W5.
    EXPECT_TRUE(table.out.contains(u"0 W5 text=\"二层\""_s)) << "the inspection location";

    const CliRunner::Result form = cli({u"show"_s, project, lotTemplate});
    ASSERT_EQ(form.exitCode, 0) << form.err.toStdString();
    EXPECT_TRUE(form.out.contains(u"0 A1 text=\"素土、灰土地基检验批质量验收记录\""_s));
    EXPECT_TRUE(form.out.contains(u"0 F4 text=\"\" note=\"施工单位\""_s)) << "a template is shown unfilled";
}

TEST_F(BindingVerbs, ProjectInfoSetsValuesByNameAndRefusesUnknownNames)
{
    const CliRunner::Result set = cli({u"project-info"_s, path, u"施工单位=第三建筑公司"_s});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // After one value is set, the output lists every project value in order, not only the changed
    // one.
    EXPECT_EQ(set.out, u"工程名称\t滨江花园\n施工单位\t第三建筑公司\n"_s);
    EXPECT_NE(cli({u"project-info"_s, path, u"不存在=1"_s}).exitCode, 0);
    // A separate run with no assignment reads the value back, so it was saved.
    EXPECT_TRUE(cli({u"project-info"_s, path}).out.contains(u"第三建筑公司"_s)) << "saved";
}

TEST_F(BindingVerbs, AutobindBindsTheCellsRightOfTheLabels)
{
    const CliRunner::Result bound = cli({u"autobind"_s, path, u"001001"_s});
    ASSERT_EQ(bound.exitCode, 0) << bound.err.toStdString();
    // B2 is listed again next to the new B4, so autobind reports every cell right of a label,
    // including ones already bound.
    EXPECT_EQ(bound.out, u"0 B2 工程名称\n0 B4 施工单位\n"_s);
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // The bind is saved in the project file as exactly one zl_CellInfo row.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_CellInfo where clif_CodeName = '施工单位'"_s).toInt(), 1);
}

TEST_F(BindingVerbs, PrinFilesTravelThroughTheLibraryAndABadOneChangesNothing)
{
    const CliRunner::Result exported = cli({u"library"_s, u"export-prin"_s, home.filePath(u"list"_s)});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, u"导出成功.\n"_s);
    const QByteArray packet = home.read(u"list.prin"_s);
    EXPECT_TRUE(packet.contains("Value=\"0\"")) << "the empty default travels as 0";

    // Half of a good packet, cut short, so the import must fail.
    home.write(u"bad.prin"_s, packet.left(packet.size() / 2));
    EXPECT_NE(cli({u"library"_s, u"import-prin"_s, home.filePath(u"bad.prin"_s)}).exitCode, 0);
    // The library still holds the field and default it had before the failed import.
    EXPECT_TRUE(cli({u"library"_s, u"list"_s, u"--kind"_s, u"4"_s}).out.contains(u"施工单位 = 一建"_s));

    const CliRunner::Result imported = cli({u"library"_s, u"import-prin"_s, home.filePath(u"list.prin"_s)});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QJsonArray list =
        QJsonDocument::fromJson(cli({u"library"_s, u"list"_s, u"--kind"_s, u"4"_s, u"--json"_s}).out.toUtf8())
            .array();
    // After the import the list still has two entries, the same count as before it.
    ASSERT_EQ(list.size(), 2);
    // The empty default comes back as the 0 it was exported as.
    EXPECT_EQ(list.at(0).toObject().value(u"memo"_s).toString(), u"0"_s);
    EXPECT_EQ(list.at(1).toObject().value(u"values"_s).toArray().size(), 1)
        << "options stay with their field";
}

} // namespace
