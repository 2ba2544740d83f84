// Bindings in the project window: a bound lot form shows the project's information, the
// context-menu group "引用信息库" turns its captions by the cell's binding and binds and unbinds,
// a date cell is picked through the date dialog, and the project-values grid re-fills the table.
#include "gui/ShellFixture.h"

#include "core/store/DbConnection.h"
#include "core/table/ContentLibrary.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/frame/LibraryCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TDateFormatDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TProjectInfoDlg.h"
#include "gui/table/TableBindingCommands.h"
#include "gui/table/TzlPrjInfoDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"
#include "support/WizardContent.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// TableId is the id SetUp gives the lot-form table node; it is used to focus that node and to find
// its bindings in zl_CellInfo. NameId and UnitId key the two project fields, both in the library
// and in the project's zl_ProjectInfo.
const QString TableId = u"C0000000-0000-0000-0000-000000000001"_s;
const QString NameId = u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s;
const QString UnitId = u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E4"_s;

// A lot form: the label "工程名称" in A2 with its bound cell B2, "施工单位" in A3 with B3, and a
// date cell in B5.
QByteArray lotForm()
{
    // setCellText and setCellNote take (sheet, col, row). The notes in column 2 hold the bindings:
    // B2 is bound by the field's name, B3 by the field's id, and the note "date" marks B5 as a
    // date cell.
    Workbook workbook;
    workbook.setCellText(0, 1, 2, u"工程名称"_s);
    workbook.setCellNote(0, 2, 2, u"工程名称"_s);
    workbook.setCellText(0, 1, 3, u"施工单位"_s);
    workbook.setCellNote(0, 2, 3, UnitId);
    workbook.setCellNote(0, 2, 5, u"date"_s);
    // The encoded bytes become the stored content of the table node that SetUp builds.
    return WorkbookCodec::encode(workbook.data());
}

class BindingsWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // Only the unit field carries an option, "一建". The last two tests read it back as the
        // first of that field's values.
        ASSERT_TRUE(WizardContent::writeLibrary(
            dir.path(), {{NameId, u"工程名称"_s, u""_s, 1}, {UnitId, u"施工单位"_s, u""_s, 2, {u"一建"_s}}}));
        writeSettings();
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/绑定.zlpk"_s);
        // The project holds the directory 001 and, under it, the table 001001 with id TableId,
        // whose content is lotForm's bytes.
        ASSERT_TRUE(
            ProjectBuilder::build(path, {{u"001"_s, u"检验批"_s, 0},
                                         {u"001001"_s, u"土方开挖检验批"_s, 2, true, TableId, lotForm()}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // The project's own values for both fields are written into its database before the window
        // opens it, so the shown form has something to fill. The connection is closed first
        // because the window opens the same file.
        ASSERT_TRUE(
            db.execute(u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                       "values(?, 1, '工程名称', '滨江花园'), (?, 2, '施工单位', '第三建筑公司')"_s,
                       {NameId, UnitId}));
        db.close();
        // Each step is followed by settle(), so the tests begin with the table focused and shown
        // in the editor.
        TmainDlg &w = start();
        window = w.openProject(path);
        ASSERT_NE(window, nullptr);
        settle();
        window->tree()->focusNode(TableId);
        settle();
    }

    Workbook &book() { return *window->editor()->workbook(); }
    CellGridView *grid() { return window->editor()->grid(); }
    // The binding commands are reached as a child object of the editor. The tests call
    // updateCaptions after each change of the current cell, because the captions follow the cell
    // that is current at that call.
    TableBindingCommands *bindings() { return window->editor()->findChild<TableBindingCommands *>(); }
    QAction *action(const QString &name) { return window->editor()->command(name); }

    // This stays null if the project fails to open, and SetUp's ASSERT then stops the test.
    TZlInfoEditDlg *window = nullptr;
};

TEST_F(BindingsWindowTest, AShownLotFormCarriesTheProjectsInformation)
{
    // Showing the table filled B2 and B3 from zl_ProjectInfo. The name binding in B2 and the id
    // binding in B3 both resolve to their field's value.
    ASSERT_TRUE(window->document().isShown());
    EXPECT_EQ(book().cell(0, 2, 2).text, u"滨江花园"_s);
    EXPECT_EQ(book().cell(0, 2, 3).text, u"第三建筑公司"_s);
    EXPECT_FALSE(window->session().isModified()) << "looking at a table changes no project";

    // What the grid paints: the project name is in the bound cell on screen.
    grid()->setCurrentCell(2, 2);
    // Only a non-null image is checked; the PNG is saved into the test directory so it can be
    // looked at.
    const QImage shot = grid()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(dir.filePath(u"bound.png"_s));
}

TEST_F(BindingsWindowTest, TheLibraryGroupTurnsItsCaptionsAndBindsAndUnbinds)
{
    // The group is a named submenu of the editor's context menu.
    QMenu *group = window->editor()->contextMenu()->findChild<QMenu *>(u"LibraryMenu"_s);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), u"引用信息库"_s);
    EXPECT_EQ(group->actions().size(), 6);

    grid()->setCurrentCell(2, 2);
    // B2 is bound to project information, so its caption takes the cancel form while the
    // general-information caption stays plain. At B5 the date binding flips the date caption
    // instead.
    bindings()->updateCaptions();
    EXPECT_EQ(action(u"actInfoPrj"_s)->text(), u"取消设置工程信息"_s);
    EXPECT_EQ(action(u"actInfoGern"_s)->text(), u"通用信息"_s);
    grid()->setCurrentCell(2, 5);
    bindings()->updateCaptions();
    EXPECT_EQ(action(u"actInfoPrj"_s)->text(), u"工程信息"_s);
    EXPECT_EQ(action(u"actDateFormat"_s)->text(), u"取消设置日期格式"_s);

    // Cancel form: the binding of B2 goes.
    grid()->setCurrentCell(2, 2);
    bindings()->updateCaptions();
    // In its cancel form the command clears the cell's note, which is where the binding lives.
    action(u"actInfoPrj"_s)->trigger();
    EXPECT_TRUE(book().cell(0, 2, 2).note.isEmpty());

    // Plain form: the picker's field binds D4.
    bindings()->setPicker([](int kind) -> std::optional<QPair<QString, QString>> {
        EXPECT_EQ(kind, 4);
        return QPair<QString, QString>{NameId, u"工程名称"_s};
    });
    grid()->setCurrentCell(4, 4);
    bindings()->updateCaptions();
    action(u"actInfoPrj"_s)->trigger();
    EXPECT_EQ(book().cell(0, 4, 4).note, u"工程名称"_s);
    // Binding also writes a zl_CellInfo row for this table into the project's own database, with
    // the field name as its code name.
    EXPECT_EQ(
        window->session()
            .connection()
            .scalar(u"select clif_CodeName from zl_CellInfo where clif_ManagerInfoID = ? and clif_Col = 4"_s,
                    {TableId})
            .toString(),
        u"工程名称"_s);
}

TEST_F(BindingsWindowTest, DoubleClickOnADateCellWritesThePickedDate)
{
    // The handler runs on the next modal dialog, and pending() at 0 afterwards shows that the
    // dialog did open. Clicking btnClear makes the dialog write the blank date pattern.
    watchdog.expect([](QWidget *dialog) {
        auto *date = qobject_cast<TDateFormatDlg *>(dialog);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->windowTitle(), u"日期格式"_s);
        date->findChild<QPushButton *>(u"btnClear"_s)->click();
    });
    // The signal is emitted directly with column 2 and row 5, which is B5, the date cell.
    emit window->editor()->boundCellDoubleClicked(2, 5);
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_EQ(book().cell(0, 2, 5).text, u"    年  月  日"_s);
    // The editor's remembered pre-edit text takes the same value as the cell.
    EXPECT_EQ(window->editor()->textBeforeEdit(), u"    年  月  日"_s);
}

TEST_F(BindingsWindowTest, NewProjectValuesAreStoredTaughtAndFilledIntoTheShownTable)
{
    // The values command is found in a LibraryCommandHandler under the main window, not in the
    // project window.
    auto *handler = main->findChild<LibraryCommandHandler *>();
    ASSERT_NE(handler, nullptr);
    watchdog.expect([](QWidget *dialog) {
        auto *values = qobject_cast<TzlPrjInfoDlg *>(dialog);
        ASSERT_NE(values, nullptr);
        // The dialog has one row per project field, and row 1 is the unit field, which gets 四建.
        ASSERT_EQ(values->table()->rowCount(), 2);
        values->setValue(1, u"四建"_s);
        values->accept();
    });
    handler->editProjectValues();
    EXPECT_EQ(watchdog.pending(), 0);
    // Accepting fills B3 of the shown table with the new value.
    EXPECT_EQ(book().cell(0, 2, 3).text, u"四建"_s);

    DbConnection library;
    // The new value is also added to the unit field's options in the system library file, after
    // the existing 一建.
    ASSERT_TRUE(library.open(dir.filePath(u"系统文件/publicInfo.dat"_s)));
    QStringList options;
    for (const LibraryValue &value : ContentLibrary(library).values(UnitId))
        options << value.value;
    EXPECT_EQ(options, (QStringList{u"一建"_s, u"四建"_s}));
}

} // namespace

namespace {

// The fault of old: an import that failed part-way left the rows read so far, and closing the
// dialog then replaced the whole library list by them.
TEST_F(BindingsWindowTest, AFailedPrinImportLeavesTheLibraryListAsItWas)
{
    // The dialog works directly on the system library, not on the project.
    DbConnection db;
    ASSERT_TRUE(db.open(dir.filePath(u"系统文件/publicInfo.dat"_s)));
    ContentLibrary library(db);
    {
        TProjectInfoDlg dialog(library, prompter);
        ASSERT_EQ(dialog.fields().size(), 2);
        // The export is cut 40 bytes short so that its import fails part-way. After the failure
        // the dialog still lists both fields.
        ASSERT_TRUE(dialog.exportTo(dir.filePath(u"list.prin"_s)));
        const QByteArray packet = dir.read(u"list.prin"_s);
        dir.write(u"cut.prin"_s, packet.left(packet.size() - 40));
        EXPECT_FALSE(dialog.importFrom(dir.filePath(u"cut.prin"_s)));
        EXPECT_EQ(dialog.fields().size(), 2);
        // Row 1 is moved up one place, so the unit field comes first; the checks below show that
        // closing with reject still stores the list in that order.
        dialog.setFocusedRow(1);
        dialog.move(-1);
        dialog.reject();
    }
    const QList<ProjectField> fields = library.projectFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).name, u"施工单位"_s) << "closing stored the list in its order";
    EXPECT_EQ(fields.at(0).options, QStringList{u"一建"_s});

    // A fresh dialog imports the full export, written before the move, so accepting puts 工程名称 back
    // in first place.
    TProjectInfoDlg again(library, prompter);
    ASSERT_TRUE(again.importFrom(dir.filePath(u"list.prin"_s)));
    again.accept();
    EXPECT_EQ(library.projectFields().at(0).name, u"工程名称"_s)
        << "an import replaces the list in the file's order";
}

} // namespace
