// The export dialog on the tree's 导出PDF / 导出Excel and the batch-print window of the main window.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/exchange/TExportExcelDlg.h"
#include "gui/exchange/TPrintTableDlg.h"
#include "gui/frame/ExchangeCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Thin wrapper so the project rows below stay short; each string becomes one sheet of the stored
// document.
QByteArray document(const QStringList &sheetTexts)
{
    return ProjectBuilder::sheetsDocument(sheetTexts);
}

// -1 stands for a file that does not load, which keeps a missing PDF apart from one with zero
// pages in the page-count checks.
int pageCount(const QString &pdf)
{
    QPdfDocument doc;
    return doc.load(pdf) == QPdfDocument::Error::None ? doc.pageCount() : -1;
}

// Builds one fixed project. Its file name 甲 replaces the stored root name 样板工程 wherever the tree
// is shown. It also holds the scripted folder answers that the export dialogs take.
class OutputWindowsTest : public ShellFixture
{
protected:
    // Rows in tree order: 0 甲 (the root, named after the file), 1 地基与基础, 2 土方开挖检验批,
    // 3 开挖4.2 (three sheets), 4 回填, 5 主体结构, 6 钢筋检验批, 7 钢筋1, 8 坏表 (damaged).
    TZlInfoEditDlg *openProject()
    {
        // ProjectBuilder::build writes into 用户工程, so the folder has to exist first.
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/甲.zlpk"_s);
        // Index codes grow by three digits per level. The rows whose third field is 2 are the four
        // tables 开挖4.2, 回填, 钢筋1 and 坏表. These are the same rows the later SQL picks with main_Type
        // = 2. 坏表 stores bytes that are not a workbook, so every export or print of it must fail
        // on its own.
        EXPECT_TRUE(ProjectBuilder::build(
            path,
            {{u"001"_s, u"样板工程"_s, 0},
             {u"001001"_s, u"地基与基础"_s, 0},
             {u"001001001"_s, u"土方开挖检验批"_s, 1, true, {}, document({u"模板"_s})},
             {u"001001001001"_s, u"开挖4.2"_s, 2, true, {}, document({u"一页"_s, u"二页"_s, u"三页"_s})},
             {u"001001001002"_s, u"回填"_s, 2, true, {}, document({u"回填表"_s})},
             {u"001002"_s, u"主体结构"_s, 0},
             {u"001002001"_s, u"钢筋检验批"_s, 1, true, {}, document({u"模板"_s})},
             {u"001002001001"_s, u"钢筋1"_s, 2, true, {}, document({u"钢筋表"_s})},
             {u"001002001002"_s, u"坏表"_s, 2, true, {}, QByteArray("not a workbook")}}));
        // The main window has to be running before a project can be opened through it.
        start();
        TZlInfoEditDlg *window = main->openProject(path);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // A double click opens a table's name for editing; what the user types lands in the row.
    static void rename(QTreeWidget *tree, QTreeWidgetItem *item, const QString &name)
    {
        // Checks that a double click would start an edit and that the row allows one, then writes
        // the text into column 0 as a committed edit would.
        EXPECT_TRUE(tree->editTriggers() & QAbstractItemView::DoubleClicked);
        EXPECT_TRUE(item->flags() & Qt::ItemIsEditable);
        item->setText(0, name);
    }

    // The folder question of the next export dialog: goes to `folders` in turn, an empty one
    // cancels.
    void answerFolders(TZlInfoEditDlg *window, QStringList folders)
    {
        // The picker is set on each export dialog as it opens, before its OK button is pressed.
        // The outer lambda keeps its own full copy of the list, and each dialog's inner lambda
        // copies it again, so every new dialog starts from the first answer. Within one dialog the
        // answers are used in turn. For example, with {"", out} the first OK is cancelled and the
        // second one gets out.
        QObject::connect(window->treeCommands(), &TreeCommandHandler::exportDialogOpened, window,
                         [this, folders](TExportExcelDlg *dialog) mutable {
                             dialog->setFolderPicker([this, folders](QWidget *, const QString &title,
                                                                     const QString &start) mutable {
                                 // Each question is recorded as title@start so a test can check
                                 // both the title and the starting folder.
                                 folderQuestions << title + u'@' + start;
                                 return folders.isEmpty() ? QString() : folders.takeFirst();
                             });
                         });
    }

    // Filled by answerFolders, with one entry per folder question across all dialogs.
    QStringList folderQuestions;
};

// Exports the four tables to PDF. It runs with one table renamed, one file already present and one
// damaged table, so it covers the overwrite question, the renamed file and a partial-failure
// report.
TEST_F(OutputWindowsTest, PdfExportFromTheTreeMenu)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    const QString out = dir.filePath(u"导出"_s);
    // A file already at out/甲/回填.pdf forces the overwrite question; the queued Yes answers it.
    ASSERT_TRUE(QDir().mkpath(out + u"/甲"_s));
    QFile existing(out + u"/甲/回填.pdf"_s);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    prompter.push(Prompter::Answer::Yes); // 文件已经存在，是否覆盖？
    answerFolders(window, {out});

    // Records the bar's maximum on every step, so the test can see how many steps the run was
    // sized for.
    QList<int> progressMaxima;
    bool ran = false;
    // The export dialog is modal; the watchdog runs this block while it is shown and before
    // trigger() returns.
    watchdog.expect([&](QWidget *widget) {
        auto *dialog = qobject_cast<TExportExcelDlg *>(widget);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), u"导出PDF"_s);
        EXPECT_EQ(dialog->headerTitle(), u"双击修改保存的文件名称："_s);
        // Nine rows, the same rows in the same order as the project tree described above
        // openProject.
        ASSERT_EQ(dialog->checks().size(), 9);
        // Only tables carry a box; the path to the first one is open, the other part is not.
        for (int row = 0; row < 9; ++row)
            EXPECT_EQ(bool(dialog->item(row)->flags() & Qt::ItemIsUserCheckable),
                      QList<int>({3, 4, 7, 8}).contains(row))
                << row;
        EXPECT_EQ(dialog->checks().firstBox(), 3);
        EXPECT_TRUE(dialog->item(2)->isExpanded());
        EXPECT_FALSE(dialog->item(5)->isExpanded());
        // Opening one part of the project closes the other.
        dialog->item(5)->setExpanded(true);
        EXPECT_FALSE(dialog->item(1)->isExpanded());
        dialog->item(1)->setExpanded(true);
        EXPECT_FALSE(dialog->item(5)->isExpanded());

        // The three choice boxes exclude each other. Ticking 全不选 unticks 全选, and ticking 反选
        // unticks 全不选.
        dialog->selectAllBox()->setChecked(true);
        EXPECT_EQ(dialog->checks().tickedRows(), (QList<int>{3, 4, 7, 8}));
        dialog->selectNoneBox()->setChecked(true);
        EXPECT_FALSE(dialog->selectAllBox()->isChecked()) << "the last choice alone shows ticked";
        EXPECT_TRUE(dialog->checks().tickedRows().isEmpty());
        EXPECT_EQ(dialog->item(4)->checkState(0), Qt::Unchecked);
        // A click on a box, then "反选" turns it round.
        dialog->item(4)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dialog->checks().tickedRows(), QList<int>{4});
        dialog->invertBox()->setChecked(true);
        EXPECT_FALSE(dialog->selectNoneBox()->isChecked());
        EXPECT_EQ(dialog->checks().tickedRows(), (QList<int>{3, 7, 8}));
        dialog->item(4)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dialog->item(4)->checkState(0), Qt::Checked);

        // Renaming by double-click: tables only.
        rename(dialog->tree(), dialog->item(3), u"一号开挖.2"_s);
        EXPECT_EQ(dialog->item(3)->text(0), u"一号开挖.2"_s);
        EXPECT_FALSE(dialog->item(1)->flags() & Qt::ItemIsEditable);

        QObject::connect(dialog->progressBar(), &QProgressBar::valueChanged, dialog,
                         [&, bar = dialog->progressBar()](int) { progressMaxima << bar->maximum(); });
        // The run happens inside the click: when mouseClick returns, the files are written and the
        // dialog has closed.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "the dialog closes after the run";
    });
    // The action has to be enabled for a project window with tables; otherwise trigger() would do
    // nothing and ran would stay false.
    ASSERT_TRUE(window->treeCommands()->action(u"act_ExportPDF"_s)->isEnabled());
    window->treeCommands()->action(u"act_ExportPDF"_s)->trigger();
    settle();
    ASSERT_TRUE(ran);

    const QString folder = out + u"/甲"_s;
    // The three sheets of the renamed table each give one page.
    EXPECT_EQ(pageCount(folder + u"/一号开挖.pdf"_s), 3) << "the edited name, every sheet";
    // The file that was there before now loads as a one-page PDF, so it was overwritten.
    EXPECT_EQ(pageCount(folder + u"/回填.pdf"_s), 1) << "overwritten after the question";
    EXPECT_EQ(pageCount(folder + u"/钢筋1.pdf"_s), 1);
    EXPECT_FALSE(QFile::exists(folder + u"/坏表.pdf"_s));
    EXPECT_EQ(prompter.asked(), QStringList{u"文件已经存在，是否覆盖？"_s});
    ASSERT_EQ(folderQuestions.size(), 1);
    EXPECT_TRUE(folderQuestions[0].startsWith(u"选择文件夹@"_s));
    EXPECT_FALSE(progressMaxima.isEmpty());
    // Four ticked tables, so the bar's maximum reaches 4 even though only three files are written.
    EXPECT_TRUE(progressMaxima.contains(4)) << "one step per ticked table";
    // The damaged table is named; "导出完成" is not said over a failure.
    EXPECT_TRUE(prompter.informed().isEmpty()) << prompter.informed().join(u'|').toStdString();
    ASSERT_EQ(prompter.warned().size(), 1);
    EXPECT_TRUE(prompter.warned()[0].contains(u"已导出 3 个文件"_s)) << prompter.warned()[0].toStdString();
    EXPECT_TRUE(prompter.warned()[0].contains(u"坏表：表格数据已损坏，无法读取"_s));
    // The project keeps its own name for the renamed table.
    EXPECT_EQ(window->session()
                  .connection()
                  .scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001001001001'"_s)
                  .toString(),
              u"开挖4.2"_s);
}

// The first folder answer is empty, which cancels; the second answer is the real folder. This
// checks that cancelling leaves the dialog ready for another try.
TEST_F(OutputWindowsTest, ExcelExportAsksForAFolderAndSaysDone)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    const QString out = dir.filePath(u"表格"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    answerFolders(window, {QString(), out});
    bool ran = false;
    watchdog.expect([&](QWidget *widget) {
        auto *dialog = qobject_cast<TExportExcelDlg *>(widget);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), u"导出Excel"_s);
        EXPECT_EQ(dialog->headerTitle(), u"导出Excel"_s);
        // Only the table 开挖4.2 is ticked, so exactly one workbook should come out.
        dialog->item(3)->setCheckState(0, Qt::Checked);
        // Cancelling the folder question leaves the dialog as it was.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->okButton()->isEnabled());
        EXPECT_FALSE(QDir(out + u"/甲"_s).exists());
        // This second OK takes the second folder answer and runs the export.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    window->treeCommands()->action(u"actExportExcel"_s)->trigger();
    settle();
    ASSERT_TRUE(ran);
    // "开挖4.2" is cut at its last dot, so the workbook is named 开挖4.xlsx.
    QFile xlsx(out + u"/甲/开挖4.xlsx"_s);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly)) << "cut at the last dot, .xlsx";
    // An .xlsx file is a ZIP archive, so it must begin with the ZIP signature "PK".
    EXPECT_EQ(xlsx.read(2), QByteArray("PK"));
    // Hidden files are included in the listing so that any leftover file in the folder would also
    // fail the check.
    EXPECT_EQ(QDir(out + u"/甲"_s).entryList(QDir::Files | QDir::Hidden), QStringList{u"开挖4.xlsx"_s});
    EXPECT_EQ(prompter.informed(), QStringList{u"导出完成"_s});
    EXPECT_TRUE(prompter.warned().isEmpty());
}

// Covers the modeless batch-print window from start to end: listing, date filtering, ticking,
// printing, going to a table and being shown again.
TEST_F(OutputWindowsTest, BatchPrintListsPrintsAndGoesToTheTable)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    DbConnection &db = window->session().connection();
    // First every table gets 2025-03-14, then the two tables under 001002 get 2025-04-01. That
    // leaves 开挖4.2 and 回填 on 03-14, and 钢筋1 and 坏表 on 04-01.
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_EditDate = '2025-03-14' where main_Type = 2"_s));
    ASSERT_TRUE(db.execute(
        u"update zl_ManagerInfo set main_EditDate = '2025-04-01' where main_IdxCode like '001002%' and main_Type = 2"_s));
    // The ribbon's command, with a table focused in the project window.
    const QString firstId =
        db.scalar(u"select main_ManagerInfoID from zl_ManagerInfo where main_IdxCode = '001001001001'"_s)
            .toString();
    const QString fillId =
        db.scalar(u"select main_ManagerInfoID from zl_ManagerInfo where main_IdxCode = '001001001002'"_s)
            .toString();
    // The command is tried with a table focused, as it is reached from the ribbon.
    window->goToNode(firstId);
    idle();
    QAction *command = main->action(u"actFile_BatchPrint"_s);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // The handler keeps the window after it is created, and the later checks compare against this
    // pointer.
    TPrintTableDlg *batch = main->exchangeHandler().batchPrint();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_FALSE(batch->isModal());
    EXPECT_TRUE(batch->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(batch->fromDate()->text().isEmpty());
    EXPECT_TRUE(batch->toDate()->text().isEmpty());

    // Empty fields list every table in tree order, ticked, with the chain nearest first.
    QTreeWidget *list = batch->list();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const QTreeWidgetItem *first = list->topLevelItem(0);
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_EQ(first->text(1), u"开挖4.2"_s);
    // The path runs from the nearest parent up to the root, and the root shows the file name 甲,
    // not its stored name.
    EXPECT_EQ(first->text(2), u"土方开挖检验批-->地基与基础-->甲"_s);
    EXPECT_EQ(first->text(3), u"2025-03-14"_s);
    EXPECT_EQ(list->topLevelItem(3)->text(1), u"坏表"_s);
    EXPECT_EQ(list->currentItem(), first);

    // A reversed range and a text that is no date each say why and leave the list empty.
    batch->fromDate()->setText(u"2025-03-15"_s);
    batch->toDate()->setText(u"2025-03-14"_s);
    QTest::mouseClick(batch->button(u"查询"_s), Qt::LeftButton);
    EXPECT_EQ(prompter.informed().value(0), u"截止日期不能小于起始日期"_s);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // The To field still holds 2025-03-14, so only the invalid From date can cause the second
    // message.
    batch->fromDate()->setText(u"2025-13-40"_s);
    QTest::mouseClick(batch->button(u"查询"_s), Qt::LeftButton);
    EXPECT_TRUE(prompter.informed().value(1).startsWith(u"“2025-13-40”不是有效的日期"_s))
        << prompter.informed().value(1).toStdString();
    // The field filters keystrokes, so an X does not change the text.
    QTest::keyClick(batch->fromDate(), Qt::Key_X);
    EXPECT_EQ(batch->fromDate()->text(), u"2025-13-40"_s) << "only digits and separators are typed";

    // Equal dates: the tables edited that day.
    batch->fromDate()->setText(u"2025-03-14"_s);
    QTest::mouseClick(batch->button(u"查询"_s), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), u"回填"_s);
    // The range 03-14 to 12-31 takes in the 04-01 tables too, which brings the list back to four
    // rows.
    batch->toDate()->setText(u"2025-12-31"_s);
    QTest::mouseClick(batch->button(u"查询"_s), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 4);

    const auto ticks = [list] {
        QList<bool> states;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            states << (list->topLevelItem(i)->checkState(0) == Qt::Checked);
        return states;
    };
    int setups = 0;
    const QString pdf = dir.filePath(u"batch.pdf"_s);
    // The setup hook sends the output to a PDF and counts how often a printer is asked for.
    // Returning true means the setup was accepted.
    batch->setPrinterSetup([&](QPrinter &printer, QWidget *) {
        ++setups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // With nothing ticked, 打印 stops before the printer setup is called.
    QTest::mouseClick(batch->button(u"全不选"_s), Qt::LeftButton);
    EXPECT_EQ(ticks(), (QList<bool>{false, false, false, false}));
    QTest::mouseClick(batch->button(u"打印"_s), Qt::LeftButton);
    EXPECT_EQ(setups, 0) << "nothing ticked, no printer asked for";
    // Only row 2 is ticked; 反选 flips every row, giving true, true, false, true.
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(batch->button(u"反选"_s), Qt::LeftButton);
    EXPECT_EQ(ticks(), (QList<bool>{true, true, false, true}));
    QTest::mouseClick(batch->button(u"全选"_s), Qt::LeftButton);
    EXPECT_EQ(ticks(), (QList<bool>{true, true, true, true}));

    screenshot(batch, u"TPrintTableDlg"_s);
    // The three readable tables print: three sheets plus one page each for 回填 and 钢筋1 gives 5
    // pages. 坏表 fails, is named in a single warning, and is left out of the printed count.
    QTest::mouseClick(batch->button(u"打印"_s), Qt::LeftButton);
    EXPECT_EQ(setups, 1) << "the printer is chosen once for the batch";
    EXPECT_TRUE(batch->lastResult().ok) << batch->lastResult().error.toStdString();
    EXPECT_EQ(batch->lastResult().printed, 3);
    EXPECT_EQ(pageCount(pdf), 5) << "three sheets, then one page each";
    ASSERT_EQ(prompter.warned().size(), 1);
    EXPECT_TRUE(prompter.warned()[0].contains(u"坏表"_s)) << prompter.warned()[0].toStdString();
    EXPECT_EQ(list->topLevelItemCount(), 4) << "the list stays as it was";

    // A double click goes to the table in the project window.
    emit list->itemDoubleClicked(list->topLevelItem(1), 1);
    EXPECT_EQ(window->tree()->currentNodeId(), fillId);

    // Shown again while showing: nothing changes; after 退出 the same window comes back.
    command->trigger();
    EXPECT_EQ(main->exchangeHandler().batchPrint(), batch);
    EXPECT_EQ(list->topLevelItemCount(), 4);
    QTest::mouseClick(batch->button(u"退出"_s), Qt::LeftButton);
    EXPECT_FALSE(batch->isVisible());
    command->trigger();
    EXPECT_EQ(main->exchangeHandler().batchPrint(), batch);
    EXPECT_TRUE(batch->isVisible());
}

} // namespace
