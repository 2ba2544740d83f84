// Sub-item evaluation in the program: the settings window loads and stores the project's row,
// "分项评定" puts the record first under its lot template and shows it, a record refuses to be
// evaluated, and "工程自动评定" counts and lists the records in the find window.
#include "gui/Screenshot.h"
#include "gui/ShellFixture.h"

#include "content/BuiltContent.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/SubItemSettings.h"
#include "core/store/NodeStore.h"
#include "core/workbook/Workbook.h"
#include "core/tree/TableMaker.h"
#include "gui/evaluation/TFxPDSetDlg.h"
#include "gui/frame/SubItemCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/tree/TFindCellDlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItem>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The bundled record template (mark 1) of the civil template.
const QString RecordTemplate = u"4FF16AEE-AD40-4C9F-9C79-E6675F711F9A"_s;

class SubItemWindowTest : public ShellFixture
{
protected:
    // The civil template as a user project; the first lot template gets two evaluated tables.
    void prepare()
    {
        // Copies the bundled civil template into the user folder and, in the first lot template
        // with code 010501, adds two tables that each carry construction and supervision results.
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        m_path = dir.filePath(u"用户工程/土建.zlpk"_s);
        ASSERT_TRUE(QFile::copy(BuiltContent::civilTemplate(), m_path));
        // Owner write permission is added so the copied project can be opened for writing.
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
        DbConnection db;
        ASSERT_TRUE(db.open(m_path));
        QList<NodeRow> rows;
        ASSERT_TRUE(NodeStore(db).rows(NodeStore::Selection::Visible, rows));
        for (const NodeRow &row : std::as_const(rows)) {
            // The code is trimmed so padding in the stored code does not stop the match.
            if (row.kind != NodeKind::Template || row.code.trimmed() != u"010501"_s)
                continue;
            m_lotTemplate = row.id;
            for (const QString &part : {u"基坑A区"_s, u"基坑B区"_s}) {
                ASSERT_TRUE(TableMaker::createTable(db, row.id, part).ok());
                // The table just made is taken to be the last visible child of the template.
                const QString table = NodeStore(db).visibleChildren(row.id).last().id;
                ASSERT_TRUE(PdResultStore::record(db, table, Party::Construction, u"合格"_s, u"300m²"_s));
                ASSERT_TRUE(PdResultStore::record(db, table, Party::Supervision, u"合格"_s, u"300m²"_s));
            }
            // Only the first matching template is used; FAIL is reached only when none matched.
            return;
        }
        FAIL() << "no 土方开挖 lot template";
    }

    TZlInfoEditDlg *open()
    {
        TZlInfoEditDlg *window = start().openProject(m_path);
        settle();
        return window;
    }

    QAction *treeAction(TZlInfoEditDlg *window, const QString &name)
    {
        // States are refreshed first, so isEnabled() reflects the node now shown.
        window->treeCommands()->updateStates();
        return window->treeCommands()->action(name);
    }

    QString m_path;
    QString m_lotTemplate;
};

TEST_F(SubItemWindowTest, SettingsWindowLoadsAndStoresTheRow)
{
    prepare();
    TZlInfoEditDlg *window = open();
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(RecordTemplate);
    settle();
    // Idle-time work, such as refreshing command states, runs during the wait.
    idle(60);
    QAction *settings = main->action(u"act_FXPDSet"_s);
    // The settings command is enabled only while templates are being edited, so template editing
    // is switched on first.
    window->treeCommands()->action(u"act_EdtTemp"_s)->trigger(); // a template: only while editing them
    idle(60);
    ASSERT_TRUE(settings->isEnabled());
    settings->trigger();
    settle();
    TFxPDSetDlg *dialog = TFxPDSetDlg::current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->templateId(), RecordTemplate);
    // These values come from the row stored in the bundled template.
    EXPECT_EQ(dialog->field(u"pise_StartRow"_s)->text(), u"9"_s);
    EXPECT_EQ(dialog->field(u"pise_EndRow"_s)->text(), u"23"_s);
    EXPECT_EQ(dialog->field(u"pise_NameCol"_s)->text(), u"E"_s);
    EXPECT_EQ(dialog->field(u"pise_SGDWCheckResultCol"_s)->text(), u"C"_s);
    EXPECT_EQ(dialog->label(u"pise_CheckResultRow"_s)->text(), u"行："_s);
    EXPECT_TRUE(dialog->field(u"pise_BHCol2"_s)->text().isEmpty());
    screenshot(dialog, u"TFxPDSetDlg"_s);

    // A column field that names no column stores nothing.
    dialog->field(u"pise_EndRow"_s)->setText(u"20"_s);
    dialog->field(u"pise_AmountCol"_s)->setText(u"1D"_s);
    // "1D" names no column, so the save is refused as a whole: the new end row 20 is not stored
    // either.
    dialog->findChild<QPushButton *>(u"btnSave"_s)->click();
    ASSERT_FALSE(prompter.warned().isEmpty());
    EXPECT_TRUE(prompter.warned().last().contains(u"不是列名"_s)) << qPrintable(prompter.warned().last());
    SubItemLayout stored;
    ASSERT_EQ(SubItemSettings(window->session().connection()).read(stored), SubItemSettings::Read::Found);
    EXPECT_EQ(stored.endRow, 23);

    // Lower case is accepted; d is the fourth column, stored as 4.
    dialog->field(u"pise_AmountCol"_s)->setText(u"d"_s);
    dialog->findChild<QPushButton *>(u"btnSave"_s)->click();
    EXPECT_EQ(prompter.informed().last(), u"保存成功"_s);
    ASSERT_EQ(SubItemSettings(window->session().connection()).read(stored), SubItemSettings::Read::Found);
    EXPECT_EQ(stored.endRow, 20);
    EXPECT_EQ(stored.amountCol, 4);

    // 删除 empties the fields and the row; reopening shows nothing.
    dialog->findChild<QPushButton *>(u"btnDelete"_s)->click();
    EXPECT_TRUE(dialog->field(u"pise_StartRow"_s)->text().isEmpty());
    EXPECT_EQ(SubItemSettings(window->session().connection()).read(stored), SubItemSettings::Read::Missing);
    dialog->findChild<QPushButton *>(u"btnExit"_s)->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SubItemWindowTest, EvaluationPutsTheRecordFirstAndShowsIt)
{
    prepare();
    TZlInfoEditDlg *window = open();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    tree->focusNode(m_lotTemplate);
    settle();
    QAction *evaluate = treeAction(window, u"act_FXPD"_s);
    ASSERT_TRUE(evaluate->isEnabled());
    evaluate->trigger();
    settle();
    EXPECT_TRUE(prompter.warned().isEmpty()) << qPrintable(prompter.warned().join(u'|'));
    QStandardItem *lotTemplate = tree->item(m_lotTemplate);
    ASSERT_NE(lotTemplate, nullptr);
    // The two tables plus the new record, with the record placed first.
    ASSERT_EQ(lotTemplate->rowCount(), 3);
    const QString first = lotTemplate->child(0)->data(DocumentTreeView::IdRole).toString();
    EXPECT_EQ(lotTemplate->child(0)->text(), u"土方开挖分项工程验收记录"_s);
    EXPECT_EQ(tree->currentNodeId(), first);
    EXPECT_EQ(window->document().nodeId(), first);
    // The name column E is column 5 and the start row is 9, so the first table's part name, 基坑A区,
    // lands in that cell.
    EXPECT_EQ(window->document().workbook().cell(0, 5, 9).text, u"基坑A区"_s);
    EXPECT_TRUE(window->isModified());
    window->resize(1200, 800);
    screenshot(window, u"SubItemRecord"_s);

    // On the record itself: the command asks for the template.
    main->findChild<SubItemCommandHandler *>()->evaluateSubItem();
    EXPECT_EQ(prompter.warned(), QStringList{u"请切换到上级节点再评定"_s});

    // 工程自动评定 from the template: the record is replaced, counted and listed.
    tree->focusNode(m_lotTemplate);
    settle();
    // Scripted answer to the confirmation question asked below.
    prompter.push(Prompter::Answer::Ok);
    QAction *automatic = treeAction(window, u"act_AutoPD"_s);
    ASSERT_TRUE(automatic->isEnabled());
    automatic->trigger();
    settle();
    EXPECT_EQ(prompter.asked().last(), u"确定要对当前的所有检验批进行评定吗"_s);
    EXPECT_EQ(prompter.informed().last(), u"共评定了1份"_s);
    ASSERT_EQ(lotTemplate->rowCount(), 3);
    // The earlier record is replaced, not added to: the count stays at 3 and the old id is gone
    // from the tree.
    EXPECT_EQ(tree->item(first), nullptr) << "the earlier record left the tree";
    const QString replaced = lotTemplate->child(0)->data(DocumentTreeView::IdRole).toString();
    EXPECT_NE(replaced, first);
    TFindCellDlg *find = TFindCellDlg::instance();
    ASSERT_TRUE(find->isVisible());
    EXPECT_EQ(find->textBox()->text(), u"分项工程验收记录"_s);
    ASSERT_EQ(find->results()->topLevelItemCount(), 1);
    EXPECT_EQ(find->results()->topLevelItem(0)->text(1), u"土方开挖分项工程验收记录"_s);
    find->close();
}

} // namespace
