// The table editor in its project window: rows and columns, the protection of bound and
// read-only cells, who may type into a template, the context menu, the clean-up and picture
// commands, the ribbon's commands on the selection, outside programs, printing and the
// concrete evaluation.
#include "gui/ShellFixture.h"

#include "core/seals/SealBook.h"
#include "core/shell/IniFile.h"
#include "core/shell/ProcessRunner.h"
#include "core/store/DbConnection.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/frame/EditorCommandHandler.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/frame/ToolCommandHandler.h"
#include "gui/seals/TLoadSealMgrDlg.h"
#include "gui/shell/ProgramWaitDialog.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/table/ScreenRegionDlg.h"
#include "gui/table/StrikeLineDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TInputDlg.h"
#include "gui/table/TInsertLinesDlg.h"
#include "gui/table/TPrintScaleDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"
#include "gui/workbook/PrintMarginsDialog.h"
#include "support/ConcreteSheetFixture.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

const QString TemplateId = u"A0000000-0000-0000-0000-000000000001"_s;
const QString TableId = u"B0000000-0000-0000-0000-000000000001"_s;
const QString OtherTableId = u"B0000000-0000-0000-0000-000000000002"_s;

// Serialises a workbook into the bytes a project stores. It saves the workbook into a temporary
// folder and reads the file back before the folder is removed on return. The const_cast is there
// only because save() is not const. If saving or opening fails, the EXPECTs record the failure and
// the function returns whatever readAll() yields.
QByteArray documentOf(const Workbook &workbook)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"doc.cll"_s);
    EXPECT_TRUE(const_cast<Workbook &>(workbook).save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A 20-row sheet (header included): column A holds the row numbers, B2 is bound to project
// information with the text "旧", C2 is a fixed (read-only) cell.
QByteArray formDocument()
{
    // Row and column counts include the header row and column, and cells are addressed as (sheet,
    // column, row). With 20 rows, the loop fills A1 to A19 with "1" to "19". The row tests rely on
    // those numbers to see which rows moved.
    Workbook workbook;
    workbook.setRowCount(0, 20);
    workbook.setColCount(0, 8);
    for (int row = 1; row < 20; ++row)
        workbook.setCellText(0, 1, row, QString::number(row));
    workbook.setCellText(0, 2, 2, u"旧"_s);
    workbook.setCellNote(0, 2, 2, u"工程名称"_s);
    // Marks B2 with the yellow qRgb(244, 235, 117). BoundCellsPrintWhiteAndAChosenFillPrints looks
    // for exactly this colour on the printed page, and the binding test expects it gone once the
    // binding is removed.
    workbook.setBackColor(0, CellRange(2, 2), workbook.colorIndex(qRgb(244, 235, 117)));
    workbook.setCellText(0, 3, 2, u"固定"_s);
    // C2 is the only cell made read-only. ReadOnlyCellsAndTemplatesAreProtected double-clicks it
    // to get the read-only question.
    workbook.setInputKind(0, CellRange(3, 2), Cell::InputReadOnly);
    // D4 carries bold plus underline, 黑体 at size 14 and word wrap. The ribbon test clicks D4 and
    // expects each of these to show in the font combos and the pressed actions.
    workbook.setFontStyle(0, CellRange(4, 4), CellFormat::Bold | CellFormat::Underline);
    workbook.setFont(0, CellRange(4, 4), workbook.fontIndex(u"黑体"_s));
    workbook.setFontSize(0, CellRange(4, 4), 14);
    workbook.setWrap(0, CellRange(4, 4), true);
    return documentOf(workbook);
}

// Writes a picture of one colour, 8×6 pixels unless told otherwise. It returns the path so the
// call can go straight into prompter.pushOpenFile or into a script body.
QString writePicture(const QString &path, QColor colour, QSize size = {8, 6})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Builds a shell script from the body with a "#!/bin/sh" line in front. It marks the file
// executable for owner and user so the configured program paths in Setting.ini can be started
// directly.
QString writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

// Each test starts from a fresh project of four nodes: a root, the template TemplateId, and the
// two tables TableId and OtherTableId. Only TableId receives the document a test passes in. The
// helpers reach the editor, the grid, the main window's ribbon and the project database through
// the opened project window.
class TableEditorTest : public ShellFixture
{
protected:
    TZlInfoEditDlg *openProject(QByteArray tableDocument = formDocument(), const QByteArray &settingIni = {})
    {
        // Settings are written before start() so the main window reads them from its first use.
        // Tests append their own sections, such as [PaintProgram] or [AutoCADVersion], after the
        // defaults.
        writeSettings({}, defaultSettingIni() + settingIni);
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        projectPath = dir.filePath(u"用户工程/编辑.zlpk"_s);
        EXPECT_TRUE(ProjectBuilder::build(
            projectPath, {{u"001"_s, u"样板工程"_s, 0},
                          {u"001001"_s, u"检验批模板"_s, 1, true, TemplateId, formDocument()},
                          {u"001001001"_s, u"表一"_s, 2, true, TableId, tableDocument},
                          {u"001001002"_s, u"表二"_s, 2, true, OtherTableId, formDocument()}}));
        // The check is EXPECT_NE rather than ASSERT_NE because this helper returns a pointer.
        // Callers ASSERT on the returned window instead.
        TmainDlg &w = start();
        window = w.openProject(projectPath);
        EXPECT_NE(window, nullptr);
        // Outside programs are waited for without the modal window, which the watchdog would stop.
        if (window)
            window->editor()->setProgramRunner(ProcessRunner::blocking());
        settle();
        return window;
    }

    TEditCellDlg *showTable(const QString &id = TableId)
    {
        // Focusing a tree node makes its table the one shown in the editor. settle() lets that
        // switch finish before the editor is returned.
        window->tree()->focusNode(id);
        settle();
        idle(); // the ribbon's commands follow the focused node when the application is idle
        return window->editor();
    }

    Workbook &book() { return *window->editor()->workbook(); }
    CellGridView *grid() { return window->editor()->grid(); }
    QAction *ribbon(const QString &name) { return main->commands().action(name); }
    DbConnection &db() { return window->session().connection(); }

    // Counts the zl_CellInfo rows for one node. With that count, the binding test can tell which
    // table's binding was removed.
    int bindings(const QString &id)
    {
        return db().scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {id}).toInt();
    }
    // Inserts a binding for sheet 0, row 2, column 2 with the code name 工程名称, matching B2's note
    // in formDocument. Calling it for two ids gives the same cell a binding in both tables.
    void bindB2(const QString &id)
    {
        ASSERT_TRUE(db().execute(
            u"insert into zl_CellInfo(clif_ManagerInfoID, clif_ContentInfoID, clif_Sheet, "
            "clif_Row, clif_Col, clif_Type, clif_CodeName) values(?, 'I', 0, 2, 2, 4, '工程名称')"_s,
            {id}));
    }
    // Types the text into the cell as the user would: start editing, replace, Enter.
    void type(int col, int row, const QString &text)
    {
        grid()->setCurrentCell(col, row);
        ASSERT_TRUE(grid()->editCurrentCell(text, true));
        grid()->commitEdit();
    }
    // Returns a cell's centre in viewport coordinates. The QTest mouse events in these tests are
    // sent to grid()->viewport(), not to the grid itself.
    QPoint cellCentre(int col, int row) { return grid()->cellViewportRect(col, row).center(); }

    // Kept so that tests can open the saved project file with their own DbConnection and check
    // what reached disk.
    QString projectPath;
    TZlInfoEditDlg *window = nullptr;
};

// Row and column commands act on the selection or on the place chosen in the insert dialog. Each
// case is checked through the row numbers that formDocument writes into column A.
TEST_F(TableEditorTest, RowsAndColumnsBySelectionAndPlace)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    ASSERT_EQ(book().rowCount(0), 20);

    // Rows 3 to 5 selected: exactly those three go.
    grid()->selectRange(CellRange(1, 3, 2, 5));
    // The selection covers rows 3 to 5, so 20 − 3 = 17 rows remain. Row 2 still reads "2", and row
    // 3 now holds the old row 6.
    editor->command(u"actDeleteRow"_s)->trigger();
    EXPECT_EQ(book().rowCount(0), 17);
    EXPECT_EQ(book().cell(0, 1, 2).text, u"2"_s);
    EXPECT_EQ(book().cell(0, 1, 3).text, u"6"_s);

    // Two rows with place 1 on a 20-row sheet go in at row 20, after the last.
    book().undo();
    ASSERT_EQ(book().rowCount(0), 20);
    grid()->setCurrentCell(1, 3);
    // watchdog.expect queues a handler for the next modal dialog. pending() == 0 afterwards shows
    // that the dialog really appeared and the handler ran.
    watchdog.expect([](QWidget *dialog) {
        auto *insert = qobject_cast<TInsertLinesDlg *>(dialog);
        ASSERT_NE(insert, nullptr);
        EXPECT_EQ(insert->windowTitle(), u"插入行"_s);
        insert->countBox()->setValue(2);
        insert->placeBox()->setCurrentIndex(1);
        insert->accept();
    });
    editor->command(u"actInsertRow"_s)->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    // Two rows inserted after the last give 22 rows. A3 and A19 keep their numbers and A20 is
    // empty, so nothing was pushed down and the new rows sit at the end.
    EXPECT_EQ(book().rowCount(0), 22);
    EXPECT_EQ(book().cell(0, 1, 3).text, u"3"_s) << "the current row stays where it was";
    EXPECT_EQ(book().cell(0, 1, 19).text, u"19"_s);
    EXPECT_TRUE(book().cell(0, 1, 20).text.isEmpty());

    // Columns: the selected ones go, first to last.
    grid()->selectRange(CellRange(2, 1, 3, 1));
    // Columns B and C are selected, so 8 − 2 = 6 columns remain. A1 keeps "1", which shows that
    // column A was untouched.
    editor->command(u"actDeleteCol"_s)->trigger();
    EXPECT_EQ(book().colCount(0), 6);
    EXPECT_EQ(book().cell(0, 1, 1).text, u"1"_s);
}

// Binding both tables at B2 lets the test show that confirming the question deletes only the
// zl_CellInfo row of the table on screen.
TEST_F(TableEditorTest, TypingIntoABoundCellAsksAndRemovesOnlyThisTablesBinding)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    bindB2(TableId);
    bindB2(OtherTableId);

    // No: the text comes back, the binding stays.
    prompter.push(Answer::No);
    // A "No" answer restores B2's old text "旧" and leaves this table's binding count at 1.
    type(2, 2, u"新"_s);
    EXPECT_EQ(prompter.asked().value(0), u"该单元格为关联单元格，确定取消单元格关联？"_s);
    EXPECT_EQ(book().cell(0, 2, 2).text, u"旧"_s);
    EXPECT_EQ(bindings(TableId), 1);

    // Right after a value was picked, the text comes back without a question.
    editor->setValuePicked(false);
    // With valuePicked cleared, the edit is reverted without a question, so asked() stays at 1
    // entry. The finished edit then sets the flag back to true.
    type(2, 2, u"又新"_s);
    EXPECT_EQ(prompter.asked().size(), 1);
    EXPECT_EQ(book().cell(0, 2, 2).text, u"旧"_s);
    EXPECT_TRUE(editor->valuePicked()) << "the finished edit sets the flag again";

    // Yes: the new text stays, and only this table's row of that cell is gone.
    prompter.push(Answer::Yes);
    // A "Yes" answer keeps the new text. It also clears the note, turns the yellow background
    // white and the text black, and drops this table's binding while OtherTableId keeps its own.
    type(2, 2, u"新"_s);
    EXPECT_EQ(prompter.asked().size(), 2);
    const Cell &cell = book().cell(0, 2, 2);
    EXPECT_EQ(cell.text, u"新"_s);
    EXPECT_TRUE(cell.note.isEmpty());
    EXPECT_EQ(book().color(cell.format.backColor, 0), qRgb(255, 255, 255));
    EXPECT_EQ(book().color(cell.format.textColor, 1), qRgb(0, 0, 0));
    EXPECT_EQ(bindings(TableId), 0);
    EXPECT_EQ(bindings(OtherTableId), 1);

    // A free cell is typed into without a question.
    type(5, 5, u"自由"_s);
    // E5 has no binding and no read-only mark, so no question is added and the text lands as
    // typed.
    EXPECT_EQ(prompter.asked().size(), 2);
    EXPECT_EQ(book().cell(0, 5, 5).text, u"自由"_s);
}

// Covers the three kinds of protected cell: a bound cell, a read-only cell and any cell of a
// template. Each reacts to double clicks, and the template also reacts to key presses, in its own
// way.
TEST_F(TableEditorTest, ReadOnlyCellsAndTemplatesAreProtected)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();

    // A bound cell hands the double click to its binding, without a question.
    int boundClicks = 0;
    // The single click makes B2 current before the double click. The signal must fire exactly once
    // with (2, 2), and cancelEdit() closes any editor the clicks may have opened.
    QObject::connect(editor, &TEditCellDlg::boundCellDoubleClicked, [&boundClicks](int col, int row) {
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, 2);
        ++boundClicks;
    });
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    EXPECT_EQ(boundClicks, 1);
    grid()->cancelEdit();

    // A fixed cell asks; yes makes it typable.
    prompter.push(Answer::No);
    // A "No" answer to the read-only question leaves C2 read-only and the grid not editing. A
    // second double click answered "Yes" sets the cell's input kind back to InputNormal.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(prompter.asked().value(0), u"当前单元格为只读单元格，是否自动取消?"_s);
    EXPECT_TRUE(book().cell(0, 3, 2).isReadOnly());
    EXPECT_FALSE(grid()->isEditing()) << grid()->currentCell().col << "," << grid()->currentCell().row;
    prompter.push(Answer::Yes);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    EXPECT_EQ(book().cell(0, 3, 2).inputKind, Cell::InputNormal);
    grid()->cancelEdit();

    // A template with the toggle and the mode off: typing and double clicks only explain.
    window->tree()->focusNode(TemplateId);
    // A template shows read-only. A double click and a typed key each add one more 不允许编辑模版 message
    // to informed(), while E5's text stays as it was.
    settle();
    const QString refusal = u"不允许编辑模版，请双击左边表格树目录内的表格名称新建表格"_s;
    const QString before = book().cell(0, 5, 5).text;
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(5, 5));
    EXPECT_EQ(prompter.informed().count(refusal), 1);
    EXPECT_FALSE(grid()->isEditing());
    grid()->setFocus();
    QTest::keyClicks(grid(), u"x"_s);
    EXPECT_EQ(prompter.informed().count(refusal), 2);
    EXPECT_FALSE(grid()->isEditing());
    EXPECT_EQ(book().cell(0, 5, 5).text, before);
    // Two questions were asked, both from the C2 clicks. The template's refusals go through
    // informed() and add nothing to asked().
    EXPECT_EQ(prompter.asked().size(), 2) << "no read-only question on a template";
}

// On the template, whose workbook is read-only, a right click must not show the menu. On a table
// it shows all 33 captions in a fixed order, with separators skipped.
TEST_F(TableEditorTest, ContextMenuInOrderAndNeverOnAReadOnlyWorkbook)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable(TemplateId);
    QMenu *menu = editor->contextMenu();
    ASSERT_TRUE(book().isReadOnly());
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCentre(2, 3));
    EXPECT_FALSE(menu->isVisible());

    showTable();
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCentre(2, 3));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    QStringList captions;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_EQ(
        captions,
        (QStringList{
            u"引用信息库"_s,   u"查找替换"_s,     u"施工规范"_s,     u"插入图片"_s, u"清除图片"_s,
            u"插入浮动图片"_s, u"清除浮动图片"_s, u"加载工程信息"_s, u"重填表格"_s, u"生成选中学习数据"_s,
            u"清除生成标记"_s, u"复制"_s,         u"剪切"_s,         u"粘贴"_s,     u"单元格属性"_s,
            u"行高"_s,         u"列宽"_s,         u"插入行"_s,       u"插入列"_s,   u"删除行"_s,
            u"删除列"_s,       u"AutoCAD"_s,      u"表页"_s,         u"画图程序"_s, u"清除单元格底色"_s,
            u"打印比例"_s,     u"清除空白行"_s,   u"清除文字"_s,     u"电子签名"_s, u"清除注释"_s,
            u"设置Note"_s,     u"显示Note"_s,     u"隐藏/打开标尺"_s}));

    // The template-editing mode decides whether "清除空白行" is offered.
    QAction *trim = editor->command(u"actClearBlankRows"_s);
    // The command is visible before any mode change. The following sets show that turning the
    // template mode off hides it and turning it on again shows it.
    EXPECT_TRUE(trim->isVisible()) << "offered from the start";
    window->document().setTemplateMode(true);
    window->document().setTemplateMode(false);
    EXPECT_FALSE(trim->isVisible());
    window->document().setTemplateMode(true);
    EXPECT_TRUE(trim->isVisible());
}

TEST_F(TableEditorTest, MenuCommandsOnSheetsNotesAndInputs)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();

    // Sheets: appended sheets are cut to two columns and two rows.
    editor->command(u"actSheetAppend"_s)->trigger();
    // Counts include the header, so 3 rows and 3 columns mean two of each. Appending a sheet also
    // makes it the current one, index 1.
    ASSERT_EQ(book().sheetCount(), 2);
    EXPECT_EQ(book().currentSheet(), 1);
    EXPECT_EQ(book().rowCount(1), 3);
    EXPECT_EQ(book().colCount(1), 3);
    // Inserting a sheet before the current one puts the new sheet at index 1. The appended 3×3
    // sheet moves to index 2, which is then deleted to get back to two sheets.
    editor->command(u"actSheetBefore"_s)->trigger();
    EXPECT_EQ(book().sheetCount(), 3);
    EXPECT_EQ(book().rowCount(2), 3) << "the appended sheet moved behind the inserted one";
    book().setCurrentSheet(2);
    editor->command(u"actSheetDelete"_s)->trigger();
    EXPECT_EQ(book().sheetCount(), 2);
    book().setCurrentSheet(0);

    // The ruler toggles both headers.
    editor->command(u"actRuler"_s)->trigger();
    // One trigger hides both the column header and the row header of sheet 0, and a second trigger
    // shows them again.
    EXPECT_FALSE(book().sheet(0).columnHeaderVisible());
    EXPECT_FALSE(book().sheet(0).rowHeaderVisible());
    editor->command(u"actRuler"_s)->trigger();
    EXPECT_TRUE(book().sheet(0).rowHeaderVisible());

    // "施工规范" fills the selection from ParamSet.ini's lists.
    dir.write(u"ParamSet.ini"_s, u"[Param]\ncount=2\nNum1=计量单位:m,t\nNum2=规范:《A》,《B》\n"_s.toUtf8());
    // In ParamSet.ini, count gives the number of NumN lines, and each line is "type:values" with
    // the values separated by commas. The dialog opens on the first value of the first type, "m".
    // Choosing type index 1 and value index 1 writes "《B》" into every cell of E5:F6, and both
    // corners are checked.
    grid()->selectRange(CellRange(5, 5, 6, 6));
    watchdog.expect([](QWidget *dialog) {
        auto *input = qobject_cast<TInputDlg *>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->valueBox()->currentText(), u"m"_s) << "the first value of the first type";
        input->typeBox()->setCurrentIndex(1);
        input->valueBox()->setCurrentIndex(1);
        input->accept();
    });
    editor->command(u"actBatchInput"_s)->trigger();
    EXPECT_EQ(book().cell(0, 6, 6).text, u"《B》"_s);
    EXPECT_EQ(book().cell(0, 5, 5).text, u"《B》"_s);

    // Print scale: a text that is not a number gives 0.8, "3" is passed on.
    for (const auto &[text, scale] : {std::pair{u"abc"_s, 0.8}, std::pair{u"3"_s, 3.0}}) {
        // Both runs open the dialog on "0.8". Text that is not a number, such as "abc", is stored
        // as 0.8, while "3" is stored as 3.0 for sheet 0.
        watchdog.expect([text](QWidget *dialog) {
            auto *scaleDialog = qobject_cast<TPrintScaleDlg *>(dialog);
            ASSERT_NE(scaleDialog, nullptr);
            EXPECT_EQ(scaleDialog->editor()->text(), u"0.8"_s);
            scaleDialog->editor()->setText(text);
            scaleDialog->accept();
        });
        editor->command(u"actPrintScale"_s)->trigger();
        EXPECT_DOUBLE_EQ(book().printSettings(0).scale, scale);
    }

    // Notes.
    grid()->setCurrentCell(2, 2);
    // Shows B2's note, "工程名称", through an information message.
    editor->command(u"actShowNote"_s)->trigger();
    EXPECT_EQ(prompter.informed().value(0), u"工程名称"_s);
}

TEST_F(TableEditorTest, PicturesFloatingPicturesAndTheBatchClearing)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    // picturesAdded is counted once for the in-cell picture and once for the floating one, so the
    // total must reach 2.
    int added = 0;
    QObject::connect(editor, &TEditCellDlg::picturesAdded, [&added] { ++added; });

    // "插入图片" merges the selection and centres the picture in its first cell.
    prompter.pushOpenFile(writePicture(dir.filePath(u"red.png"_s), Qt::red));
    // The selection E5:F6 becomes one merged range: mergeRange asked from F6 returns the whole
    // range. The picture is stored on E5, the first cell, with the Fit style and centred
    // horizontally.
    grid()->selectRange(CellRange(5, 5, 6, 6));
    editor->command(u"actInsertBImg"_s)->trigger();
    EXPECT_EQ(book().mergeRange(0, 6, 6), CellRange(5, 5, 6, 6));
    const CellImage inCell = book().cell(0, 5, 5).image;
    ASSERT_TRUE(inCell.isSet());
    EXPECT_EQ(inCell.style, CellImage::Fit);
    EXPECT_EQ(inCell.horizontal, CellImage::Center);

    // A floating picture at the current cell, named after its image.
    prompter.pushOpenFile(writePicture(dir.filePath(u"blue.png"_s), Qt::blue, {20, 10}));
    // The floating picture is anchored at the current cell's row 8. Its width of 20 is the
    // 20-pixel width of blue.png, and its name is "img" followed by its image index.
    grid()->setCurrentCell(2, 8);
    editor->command(u"actInsertFImg"_s)->trigger();
    const QString floatingName = book().floatingImageNames(0).value(0);
    ASSERT_FALSE(floatingName.isEmpty());
    const FloatingImage *floating = book().sheet(0).floatingImage(floatingName);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floatingName, u"img%1"_s.arg(floating->imageIndex));
    EXPECT_EQ(floating->row, 8);
    EXPECT_EQ(floating->width, 20);
    EXPECT_EQ(added, 2);

    // "批量清除图片" on the ribbon: cell pictures go on every sheet, floating ones stay.
    ribbon(u"actPrjClear"_s)->trigger();
    // This ribbon command removes the in-cell picture from the cell and from the workbook's image
    // store, since hasImage turns false. The floating picture and its image stay.
    EXPECT_FALSE(book().cell(0, 5, 5).image.isSet());
    EXPECT_FALSE(book().hasImage(inCell.index));
    EXPECT_EQ(book().floatingImageNames(0), QStringList{floatingName});
    EXPECT_TRUE(book().hasImage(floating->imageIndex));

    // "清除浮动图片" then removes it.
    editor->command(u"actClearFImg"_s)->trigger();
    EXPECT_TRUE(book().floatingImageNames(0).isEmpty());
}

// The ribbon acts on the grid's selection E5:F6 or on its current cell. A left click loads the
// ribbon's font combos and pressed states from the clicked cell.
TEST_F(TableEditorTest, RibbonCommandsApplyToTheSelectionAndShowTheClickedCell)
{
    ASSERT_NE(openProject(), nullptr);
    showTable();
    book().setAlignment(0, CellRange(5, 5, 6, 6), CellFormat::AlignLeft | CellFormat::AlignBottom);
    grid()->setCurrentCell(5, 5);
    grid()->selectRange(CellRange(5, 5, 6, 6));
    // The alignment starts as left plus bottom. Horizontal centring replaces only the horizontal
    // part, giving HCenter|Bottom. The vertical top then replaces only the vertical part, giving
    // HCenter|Top.
    ribbon(u"actAlign_Center"_s)->trigger();
    EXPECT_EQ(book().cell(0, 6, 6).format.alignment, CellFormat::AlignHCenter | CellFormat::AlignBottom);
    ribbon(u"actAlign_VTop"_s)->trigger();
    EXPECT_EQ(book().cell(0, 5, 5).format.alignment, CellFormat::AlignHCenter | CellFormat::AlignTop);
    // The box line draws only the selection's outer edge with line style 2: E5's top and F6's
    // right. The inner edge between E5 and F6 stays invisible.
    ribbon(u"actDraw_BoxLine"_s)->trigger();
    EXPECT_EQ(book().cell(0, 5, 5).format.border(BorderSide::Top).lineStyle, 2);
    EXPECT_EQ(book().cell(0, 6, 6).format.border(BorderSide::Right).lineStyle, 2);
    EXPECT_FALSE(book().cell(0, 5, 5).format.border(BorderSide::Right).isVisible());

    // Bold flips the window's flag, whatever the cells hold; underline adds to it.
    ribbon(u"actFont_Bold"_s)->trigger();
    // Bold, underline and strike-out build up on F5 as Bold|Underline|StrikeOut. The read-only
    // toggle marks E6 and leaves its ribbon action checked.
    ribbon(u"actFont_UnderLine"_s)->trigger();
    EXPECT_EQ(book().cell(0, 6, 5).format.fontStyle, CellFormat::Bold | CellFormat::Underline);
    ribbon(u"act_DrawDelLine"_s)->trigger();
    EXPECT_EQ(book().cell(0, 6, 5).format.fontStyle,
              CellFormat::Bold | CellFormat::Underline | CellFormat::StrikeOut);
    ribbon(u"actCell_ReadOnly"_s)->trigger();
    EXPECT_TRUE(book().cell(0, 5, 6).isReadOnly());
    EXPECT_TRUE(ribbon(u"actCell_ReadOnly"_s)->isChecked());

    // Undo and redo show whether more steps remain.
    ribbon(u"actCell_Undo"_s)->trigger();
    // Here a checked state on undo or redo shows that more steps remain. After one undo, both are
    // checked. After the redo, no redo step is left, so redo is unchecked.
    EXPECT_FALSE(book().cell(0, 5, 6).isReadOnly());
    EXPECT_TRUE(ribbon(u"actCell_Undo"_s)->isChecked());
    EXPECT_TRUE(ribbon(u"actCell_ReDo"_s)->isChecked());
    ribbon(u"actCell_ReDo"_s)->trigger();
    EXPECT_TRUE(book().cell(0, 5, 6).isReadOnly());
    EXPECT_FALSE(ribbon(u"actCell_ReDo"_s)->isChecked());

    // A left click shows the cell's font, size and pressed states, and disarms the combos.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(4, 4));
    // Clicking D4 loads 黑体 and 14 into the combos, bold and wrap pressed, italic not, and leaves
    // the font combos disarmed. Clicking G7, a cell with no font set, shows 宋体 and releases bold.
    EXPECT_EQ(main->commands().fontNameCombo()->currentText(), u"黑体"_s);
    EXPECT_EQ(main->commands().fontSizeCombo()->currentText(), u"14"_s);
    EXPECT_TRUE(ribbon(u"actFont_Bold"_s)->isChecked());
    EXPECT_FALSE(ribbon(u"actFont_Italic"_s)->isChecked());
    EXPECT_TRUE(ribbon(u"actCell_Wordwrap"_s)->isChecked());
    EXPECT_FALSE(main->editorHandler().fontCombosArmed());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(7, 7));
    EXPECT_EQ(main->commands().fontNameCombo()->currentText(), u"宋体"_s) << "a cell without a font";
    EXPECT_FALSE(ribbon(u"actFont_Bold"_s)->isChecked());

    // An armed size combo applies its size to the selection.
    main->commands().fontSizeCombo()->setCurrentText(u"20"_s);
    // activated is emitted as a user's pick would emit it. The size applied to G7, the current
    // cell, comes from the combo's text "20", not from index 0.
    emit main->commands().fontSizeCombo()->activated(0);
    EXPECT_DOUBLE_EQ(book().cell(0, 7, 7).format.fontSize, 20);
}

TEST_F(TableEditorTest, PaintProgramAndDrawingsGoThroughTheConfiguredPrograms)
{
    // paint.sh copies the 30×20 red bitmap over its first argument. cad.sh appends "edited" and a
    // newline to its first argument. render.sh copies the red bitmap to its second argument, which
    // is {image} in the Converter template "{drawing} {image} {width} {height}".
    const QString red = writePicture(dir.filePath(u"red.bmp"_s), Qt::red, {30, 20});
    const QString paint = writeScript(dir.filePath(u"paint.sh"_s), "cp \"" + red.toUtf8() + "\" \"$1\"\n");
    const QString cad = writeScript(dir.filePath(u"cad.sh"_s), "echo edited >> \"$1\"\n");
    const QString render = writeScript(dir.filePath(u"render.sh"_s), "cp \"" + red.toUtf8() + "\" \"$2\"\n");
    ASSERT_NE(openProject(formDocument(), "[PaintProgram]\nEFileName=" + paint.toUtf8() +
                                              "\n[AutoCADVersion]\nID=0\nEFileName=" + cad.toUtf8() +
                                              "\nConverter=" + render.toUtf8() +
                                              " {drawing} {image} {width} {height}\n"),
              nullptr);
    TEditCellDlg *editor = showTable();

    // The paint program edits a blank picture of the cell, which then shows the result.
    grid()->setCurrentCell(6, 6);
    // After the paint program returns, F6 shows the 30×20 red picture it left behind, and the
    // cell's text becomes a single space.
    editor->command(u"actPaint"_s)->trigger();
    const CellImage painted = book().cell(0, 6, 6).image;
    ASSERT_TRUE(painted.isSet());
    EXPECT_EQ(book().image(painted.index).size(), QSize(30, 20));
    EXPECT_EQ(book().image(painted.index).pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(book().cell(0, 6, 6).text, u" "_s);

    // Without a CAD version the drawing commands only say so.
    editor->command(u"actCadImport"_s)->trigger();
    // With [AutoCADVersion] ID=0, the drawing command only shows an information message asking for
    // the AutoCAD version.
    EXPECT_EQ(prompter.informed().value(0), u"请设置您计算机上安装的AutoCAD版本号"_s);

    // With one, an imported drawing is rendered into the cell and stored for it.
    IniFile(dir.filePath(u"Setting.ini"_s)).writeString(u"AutoCADVersion"_s, u"ID"_s, u"2"_s);
    // ID is changed to 2 in Setting.ini while the window stays open. The next import already
    // succeeds, so the command reads this value when it runs.
    const QString drawing = dir.write(u"plan.dwg"_s, "DWG");
    prompter.pushOpenFile(drawing);
    grid()->setCurrentCell(3, 8);
    editor->command(u"actCadImport"_s)->trigger();
    ASSERT_TRUE(book().cell(0, 3, 8).image.isSet());
    // The new drawing is listed as "0,3,8", that is sheet, column and row. Its file content,
    // "DWG", is stored in zl_AutoCADInfo under TableId, column 3 and row 8.
    EXPECT_EQ(editor->newDrawings(), QStringList{u"0,3,8"_s});
    EXPECT_EQ(
        db().scalar(u"select acif_Content from zl_AutoCADInfo where acif_ManagerInfoID = ? and acif_Col = 3 "
                    "and acif_Row = 8"_s,
                    {TableId})
            .toByteArray(),
        QByteArray("DWG"));

    // Editing runs the CAD program on a copy and stores the edited file back.
    editor->command(u"actCadEdit"_s)->trigger();
    // The CAD program edits a copy, and the stored content becomes "DWG" plus "edited\n".
    // newDrawings stays at one entry because the record for C8 already existed.
    EXPECT_EQ(
        db().scalar(u"select acif_Content from zl_AutoCADInfo where acif_ManagerInfoID = ?"_s, {TableId})
            .toByteArray(),
        QByteArray("DWGedited\n"));
    EXPECT_EQ(book().cell(0, 3, 8).text, u" "_s);
    EXPECT_EQ(editor->newDrawings().size(), 1) << "the record existed";

    // Exporting writes the stored drawing with the .dwg extension.
    prompter.pushSaveFile(dir.filePath(u"out.bin"_s));
    // The save dialog returns out.bin, but the file is written as out.dwg with the stored bytes,
    // followed by a 导出成功 message.
    editor->command(u"actCadExport"_s)->trigger();
    EXPECT_EQ(dir.read(u"out.dwg"_s), QByteArray("DWGedited\n"));
    EXPECT_TRUE(prompter.informed().contains(u"导出成功"_s));
}

// The line is dragged across the middle of the dialog from x = 2 to width − 3, with the ribbon's
// line width set to 3. The result becomes B5's picture, sized to the column width and row height.
TEST_F(TableEditorTest, StrikeLineBecomesTheCellsPicture)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    grid()->setCurrentCell(2, 5);
    watchdog.expect([](QWidget *dialog) {
        auto *strike = qobject_cast<StrikeLineDlg *>(dialog);
        ASSERT_NE(strike, nullptr);
        const QRect r = strike->rect();
        QTest::mousePress(strike, Qt::LeftButton, {}, QPoint(2, r.height() / 2));
        QTest::mouseMove(strike, QPoint(r.width() / 2, r.height() / 2));
        QTest::mouseRelease(strike, Qt::LeftButton, {}, QPoint(r.width() - 3, r.height() / 2));
    });
    main->toolHandler().setLineWidth(3);
    ribbon(u"actFont_Del"_s)->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    const CellImage image = book().cell(0, 2, 5).image;
    ASSERT_TRUE(image.isSet());
    const QImage picture = book().image(image.index);
    EXPECT_EQ(picture.size(), QSize(book().sheet(0).columnWidth(2), book().sheet(0).rowHeight(5)));
    // The centre pixel must be dark, with grey below 80, and row 1 must be pure white, 255.
    // TempCutScreen2.bmp must be gone once the picture is stored.
    EXPECT_LT(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)), 80) << "the line";
    EXPECT_EQ(qGray(picture.pixel(picture.width() / 2, 1)), 255) << "white above it";
    EXPECT_FALSE(QFile::exists(dir.filePath(u"temp/TempCutScreen2.bmp"_s)));

    // This command removes B5's picture again. Q_UNUSED only silences the unused editor variable.
    ribbon(u"act_DelLine"_s)->trigger();
    EXPECT_FALSE(book().cell(0, 2, 5).image.isSet());
    Q_UNUSED(editor);
}

// Three sheets are printed while sheet 1 is current. The checks cover page count, orientation,
// text, preview and margins, all for that sheet alone.
TEST_F(TableEditorTest, PrintingTheCurrentSheetOfAThreeSheetTable)
{
    Workbook threeSheets;
    // Inserting two sheets at index 1 gives three sheets. Each has column A set to 240 wide so
    // that "SHEET A END", "SHEET B END" or "SHEET C END" fits in A1.
    threeSheets.insertSheets(1, 2);
    for (int sheet = 0; sheet < 3; ++sheet) {
        threeSheets.setColumnWidth(sheet, 1, 1, 240);
        threeSheets.setCellText(sheet, 1, 1, u"SHEET %1 END"_s.arg(QChar(u'A' + sheet)));
    }
    // Ideographs that share their glyph with a radical: "print to file" must copy them as drawn.
    threeSheets.setColumnWidth(1, 2, 2, 240);
    // Column B of sheet 1 is widened to 240 as well, so the ideograph text in B2 fits in its cell.
    threeSheets.setCellText(1, 2, 2, u"一二土人 B2"_s);
    ASSERT_NE(openProject(documentOf(threeSheets)), nullptr);
    TEditCellDlg *editor = showTable();
    book().setCurrentSheet(1);

    // Orientation and remembered margins belong to the sheet being printed.
    ribbon(u"actHPrint"_s)->trigger();
    // Landscape is set on sheet 1 only. The remembered margins {150, 200, 150, 200} use tenths of
    // the dialog's unit: the dialog later shows 15.0 for 150 and stores 250 for 25.0.
    EXPECT_EQ(book().printSettings(1).orientation, PrintSettings::Landscape);
    EXPECT_EQ(editor->rememberedMargins(), (std::array<int, 4>{150, 200, 150, 200}));

    const QString pdf = dir.filePath(u"printed.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    watchdog.expect([](QWidget *dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(printDialog, nullptr);
        printDialog->accept();
    });
    // The printer writes a PDF file. The watchdog accepts the print dialog, and print() must
    // return true.
    ASSERT_TRUE(editor->print(&printer));
    EXPECT_EQ(watchdog.pending(), 0);

    QPdfDocument document;
    ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 1) << "only the current sheet";
    // The PDF reader's line finding varies with the page's scale; the characters and their order
    // are what the text layer decides.
    const QString text = document.getAllText(0).text().remove(QRegularExpression(u"\\s"_s));
    // A page with "SHEETBEND" and no "SHEETAEND" or "SHEETCEND" shows that only sheet 1 was
    // printed. A page wider than it is tall confirms landscape.
    EXPECT_TRUE(text.contains(u"SHEETBEND"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"一二土人B2"_s)) << qPrintable(text);
    EXPECT_GT(document.pagePointSize(0).width(), document.pagePointSize(0).height()) << "landscape";

    // The preview shows the same single page.
    int previewPages = 0;
    // updatePreview() lays the pages out before pageCount() is read. reject() closes the preview
    // without printing.
    watchdog.expect([&previewPages](QWidget *dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog);
        ASSERT_NE(preview, nullptr);
        auto *pages = preview->findChild<QPrintPreviewWidget *>();
        ASSERT_NE(pages, nullptr);
        pages->updatePreview();
        previewPages = pages->pageCount();
        preview->reject();
    });
    ribbon(u"actFile_Preview"_s)->trigger();
    EXPECT_EQ(previewPages, 1);

    // Margins: the set-up starts from the margins last left in this window, on any sheet.
    watchdog.expect([](QWidget *dialog) {
        // The first margin starts at 15.0, the remembered 150. Setting 25.0 stores 250 in both the
        // window's memory and sheet 1's settings.
        auto *margins = qobject_cast<PrintMarginsDialog *>(dialog);
        ASSERT_NE(margins, nullptr);
        EXPECT_DOUBLE_EQ(margins->marginBox(0)->value(), 15.0);
        margins->marginBox(0)->setValue(25.0);
        static_cast<QDialog *>(margins)->accept();
    });
    ribbon(u"actPageDis"_s)->trigger();
    EXPECT_EQ(editor->rememberedMargins()[0], 250);
    EXPECT_EQ(book().printSettings(1).margins[0], 250);
    book().setCurrentSheet(2);
    // On sheet 2 the dialog opens at the window's remembered 25.0, not at a value of that sheet.
    // After the reject, sheet 2's first margin reads 250 as well.
    watchdog.expect([](QWidget *dialog) {
        auto *margins = qobject_cast<PrintMarginsDialog *>(dialog);
        ASSERT_NE(margins, nullptr);
        EXPECT_DOUBLE_EQ(margins->marginBox(0)->value(), 25.0);
        margins->reject();
    });
    ribbon(u"actPageDis"_s)->trigger();
    EXPECT_EQ(book().printSettings(2).margins[0], 250);
    EXPECT_EQ(watchdog.pending(), 0);
}

// The drag runs from (10, 10) to (50, 40). Counting both end pixels gives 50 − 10 + 1 = 41 by 40 −
// 10 + 1 = 31. The shot floats at the current cell D6, the ribbon action is enabled again, and
// TempCutScreen.bmp is removed.
TEST_F(TableEditorTest, ScreenshotFloatsAtTheCurrentCell)
{
    ASSERT_NE(openProject(), nullptr);
    showTable();
    grid()->setCurrentCell(4, 6);
    watchdog.expect([](QWidget *dialog) {
        auto *region = qobject_cast<ScreenRegionDlg *>(dialog);
        ASSERT_NE(region, nullptr);
        QTest::mousePress(region, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(region, QPoint(30, 20));
        QTest::mouseRelease(region, Qt::LeftButton, {}, QPoint(50, 40));
    });
    ribbon(u"actCutScreen"_s)->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    const QList<FloatingImage> &images = book().sheet(0).floatingImages();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first().row, 6);
    EXPECT_EQ(images.first().col, 4);
    EXPECT_EQ(images.first().width, 41) << "one pixel wider than the region";
    EXPECT_EQ(images.first().height, 31);
    EXPECT_TRUE(ribbon(u"actCutScreen"_s)->isEnabled()) << "enabled again afterwards";
    EXPECT_FALSE(QFile::exists(dir.filePath(u"temp/TempCutScreen.bmp"_s)));
}

// The form holds class C30 and seven strengths. The ribbon's actHutCal writes the verdict to H7
// and the values to D2 and G7. The editor's own actHntCal is then run without a class.
TEST_F(TableEditorTest, ConcreteEvaluationFromTheRibbonAndTheEditorsCommand)
{
    ConcreteSheet form(u"C30"_s, {30.8, 33.1, 32.3, 30.8, 36.7, 30.8, 31.7});
    ASSERT_NE(openProject(documentOf(form.workbook)), nullptr);
    TEditCellDlg *editor = showTable();
    auto text = [this](const QString &name) {
        // Turns an A1-style name into a cell position. It dereferences the parse result directly,
        // so only names that parse are passed in.
        const CellPos pos = *CellName::parse(name);
        return book().cell(0, pos.col, pos.row).text;
    };
    ribbon(u"actHutCal"_s)->trigger();
    EXPECT_EQ(text(u"H7"_s), u"不合格"_s);
    EXPECT_EQ(text(u"D2"_s), u"32.31"_s);
    EXPECT_EQ(text(u"G7"_s), u"34.5"_s);

    // The class removed: the editor's own command refuses with the message.
    const CellPos level = *CellName::parse(u"B2"_s);
    // Both B2 and H7 (column 8, row 7) are cleared. The warning 请填写设计强度 must appear and H7 must
    // stay empty, which shows the command wrote no verdict.
    book().setCellText(0, level.col, level.row, QString());
    book().setCellText(0, 8, 7, QString());
    editor->command(u"actHntCal"_s)->trigger();
    EXPECT_EQ(prompter.warned().value(0), u"请填写设计强度"_s);
    EXPECT_TRUE(text(u"H7"_s).isEmpty());
}

// saveNow() writes the shown workbook into the project's working copy. The window stays modified
// while the document reports no unstored changes, and the stored bytes open again as a workbook
// holding the new text.
TEST_F(TableEditorTest, SaveNowStoresTheShownTableInTheProject)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    book().setCellText(0, 6, 6, u"自动填写"_s);
    ASSERT_TRUE(editor->saveNow());
    EXPECT_TRUE(window->isModified()) << "stored in the working copy, not yet saved to the file";
    EXPECT_FALSE(window->document().hasUnstoredChanges());
    const QByteArray stored =
        db().scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
            .toByteArray();
    const QString path = dir.write(u"stored.cll"_s, stored);
    Workbook reread;
    ASSERT_TRUE(reread.open(path));
    EXPECT_EQ(reread.cell(0, 6, 6).text, u"自动填写"_s);

    // After document().clear() no table is shown, and saveNow() returns false.
    ASSERT_TRUE(window->document().clear());
    EXPECT_FALSE(editor->saveNow()) << "nothing shown";
}

// ---- The shown table is never lost ------------------------------------------------------------

TEST_F(TableEditorTest, AnEditMarksTheProjectAtOnceAndCtrlSSavesTheTableOnScreen)
{
    // The project starts unmodified with 保存 disabled. One typed cell followed by idle() marks it
    // modified, adds " *" to the title and enables 保存, whose shortcut is Ctrl+S.
    ASSERT_NE(openProject(), nullptr);
    showTable();
    ASSERT_FALSE(window->isModified());
    EXPECT_FALSE(ribbon(u"actFile_Save"_s)->isEnabled());
    type(5, 5, u"实测值"_s);
    idle();
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(window->windowTitle().endsWith(u" *"_s)) << window->windowTitle().toStdString();
    EXPECT_TRUE(ribbon(u"actFile_Save"_s)->isEnabled()) << "保存 is offered before the focus moves";
    EXPECT_EQ(ribbon(u"actFile_Save"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));

    // Ctrl+S pressed on the grid saves the whole project. The table is then read back from the
    // file on disk through a separate connection and decoded with WorkbookCodec.
    QTest::keyClick(grid(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window->isModified());
    DbConnection saved;
    ASSERT_TRUE(saved.open(projectPath, true));
    Workbook stored;
    WorkbookData data;
    QString error;
    ASSERT_TRUE(WorkbookCodec::decode(
        saved.scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
            .toByteArray(),
        &data, &error));
    stored.load(data);
    EXPECT_EQ(stored.cell(0, 5, 5).text, u"实测值"_s);
}

TEST_F(TableEditorTest, TheUsualShortcutsAreSetUnlessHotkeyXmlSaysOtherwise)
{
    ASSERT_NE(openProject(), nullptr);
    // These are the ribbon actions and the key sequences each must carry. Find/replace is checked
    // separately because it is a command of the editor, not of the ribbon.
    const struct
    {
        const char16_t *name;
        const char16_t *keys;
    } shortcuts[] = {{u"actFile_Save", u"Ctrl+S"},   {u"actFile_Open", u"Ctrl+O"},
                     {u"actFile_Create", u"Ctrl+N"}, {u"actFile_Print", u"Ctrl+P"},
                     {u"actCell_Undo", u"Ctrl+Z"},   {u"actCell_ReDo", u"Ctrl+Y"}};
    for (const auto &s : shortcuts)
        EXPECT_EQ(ribbon(QString::fromUtf16(s.name))->shortcut(), QKeySequence(QString::fromUtf16(s.keys)))
            << QString::fromUtf16(s.name).toStdString();
    EXPECT_EQ(window->editor()->command(u"actFindReplace"_s)->shortcut(), QKeySequence(u"Ctrl+F"_s));
}

TEST_F(TableEditorTest, AFailedWriteBackKeepsTheEditsOnScreenAndSaysSo)
{
    ASSERT_NE(openProject(), nullptr);
    showTable();
    type(5, 5, u"不能丢"_s);
    ASSERT_TRUE(db().execute(u"pragma query_only = 1"_s));
    window->tree()->focusNode(OtherTableId);
    settle();
    ASSERT_FALSE(prompter.errors().isEmpty());
    // The error names 表一, the table that holds the edits. The focus and the shown document stay on
    // TableId, E5 keeps its text, and save() refuses.
    EXPECT_TRUE(prompter.errors().last().contains(u"表一"_s)) << prompter.errors().last().toStdString();
    EXPECT_EQ(window->tree()->currentNodeId(), TableId) << "the focus stays on the table with the edits";
    EXPECT_EQ(window->document().nodeId(), TableId);
    EXPECT_EQ(book().cell(0, 5, 5).text, u"不能丢"_s);
    EXPECT_FALSE(window->save()) << "saving without the table on screen would lose it";

    // Once writes are allowed again, save() succeeds, and moving to OtherTableId now switches the
    // shown document.
    ASSERT_TRUE(db().execute(u"pragma query_only = 0"_s));
    EXPECT_TRUE(window->save());
    window->tree()->focusNode(OtherTableId);
    settle();
    EXPECT_EQ(window->document().nodeId(), OtherTableId);
}

TEST_F(TableEditorTest, AnUnreadableTableSurvivesShowLeaveSaveAndCloseByteForByte)
{
    // The explicit length of 36 takes every byte of the literal, including the three control
    // bytes, and leaves out the terminating NUL.
    const QByteArray damaged("TCLL garbage that no codec reads \x01\x02\x03", 36);
    ASSERT_NE(openProject(damaged), nullptr);
    showTable();
    // No codec reads the table, so the table area shows the notice with 表格格式无法识别. Formatting
    // actions are disabled and re-filling only warns.
    EXPECT_EQ(window->tableArea()->currentWidget(), window->unreadableNotice());
    EXPECT_TRUE(window->unreadableNotice()->text().contains(u"表格格式无法识别"_s));
    EXPECT_FALSE(ribbon(u"actFont_Bold"_s)->isEnabled()) << "nothing to format";
    window->treeCommands()->refillTable();
    EXPECT_FALSE(prompter.warned().isEmpty()) << "re-filling says why it does not";
    // The unreadable table is left and shown again, the project is marked modified and saved, and
    // the window is closed after a "Yes" answer. The file must still hold exactly the original 36
    // bytes.
    showTable(OtherTableId);
    showTable(TableId);
    window->session().setModified(true);
    ASSERT_TRUE(window->save());
    prompter.push(Answer::Yes);
    window->close();
    settle();
    DbConnection saved;
    ASSERT_TRUE(saved.open(projectPath, true));
    EXPECT_EQ(
        saved.scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
            .toByteArray(),
        damaged);
}

TEST_F(TableEditorTest, TheShownTableCannotChangeWhileAnOutsideProgramRuns)
{
    const QString paint = writeScript(dir.filePath(u"paint.sh"_s), "exit 0\n");
    ASSERT_NE(openProject(formDocument(), "[PaintProgram]\nEFileName=" + paint.toUtf8() + "\n"), nullptr);
    TEditCellDlg *editor = showTable();
    // The replacement runner focuses OtherTableId while the paint program is running, records
    // which node is shown, and then runs the program.
    QString shownDuringRun;
    editor->setProgramRunner([&](const QString &program, const QStringList &arguments) {
        // The user clicks another table while the paint program is open.
        window->tree()->focusNode(OtherTableId);
        shownDuringRun = window->document().nodeId();
        return ProcessRunner::run(program, arguments);
    });
    grid()->setCurrentCell(6, 6);
    editor->command(u"actPaint"_s)->trigger();
    // The shown node and the tree's current node both remain TableId, and the document is no
    // longer busy once the command ends.
    EXPECT_EQ(shownDuringRun, TableId);
    EXPECT_EQ(window->tree()->currentNodeId(), TableId);
    EXPECT_FALSE(window->document().isBusy());
}

TEST_F(TableEditorTest, TheWaitingWindowClosesWhenTheProgramEndsAndCanStopWaiting)
{
    TmainDlg &w = start();
    // The first handler polls every 20 ms, for at most 5000 ms, until the dialog hides itself as
    // "sleep 0.3" ends. run() then returns true.
    watchdog.expect([](QWidget *dialog) {
        EXPECT_NE(qobject_cast<ProgramWaitDialog *>(dialog), nullptr);
        // It closes by itself when the program ends.
        QDeadlineTimer deadline(5000);
        while (dialog->isVisible() && !deadline.hasExpired())
            QTest::qWait(20);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(ProgramWaitDialog::run(u"sleep"_s, {u"0.3"_s}, &w)) << "closed by the program's end";
    // Clicking the StopWaiting button ends the wait before the 5-second sleep finishes, and run()
    // returns false.
    watchdog.expect([](QWidget *dialog) {
        auto *stop = dialog->findChild<QPushButton *>(u"StopWaiting"_s);
        ASSERT_NE(stop, nullptr);
        stop->click();
    });
    EXPECT_FALSE(ProgramWaitDialog::run(u"sleep"_s, {u"5"_s}, &w));
    // A program that cannot be started also makes run() return false. pending() == 0 confirms that
    // both dialog handlers ran.
    EXPECT_FALSE(ProgramWaitDialog::run(u"/nonexistent/program"_s, {}, &w));
    EXPECT_EQ(watchdog.pending(), 0);
}

TEST_F(TableEditorTest, BoundCellsPrintWhiteAndAChosenFillPrints)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    // E5 gets the fill qRgb(40, 160, 40), which the green test below matches. B2 keeps
    // formDocument's yellow binding marker.
    book().setBackColor(0, CellRange(5, 5), book().colorIndex(qRgb(40, 160, 40)));
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(u"bound.pdf"_s));
    // print() is called with false and no watchdog handler is queued, so this print goes to the
    // PDF without a dialog.
    ASSERT_TRUE(editor->print(&printer, false));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(out.filePath(u"bound.pdf"_s)), QPdfDocument::Error::None);
    const QImage page = pdf.render(0, QSize(1190, 1684));
    ASSERT_FALSE(page.isNull());
    int yellow = 0;
    int green = 0;
    // Every second pixel in each direction is sampled. The yellow test matches the marker
    // qRgb(244, 235, 117) (244 > 220, 235 > 210, 117 < 150), and the green test matches E5's
    // qRgb(40, 160, 40).
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) {
            const QColor c = page.pixelColor(x, y);
            yellow += c.red() > 220 && c.green() > 210 && c.blue() < 150;
            green += c.red() < 80 && c.green() > 130 && c.blue() < 80;
        }
    // None of the sampled pixels may be the marker's yellow, while more than 20 must be the fill's
    // green.
    EXPECT_EQ(yellow, 0) << "the binding's marker is a screen aid";
    EXPECT_GT(green, 20) << "the user's fill prints";
}

} // namespace

// A seal for 张三 with the password "pw" and a 40×30 red picture is stored in the test folder. The
// signature command stamps it as a floating picture at the current cell E7.
TEST_F(TableEditorTest, SignatureStampsTheUnlockedSealAtTheCurrentCell)
{
    ASSERT_NE(openProject(), nullptr);
    TEditCellDlg *editor = showTable();
    {
        // The block ends the SealBook before the editor runs, after commit() has stored the seal.
        // add() returns an empty string on success.
        SealBook seals(dir.path());
        ASSERT_TRUE(seals.open());
        ASSERT_TRUE(seals.add({u"张三"_s, {}, {}, {}}, u"pw"_s).isEmpty());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(seals.seals().storePicture(u"张三"_s, picture));
        ScriptedPrompter quiet;
        ASSERT_TRUE(seals.commit(quiet));
    }
    grid()->setCurrentCell(5, 7);
    // A wrong password keeps the chooser open; the right one stamps.
    watchdog.expect([](QWidget *dialog) {
        // "PW" differs from "pw" only in case, yet it is refused: the chooser stays visible and
        // 密码错误 is warned once. The second confirm with "pw" stamps the seal.
        auto *chooser = qobject_cast<TLoadSealMgrDlg *>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), u"电子签名"_s);
        auto *password = chooser->findChild<QLineEdit *>(u"edtPasswd"_s);
        password->setText(u"PW"_s);
        chooser->confirm();
        EXPECT_TRUE(chooser->isVisible());
        password->setText(u"pw"_s);
        chooser->confirm();
    });
    editor->command(u"actSignature"_s)->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_EQ(prompter.warned(), QStringList{u"密码错误"_s});
    const QList<FloatingImage> &images = book().sheet(0).floatingImages();
    ASSERT_EQ(images.size(), 1);
    // The stamp is anchored at E7 with the seal picture's 40×30 size. The 电子签名 folder holds
    // exactly SealConfig.xml and 张三.imgz.
    EXPECT_EQ(QPoint(images.first().col, images.first().row), QPoint(5, 7));
    EXPECT_EQ(QSize(images.first().width, images.first().height), QSize(40, 30));
    EXPECT_EQ(QDir(dir.filePath(u"电子签名"_s)).entryList(QDir::Files),
              (QStringList{u"SealConfig.xml"_s, u"张三.imgz"_s}));

    // Cancelling stamps nothing.
    watchdog.expect([](QWidget *dialog) { dialog->close(); });
    // Closing the chooser without confirming leaves the single earlier stamp as the only floating
    // picture.
    editor->command(u"actSignature"_s)->trigger();
    EXPECT_EQ(book().sheet(0).floatingImages().size(), 1);
}
