// The civil template project as a site engineer would check it: the division tree, the lot forms
// with the tolerances of the codes, the marked record templates and the concrete evaluation.
#include "BuiltContent.h"
#include "support/CliRunner.h"

#include "core/store/ProjectSchema.h"
#include "core/table/ConcreteEvaluator.h"
#include "core/workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

namespace {

class CivilTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test reads the built civil template; m_templates holds each template node with its
        // decoded workbook.
        ASSERT_TRUE(m_db.open(BuiltContent::civilTemplate(), true)) << qPrintable(m_db.lastError());
        m_templates = BuiltContent::templates(m_db);
    }
    // Returns the first template with that name, and with that code as well when one is given. The
    // pointer points into m_templates and stays valid while the fixture lives.
    const BuiltContent::TemplateNode *byName(const QString &name, const QString &code = {}) const
    {
        for (const auto &node : m_templates)
            if (node.name == name && (code.isEmpty() || node.code == code))
                return &node;
        return nullptr;
    }
    // Returns the first template carrying the flag, or null when none does.
    const BuiltContent::TemplateNode *byFlag(int flag) const
    {
        for (const auto &node : m_templates)
            if (node.flag == flag)
                return &node;
        return nullptr;
    }

    DbConnection m_db;
    QList<BuiltContent::TemplateNode> m_templates;
};

} // namespace

TEST_F(CivilTemplateTest, TheTreeFollowsTheCurrentDivisionNumbering)
{
    // Every sub-item of the two structural divisions has its lot directory, coded as in GB 50300-2013.
    QSqlQuery query;
    // Reads the sub-items of divisions 01 and 02 from the catalog table.
    ASSERT_TRUE(m_db.select(query,
                            u"select ftna_Code, ftna_Name from zl_FbThiName where ftna_Code like '01%' "
                            "or ftna_Code like '02%'"_s));
    int items = 0;
    while (query.next()) {
        ++items;
        // Example: sub-item 010501 named 土方开挖 needs a directory node (main_Type 0) named "010501
        // 土方开挖检验批" whose code is 010501.
        const QString name = query.value(0).toString() + u' ' + query.value(1).toString() + u"检验批"_s;
        EXPECT_EQ(m_db.scalar(u"select main_Type from zl_ManagerInfo where main_Name = ? and main_Code = ?"_s,
                              {name, query.value(0)})
                      .toInt(),
                  0)
            << qPrintable(name);
    }
    // The lower bound guards against a catalog query that matched only a few rows.
    EXPECT_GT(items, 90);
    EXPECT_EQ(m_db.scalar(u"select ftna_Name from zl_FbThiName where ftna_Code = '010501'"_s).toString(),
              u"土方开挖"_s);
    EXPECT_EQ(m_db.scalar(u"select ftna_Name from zl_FbThiName where ftna_Code = '020201'"_s).toString(),
              u"砖砌体"_s);
    // The catalog holds ten first-level division names.
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbFirName"_s).toInt(), 10);
    // A lot template's position code extends its directory's, so the tree loads it underneath.
    EXPECT_EQ(
        m_db.scalar(
                u"select count(*) from zl_ManagerInfo t join zl_ManagerInfo d on d.main_ManagerInfoID = "
                "t.main_ParentID where t.main_Type = 1 and substr(t.main_IdxCode, 1, length(d.main_IdxCode)) "
                "<> d.main_IdxCode"_s)
            .toInt(),
        0);
}

TEST_F(CivilTemplateTest, AtLeastTwelveDistinctLotFormsForCommonItems)
{
    QSet<QString> forms;
    // Lot forms are flag-0 templates whose parent name contains 检验批. The set counts each form name
    // once, however many directories hold it.
    for (const auto &node : m_templates)
        if (node.flag == 0 && node.parentName.contains(u"检验批"_s))
            forms << node.name;
    EXPECT_GE(forms.size(), 12);
    for (const QString &name :
         {u"土方开挖检验批质量验收记录"_s, u"模板安装检验批质量验收记录"_s, u"钢筋安装检验批质量验收记录"_s,
          u"现浇结构位置和尺寸偏差检验批质量验收记录"_s, u"砖砌体检验批质量验收记录"_s,
          u"填充墙砌体检验批质量验收记录"_s})
        EXPECT_TRUE(forms.contains(name)) << qPrintable(name);
}

// Allowances of the codes, found through the item's printed text in its sheet row.
TEST_F(CivilTemplateTest, StandardSetsCarryTheTolerancesOfTheCodes)
{
    // Each case names a form, its directory code and a label found in the form's sheet. It also
    // gives the expected upper and lower allowance, the pass rate and the value stored in
    // stse_QBHyper.
    struct Case
    {
        QString form;
        QString code;
        QString label; // item or part text in the row
        double upper;
        double lower;
        double rate;
        double qbUpper;
    };
    const QList<Case> cases = {
        {u"模板安装检验批质量验收记录"_s, u"020101"_s, u"轴线位置"_s, 5, 0, 80, 3},
        {u"模板安装检验批质量验收记录"_s, u"020101"_s, u"基础"_s, 10, -10, 80, 5},
        {u"钢筋安装检验批质量验收记录"_s, u"020102"_s, u"锚固长度"_s, 0, -20, 80, 0},
        {u"钢筋安装检验批质量验收记录"_s, u"020102"_s, u"板、墙、壳"_s, 3, -3, 90, 3},
        {u"钢筋安装检验批质量验收记录"_s, u"020102"_s, u"水平高差"_s, 3, 0, 80, 3},
        {u"现浇结构位置和尺寸偏差检验批质量验收记录"_s, u"020105"_s, u"柱、梁、板、墙"_s, 10, -5, 80, 8},
        {u"现浇结构位置和尺寸偏差检验批质量验收记录"_s, u"020105"_s, u"长、宽尺寸"_s, 25, 0, 80, 25},
        {u"砖砌体检验批质量验收记录"_s, u"020201"_s, u"基础、墙、柱顶面标高"_s, 15, -15, 80, 15},
        {u"砖砌体检验批质量验收记录"_s, u"020201"_s, u"砂浆饱满度 砖墙水平灰缝（%）"_s, 100, 80, 100, 100},
        {u"钢筋加工检验批质量验收记录"_s, u"020102"_s, u"弯起钢筋的弯折位置"_s, 20, -20, 80, 20},
        // With a tick-one group the first column (柱基基坑基槽) is the one ticked.
        {u"土方开挖检验批质量验收记录"_s, u"010501"_s, u"标高"_s, 0, -50, 100, 0},
        {u"土方开挖检验批质量验收记录"_s, u"010501"_s, u"长度、宽度（由设计中心线向两边量）"_s, 200, -50, 100,
         200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.form + u" / "_s + c.label));
        // Name and code together pick the form; 钢筋安装 and 钢筋加工 share the code 020102 and differ by
        // name.
        const auto *node = byName(c.form, c.code);
        ASSERT_NE(node, nullptr);
        const Sheet &sheet = node->data.sheets.first();
        // find scans row by row from row 1, so the first cell whose text equals the label decides
        // the row.
        const auto pos = BuiltContent::find(sheet, c.label);
        ASSERT_TRUE(pos.has_value());
        QSqlQuery query;
        // Only rows with unit 0 are read, in stse_Iorder order, and the first of them is checked.
        ASSERT_TRUE(
            m_db.select(query,
                        u"select stse_GBHyper, stse_GBUnder, stse_GBRate, stse_QBHyper, stse_GroupRow, "
                        "stse_GroupCol from zl_StandardSet where stse_ManagerInfoID = ? and stse_Row = ? "
                        "and stse_Unit = 0 order by stse_Iorder"_s,
                        {node->id, pos->row}));
        ASSERT_TRUE(query.next());
        // When the row belongs to a tick-one group, its switch cell at (GroupCol, GroupRow) must
        // be ticked. That makes the checked bounds those of the ticked column.
        if (query.value(4).toInt() > 0)
            EXPECT_EQ(sheet.cell(query.value(5).toInt(), query.value(4).toInt()).text, u"√"_s);
        // Example: 模板安装 轴线位置 expects upper 5, lower 0, rate 80 and QB upper 3.
        EXPECT_DOUBLE_EQ(query.value(0).toDouble(), c.upper);
        EXPECT_DOUBLE_EQ(query.value(1).toDouble(), c.lower);
        EXPECT_DOUBLE_EQ(query.value(2).toDouble(), c.rate);
        EXPECT_DOUBLE_EQ(query.value(3).toDouble(), c.qbUpper);
    }
}

TEST_F(CivilTemplateTest, TickOneGroupsGiveEachColumnItsOwnBounds)
{
    const auto *node = byName(u"土方开挖检验批质量验收记录"_s);
    ASSERT_NE(node, nullptr);
    const Sheet &sheet = node->data.sheets.first();
    const auto row = BuiltContent::find(sheet, u"标高"_s);
    ASSERT_TRUE(row.has_value());
    QSqlQuery query;
    ASSERT_TRUE(
        m_db.select(query,
                    u"select stse_GroupRow, stse_GroupCol, stse_GBHyper, stse_GBUnder from zl_StandardSet "
                    "where stse_ManagerInfoID = ? and stse_Row = ? and stse_Unit = 0 order by stse_Iorder"_s,
                    {node->id, row->row}));
    QList<std::pair<double, double>> bounds;
    QSet<int> switches;
    int ticked = 0;
    // Each standard-set row of the 标高 line adds its bounds and its switch column. It adds one to
    // ticked when its switch cell shows √, since a bool adds as 0 or 1.
    while (query.next()) {
        bounds.append({query.value(2).toDouble(), query.value(3).toDouble()});
        switches << query.value(1).toInt();
        ticked += sheet.cell(query.value(1).toInt(), query.value(0).toInt()).text == u"√"_s;
    }
    // Five columns in stse_Iorder order; the first one matches the ticked case of the previous
    // test, (0, -50).
    const QList<std::pair<double, double>> expected = {{0, -50}, {30, -30}, {50, -50}, {0, -50}, {0, -50}};
    EXPECT_EQ(bounds, expected);
    // Five distinct switch columns, of which exactly one is ticked.
    EXPECT_EQ(switches.size(), 5);
    EXPECT_EQ(ticked, 1);
}

TEST_F(CivilTemplateTest, MarkedTemplatesCarryTheirSettingsRows)
{
    // Flags 1, 2 and 3 must each mark exactly one template.
    for (int flag : {1, 2, 3})
        EXPECT_EQ(m_db.scalar(u"select count(*) from zl_ManagerInfo where main_Type = 1 and main_Flag = ?"_s,
                              {flag})
                      .toInt(),
                  1)
            << "flag " << flag;

    const auto *subItem = byFlag(1);
    ASSERT_NE(subItem, nullptr);
    QSqlQuery pd;
    // The zl_PdInfoSet row must point at the flag-1 template, and every position it names must lie
    // inside that template's first sheet.
    ASSERT_TRUE(m_db.select(pd, u"select * from zl_PdInfoSet"_s));
    ASSERT_TRUE(pd.next());
    EXPECT_EQ(pd.value(u"pise_ManagerInfoID"_s).toString(), subItem->id);
    const Sheet &record = subItem->data.sheets.first();
    const int start = pd.value(u"pise_StartRow"_s).toInt();
    const int end = pd.value(u"pise_EndRow"_s).toInt();
    // start must not exceed end; below, each listed column is checked in both the first and the
    // last row.
    EXPECT_LE(start, end);
    EXPECT_TRUE(BuiltContent::inside(record, pd.value(u"pise_FxNameCol"_s).toInt(),
                                     pd.value(u"pise_FxNameRow"_s).toInt()));
    EXPECT_TRUE(BuiltContent::inside(record, pd.value(u"pise_JYPCountCol"_s).toInt(),
                                     pd.value(u"pise_JYPCountRow"_s).toInt()));
    // Method 0 writes both parties' conclusions into one row.
    EXPECT_TRUE(BuiltContent::inside(record, pd.value(u"pise_SGDWCheckResultCol"_s).toInt(),
                                     pd.value(u"pise_CheckResultRow"_s).toInt()));
    EXPECT_TRUE(BuiltContent::inside(record, pd.value(u"pise_JLDWCheckResultCol"_s).toInt(),
                                     pd.value(u"pise_CheckResultRow"_s).toInt()));
    for (const QString &column : {u"pise_NameCol"_s, u"pise_SGDWResultCol"_s, u"pise_JLDWResultCol"_s,
                                  u"pise_JYPNameCol"_s, u"pise_AmountCol"_s})
        for (int row : {start, end})
            EXPECT_TRUE(BuiltContent::inside(record, pd.value(column).toInt(), row)) << qPrintable(column);
    EXPECT_GE(pd.value(u"pise_JYPNameCol"_s).toInt(), 2) << "the running number goes left of the lot name";
    EXPECT_FALSE(pd.next()) << "the project uses the first row only";

    const auto *division = byFlag(2);
    ASSERT_NE(division, nullptr);
    const Sheet &divisionSheet = division->data.sheets.first();
    QSqlQuery fb;
    ASSERT_TRUE(m_db.select(fb, u"select * from zl_FbStatInfo"_s));
    ASSERT_TRUE(fb.next());
    const QStringList letterColumns = {
        u"fsin_NameCol"_s,          u"fsin_BhCol1"_s,     u"fsin_BhCol2"_s,
        u"fsin_BhCol3"_s,           u"fsin_BhCol4"_s,     u"fsin_SubCheckNameCol"_s,
        u"fsin_SubCheckCountCol"_s, u"fsin_SubSGDWCol"_s, u"fsin_SubJLDWCol"_s};
    for (const QString &column : letterColumns) {
        // zl_FbStatInfo stores columns as letters, which CellName::columnNumber turns into numbers
        // before the bounds check.
        const int col = CellName::columnNumber(fb.value(column).toString());
        EXPECT_TRUE(BuiltContent::inside(divisionSheet, col, fb.value(u"fsin_StartRow"_s).toInt()))
            << qPrintable(column);
    }
    // The range must span at least two rows, and column 1 of the end row must lie inside the
    // sheet.
    EXPECT_LT(fb.value(u"fsin_StartRow"_s).toInt(), fb.value(u"fsin_EndRow"_s).toInt());
    EXPECT_TRUE(BuiltContent::inside(divisionSheet, 1, fb.value(u"fsin_EndRow"_s).toInt()));

    const auto *report = byFlag(3);
    ASSERT_NE(report, nullptr);
    QSqlQuery byb;
    ASSERT_TRUE(m_db.select(byb, u"select * from zl_BybInfoSet"_s));
    ASSERT_TRUE(byb.next());
    // The report settings point at the flag-3 template. Its title, header and data positions must
    // lie inside its sheet and be empty there.
    EXPECT_EQ(byb.value(u"bise_ManagerInfoID"_s).toString(), report->id);
    const Sheet &reportSheet = report->data.sheets.first();
    for (const auto &[row, col] : {std::pair{u"bise_TitleRow"_s, u"bise_TitleCol"_s},
                                   std::pair{u"bise_HeaderRow"_s, u"bise_HeaderCol"_s},
                                   std::pair{u"bise_DataRow"_s, u"bise_DataCol"_s}}) {
        const int c = CellName::columnNumber(byb.value(col).toString());
        EXPECT_TRUE(BuiltContent::inside(reportSheet, c, byb.value(row).toInt())) << qPrintable(row);
        EXPECT_TRUE(reportSheet.cell(c, byb.value(row).toInt()).text.isEmpty()) << qPrintable(row);
    }
}

// The shipped evaluation sheet, filled with the worked examples, must reach the code's verdicts.
TEST_F(CivilTemplateTest, ConcreteEvaluationTemplateReachesTheVerdictsOfTheStandard)
{
    const BuiltContent::TemplateNode *node = nullptr;
    // The loop keeps the last template whose name starts with the prefix.
    for (const auto &n : m_templates)
        if (n.name.startsWith(u"混凝土试块强度"_s))
            node = &n;
    ASSERT_NE(node, nullptr);
    struct Case
    {
        QString name;
        QString grade;
        QList<double> values;
        bool passed;
        QString verdict;
    };
    // Each case gives the grade for the [Level] cell, the strengths to enter, the expected pass
    // flag and the verdict text. E5's values all exceed 30 yet must fail, and E2 has only seven
    // values.
    const QList<Case> cases = {
        {u"E4 statistical"_s,
         u"C30"_s,
         {38.5, 36.2, 41.0, 35.4, 39.8, 37.6, 34.1, 40.2, 36.9, 38.8, 33.5, 39.1},
         true,
         u"合格"_s},
        {u"E5 floor on S"_s,
         u"C30"_s,
         {32.0, 33.5, 31.8, 32.9, 33.1, 32.4, 31.6, 33.0, 32.7, 33.2},
         false,
         u"不合格"_s},
        {u"E2 non-statistical"_s, u"C30"_s, {30.8, 33.1, 32.3, 30.8, 36.7, 30.8, 31.7}, false, u"不合格"_s},
        {u"E6 C60"_s, u"C60"_s, {66.5, 68.2, 70.1, 65.9, 69.4, 67.3}, true, u"合格"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        const Sheet &sheet = node->data.sheets.first();
        const QList<CellPos> used = sheet.usedCells();
        // Returns the first used cell whose note equals marker, or used.end() when none does.
        auto marked = [&](const QString &marker) {
            return std::find_if(used.begin(), used.end(),
                                [&](CellPos p) { return sheet.cell(p.col, p.row).note == marker; });
        };
        const auto level = marked(u"[Level]"_s);
        const auto verdict = marked(u"[PDResult]"_s);
        ASSERT_NE(level, used.end());
        ASSERT_NE(verdict, used.end());
        // The values go column by column below the [Data] markers, as a user types them.
        QList<CellPos> valueCells;
        // Walks the columns left to right; below each [Data] marker it takes cells down to the
        // first read-only one. The list therefore follows the order of entering values column by
        // column.
        for (int col = 1; col < sheet.colCount(); ++col) {
            for (int row = 1; row < sheet.rowCount(); ++row) {
                if (sheet.cell(col, row).note != u"[Data]"_s)
                    continue;
                for (int r = row + 1; r < sheet.rowCount() && !sheet.cell(col, r).isReadOnly(); ++r)
                    valueCells << CellPos{col, r};
            }
        }
        // A fresh Workbook per case, so no values from an earlier case remain.
        Workbook workbook;
        workbook.load(node->data);
        workbook.setCellText(0, level->col, level->row, c.grade);
        // The sheet must offer at least as many value cells as the case has values.
        ASSERT_GE(valueCells.size(), c.values.size());
        for (int i = 0; i < c.values.size(); ++i)
            workbook.setCellText(0, valueCells.at(i).col, valueCells.at(i).row,
                                 Cell::numberText(c.values.at(i)));
        // Evaluates sheet 0. The count must equal the number of values entered, and the [PDResult]
        // cell must show the verdict text.
        const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(workbook, 0);
        ASSERT_EQ(result.status, ConcreteEvaluator::Result::Status::Evaluated) << qPrintable(result.message);
        EXPECT_EQ(result.count, c.values.size());
        EXPECT_EQ(result.passed, c.passed);
        EXPECT_EQ(workbook.cell(0, verdict->col, verdict->row).text, c.verdict);
    }
}

TEST(EmptyCivilTemplate, IsACurrentProjectWithoutNodesOrCatalog)
{
    DbConnection db;
    ASSERT_TRUE(db.open(BuiltContent::emptyCivilTemplate(), true));
    // The file version must equal the current ProjectSchema::FileVersion, and the template type
    // must be 0.
    EXPECT_EQ(db.scalar(u"select conf_FileVer from zl_config"_s).toInt(), ProjectSchema::FileVersion);
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 0);
    // All of these tables must be empty.
    for (const QString &table : {u"zl_ManagerInfo"_s, u"zl_ProjectInfo"_s, u"zl_FbFirName"_s,
                                 u"zl_FbSubName"_s, u"zl_FbThiName"_s, u"zl_StandardSet"_s, u"zl_CellInfo"_s})
        EXPECT_EQ(db.scalar(u"select count(*) from "_s + table).toInt(), 0) << qPrintable(table);
}

TEST(CivilTemplateCli, TreeShowsTheStructure)
{
    // The tree indents each level two more spaces and tags directories [目录] and templates [模板].
    const CliRunner::Result result =
        CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), BuiltContent::programDir(),
                       {u"tree"_s, BuiltContent::civilTemplate()});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const QStringList lines = result.out.split(u'\n');
    auto indexOf = [&](const QString &line) { return lines.indexOf(line); };
    const int division = indexOf(u"01 地基与基础 [目录]"_s);
    const int sub = indexOf(u"  0105 土方 [目录]"_s);
    const int item = indexOf(u"    010501 土方开挖检验批 [目录]"_s);
    const int form = indexOf(u"      土方开挖检验批质量验收记录 [模板]"_s);
    EXPECT_GE(division, 0);
    EXPECT_GT(sub, division);
    EXPECT_GT(item, sub);
    // The form sits on the line right after its sub-item directory.
    EXPECT_EQ(form, item + 1);
    EXPECT_GE(indexOf(u"02 主体结构 [目录]"_s), 0);
    // The roof division and the new lot forms sit under their sub-items too.
    const int roof = indexOf(u"    040301 卷材防水层检验批 [目录]"_s);
    EXPECT_GT(roof, indexOf(u"04 屋面 [目录]"_s));
    // lines.value returns an empty string for an index out of range, so a missing line fails the
    // comparison instead of crashing.
    EXPECT_EQ(lines.value(roof + 1), u"      卷材防水层检验批质量验收记录 [模板]"_s);
    const int piles = indexOf(u"    010208 泥浆护壁成孔灌注桩基础检验批 [目录]"_s);
    EXPECT_GT(piles, division);
    EXPECT_EQ(lines.value(piles + 1), u"      泥浆护壁成孔灌注桩检验批质量验收记录 [模板]"_s);
    // Two spaces of indentation put this record form at the second level of the tree.
    EXPECT_GE(indexOf(u"  分项工程质量验收记录 [模板]"_s), 0);
}

// The wizard's second specialty: the decoration and roof divisions with their lot forms under the
// sub-items and the marked record templates, so that its projects roll up like civil ones.
TEST(DecorationTemplate, HoldsTheDecorationAndRoofDivisionsWithFormsAndRecords)
{
    const QString path = BuiltContent::path(u"模板/装饰装修/建筑装饰装修工程质量验收资料.zlpk"_s);
    DbConnection db;
    ASSERT_TRUE(db.open(path, true)) << qPrintable(db.lastError());
    // This template's type is 3, where the civil one is 0.
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 3);
    for (const QString &dir :
         {u"03 建筑装饰装修"_s, u"04 屋面"_s, u"0304 门窗"_s, u"040301 卷材防水层检验批"_s})
        EXPECT_EQ(
            db.scalar(u"select count(*) from zl_ManagerInfo where main_Type = 0 and main_Name = ?"_s, {dir})
                .toInt(),
            1)
            << qPrintable(dir);
    // No foundation division may appear in this template.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo where main_Name = '01 地基与基础'"_s).toInt(),
              0);
    const QList<BuiltContent::TemplateNode> nodes = BuiltContent::templates(db);
    QMap<QString, int> lotsPerDivision;
    // Lot forms are grouped by the first two characters of their code. QMap keys come back sorted,
    // so the later check requires exactly divisions 03 and 04.
    for (const auto &node : nodes)
        if (node.flag == 0 && node.parentName.contains(u"检验批"_s))
            ++lotsPerDivision[node.code.left(2)];
    EXPECT_GE(lotsPerDivision.value(u"03"_s), 15);
    EXPECT_GE(lotsPerDivision.value(u"04"_s), 4);
    EXPECT_EQ(lotsPerDivision.keys(), (QList<QString>{u"03"_s, u"04"_s}));
    // The first and third settings queries filter by template id. The second counts every
    // zl_FbStatInfo row whenever the id is not null, so it requires exactly one row.
    const std::pair<int, QString> marked[] = {
        {1, u"select count(*) from zl_PdInfoSet where pise_ManagerInfoID = ?"_s},
        {2, u"select count(*) from zl_FbStatInfo where ? is not null"_s},
        {3, u"select count(*) from zl_BybInfoSet where bise_ManagerInfoID = ?"_s}};
    for (const auto &[flag, settings] : marked) {
        QStringList ids;
        for (const auto &node : nodes)
            if (node.flag == flag)
                ids << node.id;
        // Each flag must mark exactly one template.
        ASSERT_EQ(ids.size(), 1) << "flag " << flag;
        EXPECT_EQ(db.scalar(settings, {ids.first()}).toInt(), 1) << "flag " << flag;
    }

    // The tree verb must put the roof form directly under its sub-item in this template too.
    const CliRunner::Result tree =
        CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), BuiltContent::programDir(), {u"tree"_s, path});
    ASSERT_EQ(tree.exitCode, 0) << qPrintable(tree.err);
    const QStringList lines = tree.out.split(u'\n');
    const int item = lines.indexOf(u"    040301 卷材防水层检验批 [目录]"_s);
    ASSERT_GT(item, lines.indexOf(u"04 屋面 [目录]"_s));
    EXPECT_EQ(lines.value(item + 1), u"      卷材防水层检验批质量验收记录 [模板]"_s);
}
