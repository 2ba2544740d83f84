// The new-project wizard window, "新建工程" in the main window, and the template dialog.
#include "gui/ShellFixture.h"

#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "gui/shell/TBaseDlg.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TChoosetemplateDlg.h"
#include "gui/store/TEdtTemplateDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TZlOpenDialog.h"
#include "gui/tree/DocumentTreeView.h"
#include "support/WizardContent.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Walks the tree depth first and lists parents before their children. A name is collected whenever
// its check state is anything but Checked, so partly checked items count too. Unticking 主体结构
// therefore lists it followed by each of its descendants in tree order.
QStringList uncheckedBelow(const QStandardItemModel *model, const QModelIndex &parent = {})
{
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(Qt::CheckStateRole).toInt() != Qt::Checked)
            names << index.data().toString();
        names += uncheckedBelow(model, index);
    }
    return names;
}

// Searches the whole tree from the first top-level row and takes the first exact display match.
// With no match, value(0) gives an invalid index.
QModelIndex find(const QStandardItemModel *model, const QString &name)
{
    const QModelIndexList hits =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.value(0);
}

// Returns null when no item has exactly that text.
QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> hits = list->findItems(text, Qt::MatchExactly);
    return hits.value(0);
}

// What the page shows: header title and which of the five buttons are enabled.
QString pageState(const TChoosetemplateDlg &w)
{
    // The button order is open-other, back, next, cancel, finish. On the first page the expected
    // "选择模板:10110" means open-other, next and cancel are enabled, while back and finish are not.
    QString state = w.headerTitle() + u':';
    for (QPushButton *b :
         {w.openOtherButton(), w.backButton(), w.nextButton(), w.cancelButton(), w.finishButton()})
        state += b->isEnabled() ? u'1' : u'0';
    return state;
}

// Each test gets settings, one template under specialty 土建, an empty 市政 folder and the item
// library in the fixture's directory.
class NewProjectWizardTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        writeSettings();
        templatePath =
            WizardContent::writeTemplate(dir.path(), u"土建"_s, u"建筑工程"_s, WizardContent::sampleNodes());
        // The empty folder gives the wizard a specialty with no template, which the first test
        // relies on for its empty notice and warning.
        QDir().mkpath(dir.filePath(u"模板/市政"_s));
        // A failed library write aborts SetUp, and the test body is then skipped.
        ASSERT_TRUE(WizardContent::writeLibrary(dir.path(), WizardContent::sampleItems()));
    }

    // Kept so a test can delete the template file after the wizard has listed it.
    QString templatePath;
};

} // namespace

TEST_F(NewProjectWizardTest, ThreePagesMakeAProjectThatTheMainWindowOpens)
{
    TmainDlg &w = start();
    ASSERT_TRUE(w.action(u"actFile_Create"_s)->isEnabled());
    // Set only as the handler's last step. A failed ASSERT that leaves the lambda early leaves it
    // false, and the check after settle() then fails.
    bool driven = false;
    watchdog.expect([&](QWidget *modal) {
        auto *wizard = qobject_cast<TChoosetemplateDlg *>(modal);
        ASSERT_NE(wizard, nullptr);
        // If an assertion leaves the handler early, the guard rejects the still-visible wizard so
        // its modal loop ends and the test cannot hang.
        const auto closeOnFailure = qScopeGuard([&] {
            if (wizard->isVisible())
                wizard->reject();
        });
        EXPECT_EQ(pageState(*wizard), u"选择模板:10110"_s);
        EXPECT_FALSE(wizard->findChild<QTabWidget *>()->tabBar()->isVisible());

        // A specialty without templates says so, and "下一步" asks for one.
        QListWidget *specialties = wizard->specialtyList();
        specialties->setCurrentItem(itemNamed(specialties, u"市政"_s));
        EXPECT_TRUE(wizard->emptyNotice()->isVisible());
        EXPECT_EQ(wizard->emptyNotice()->text(), u"不存在该专业的模板!"_s);
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        // The prompter keeps every warning, and the final check of this test expects this same
        // single entry, so no later step may warn.
        EXPECT_EQ(prompter.warned(), QStringList{u"请选择模板"_s});
        EXPECT_EQ(wizard->page(), 0);

        QListWidgetItem *civil = itemNamed(specialties, u"土建"_s);
        specialties->setCurrentItem(civil);
        // Only the current specialty carries the highlight colour; the one left behind goes back
        // to no brush.
        EXPECT_EQ(civil->background().color(), QColor(206, 239, 250));
        EXPECT_EQ(itemNamed(specialties, u"市政"_s)->background().style(), Qt::NoBrush);
        EXPECT_FALSE(wizard->emptyNotice()->isVisible());
        EXPECT_EQ(wizard->templateList()->viewMode(), QListView::IconMode);
        ASSERT_EQ(wizard->templateList()->count(), 1);
        EXPECT_TRUE(wizard->templateList()->item(0)->isSelected());
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);

        // Page 1: the structure without the template's hidden nodes, all ticked, first node open.
        ASSERT_EQ(wizard->page(), 1);
        EXPECT_EQ(pageState(*wizard), u"选择目录:01110"_s);
        QTreeView *tree = wizard->structureView();
        QStandardItemModel *model = wizard->structureModel();
        // Ten visible nodes remain once the template's hidden ones are left out.
        EXPECT_EQ(namesBelow(model).size(), 10);
        EXPECT_FALSE(namesBelow(model).join(u'|').contains(u"已隐藏"_s));
        EXPECT_TRUE(uncheckedBelow(model).isEmpty());
        EXPECT_TRUE(tree->isExpanded(model->index(0, 0)));

        // Unticking a directory takes its subtree along; ticking a deep node its ancestors.
        const QModelIndex main = find(model, u"主体结构"_s);
        // Unchecking propagates down, so the list holds the node and its whole subtree in tree
        // order.
        model->setData(main, Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(uncheckedBelow(model), (QStringList{u"主体结构"_s, u"混凝土结构"_s, u"模板安装"_s,
                                                      u"模板安装检验批"_s, u"砌体结构"_s}));
        // Checking a deep node rechecks its chain of ancestors only, so the sibling 砌体结构 stays
        // unchecked.
        model->setData(find(model, u"模板安装"_s), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(uncheckedBelow(model), QStringList{u"砌体结构"_s});
        // Unticked again so the created project leaves 主体结构 out; the expected tree of the new
        // window depends on this.
        model->setData(main, Qt::Unchecked, Qt::CheckStateRole);

        // Opening a second-level node closes its open siblings.
        tree->expand(find(model, u"地基与基础"_s));
        // Expanding a second-level node collapses its expanded siblings, so 地基与基础 closes here.
        tree->expand(main);
        EXPECT_FALSE(tree->isExpanded(find(model, u"地基与基础"_s)));
        EXPECT_TRUE(tree->isExpanded(main));

        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard->page(), 2);
        // "01011" means back, cancel and finish are enabled on the last page, while next and
        // open-other are not.
        EXPECT_EQ(pageState(*wizard), u"填写工程信息:01011"_s);

        // Page 2: library items in order; names read-only, values with their suggestions.
        QTableWidget *info = wizard->informationList();
        EXPECT_EQ(info->horizontalHeaderItem(0)->text(), u"编码"_s);
        EXPECT_EQ(info->horizontalHeaderItem(1)->text(), u"名称"_s);
        ASSERT_EQ(info->rowCount(), 3);
        EXPECT_EQ(info->item(0, 0)->text(), u"工程名称"_s);
        EXPECT_FALSE(info->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(info->item(0, 1)->flags() & Qt::ItemIsEditable);
        // Row 2 of the value column is made current before its suggestions are read and its editor
        // opened.
        info->setCurrentCell(2, 1);
        EXPECT_EQ(wizard->valueOptions(2), (QStringList{u"某建设集团"_s, u"另一公司"_s}));
        info->editItem(info->item(2, 1));
        auto *combo = qobject_cast<QComboBox *>(info->indexWidget(info->model()->index(2, 1)));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        // The combo editor is left open on purpose. 完成 must commit it, since the database check
        // below expects the second suggestion.
        combo->setCurrentIndex(1); // still open when "完成" is clicked
        info->item(0, 1)->setText(u"滨江大厦"_s);

        QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
        driven = true;
    });
    // The action runs the wizard modally; the watchdog handler above drives it from inside that
    // loop, and settle() lets the new window finish opening.
    w.action(u"actFile_Create"_s)->trigger();
    settle();
    ASSERT_TRUE(driven);

    // The file name comes from the 工程名称 value typed into row 0.
    const QString created = dir.filePath(u"用户工程/滨江大厦.zlpk"_s);
    ASSERT_EQ(w.projectWindows().size(), 1);
    TZlInfoEditDlg *window = w.projectWindows().constFirst();
    EXPECT_EQ(window->projectPath(), created);
    EXPECT_EQ(namesBelow(window->tree()->model()),
              (QStringList{u"滨江大厦"_s, u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s, u"屋面"_s}));
    DbConnection &db = window->session().connection();
    // The value picked in table row 2 is stored under prin_Iorder 3.
    EXPECT_EQ(db.scalar(u"select prin_Memo from zl_ProjectInfo where prin_Iorder = 3"_s).toString(),
              u"另一公司"_s);
    // The row with prin_Iorder 1 keeps the ID from the item library.
    EXPECT_EQ(db.scalar(u"select prin_ProjectInfoID from zl_ProjectInfo where prin_Iorder = 1"_s).toString(),
              u"A0000000-0000-0000-0000-000000000001"_s);
    // Creating the project must leave no untitled temporary file behind in the temp directory.
    EXPECT_TRUE(QDir(w.settings().tempDir()).entryList({u"*未命名工程*.tmp"_s}).isEmpty());
    EXPECT_EQ(prompter.warned(), QStringList{u"请选择模板"_s});
}

TEST_F(NewProjectWizardTest, CancelledOverwriteKeepsTheWizardOpenWithItsChoicesAndCancelGivesNothing)
{
    TmainDlg &w = start();
    const QString existing = dir.filePath(u"用户工程/绿城花园.zlpk"_s);
    // A project already at this path makes 完成 ask about overwriting.
    ASSERT_TRUE(ProjectBuilder::build(existing, {{u"001"_s, u"旧工程"_s, 0}}));
    // Built and shown without exec, so each click runs synchronously and no watchdog handler is
    // needed.
    TChoosetemplateDlg wizard(w.settings(), prompter, &w);
    wizard.show();
    wizard.specialtyList()->setCurrentItem(itemNamed(wizard.specialtyList(), u"土建"_s));
    QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    wizard.structureModel()->setData(find(wizard.structureModel(), u"屋面"_s), Qt::Unchecked,
                                     Qt::CheckStateRole);
    QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    wizard.informationList()->item(1, 1)->setText(u"某投资公司"_s);

    // "否" to the overwrite question, then the save dialog is cancelled.
    QTest::mouseClick(wizard.finishButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.asked(), (QStringList{u"此工程已经存在，覆盖否"_s, u"新建工程"_s}));
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.page(), 2);
    EXPECT_EQ(wizard.informationList()->item(1, 1)->text(), u"某投资公司"_s);
    EXPECT_EQ(uncheckedBelow(wizard.structureModel()), QStringList{u"屋面"_s});
    // The wizard's own file survives because the wizard stays open after the refused overwrite.
    EXPECT_TRUE(QFile::exists(wizard.wizard().wizardFilePath()));

    // "上一步" keeps the information and returns to the structure as it was left.
    QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_EQ(uncheckedBelow(wizard.structureModel()), QStringList{u"屋面"_s});

    // Cancel rejects the dialog, leaves createdPath empty and opens no project window.
    QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_TRUE(wizard.createdPath().isEmpty());
    EXPECT_TRUE(w.projectWindows().isEmpty());
}

TEST_F(NewProjectWizardTest, OpenOtherTemplateAndMissingFiles)
{
    TmainDlg &w = start();
    const QString elsewhere = dir.filePath(u"别处/道路.zlpk"_s);
    QDir().mkpath(dir.filePath(u"别处"_s));
    ASSERT_TRUE(
        ProjectBuilder::build(elsewhere, {{u"001"_s, u"道路工程"_s, 0}, {u"001001"_s, u"路基"_s, 0}}));

    TChoosetemplateDlg wizard(w.settings(), prompter, &w);
    wizard.show();
    // A missing path makes openTemplateFile return false and report the error once.
    EXPECT_FALSE(wizard.openTemplateFile(dir.filePath(u"别处/没有.zlpk"_s)));
    EXPECT_EQ(prompter.errors(), QStringList{u"找不到模板文件"_s});

    // The template went away after it was listed.
    wizard.specialtyList()->setCurrentItem(itemNamed(wizard.specialtyList(), u"土建"_s));
    // The template disappears between listing and 下一步, so the wizard reports the same error again
    // and stays on page 0.
    QFile::remove(templatePath);
    QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.errors(), (QStringList{u"找不到模板文件"_s, u"找不到模板文件"_s}));
    EXPECT_EQ(wizard.page(), 0);

    // Open-other shows a modal file dialog; the handler picks the other project, and accepting it
    // loads that file's structure directly into page 1.
    watchdog.expect([&](QWidget *modal) {
        auto *dialog = qobject_cast<TZlOpenDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->nameFilters().join(u' ').contains(u"*.zlpk"_s));
        dialog->selectFile(elsewhere);
        static_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseClick(wizard.openOtherButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_EQ(namesBelow(wizard.structureModel()), (QStringList{u"道路工程"_s, u"路基"_s}));
}

TEST_F(NewProjectWizardTest, TemplateDialogWritesTypeAndMethodOnlyWhenConfirmed)
{
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}, 3));
    DbConnection db;
    ASSERT_TRUE(db.open(path));

    // Opened on a project built with template type 3, so row 3 of the type list starts out
    // current.
    TEdtTemplateDlg dialog(db, 3, 0);
    EXPECT_EQ(dialog.windowTitle(), u"模板编辑"_s);
    EXPECT_EQ(dialog.typeList()->count(), 17);
    EXPECT_EQ(dialog.typeList()->currentRow(), 3);
    EXPECT_TRUE(dialog.studyDataButton()->isChecked());
    EXPECT_EQ(TEdtTemplateDlg(db, 3, 2).chosenMethod(), 1);

    // Changed selections are not written when the dialog is left with exit.
    dialog.typeList()->setCurrentRow(16);
    dialog.samplingCheckButton()->setChecked(true);
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 3);

    // Confirm writes the selected row index as the type (row 16 gives 16) and 1 as the method
    // chosen by the sampling-check button.
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 16);
    EXPECT_EQ(db.scalar(u"select tlin_PdMethod from zl_TemplateInfo"_s).toInt(), 1);

    // A project that refuses the write keeps the dialog open.
    const QString old = dir.filePath(u"old.zlpk"_s);
    // An older project whose write fails keeps the dialog visible after confirm.
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(old, 8, true));
    DbConnection oldDb;
    ASSERT_TRUE(oldDb.open(old));
    TEdtTemplateDlg refused(oldDb, 3, 0);
    refused.show();
    QTest::mouseClick(refused.confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(refused.isVisible());
}
