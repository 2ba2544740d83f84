/*
 * Drives the catalog verb of the CLI on two projects whose three catalog tables are emptied first.
 * Only the first project then gets two divisions, one sub-division and one sub-item, in
 * zl_FbFirName, zl_FbSubName and zl_FbThiName. The tests list them, export them to .zlfb and .zlsi
 * files and import those into the second project, or read sub-items from an Excel workbook. listed
 * returns list --json, so whole catalogs can be compared before and after a refused import.
 */
#include "core/evaluation/DivisionCatalog.h"
#include "core/store/DbConnection.h"
#include "core/workbook/WorkbookData.h"
#include "core/workbook/XlsxExporter.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class CatalogVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        other = home.filePath(u"q.zlpk"_s);
        // Both projects start with empty catalogs, so only the rows inserted below are counted.
        for (const QString &file : {path, other}) {
            ASSERT_TRUE(ProjectBuilder::build(file, {{u"001"_s, u"工程"_s, 0}}));
            DbConnection db;
            ASSERT_TRUE(db.open(file));
            for (const char *table : {"zl_FbFirName", "zl_FbSubName", "zl_FbThiName"})
                ASSERT_TRUE(db.execute(u"delete from "_s + QString::fromLatin1(table)));
        }
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // The stored orders 9 for 01 and 7 for 02 are the reverse of code order; the list still
        // shows 01 first, so it sorts by code.
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbFirName(fbna_FbNodeID, fbna_Iorder, fbna_Code, fbna_Name) values "
                       "('F2', 7, '02', '主体结构'), ('F1', 9, '01', '地基与基础')"_s));
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Iorder, fsna_Code, fsna_Name) values "
                       "('S1', 1, '0101', '土方')"_s));
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) values "
                       "('I1', 1, '010101', '土方开挖')"_s));
    }
    CliRunner::Result catalog(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), QStringList{u"catalog"_s} + args);
    }
    QJsonObject listed(const QString &file)
    {
        const CliRunner::Result result = catalog({u"list"_s, file, u"--json"_s});
        // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return
        // void.
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }

    TempProgramDir home;
    QString path;
    QString other;
};

} // namespace

TEST_F(CatalogVerbs, ListsExportsAndImportsIntoAnotherProject)
{
    const CliRunner::Result text = catalog({u"list"_s, path});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out,
              u"分部\t01\t地基与基础\n分部\t02\t主体结构\n子分部\t0101\t土方\n分项\t010101\t土方开挖\n"_s);

    const QString zlfb = home.filePath(u"c.zlfb"_s);
    const QString zlsi = home.filePath(u"c.zlsi"_s);
    ASSERT_EQ(catalog({u"export-zlfb"_s, path, zlfb}).exitCode, 0);
    ASSERT_EQ(catalog({u"export-zlsi"_s, path, zlsi}).exitCode, 0);
    const CliRunner::Result divisions = catalog({u"import-zlfb"_s, other, zlfb});
    ASSERT_EQ(divisions.exitCode, 0) << divisions.err.toStdString();
    EXPECT_TRUE(divisions.err.contains(u"导入分部信息成功！"_s));
    ASSERT_EQ(catalog({u"import-zlsi"_s, other, zlsi}).exitCode, 0);

    // Saved into the other project, numbered in code order.
    const QJsonObject copied = listed(other);
    const QJsonArray list = copied.value(u"divisions"_s).toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value(u"code"_s).toString(), u"01"_s);
    // In the other project 01 is renumbered 1, although it had order 9 in the first.
    EXPECT_EQ(list.at(0).toObject().value(u"order"_s).toInt(), 1);
    EXPECT_EQ(copied.value(u"subItems"_s).toArray().at(0).toObject().value(u"name"_s).toString(),
              u"土方开挖"_s);

    // A .zlfb given as .zlsi fails and changes nothing.
    const CliRunner::Result wrong = catalog({u"import-zlsi"_s, other, zlfb});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(u"数据文件格式不符或者结构信息不存在"_s)) << wrong.err.toStdString();
    // A refused import leaves the whole catalog of the other project equal to what it was before.
    EXPECT_EQ(listed(other), copied);
}

TEST_F(CatalogVerbs, ImportsSubItemNamesFromAWorkbook)
{
    WorkbookData data = WorkbookData::newWorkbook();
    Cell cell;
    // The text before the underscore becomes the sub-item code 010201, and the text after it the
    // name.
    cell.text = u"010201_钢筋"_s;
    data.sheets[0].setCell(1, 2, cell);
    const QString book = home.filePath(u"分项.xlsx"_s);
    ASSERT_TRUE(XlsxExporter::write(book, data));
    const CliRunner::Result result = catalog({u"import-excel"_s, path, book});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"1 sub-items imported\n"_s);
    const QJsonArray subItems = listed(path).value(u"subItems"_s).toArray();
    ASSERT_EQ(subItems.size(), 1);
    EXPECT_EQ(subItems.at(0).toObject().value(u"code"_s).toString(), u"010201"_s);
    // The cell sits in row 2, yet it gets order 1 because it is the first row holding data.
    EXPECT_EQ(subItems.at(0).toObject().value(u"order"_s).toInt(), 1) << "the first row of the used range";

    // A missing workbook exits 1; list with no project exits 2 as a command-line error.
    EXPECT_EQ(catalog({u"import-excel"_s, path, home.filePath(u"none.xlsx"_s)}).exitCode, 1);
    EXPECT_EQ(catalog({u"list"_s}).exitCode, 2);
}
