// The division-record windows: the statistics and report-form settings dialogs store what is
// typed (refusing a row that is no number), mark their template and delete; the report-form
// chooser refills its lists; 统计 in a project made from the civil template makes a record node
// under the statistics template and focuses it.
#include "gui/ShellFixture.h"

#include "content/BuiltContent.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/ReportFormSettings.h"
#include "core/evaluation/StatisticsSettings.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "gui/evaluation/TBybSetDlg.h"
#include "gui/evaluation/TFbStatisticsDlg.h"
#include "gui/evaluation/TMakeBybDlg.h"
#include "gui/frame/DivisionCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Node id given to the 分部记录 row built in SetUp and passed to every settings dialog here, so saving
// or deleting marks or unmarks this node as the statistics or report-form template.
const QString Template = u"D1D1D1D1-0000-0000-0000-000000000001"_s;

// Saves a picture of the widget as name.png only when TESSEL_SCREENSHOT_DIR is set and not empty;
// with no folder set nothing is written, so no test outcome depends on it.
void shoot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSEL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}

// Each test gets a fresh project in a temporary folder with a top row 记录 and a child 分部记录 carrying
// Template, plus an open connection to it.
class DivisionWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project file is built inside this folder, so it must exist first.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(ProjectBuilder::build(
            m_dir.filePath(u"p.zlpk"_s),
            {{u"001"_s, u"记录"_s, 0}, {u"001001"_s, u"分部记录"_s, 1, true, Template}}));
        ASSERT_TRUE(m_db.open(m_dir.filePath(u"p.zlpk"_s)));
        // Both settings tables are emptied so each test starts with nothing stored; the count(*)
        // == 0 checks and the Found/None reads depend on this.
        ASSERT_TRUE(m_db.execute(u"delete from zl_FbStatInfo"_s));
        ASSERT_TRUE(m_db.execute(u"delete from zl_BybInfoSet"_s));
    }

    QTemporaryDir m_dir;
    DbConnection m_db;
    // Records the errors, information and questions shown, and answers each question from the
    // answers pushed before it.
    ScriptedPrompter m_prompter;
};

// The third constructor argument picks the method: 1 labels the name column for divisions and
// shows the sub-division column field, 0 relabels it for sub-divisions and hides that field. The
// inner block destroys the method-1 dialog before the method-0 one is made.
TEST_F(DivisionWindowsTest, StatisticsSettingsFollowTheMethodStoreRefuseAndDelete)
{
    {
        TFbStatisticsDlg sampling(m_db, Template, 1, m_prompter);
        sampling.show();
        EXPECT_EQ(sampling.nameColumnLabel()->text(), u"分部工程名称列："_s);
        EXPECT_TRUE(sampling.subDivisionLabel()->isVisible());
        EXPECT_TRUE(sampling.field(u"edtSubFBCol"_s)->isVisible());
    }
    TFbStatisticsDlg dialog(m_db, Template, 0, m_prompter);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"分部（子分部）统计设置"_s);
    EXPECT_EQ(dialog.nameColumnLabel()->text(), u"子分部（分项）名称列："_s);
    EXPECT_FALSE(dialog.field(u"edtSubFBCol"_s)->isVisible());

    // Pairs of field name and typed text; the start row gets "7a" so that the first save is
    // refused.
    const QList<std::pair<QString, QString>> typed = {
        {u"edtNameRow"_s, u"1"_s},    {u"edtNameCol"_s, u"A"_s},         {u"edtBHRow"_s, u"2"_s},
        {u"edtBhCol1"_s, u"E"_s},     {u"edtBhCol2"_s, u"F"_s},          {u"edtStartRow"_s, u"7a"_s},
        {u"edtEndRow"_s, u"21"_s},    {u"edtSubCheckNameCol"_s, u"B"_s}, {u"edtSubCheckCountCol"_s, u"E"_s},
        {u"edtSubSGDWCol"_s, u"F"_s}, {u"edtSubJLDWCol"_s, u"H"_s}};
    for (const auto &[name, text] : typed)
        dialog.field(name)->setText(text);
    shoot(&dialog, u"TFbStatisticsDlg"_s);

    // With "7a" in the start row, 保存 shows one error naming the row and the text, and writes
    // nothing, so the table count stays 0.
    QTest::mouseClick(dialog.button(u"保存"_s), Qt::LeftButton);
    EXPECT_EQ(m_prompter.errors(), QStringList{u"起始行必须是整数，“7a”不是。"_s});
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbStatInfo"_s).toInt(), 0);

    dialog.field(u"edtStartRow"_s)->setText(u"7"_s);
    // Once the start row holds a whole number, 确定 saves, informs once and accepts the dialog.
    QTest::mouseClick(dialog.button(u"确定"_s), Qt::LeftButton);
    EXPECT_EQ(m_prompter.informed(), QStringList{u"保存成功."_s});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    StatisticsFields stored;
    // Reads the stored settings for method 0; Found means a row exists for it.
    ASSERT_EQ(StatisticsSettings(m_db).read(stored, 0), StatisticsSettings::Status::Found);
    EXPECT_EQ(stored.startRow, u"7"_s);
    EXPECT_EQ(stored.numberCol2, u"F"_s);
    // Saving also marks Template as the statistics template.
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::Statistics)->id, Template);

    // A new dialog for the same template and method loads back exactly what was stored.
    TFbStatisticsDlg again(m_db, Template, 0, m_prompter);
    EXPECT_EQ(again.fields(), stored);
    // Deleting asks first: No leaves the row (count 1), Yes removes it, clears the fields and
    // unmarks the template.
    m_prompter.push(Prompter::Answer::No);
    QTest::mouseClick(again.button(u"删除"_s), Qt::LeftButton);
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbStatInfo"_s).toInt(), 1);
    m_prompter.push(Prompter::Answer::Yes);
    QTest::mouseClick(again.button(u"删除"_s), Qt::LeftButton);
    EXPECT_EQ(m_prompter.asked().last(), u"您确定要删除当前记录吗？"_s);
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbStatInfo"_s).toInt(), 0);
    EXPECT_EQ(again.field(u"edtStartRow"_s)->text(), QString());
    EXPECT_FALSE(NodeStore(m_db).markedTemplate(NodeStore::Statistics).has_value());
}

// The report-form dialog stores its six fields as typed (the lowercase "a" is kept), the sheet
// index 1 given to its constructor, and marks Template; deleting asks no question here.
TEST_F(DivisionWindowsTest, ReportFormSettingsStoreTheSheetAndDelete)
{
    TBybSetDlg dialog(m_db, Template, 1, m_prompter);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"报验表设置"_s);
    // texts[i] is typed into names[i]: title, header and data, each as row then column.
    const QStringList texts = {u"1"_s, u"a"_s, u"4"_s, u"C"_s, u"6"_s, u"B"_s};
    const QStringList names = {u"edtTitleRow"_s,  u"edtTitleCol"_s, u"edtHeaderRow"_s,
                               u"edtHeaderCol"_s, u"edtDataRow"_s,  u"edtDataCol"_s};
    for (int i = 0; i < names.size(); ++i)
        dialog.field(names.at(i))->setText(texts.at(i));
    shoot(&dialog, u"TBybSetDlg"_s);
    QTest::mouseClick(dialog.button(u"保存"_s), Qt::LeftButton);
    EXPECT_EQ(m_prompter.informed(), QStringList{u"保存成功。"_s});
    ReportFormFields stored;
    int sheet = -1;
    // The sheet pointer receives the sheet index stored with the fields.
    ASSERT_EQ(ReportFormSettings(m_db).read(Template, stored, &sheet), ReportFormSettings::Status::Found);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(stored, (ReportFormFields{u"1"_s, u"a"_s, u"4"_s, u"C"_s, u"6"_s, u"B"_s}));
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::ReportForm)->id, Template);

    // No answer is pushed, and the delete still goes through, informing 删除数据工程 and clearing the
    // fields and the template mark.
    QTest::mouseClick(dialog.button(u"删除"_s), Qt::LeftButton);
    EXPECT_EQ(m_prompter.informed().last(), u"删除数据工程"_s);
    EXPECT_EQ(ReportFormSettings(m_db).read(Template, stored), ReportFormSettings::Status::None);
    EXPECT_EQ(dialog.field(u"edtDataCol"_s)->text(), QString());
    EXPECT_FALSE(NodeStore(m_db).markedTemplate(NodeStore::ReportForm).has_value());
}

TEST_F(DivisionWindowsTest, ChooserRefillsItsListsAndNamesThePick)
{
    // The three catalog tables are emptied so only the rows inserted below are listed.
    for (const QString &table : {u"zl_FbFirName"_s, u"zl_FbSubName"_s, u"zl_FbThiName"_s})
        ASSERT_TRUE(m_db.execute(u"delete from "_s + table));
    ASSERT_TRUE(m_db.execute(u"insert into zl_FbFirName(fbna_FbNodeID, fbna_Code, fbna_Name) values "
                             "('d1', '01', '地基与基础'), ('d2', '02', '主体结构')"_s));
    // Each sub-division code starts with its division's code: 0201 and 0202 belong to 02.
    ASSERT_TRUE(
        m_db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Code, fsna_Name) values "
                     "('s1', '0101', '地基'), ('s2', '0201', '混凝土结构'), ('s3', '0202', '砌体结构')"_s));
    // ftna_Iorder orders the items of one sub-division: under 0201, 模板 (1) comes before 钢筋 (2)
    // although 钢筋 is inserted first.
    ASSERT_TRUE(
        m_db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) values "
                     "('i1', 1, '010101', '素土地基'), ('i2', 2, '020102', '钢筋'), "
                     "('i3', 1, '020101', '模板'), ('i4', 3, '020201', '砖砌体')"_s));
    TMakeBybDlg dialog(m_db);
    dialog.show();
    // Kind 2 names an item with the 分项 suffix. At start the first division is ticked, list 1 holds
    // its single sub-division 地基, and 编辑 stays disabled with no catalog editor set.
    EXPECT_EQ(dialog.kind(), 2);
    EXPECT_FALSE(dialog.button(u"编辑"_s)->isEnabled());
    EXPECT_EQ(dialog.list(1)->count(), 1);
    EXPECT_EQ(dialog.list(0)->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.pickedName(), u"素土地基分项"_s);

    // Clicking the second division's row ticks it and unticks the first, then refills list 1 with
    // 混凝土结构 and 砌体结构 and list 2 with the items of the first of them.
    const QRect second = dialog.list(0)->visualItemRect(dialog.list(0)->item(1));
    QTest::mouseClick(dialog.list(0)->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(dialog.list(0)->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.list(1)->count(), 2);
    // Sub-items in their own order: 模板 (1) before 钢筋 (2).
    ASSERT_EQ(dialog.list(2)->count(), 2);
    EXPECT_EQ(dialog.list(2)->item(0)->text(), u"模板"_s);
    EXPECT_EQ(dialog.list(2)->item(0)->toolTip(), u"020101 模板"_s);
    // Choosing row 1 of list 1 (砌体结构) refills list 2 with its only item 砖砌体.
    dialog.choose(1, 1);
    EXPECT_EQ(dialog.list(2)->item(0)->text(), u"砖砌体"_s);
    // Kind 1 names the chosen sub-division with 子分部, kind 0 the chosen division with 分部.
    dialog.setKind(1);
    EXPECT_EQ(dialog.pickedName(), u"砌体结构子分部"_s);
    dialog.setKind(0);
    EXPECT_EQ(dialog.pickedName(), u"主体结构分部"_s);
    int edits = 0;
    // Clicking 编辑 runs the set editor once, then reloads the lists, so the tick returns to the
    // first division.
    dialog.setCatalogEditor([&edits] { ++edits; });
    QTest::mouseClick(dialog.button(u"编辑"_s), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(dialog.list(0)->item(0)->checkState(), Qt::Checked); // reloaded
    shoot(&dialog, u"TMakeBybDlg"_s);
}

class DivisionCommandsTest : public ShellFixture
{
};

// A project is copied from the built civil template, and a table 一层 is made under template 010501
// before the window opens. The picker is replaced so no catalog dialog appears; it answers kind 0,
// division 01 地基与基础.
TEST_F(DivisionCommandsTest, StatisticsMakesARecordUnderTheStatisticsTemplateAndFocusesIt)
{
    QDir().mkpath(dir.filePath(u"用户工程"_s));
    const QString path = dir.filePath(u"用户工程/土建.zlpk"_s);
    ASSERT_TRUE(QFile::copy(BuiltContent::civilTemplate(), path));
    // The copy may carry the source file's read-only permission; owner write is added so the
    // project can be opened and changed.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    {
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        QList<NodeRow> rows;
        ASSERT_TRUE(NodeStore(db).rows(NodeStore::Selection::Visible, rows));
        for (const NodeRow &row : std::as_const(rows))
            if (row.kind == NodeKind::Template && row.code == u"010501"_s) // 土方开挖
                ASSERT_TRUE(TableMaker::createTable(db, row.id, u"一层"_s).ok());
    }
    TZlInfoEditDlg *window = start().openProject(path);
    ASSERT_NE(window, nullptr);
    settle();
    DivisionCommandHandler &handler = main->divisionHandler();
    // The statistics command asks for the full catalog, not divisions only.
    handler.setPicker([](QWidget *, DbConnection &, bool divisionOnly) {
        EXPECT_FALSE(divisionOnly);
        return std::optional<CatalogPick>(CatalogPick{0, u"01"_s, u"地基与基础"_s});
    });
    // A progress dialog may appear while the record is made without the watchdog failing the test.
    watchdog.tolerate(u"QProgressDialog"_s);
    QAction *stat = window->treeCommands()->action(u"act_FbStat"_s);
    // Action states are recomputed only by updateStates, so it runs before the enabled check.
    window->treeCommands()->updateStates();
    ASSERT_TRUE(stat->isEnabled());
    stat->trigger();
    settle();
    // On failure the handler's error text is printed with the assertion.
    ASSERT_TRUE(handler.lastStatistics().done) << qPrintable(handler.lastStatistics().error);
    const QString record = handler.lastStatistics().nodeId;
    EXPECT_EQ(window->tree()->currentNodeId(), record);
    // The record's name is the picked division name followed by 分部工程验收记录.
    EXPECT_EQ(window->tree()->currentNodeName(), u"地基与基础分部工程验收记录"_s);
    const std::optional<NodeRow> template_ =
        NodeStore(window->session().connection()).markedTemplate(NodeStore::Statistics);
    ASSERT_TRUE(template_.has_value());
    // The record sits directly under the node marked as the statistics template.
    EXPECT_EQ(window->tree()->row(record).parentId, template_->id);
    ASSERT_TRUE(window->document().isShown());
    EXPECT_EQ(window->document().nodeId(), record);
    // Cell (sheet 0, column 1, row 1) of the shown record holds the picked division name.
    EXPECT_EQ(window->document().workbook().cell(0, 1, 1).text, u"地基与基础"_s);
    EXPECT_TRUE(window->isModified());
    shoot(window, u"DivisionRecord"_s);
    // Clearing the modified flag keeps the shell from asking to save when the window closes.
    window->session().setModified(false); // no save question on closing
}

} // namespace
