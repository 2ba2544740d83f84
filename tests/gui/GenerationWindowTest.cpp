// Measured data in the program: 生成学习数据 on a bundled lot table fills its measured rows and
// writes the verdict, as one undo step; the party switches belong to the project window; the tree
// marks the table as holding generated values until the mark is cleared.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "content/BuiltContent.h"
#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/LotEvaluator.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "gui/frame/GenerationCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardItem>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class GenerationWindowTest : public ShellFixture
{
protected:
    // The civil template as a user project with one table made from a lot form, and the built
    // mark pictures in the program directory. Returns the table's id.
    QString prepare()
    {
        dir.write(u"syssetting.xml"_s,
                  u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting>"
                  "<appinfo name=\"Tessel\" version=\"1.2.0\" curnodecolor=\"16247773\"/>"
                  "<userdir name=\"用户工程\"/><templatedir name=\"模板\"/>"
                  "<specpicturedir name=\"特殊图片\" triangle=\"triangle.bmp\" circle=\"circle.bmp\"/>"
                  "</syssetting>\n"_s.toUtf8());
        QDir().mkpath(dir.filePath(u"特殊图片"_s));
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        for (const QString &name : {u"triangle.bmp"_s, u"circle.bmp"_s})
            EXPECT_TRUE(
                QFile::copy(BuiltContent::path(u"特殊图片/"_s + name), dir.filePath(u"特殊图片/"_s + name)));
        m_path = dir.filePath(u"用户工程/土建.zlpk"_s);
        EXPECT_TRUE(QFile::copy(BuiltContent::civilTemplate(), m_path));
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
        DbConnection db;
        EXPECT_TRUE(db.open(m_path));
        QList<NodeRow> rows;
        EXPECT_TRUE(NodeStore(db).rows(NodeStore::Selection::Visible, rows));
        for (const NodeRow &row : std::as_const(rows)) {
            QList<StandardSetRow> set;
            if (row.kind != NodeKind::Template || !StandardSetStore(db).load(row.id, set) || set.isEmpty())
                continue;
            EXPECT_TRUE(TableMaker::createTable(db, row.id, u"一层"_s).ok());
            m_rows = set;
            return NodeStore(db).visibleChildren(row.id).last().id;
        }
        ADD_FAILURE() << "no lot form in the civil template";
        return {};
    }

    QString m_path;
    QList<StandardSetRow> m_rows;
};

TEST_F(GenerationWindowTest, GenerateFillsTheLotTableAndWritesTheVerdict)
{
    const QString table = prepare();
    ASSERT_FALSE(table.isEmpty());
    TZlInfoEditDlg *window = start().openProject(m_path);
    ASSERT_NE(window, nullptr);
    settle();
    window->tree()->focusNode(table);
    settle();
    idle(60); // the commands follow the shown table at idle time
    ProjectDocument &document = window->document();
    ASSERT_TRUE(document.isShown());
    ASSERT_EQ(document.nodeId(), table);
    const Workbook &workbook = document.workbook();

    // Construction on, supervision off in a new window.
    EXPECT_TRUE(main->action(u"actGSGDWSet"_s)->isChecked());
    EXPECT_FALSE(main->action(u"actGJLDWSet"_s)->isChecked());

    main->action(u"actProject_SGJLRandomData"_s)->trigger();
    settle();
    const GenerationRun::Result &result = main->generationHandler().lastResult();
    ASSERT_EQ(result.verdicts.size(), 1)
        << "enabled " << main->action(u"actProject_SGJLRandomData"_s)->isEnabled() << " editable "
        << document.isEditable() << " active " << (main->activeProjectWindow() == window) << " picture "
        << QFile::exists(dir.filePath(u"特殊图片/triangle.bmp"_s)) << " error " << result.error.toStdString()
        << " told " << prompter.all().join(u'|').toStdString();
    const LotVerdict verdict = result.verdicts.first(); // a copy: the next run replaces the result
    EXPECT_EQ(verdict.party, Party::Construction);
    EXPECT_EQ(workbook.cell(verdict.sheet, verdict.col, verdict.row).text, verdict.verdict);
    EXPECT_TRUE(verdict.verdict == LotEvaluator::Pass || verdict.verdict == LotEvaluator::Fail);
    int filled = 0;
    for (const StandardSetRow &row : std::as_const(m_rows))
        if (row.party() == 0)
            for (int c = row.startCol.value_or(0); c <= row.endCol.value_or(0); ++c)
                filled += workbook.cell(row.sheet.value_or(0), c, row.row.value_or(0)).isNumber();
    EXPECT_GT(filled, 0) << "measured values were written";
    EXPECT_TRUE(window->isModified());

    // The tree knows the table holds generated values.
    QStandardItem *item = window->tree()->item(table);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->data(DocumentTreeView::GeneratedRole).toBool());
    EXPECT_EQ(item->toolTip(), DocumentTreeView::GeneratedTip);

    // 表格评定 on the same values gives the same verdict; undo takes a run back in one step.
    main->action(u"actProject_PDCell"_s)->trigger();
    settle();
    ASSERT_EQ(main->generationHandler().lastResult().verdicts.size(), 1);
    EXPECT_EQ(main->generationHandler().lastResult().verdicts.first().verdict, verdict.verdict);
    window->editor()->undo();
    window->editor()->undo();
    EXPECT_TRUE(workbook.cell(verdict.sheet, verdict.col, verdict.row).text.isEmpty());

    // Supervision switched on for this window: both parties run, the supervision verdict stays.
    main->action(u"actGJLDWSet"_s)->trigger();
    EXPECT_TRUE(main->generationHandler().supervisionOn());
    main->action(u"actProject_SGJLRandomData"_s)->trigger();
    settle();
    EXPECT_EQ(main->generationHandler().lastResult().verdicts.size(), 2);

    // Pasting over a generated value, or clearing it, makes the cell a measured one.
    {
        DbConnection &db = window->session().connection();
        CellGridView *grid = window->editor()->grid();
        QList<GeneratedCell> onSheet;
        for (const GeneratedCell &cell : GeneratedCells::cells(db, table))
            if (cell.sheet == grid->sheet())
                onSheet << cell;
        ASSERT_GE(onSheet.size(), 2);
        const int before = int(GeneratedCells::cells(db, table).size());
        QGuiApplication::clipboard()->setText(u"7.5"_s);
        grid->setCurrentCell(onSheet[0].col, onSheet[0].row);
        grid->paste();
        EXPECT_EQ(workbook.cell(onSheet[0].sheet, onSheet[0].col, onSheet[0].row).text, u"7.5"_s);
        grid->setCurrentCell(onSheet[1].col, onSheet[1].row);
        grid->clearSelection();
        const QList<GeneratedCell> after = GeneratedCells::cells(db, table);
        EXPECT_EQ(after.size(), before - 2);
        EXPECT_FALSE(after.contains(onSheet[0]));
        EXPECT_FALSE(after.contains(onSheet[1]));
    }

    // 清除生成标记 from the editor's pop-up menu.
    window->editor()->command(u"actClearGenerated"_s)->trigger();
    settle();
    EXPECT_FALSE(item->data(DocumentTreeView::GeneratedRole).toBool());
    EXPECT_FALSE(GeneratedCells::holdsGenerated(window->session().connection(), table));

    // A look at what the user sees.
    screenshot(main.get(), u"generated-lot"_s);
}

} // namespace
