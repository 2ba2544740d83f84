// The table editor's rules outside the window: formatting arithmetic, lines, toggles, clean-up
// commands, binding removal, drawing records and the settings of the outside programs.
#include "core/store/DbConnection.h"
#include "core/table/BatchInputList.h"
#include "core/table/CellBindings.h"
#include "core/table/DrawingStore.h"
#include "core/table/ExternalTools.h"
#include "core/table/FormatCommands.h"
#include "core/table/SheetCleanup.h"
#include "core/workbook/Workbook.h"
#include "support/ProjectBuilder.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Draw = FormatCommands::DrawKind;
using Clear = FormatCommands::ClearKind;

namespace {

// Encodes a 4×3 image of one colour as PNG bytes. Tests use different colours so each picture has
// its own bytes.
QByteArray pngBytes(QColor colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the line style of one border side of a cell on sheet 0, addressed by column then row, as
// Workbook::cell is.
int lineStyle(const Workbook &workbook, int col, int row, BorderSide side)
{
    return workbook.cell(0, col, row).format.border(side).lineStyle;
}

} // namespace

TEST(FormatCommands, AlignmentArithmeticKeepsTheOtherDirection)
{
    // One alignment command: the starting bits, the tag applied, the direction it sets and the
    // bits expected afterwards.
    struct Case
    {
        int before;
        int tag;
        bool horizontal;
        int after;
    };
    // Horizontal: (a AND 56) + tag; vertical: tag + (a AND 7).
    const Case cases[] = {
        {0, 1, true, 1},
        {CellFormat::AlignRight | CellFormat::AlignBottom, 4, true, 4 + 16},
        {4 + 32, 2, true, 2 + 32},
        {0, 8, false, 8},
        {2 + 16, 32, false, 2 + 32},
        {4 + 8, 16, false, 4 + 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " tag " << c.tag);
        Workbook workbook;
        workbook.setAlignment(0, CellRange(1, 1, 2, 2), c.before);
        if (c.horizontal)
            FormatCommands::alignHorizontally(workbook, 0, CellRange(1, 1, 2, 2), c.tag);
        else
            FormatCommands::alignVertically(workbook, 0, CellRange(1, 1, 2, 2), c.tag);
        EXPECT_EQ(workbook.cell(0, 2, 2).format.alignment, c.after);
        EXPECT_EQ(workbook.cell(0, 3, 3).format.alignment, 0) << "outside the selection";
    }
}

TEST(FormatCommands, StylesAndToggles)
{
    // Each flag of styleBits adds its own bit, 2, 4, 8 and 16 in argument order, as the two cases
    // show together.
    EXPECT_EQ(FormatCommands::styleBits(true, false, true, false), 2 + 8);
    EXPECT_EQ(FormatCommands::styleBits(false, true, false, true), 4 + 16);

    Workbook workbook;
    const CellRange range(1, 1, 2, 1);
    workbook.setFontStyle(0, range, CellFormat::Bold);
    // Strike-through is added to the style already set, so Bold stays.
    FormatCommands::addStrikeThrough(workbook, 0, range);
    EXPECT_EQ(workbook.cell(0, 2, 1).format.fontStyle, CellFormat::Bold | CellFormat::StrikeOut);

    // Read-only flips per cell: 5 becomes 1, anything else 5.
    workbook.setInputKind(0, CellRange(1, 1), Cell::InputReadOnly);
    ASSERT_TRUE(FormatCommands::toggleReadOnly(workbook, 0, range));
    EXPECT_EQ(workbook.cell(0, 1, 1).inputKind, Cell::InputNormal);
    EXPECT_EQ(workbook.cell(0, 2, 1).inputKind, Cell::InputReadOnly);

    // Shrink flips only on cells that are not read-only.
    FormatCommands::toggleShrink(workbook, 0, range);
    EXPECT_TRUE(workbook.cell(0, 1, 1).format.shrinkToFit);
    EXPECT_FALSE(workbook.cell(0, 2, 1).format.shrinkToFit);

    // Wrap follows the current cell: wrapping there turns every cell's wrap off.
    workbook.setWrap(0, CellRange(1, 1), true);
    // The last argument says whether the current cell wraps. When it does, every cell in the range
    // loses wrap and false is returned; when it does not, every cell gets wrap and true is
    // returned.
    EXPECT_FALSE(FormatCommands::toggleWrap(workbook, 0, range, true));
    EXPECT_FALSE(workbook.cell(0, 1, 1).format.wrap);
    EXPECT_TRUE(FormatCommands::toggleWrap(workbook, 0, range, false));
    EXPECT_TRUE(workbook.cell(0, 2, 1).format.wrap);
}

TEST(FormatCommands, LinesUseStyleTwoAndClearingRemovesSharedEdges)
{
    Workbook workbook;
    const CellRange box(2, 2, 3, 3);
    // Box draws only the outer edges of columns and rows 2 to 3, in line style 2. The inner right
    // side of (2,2) stays 0.
    ASSERT_TRUE(FormatCommands::drawLines(workbook, 0, box, Draw::Box));
    EXPECT_EQ(lineStyle(workbook, 2, 2, BorderSide::Left), 2);
    EXPECT_EQ(lineStyle(workbook, 3, 3, BorderSide::Bottom), 2);
    EXPECT_EQ(lineStyle(workbook, 2, 2, BorderSide::Right), 0) << "inner lines stay as they were";
    EXPECT_EQ(lineStyle(workbook, 3, 2, BorderSide::Top), 2);

    // Diagonals are drawn and cleared separately from the four sides.
    FormatCommands::drawLines(workbook, 0, box, Draw::DiagonalUp);
    EXPECT_EQ(workbook.cell(0, 3, 3).format.diagonalUp.lineStyle, 2);
    FormatCommands::clearLines(workbook, 0, box, Clear::DiagonalUp);
    EXPECT_FALSE(workbook.cell(0, 3, 3).format.diagonalUp.isVisible());

    // A grid drawn on the neighbours shares edges with the box; clearing the box takes them too.
    FormatCommands::drawLines(workbook, 0, CellRange(1, 1, 4, 4), Draw::Grid);
    EXPECT_EQ(lineStyle(workbook, 1, 2, BorderSide::Right), 2);
    // Clearing the box also clears the facing side of each cell just outside it, such as the right
    // side of (1,2) and the top of (2,4). Lines inside the box and edges beside it stay.
    ASSERT_TRUE(FormatCommands::clearLines(workbook, 0, box, Clear::Box));
    EXPECT_EQ(lineStyle(workbook, 2, 2, BorderSide::Left), 0);
    EXPECT_EQ(lineStyle(workbook, 1, 2, BorderSide::Right), 0) << "the facing side of the cell outside";
    EXPECT_EQ(lineStyle(workbook, 2, 4, BorderSide::Top), 0);
    EXPECT_EQ(lineStyle(workbook, 2, 2, BorderSide::Right), 2) << "lines inside the box stay";
    EXPECT_EQ(lineStyle(workbook, 1, 1, BorderSide::Right), 2) << "edges beside the box stay";

    // One command, one undo step.
    workbook.undo();
    // The outside cell's side and the box's own edge both come back from that single undo.
    EXPECT_EQ(lineStyle(workbook, 1, 2, BorderSide::Right), 2);
    EXPECT_EQ(lineStyle(workbook, 2, 2, BorderSide::Left), 2);
}

TEST(SheetCleanup, BlankLinesGoBelowAndRightOfTheLastReadOnlyCell)
{
    Workbook workbook;
    // Read-only cells reach column 8 at (8,10) and row 30 at (2,30), so those two set the bounds.
    // The text at (12,45) lies beyond both and is dropped, even though it is not blank.
    workbook.setRowCount(0, 60);
    workbook.setColCount(0, 20);
    workbook.setInputKind(0, CellRange(1, 1, 3, 2), Cell::InputReadOnly);
    workbook.setInputKind(0, CellRange(8, 10), Cell::InputReadOnly);
    workbook.setInputKind(0, CellRange(2, 30), Cell::InputReadOnly);
    workbook.setCellText(0, 12, 45, u"below and right"_s);
    ASSERT_TRUE(SheetCleanup::trimBlankLines(workbook, 0));
    EXPECT_EQ(workbook.rowCount(0), 31) << "rows up to 30 stay";
    EXPECT_EQ(workbook.colCount(0), 9) << "columns up to 8 stay";
    EXPECT_TRUE(workbook.cell(0, 2, 30).isReadOnly());
    // The trim is one undo step that restores both counts.
    workbook.undo();
    EXPECT_EQ(workbook.rowCount(0), 60);
    EXPECT_EQ(workbook.colCount(0), 20);

    // A sheet without a fixed part is not emptied.
    Workbook blank;
    blank.setCellText(0, 3, 3, u"typed"_s);
    // With no read-only cell there is no bound, so the command changes nothing, returns false and
    // keeps the default row count.
    EXPECT_FALSE(SheetCleanup::trimBlankLines(blank, 0));
    EXPECT_EQ(blank.rowCount(0), Sheet::DefaultRowCount);
}

TEST(SheetCleanup, ColoursTextsAndTipsSpareBoundAndFixedCells)
{
    Workbook workbook;
    // The palette index of the yellow that clearBackColours keeps on bound cells. Each of the four
    // cells in row 1 gets text, a tip and this background.
    const int yellow = workbook.colorIndex(qRgb(244, 235, 117));
    for (int col = 1; col <= 4; ++col) {
        workbook.setCellText(0, col, 1, u"text"_s);
        workbook.setCellTip(0, col, 1, u"tip"_s);
        workbook.setBackColor(0, CellRange(col, 1), yellow);
    }
    workbook.setCellNote(0, 2, 1, u"工程名称"_s); // bound
    workbook.setCellNote(0, 3, 1, u"{[x}]"_s);    // free marker
    workbook.setInputKind(0, CellRange(4, 1), Cell::InputReadOnly);
    workbook.setCellFormula(0, 1, 2, u"=1+1"_s);

    // clearTexts empties free cells and removes formulas, but leaves read-only cells and cells
    // whose note binds a name.
    ASSERT_TRUE(SheetCleanup::clearTexts(workbook, 0));
    EXPECT_TRUE(workbook.cell(0, 1, 1).text.isEmpty());
    EXPECT_EQ(workbook.cell(0, 2, 1).text, u"text"_s) << "bound";
    EXPECT_TRUE(workbook.cell(0, 3, 1).text.isEmpty()) << "a note with }] counts as free";
    EXPECT_EQ(workbook.cell(0, 4, 1).text, u"text"_s) << "read-only";
    EXPECT_FALSE(workbook.cell(0, 1, 2).hasFormula());

    // clearBackColours resets the colour to -1 on every cell except the bound one, the read-only
    // cell included. It also removes the free marker note, while the bound note stays.
    ASSERT_TRUE(SheetCleanup::clearBackColours(workbook, 0));
    EXPECT_EQ(workbook.cell(0, 1, 1).format.backColor, -1);
    EXPECT_EQ(workbook.cell(0, 2, 1).format.backColor, yellow);
    EXPECT_EQ(workbook.cell(0, 2, 1).note, u"工程名称"_s);
    EXPECT_TRUE(workbook.cell(0, 3, 1).note.isEmpty());
    EXPECT_EQ(workbook.cell(0, 4, 1).format.backColor, -1);

    ASSERT_TRUE(SheetCleanup::clearTips(workbook, 0));
    for (int col = 1; col <= 4; ++col)
        EXPECT_TRUE(workbook.cell(0, col, 1).tip.isEmpty());

    // fillRange writes the same text into each cell of columns 1 to 2, rows 3 to 4.
    ASSERT_TRUE(SheetCleanup::fillRange(workbook, 0, CellRange(1, 3, 2, 4), u"GB 50204"_s));
    EXPECT_EQ(workbook.cell(0, 2, 4).text, u"GB 50204"_s);
}

TEST(SheetCleanup, BatchPictureClearingLeavesFloatingPictures)
{
    Workbook workbook;
    // Adds a second sheet so the clearing is shown to run over the whole workbook and not just one
    // sheet.
    workbook.insertSheets(1, 1);
    const int inCell = workbook.addImage(pngBytes(Qt::red));
    const int inCell2 = workbook.addImage(pngBytes(Qt::green));
    const int floating = workbook.addImage(pngBytes(Qt::blue));
    CellImage image;
    image.index = inCell;
    workbook.setCellImage(0, 1, 1, image);
    image.index = inCell2;
    workbook.setCellImage(1, 2, 2, image);
    // A cell that shows the floating picture's image too: the floating one must keep it.
    image.index = floating;
    workbook.setCellImage(1, 3, 3, image);
    FloatingImage seal;
    seal.name = u"img%1"_s.arg(floating);
    seal.imageIndex = floating;
    ASSERT_TRUE(workbook.addFloatingImage(1, seal));

    // Three cells on both sheets lose their pictures. Images used only by those cells leave the
    // store, but the floating picture's image stays because the floating picture still uses it,
    // and the list of floating pictures is untouched.
    EXPECT_EQ(SheetCleanup::clearCellImages(workbook), 3);
    EXPECT_FALSE(workbook.cell(0, 1, 1).image.isSet());
    EXPECT_FALSE(workbook.cell(1, 2, 2).image.isSet());
    EXPECT_FALSE(workbook.cell(1, 3, 3).image.isSet());
    EXPECT_FALSE(workbook.hasImage(inCell));
    EXPECT_FALSE(workbook.hasImage(inCell2));
    EXPECT_TRUE(workbook.hasImage(floating));
    EXPECT_EQ(workbook.floatingImageNames(1), QStringList{seal.name});
    // A single undo brings back the cell picture on sheet 1 and its stored image.
    workbook.undo();
    EXPECT_TRUE(workbook.cell(1, 2, 2).image.isSet());
    EXPECT_TRUE(workbook.hasImage(inCell2));
}

TEST(CellBindings, RemovalTouchesOnlyThisTablesRow)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    const QString tableA = u"B0000000-0000-0000-0000-00000000000A"_s;
    const QString tableB = u"B0000000-0000-0000-0000-00000000000B"_s;
    // Two tables in one project, each given a binding row for the same cell, row 4 column 3 on
    // sheet 0. Table A also has a binding at row 5.
    ASSERT_TRUE(ProjectBuilder::build(
        path, {{u"001"_s, u"表A"_s, 2, true, tableA}, {u"002"_s, u"表B"_s, 2, true, tableB}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    for (const QString &id : {tableA, tableB})
        ASSERT_TRUE(db.execute(
            u"insert into zl_CellInfo(clif_ManagerInfoID, clif_ContentInfoID, clif_Sheet, clif_Row, "
            "clif_Col, clif_Type, clif_CodeName) values(?, 'X', 0, 4, 3, 4, '工程名称')"_s,
            {id}));
    ASSERT_TRUE(
        db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, clif_ContentInfoID, clif_Sheet, clif_Row, "
                   "clif_Col, clif_Type) values(?, 'Y', 0, 5, 3, 0)"_s,
                   {tableA}));
    Workbook workbook;
    workbook.setCellNote(0, 3, 4, u"工程名称"_s);
    workbook.setBackColor(0, CellRange(3, 4), workbook.colorIndex(qRgb(244, 235, 117)));
    workbook.setTextColor(0, CellRange(3, 4), workbook.colorIndex(qRgb(255, 0, 0)));

    // Removal deletes only table A's row for that cell and empties the note. With
    // BackColour::White it leaves black text on a white background.
    ASSERT_TRUE(CellBindings::remove(db, workbook, tableA, 0, 3, 4, CellBindings::BackColour::White));
    auto rows = [&](const QString &id) {
        return db.scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {id}).toInt();
    };
    EXPECT_EQ(rows(tableA), 1) << "the other cell of the same table keeps its binding";
    EXPECT_EQ(rows(tableB), 1) << "the same cell of another table keeps its binding";
    const Cell &cell = workbook.cell(0, 3, 4);
    EXPECT_TRUE(cell.note.isEmpty());
    EXPECT_EQ(workbook.color(cell.format.textColor, 0), qRgb(0, 0, 0));
    EXPECT_EQ(workbook.color(cell.format.backColor, 0), qRgb(255, 255, 255));

    // A failed delete leaves the cell as it was.
    workbook.setCellNote(0, 3, 5, u"Y"_s);
    // With the connection closed the delete fails, and the note on (3,5) must stay as it was.
    db.close();
    EXPECT_FALSE(CellBindings::remove(db, workbook, tableA, 0, 3, 5));
    EXPECT_EQ(workbook.cell(0, 3, 5).note, u"Y"_s);
}

TEST(DrawingStore, OneRecordPerCell)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"表"_s, 2}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    DrawingStore store(db);
    // A key holds the drawing name, the sheet and the cell, so a different sheet means a different
    // record.
    const DrawingStore::Key key{u"N"_s, 1, 3, 4};
    EXPECT_FALSE(store.content(key).has_value());
    bool created = false;
    // The first store reports created. The second overwrites the same row, leaving one row with
    // the latest content.
    ASSERT_TRUE(store.store(key, "first", &created));
    EXPECT_TRUE(created);
    ASSERT_TRUE(store.store(key, "second", &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(store.content(key).value(), QByteArray("second"));
    EXPECT_EQ(db.scalar(u"select count(*) from zl_AutoCADInfo"_s).toInt(), 1);
    EXPECT_FALSE(store.exists({u"N"_s, 0, 3, 4})) << "another sheet";
}

TEST(BatchInputList, EntriesFromParamSet)
{
    TempProgramDir dir;
    // Each NumN line is a type followed, after the first colon, by a comma list of values. count
    // says how many lines to read, and the PhoneList section adds no entries.
    const QString ini =
        dir.write(u"ParamSet.ini"_s, u"[Param]\r\ncount=3\r\nNum1=计量单位:m,㎡,t\r\nNum2=只有名称\r\n"
                                     "Num3=施工单位:项目部,资料员\r\n[PhoneList]\r\ncount=1\r\n"_s.toUtf8());
    const QList<BatchInputList::Entry> entries = BatchInputList::read(ini);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).type, u"计量单位"_s);
    EXPECT_EQ(entries.at(0).values, (QStringList{u"m"_s, u"㎡"_s, u"t"_s}));
    EXPECT_EQ(entries.at(1).type, u"只有名称"_s);
    EXPECT_TRUE(entries.at(1).values.isEmpty());
    EXPECT_EQ(BatchInputList::parse(u"规范:《A》GB 1:2,B"_s).values, (QStringList{u"《A》GB 1:2"_s, u"B"_s}))
        << "only the first colon separates";

    // count=0 gives no entries even though Num1 is present, and a missing file gives none either.
    dir.write(u"Zero.ini"_s, "[Param]\ncount=0\nNum1=a:b\n");
    EXPECT_TRUE(BatchInputList::read(dir.filePath(u"Zero.ini"_s)).isEmpty());
    EXPECT_TRUE(BatchInputList::read(dir.filePath(u"missing.ini"_s)).isEmpty());
}

TEST(ExternalTools, CadMessagesAndCommands)
{
    TempProgramDir dir;
    const QString ini = dir.filePath(u"Setting.ini"_s);
    // Without the settings file, or with ID 0, checkCad asks for the installed version.
    EXPECT_EQ(ExternalTools(ini).checkCad().message, u"请设置您计算机上安装的AutoCAD版本号"_s) << "no file";
    dir.write(u"Setting.ini"_s, "[AutoCADVersion]\nID=0\nEFileName=acad\n");
    EXPECT_EQ(ExternalTools(ini).checkCad().message, u"请设置您计算机上安装的AutoCAD版本号"_s);
    // A set version whose program cannot be found gives the not-found message, and no render
    // command can be built.
    dir.write(u"Setting.ini"_s, "[AutoCADVersion]\nID=2\nEFileName=/nowhere/acad\n");
    EXPECT_EQ(ExternalTools(ini).checkCad().message, u"未找到Autocad程序"_s);
    EXPECT_FALSE(ExternalTools(ini).cadRenderer(u"a.dwg"_s, u"a.bmp"_s, {10, 20}).isValid());

    dir.write(u"Setting.ini"_s,
              "[AutoCADVersion]\nID=2\nEFileName=sh\nConverter=render \"--in={drawing}\" {image} "
              "{width}x{height}\n[PaintProgram]\nEFileName=mypaint\n");
    const ExternalTools tools(ini);
    EXPECT_TRUE(tools.checkCad().ok) << "a program on the search path counts";
    // The quoted --in argument stays a single argument even though the drawing path contains a
    // space, and {width}x{height} becomes 120x63.
    const ExternalTools::Command render = tools.cadRenderer(u"/t/a b.dwg"_s, u"/t/x.bmp"_s, {120, 63});
    EXPECT_EQ(render.program, u"render"_s);
    EXPECT_EQ(render.arguments, (QStringList{u"--in=/t/a b.dwg"_s, u"/t/x.bmp"_s, u"120x63"_s}));
    // The editor runs the configured program itself, and the paint program gets the picture path
    // as its only argument.
    EXPECT_EQ(tools.cadEditor(u"d.dwg"_s).program, u"sh"_s);
    EXPECT_EQ(tools.paintProgram(u"p.bmp"_s).program, u"mypaint"_s);
    EXPECT_EQ(tools.paintProgram(u"p.bmp"_s).arguments, QStringList{u"p.bmp"_s});
}
