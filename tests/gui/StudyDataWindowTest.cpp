// The standard-set window in the program: opened from the main window on a lot table, following
// the shown node, and its commands agreeing with the store.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/evaluation/StandardSetStore.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/evaluation/TStudyDataDlg.h"
#include "gui/frame/GenerationCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed ids let the tests focus nodes directly; ProjectBuilder gives the project nodes these ids.
const QString TemplateId = u"A0000000-0000-0000-0000-000000000001"_s;
const QString LotTable = u"B0000000-0000-0000-0000-000000000001"_s;
const QString OtherTable = u"B0000000-0000-0000-0000-000000000002"_s;
const QString DirId = u"D0000000-0000-0000-0000-000000000001"_s;

// A lot form whose measured rows are two-row merged blocks (rows 4-5, 6-7, 8-9, columns 3-12).
QByteArray lotForm()
{
    Workbook workbook;
    workbook.setColCount(0, 14);
    workbook.setRowCount(0, 14);
    // Rows 4, 6 and 8, each merged with the row below across columns 3 to 12: ten two-row blocks
    // per pair of rows, for example (3,4)-(3,5).
    for (int row = 4; row <= 8; row += 2)
        for (int col = 3; col <= 12; ++col)
            workbook.mergeCells(0, CellRange(col, row, col, row + 1));
    return WorkbookCodec::encode(workbook.data());
}

class StudyDataWindowTest : public ShellFixture
{
protected:
    // Writes its own syssetting.xml before start(), so start() keeps it instead of writing the
    // defaults.
    TZlInfoEditDlg *openSample()
    {
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/检验批.zlpk"_s);
        EXPECT_TRUE(
            ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0, true, DirId},
                                         {u"001001"_s, u"检验批模板"_s, 1, true, TemplateId, lotForm()},
                                         {u"001001001"_s, u"表一"_s, 2, true, LotTable, lotForm()},
                                         {u"001001002"_s, u"表二"_s, 2, true, OtherTable, lotForm()}}));
        // The mark pictures of the two standards (only the GB one exists).
        dir.write(u"syssetting.xml"_s,
                  u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting><userdir name=\"用户工程\"/>"
                  "<specpicturedir name=\"特殊图片\" triangle=\"triangle.png\" circle=\"circle.png\"/>"
                  "</syssetting>\n"_s.toUtf8());
        QDir().mkpath(dir.filePath(u"特殊图片"_s));
        // Only triangle.png is written; circle.png is never created, so one of the two mark
        // pictures is missing.
        QImage triangle(16, 16, QImage::Format_RGB32);
        triangle.fill(Qt::red);
        EXPECT_TRUE(triangle.save(dir.filePath(u"特殊图片/triangle.png"_s)));
        TZlInfoEditDlg *window = start().openProject(path);
        // EXPECT only, so a null window can be returned; callers assert on it.
        EXPECT_NE(window, nullptr);
        settle();
        return window;
    }

    static void click(TStudyDataDlg *dialog, const char *name)
    {
        // Finds the button by object name rather than caption; a failed ASSERT returns only from
        // this helper.
        auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static QStringList gridLine(const TStudyDataDlg *dialog, int row)
    {
        QStringList texts;
        for (int col = 0; col < dialog->grid()->columnCount(); ++col)
            texts << dialog->grid()->item(row, col)->text();
        return texts;
    }

    // Reads the store through the window's own connection, bypassing the dialog, so checks see
    // what was saved.
    static QList<StandardSetRow> stored(TZlInfoEditDlg *window, const QString &node)
    {
        QList<StandardSetRow> rows;
        EXPECT_TRUE(StandardSetStore(window->session().connection()).load(node, rows));
        return rows;
    }
};

TEST_F(StudyDataWindowTest, OpensOnALotTableAndItsCommandsAgreeWithTheStore)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(LotTable);
    settle();
    main->updateCommandStates(); // commands follow the shown table when the program is idle
    main->action(u"actProject_AutoData"_s)->trigger();
    // QPointer turns null if the dialog is deleted, so later checks cannot touch a dead object.
    QPointer<TStudyDataDlg> dialog = main->findChild<TStudyDataDlg *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->windowTitle(), u"学习数据设置"_s);
    EXPECT_EQ(dialog->headerTitle(), u"生成学习数据"_s);
    EXPECT_EQ(dialog->nodeId(), LotTable);
    const QList<std::pair<const char *, QString>> buttons{
        {"act_Append", u"添加"_s},       {"act_Delete", u"删除"_s},
        {"act_GroupPos", u"多组位置"_s}, {"act_CellSet", u"单元格设置"_s},
        {"act_PDPos", u"评定位置"_s},    {"act_Load", u"导入数据"_s},
        {"act_Export", u"导出数据"_s},   {"act_Spotcheck", u"生成学习数据"_s},
        {"act_PDCell", u"表格评定"_s},   {"act_CopyNode", u"复制选中节点"_s},
        {"act_AllPick", u"全选"_s},      {"act_OK", u"确定"_s},
        {"act_Cancel", u"关闭"_s}};
    for (const auto &[name, caption] : buttons) {
        auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
    }
    EXPECT_EQ(dialog->grid()->horizontalHeaderItem(StandardSetLines::GBRate)->text(), u"国标合格率(%)"_s);
    EXPECT_TRUE(dialog->grid()->isColumnHidden(StandardSetLines::GBOver));
    EXPECT_EQ(dialog->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // On opening the pass-rate field starts at 100 and the error rate at 0.
    EXPECT_EQ(dialog->rateField(StandardSetLines::GBRate)->value(), 100);
    EXPECT_EQ(dialog->rateField(StandardSetLines::ErrRate)->value(), 0);
    EXPECT_TRUE(dialog->gbBox()->isChecked());
    EXPECT_FALSE(dialog->qbBox()->isChecked());
    EXPECT_TRUE(dialog->findChild<QLabel *>(u"imgGB"_s)->isVisible());
    // The circle picture was never written, so its label stays hidden.
    EXPECT_FALSE(dialog->findChild<QLabel *>(u"imgQB"_s)->isVisible()) << "a missing picture is not shown";

    // Three lines; the selection covers the three merged measured rows.
    for (int i = 0; i < 3; ++i)
        click(dialog, "act_Append");
    // Each "添加" stores its line at once, so three clicks give three stored rows.
    ASSERT_EQ(dialog->grid()->rowCount(), 3);
    EXPECT_EQ(stored(window, LotTable).size(), 3);
    dialog->grid()->setCurrentCell(0, 0);
    // The editor selection spans columns 3-12 and rows 4-9, the three merged blocks; "单元格设置" gives
    // line i the row 4 + 2i, so 4, 6 and 8.
    window->editor()->grid()->selectRange(CellRange(3, 4, 12, 9));
    click(dialog, "act_CellSet");
    const QList<StandardSetRow> rows = stored(window, LotTable);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.at(i).row, 4 + 2 * i);
        EXPECT_EQ(rows.at(i).startCol, 3);
        EXPECT_EQ(rows.at(i).endCol, 12);
        EXPECT_EQ(gridLine(dialog, i), dialog->lines()->lines().at(i).texts) << "grid and store agree";
    }
    EXPECT_EQ(dialog->grid()->item(1, StandardSetLines::Row)->text(), u"6"_s);

    // A typed bound is stored; a rate field changes every line; the standard switch is stored.
    dialog->grid()->item(2, StandardSetLines::GBHyper)->setText(u"0.50"_s);
    // The typed "0.50" is stored as 0.5, and the cell is rewritten as "0.5".
    EXPECT_EQ(stored(window, LotTable).at(2).gbHyper, 0.5);
    EXPECT_EQ(dialog->grid()->item(2, StandardSetLines::GBHyper)->text(), u"0.5"_s);
    // One rate change writes 20 into every stored line of the table, not only the selected one.
    dialog->rateField(StandardSetLines::ErrRate)->setValue(20);
    for (const StandardSetRow &row : stored(window, LotTable))
        EXPECT_EQ(row.errRate, 20.0);
    QTest::mouseClick(dialog->qbBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog->gbBox()->isChecked());
    // Clicking the other standard unchecks GB and stores 0 in main_IsGB for this table.
    EXPECT_EQ(window->session().connection().scalar(
                  u"select main_IsGB from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {LotTable}),
              0);

    // 增加行列号 asks again until a whole number above 0 comes.
    QStringList answers{u"x"_s, u"0"_s, u"2"_s};
    // The asker answers "x", "0", "2", then nothing; the first two each bring the retry message,
    // and 2 is added to start column 3, giving 5.
    dialog->setIntegerAsker([&answers](const QString &label) -> std::optional<QString> {
        EXPECT_EQ(label, u"请输入一个整数："_s);
        return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    });
    dialog->grid()->selectRow(0);
    dialog->gridMenu()->findChild<QAction *>(u"act_AddColNum"_s)->trigger();
    EXPECT_EQ(prompter.informed().count(u"请重新输入一个大于0整数"_s), 2);
    EXPECT_EQ(stored(window, LotTable).at(0).startCol, 5);

    screenshot(dialog, u"study-data"_s);

    // 导出数据 and 导入数据 through the file questions: the other table gets the three lines.
    const QString file = dir.filePath(u"用户工程/set"_s);
    // The scripted prompter answers the next save-file question; the export adds the ".stse"
    // extension itself.
    prompter.pushSaveFile(file);
    click(dialog, "act_Export");
    ASSERT_TRUE(QFile::exists(file + u".stse"_s)) << "the extension is added";
    // Import targets the table shown in the tree, so the focus moves to the other table first.
    window->tree()->focusNode(OtherTable);
    settle();
    prompter.pushOpenFile(file + u".stse"_s);
    click(dialog, "act_Load");
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    ASSERT_EQ(dialog->grid()->rowCount(), 3);
    EXPECT_EQ(stored(window, OtherTable).size(), 3);
    EXPECT_EQ(dialog->grid()->item(2, StandardSetLines::GBHyper)->text(), u"0.5"_s);
    // After import the bound 0.5 is present, but the error-rate cell is empty.
    EXPECT_EQ(dialog->grid()->item(2, StandardSetLines::ErrRate)->text(), QString());
    window->tree()->focusNode(LotTable);
    settle();

    // Each button emits its request signal once, and the requests reach the ribbon's generation
    // command.
    QSignalSpy generate(dialog.data(), &TStudyDataDlg::generateRequested);
    QSignalSpy evaluate(dialog.data(), &TStudyDataDlg::evaluateRequested);
    click(dialog, "act_Spotcheck");
    click(dialog, "act_PDCell");
    EXPECT_EQ(generate.size(), 1);
    EXPECT_EQ(evaluate.size(), 1);
    // The buttons run the ribbon's commands on the shown table: under 企标 (bounds 0) every
    // measured cell gets "0"; the 企标 mark picture is missing, so no lot is evaluated.
    EXPECT_EQ(window->document().workbook().cell(0, 3, 6).text, u"0"_s);
    // Columns 3 and 12 of rows 6 and 8 lie inside the second and third merged blocks.
    EXPECT_EQ(window->document().workbook().cell(0, 12, 8).text, u"0"_s);
    EXPECT_FALSE(main->generationHandler().lastResult().gb);
    EXPECT_TRUE(main->generationHandler().lastResult().verdicts.isEmpty());
    EXPECT_TRUE(main->generationHandler().lastResult().error.isEmpty());

    // Following the shown node; reopening resets the rates without touching the lines.
    window->tree()->focusNode(DirId);
    settle();
    // A directory node is not a table, so the dialog drops its node and lines.
    EXPECT_TRUE(dialog->nodeId().isEmpty());
    EXPECT_EQ(dialog->grid()->rowCount(), 0);
    window->tree()->focusNode(OtherTable);
    settle();
    EXPECT_EQ(dialog->nodeId(), OtherTable);
    EXPECT_EQ(dialog->grid()->rowCount(), 3) << "the lines imported above";
    window->tree()->focusNode(LotTable);
    settle();
    EXPECT_EQ(dialog->grid()->rowCount(), 3);
    // The standard switch stored for this table earlier comes back when it is shown again.
    EXPECT_TRUE(dialog->qbBox()->isChecked());
    // "关闭" only hides the dialog; the QPointer stays valid for reopening.
    click(dialog, "act_Cancel");
    EXPECT_FALSE(dialog->isVisible());
    main->updateCommandStates();
    main->action(u"actProject_AutoData"_s)->trigger();
    // Triggering again reuses the hidden dialog rather than creating a second one.
    EXPECT_EQ(main->findChildren<TStudyDataDlg *>().size(), 1) << "one instance";
    EXPECT_TRUE(dialog->isVisible());
    // Reopening resets the rate field to 0 but leaves the stored 20 untouched.
    EXPECT_EQ(dialog->rateField(StandardSetLines::ErrRate)->value(), 0);
    for (const StandardSetRow &row : stored(window, LotTable))
        EXPECT_EQ(row.errRate, 20.0) << "opening is no change";

    // With no template or table shown the command does not open it.
    click(dialog, "act_OK");
    window->tree()->focusNode(DirId);
    settle();
    main->updateCommandStates();
    // With a directory shown the command is disabled, and triggering a disabled QAction does
    // nothing, so the dialog stays hidden.
    main->action(u"actProject_AutoData"_s)->trigger();
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
