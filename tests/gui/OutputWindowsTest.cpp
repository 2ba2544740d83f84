// The export dialog on the tree's 导出PDF and the batch-print window of the main window.
#include "gui/ShellFixture.h"

#include "core/store/DbConnection.h"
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
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class OutputWindowsTest : public ShellFixture
{
protected:
    TZlInfoEditDlg *openProject()
    {
        const QString path = makeProject(u"甲.zlpk"_s);
        start();
        TZlInfoEditDlg *window = main->openProject(path);
        EXPECT_NE(window, nullptr);
        return window;
    }
};

TEST_F(OutputWindowsTest, TreeExportWritesTheTickedTablesUnderTheirEditedNames)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    const QString out = dir.filePath(u"导出"_s);
    QObject::connect(window->treeCommands(), &TreeCommandHandler::exportDialogOpened,
                     [out](TExportExcelDlg *dialog) {
                         dialog->setFolderPicker([out](QWidget *, const QString &title, const QString &) {
                             EXPECT_EQ(title, u"选择文件夹"_s);
                             return out;
                         });
                     });
    bool ran = false;
    watchdog.expect([&](QWidget *widget) {
        auto *dialog = qobject_cast<TExportExcelDlg *>(widget);
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), u"导出PDF"_s);
        EXPECT_EQ(dialog->headerTitle(), u"双击修改保存的文件名称："_s);
        // Rows: 样板工程, 地基与基础, 土方开挖检验批, the table, 主体结构; only the table has a box.
        ASSERT_EQ(dialog->checks().size(), 5);
        EXPECT_EQ(dialog->checks().firstBox(), 3);
        EXPECT_TRUE(dialog->item(2)->isExpanded()) << "the path to the first table is open";
        EXPECT_EQ(dialog->item(0)->flags() & Qt::ItemIsUserCheckable, Qt::ItemFlags());
        dialog->selectAllBox()->setChecked(true);
        EXPECT_EQ(dialog->item(3)->checkState(0), Qt::Checked);
        dialog->invertBox()->setChecked(true);
        EXPECT_FALSE(dialog->selectAllBox()->isChecked());
        EXPECT_EQ(dialog->item(3)->checkState(0), Qt::Unchecked);
        dialog->item(3)->setCheckState(0, Qt::Checked); // the user's click on the box
        EXPECT_EQ(dialog->checks().tickedRows(), QList<int>{3});
        dialog->item(3)->setText(0, u"一号开挖.2"_s); // renamed by double-click
        dialog->grab().save(QDir::temp().filePath(u"tessel-export-dialog.png"_s));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    window->treeCommands()->action(u"act_ExportPDF"_s)->trigger();
    settle();
    EXPECT_TRUE(ran);
    const QString top = window->session()
                            .connection()
                            .scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001'"_s)
                            .toString();
    EXPECT_TRUE(QFile::exists(out + u"/"_s + top + u"/一号开挖.pdf"_s));
    EXPECT_EQ(prompter.informed(), QStringList{u"导出完成"_s});
    EXPECT_TRUE(window->treeCommands()->action(u"actExportExcel"_s)->isEnabled());
}

TEST_F(OutputWindowsTest, BatchPrintListsPrintsAndGoesToTheTable)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->session().connection().execute(
        u"update zl_ManagerInfo set main_EditDate = '2025-03-14' where main_Type = 2"_s));
    main->exchangeHandler().showBatchPrint();
    TPrintTableDlg *batch = main->exchangeHandler().batchPrint();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_FALSE(batch->isModal());
    EXPECT_TRUE(batch->windowFlags() & Qt::WindowStaysOnTopHint);
    QTreeWidget *list = batch->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(0)->text(1), u"土方开挖检验批 1"_s);
    EXPECT_TRUE(list->topLevelItem(0)->text(2).startsWith(u"土方开挖检验批-->地基与基础-->"_s));
    EXPECT_EQ(list->topLevelItem(0)->text(3), u"2025-03-14"_s);

    batch->fromDate()->setText(u"2025-03-15"_s);
    batch->toDate()->setText(u"2025-03-14"_s);
    QTest::mouseClick(batch->button(u"查询"_s), Qt::LeftButton);
    EXPECT_EQ(prompter.informed().value(0), u"截止日期不能小于起始日期"_s);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    batch->fromDate()->setText(u"2025-03-14"_s);
    batch->search();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTest::mouseClick(batch->button(u"反选"_s), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QTest::mouseClick(batch->button(u"全选"_s), Qt::LeftButton);

    const QString pdf = dir.filePath(u"batch.pdf"_s);
    int setups = 0;
    batch->setPrinterSetup([&](QPrinter &printer, QWidget *) {
        ++setups;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    batch->grab().save(QDir::temp().filePath(u"tessel-batch-print.png"_s));
    QTest::mouseClick(batch->button(u"打印"_s), Qt::LeftButton);
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(batch->lastResult().ok);
    EXPECT_EQ(batch->lastResult().printed, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(list->topLevelItemCount(), 1) << "the list stays as it was";

    const QString id = window->session()
                           .connection()
                           .scalar(u"select main_ManagerInfoID from zl_ManagerInfo where main_Type = 2"_s)
                           .toString();
    emit list->itemDoubleClicked(list->topLevelItem(0), 1);
    EXPECT_EQ(window->tree()->currentNodeId(), id);

    main->exchangeHandler().showBatchPrint();
    EXPECT_EQ(main->exchangeHandler().batchPrint(), batch);
    QTest::mouseClick(batch->button(u"退出"_s), Qt::LeftButton);
    EXPECT_FALSE(batch->isVisible());
    main->exchangeHandler().showBatchPrint();
    EXPECT_EQ(main->exchangeHandler().batchPrint(), batch);
}

} // namespace
