// Table numbers in the program: the numbering dialog that follows the shown node, the switch of
// the project window and the number cells kept free of pictures.
#include "gui/ShellFixture.h"

#include "core/store/DbConnection.h"
#include "core/table/NumberingStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TCellBhSetDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed IDs let the tests focus nodes and attach numbering runs to them.
const QString TemplateId = u"A0000000-0000-0000-0000-000000000001"_s;
const QString Table1 = u"B0000000-0000-0000-0000-000000000001"_s;
const QString Table2 = u"B0000000-0000-0000-0000-000000000002"_s;
const QString DirId = u"D0000000-0000-0000-0000-000000000001"_s;

// An 8 by 8 sheet 0, encoded as the stored content of each template and table node.
QByteArray blank()
{
    Workbook workbook;
    workbook.setColCount(0, 8);
    workbook.setRowCount(0, 8);
    return WorkbookCodec::encode(workbook.data());
}

class NumberingWindowTest : public ShellFixture
{
protected:
    TZlInfoEditDlg *openSample()
    {
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/编号.zlpk"_s);
        EXPECT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0, true, DirId},
                                                 {u"001001"_s, u"检验批模板"_s, 1, true, TemplateId, blank()},
                                                 {u"001001001"_s, u"表一"_s, 2, true, Table1, blank()},
                                                 {u"001001002"_s, u"表二"_s, 2, true, Table2, blank()}}));
        {
            DbConnection db;
            EXPECT_TRUE(db.open(path));
            // Every node receives the same single run, so each of the tables shows numbers in the
            // same three cells.
            for (const QString &node : {TemplateId, Table1, Table2})
                EXPECT_TRUE(NumberingStore::replace(db, node, {{0, 0, 2, 3, 3, 1}}));
        }
        // start() builds the main window; settle() lets the project window show its tree and
        // editor.
        TZlInfoEditDlg *window = start().openProject(path);
        EXPECT_NE(window, nullptr);
        settle();
        return window;
    }

    // These are the three cells covered by the seeded run. Table1 shows 0,0,1 there and Table2
    // shows 0,0,2.
    static QStringList numberCells(TZlInfoEditDlg *window)
    {
        const Workbook *workbook = window->editor()->workbook();
        return {workbook->cell(0, 3, 2).text, workbook->cell(0, 4, 2).text, workbook->cell(0, 5, 2).text};
    }

    static QStringList rowOf(const TCellBhSetDlg *dialog, int row)
    {
        QStringList texts;
        for (int col = 0; col < dialog->list()->columnCount(); ++col)
            texts << dialog->list()->item(row, col)->text();
        return texts;
    }

    // Buttons are found by object name. A failed ASSERT here returns only from this helper, not
    // from the test.
    static void click(TCellBhSetDlg *dialog, const char *button)
    {
        auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(NumberingWindowTest, TheDialogFollowsTheShownNodeAndItsSaveNumbersTheTable)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    // Focusing a node loads its table into the editor, which the numbering dialog then follows.
    tree->focusNode(Table2);
    EXPECT_EQ(numberCells(window), (QStringList{u"0"_s, u"0"_s, u"2"_s}));

    main->action(u"actProject_CellBhSet"_s)->trigger();
    // Kept in a QPointer because saving may delete the dialog; the check after 保存 accepts either a
    // null pointer or a hidden dialog.
    QPointer<TCellBhSetDlg> dialog = main->findChild<TCellBhSetDlg *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->windowTitle(), u"表格编号设置"_s);
    EXPECT_EQ(dialog->nodeId(), Table2);
    ASSERT_EQ(dialog->list()->rowCount(), 1);
    EXPECT_EQ(rowOf(dialog, 0), (QStringList{u"0"_s, u"2"_s, u"3"_s, u"3"_s, u"1"_s}));

    // Another node shown: the dialog lists that one's runs.
    tree->focusNode(TemplateId);
    settle();
    EXPECT_EQ(dialog->nodeId(), TemplateId);
    tree->focusNode(DirId);
    settle();
    // A directory node clears nodeId and empties the list.
    EXPECT_TRUE(dialog->nodeId().isEmpty()) << "a directory has no runs";
    EXPECT_EQ(dialog->list()->rowCount(), 0);
    tree->focusNode(Table1);
    settle();
    EXPECT_EQ(dialog->nodeId(), Table1);
    main->action(u"actProject_CellBhSet"_s)->trigger();
    // Triggering the action again reuses the existing dialog instead of creating a second one.
    EXPECT_EQ(main->findChildren<TCellBhSetDlg *>().size(), 1) << "one instance";

    // A second run of two cells, two digits wide, at the selected cell of sheet 0.
    click(dialog, "btnAdd");
    ASSERT_EQ(dialog->list()->rowCount(), 2);
    // A new row starts with cells 3 and width 1 and has no position until btnPosition fills it.
    EXPECT_EQ(rowOf(dialog, 1), (QStringList{QString(), QString(), QString(), u"3"_s, u"1"_s}));
    window->editor()->grid()->selectRange(CellRange(2, 5, 4, 6));
    // btnPosition copies the grid's selected cell into the new row, giving 0, 5, 2 in its first
    // three columns.
    click(dialog, "btnPosition");
    dialog->list()->item(1, TCellBhSetDlg::CellsColumn)->setText(u"2"_s);
    dialog->list()->item(1, TCellBhSetDlg::WidthColumn)->setText(u"2"_s);
    EXPECT_EQ(rowOf(dialog, 1), (QStringList{u"0"_s, u"5"_s, u"2"_s, u"2"_s, u"2"_s}));
    click(dialog, "btnSave");
    settle();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "保存 closes the dialog";
    // The saved cell count and width are kept in static members that outlive the dialog.
    EXPECT_EQ(TCellBhSetDlg::lastCells(), 2);
    EXPECT_EQ(TCellBhSetDlg::lastWidth(), 2);
    EXPECT_TRUE(window->isModified());

    // Moving away and back reloads Table1, so the cells written by the save become visible.
    tree->focusNode(Table2);
    tree->focusNode(Table1);
    const Workbook *workbook = window->editor()->workbook();
    EXPECT_EQ(workbook->cell(0, 2, 5).text, u"0"_s);
    EXPECT_EQ(workbook->cell(0, 3, 5).text, u"01"_s);
    // The note BH marks a cell as a number cell.
    EXPECT_EQ(workbook->cell(0, 3, 5).note, u"BH"_s);
}

TEST_F(NumberingWindowTest, TheSwitchEmptiesNumbersOfTheActiveWindowOnly)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    QAction *numbering = main->action(u"act_CellAutoBh"_s);
    EXPECT_TRUE(numbering->isChecked());
    window->tree()->focusNode(Table1);
    EXPECT_EQ(numberCells(window), (QStringList{u"0"_s, u"0"_s, u"1"_s}));

    // Turning numbering off updates the active window's document. Tables shown afterwards have
    // empty number cells but keep their BH notes.
    numbering->trigger();
    EXPECT_FALSE(numbering->isChecked());
    EXPECT_FALSE(window->document().numberingOn());
    window->tree()->focusNode(Table2);
    EXPECT_EQ(numberCells(window), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(window->editor()->workbook()->cell(0, 3, 2).note, u"BH"_s);

    // Turning it back on restores the numbers the next time a table is shown.
    numbering->trigger();
    EXPECT_TRUE(window->document().numberingOn());
    window->tree()->focusNode(Table1);
    EXPECT_EQ(numberCells(window), (QStringList{u"0"_s, u"0"_s, u"1"_s}));
}

TEST_F(NumberingWindowTest, APictureOnANumberCellIsRemovedAgain)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(Table1);
    // setSymbolPicture takes a file path, so the image is saved to the test directory first.
    QImage symbol(8, 8, QImage::Format_RGB32);
    symbol.fill(Qt::blue);
    const QString path = dir.filePath(u"symbol.png"_s);
    ASSERT_TRUE(symbol.save(path));
    TEditCellDlg *editor = window->editor();

    // The current cell lies inside the numbering run. The call reports success, yet the cell ends
    // up with no picture and keeps its number text.
    editor->grid()->setCurrentCell(4, 2);
    ASSERT_TRUE(editor->setSymbolPicture(path));
    EXPECT_FALSE(editor->workbook()->cell(0, 4, 2).image.isSet());
    EXPECT_EQ(editor->workbook()->cell(0, 4, 2).text, u"0"_s);

    // A cell outside every run keeps the picture it is given.
    editor->grid()->setCurrentCell(4, 4);
    ASSERT_TRUE(editor->setSymbolPicture(path));
    EXPECT_TRUE(editor->workbook()->cell(0, 4, 4).image.isSet()) << "other cells keep their pictures";
}

} // namespace
