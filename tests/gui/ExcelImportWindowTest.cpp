// "导入Excel(批量)" from the tree's "导入" menu: the enabling rule, the list with each file's state
// kept after the import, and the new templates in the tree.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "gui/frame/TmainDlg.h"
#include "gui/store/TLoadExcelDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItem>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using State = ExcelBatchImport::Outcome::State;

namespace {

// Fixed ids let the test focus the directory and find the template row.
const QString DirId = u"D0000000-0000-0000-0000-000000000001"_s;
const QString TemplateId = u"A0000000-0000-0000-0000-000000000001"_s;

class ExcelImportWindowTest : public ShellFixture
{
protected:
    // Builds a project with top node 工程, directory 资料 (DirId) and one template 旧模板 under it, then
    // opens it in a started shell.
    TZlInfoEditDlg *openSample()
    {
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/导入.zlpk"_s);
        EXPECT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"资料"_s, 0, true, DirId},
                                                 {u"001001001"_s, u"旧模板"_s, 1, true, TemplateId}}));
        TZlInfoEditDlg *window = start().openProject(path);
        EXPECT_NE(window, nullptr);
        settle();
        return window;
    }
};

} // namespace

TEST_F(ExcelImportWindowTest, ImportKeepsTheListWithEachFilesStateUntilClosed)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    TreeCommandHandler *commands = window->treeCommands();
    QAction *loadExcel = commands->action(u"act_LoadExcel"_s);

    // Batch import is enabled only on a directory: the template and the top-level node leave it
    // disabled.
    tree->focusNode(TemplateId);
    commands->updateStates();
    EXPECT_FALSE(loadExcel->isEnabled());
    tree->focusFirstNode(); // top level
    commands->updateStates();
    EXPECT_FALSE(loadExcel->isEnabled());
    tree->focusNode(DirId);
    commands->updateStates();
    ASSERT_TRUE(loadExcel->isEnabled());

    // The file name holds an extra dot; the new node keeps everything before the final extension,
    // 资产.负债表.
    const QString good = dir.filePath(u"资产.负债表.xls"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSEL_SHARED_DIR "/testdata/xls/poi-61287.xls"), good));
    const QString junk = dir.filePath(u"坏.xlsx"_s);
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes start with the zip signature "PK" but are no workbook, so this file's import fails
    // with a reason.
    file.write("PK but not really");
    file.close();

    // A progress dialog may appear during the import without failing the watchdog.
    watchdog.tolerate(u"QProgressDialog"_s);
    watchdog.expect([&](QWidget *dialog) {
        auto *load = qobject_cast<TLoadExcelDlg *>(dialog);
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->windowTitle(), u"导入Excel(批量)"_s);
        EXPECT_EQ(load->headerTitle(), u"Excel源文件列表"_s);
        EXPECT_FALSE(load->button(u"导入"_s)->isEnabled()); // nothing listed yet
        load->addFiles({junk, good});
        QTreeWidget *list = load->list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // Order numbers count from 1, and a newly listed file shows 未导入.
        EXPECT_EQ(list->topLevelItem(1)->text(TLoadExcelDlg::OrderColumn), u"2"_s);
        EXPECT_EQ(list->topLevelItem(1)->text(TLoadExcelDlg::StateColumn), u"未导入"_s);

        QTest::mouseClick(load->button(u"导入"_s), Qt::LeftButton);
        EXPECT_TRUE(load->isVisible()) << "the list stays until the user closes it";
        EXPECT_EQ(load->state(0), State::Failed);
        EXPECT_EQ(list->topLevelItem(0)->text(TLoadExcelDlg::StateColumn), u"导入失败"_s);
        EXPECT_FALSE(list->topLevelItem(0)->text(TLoadExcelDlg::ReasonColumn).isEmpty());
        EXPECT_EQ(load->state(1), State::Imported);
        EXPECT_EQ(list->topLevelItem(1)->text(TLoadExcelDlg::StateColumn), u"导入完成"_s);
        // The bar reaches 2 once both files are processed, whether they failed or were imported.
        EXPECT_EQ(load->progressBar()->value(), 2);
        EXPECT_TRUE(load->button(u"导入"_s)->isEnabled()); // the failed file may be tried again
        screenshot(load, u"TLoadExcelDlg"_s);
        QTest::mouseClick(load->button(u"退出"_s), Qt::LeftButton);
    });
    loadExcel->trigger();
    EXPECT_EQ(watchdog.pending(), 0);

    // The new template is in the tree after the old one, and the project is modified.
    const QStandardItem *directory = tree->item(DirId);
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->rowCount(), 2);
    EXPECT_EQ(directory->child(1)->text(), u"资产.负债表"_s);
    const QString added = directory->child(1)->data(DocumentTreeView::IdRole).toString();
    // The new template takes the next code under the directory, after the old template's
    // 001001001.
    EXPECT_EQ(tree->row(added).idxCode, u"001001002"_s);
    EXPECT_TRUE(tree->view()->isExpanded(directory->index()));
    EXPECT_TRUE(window->isModified());
}
