/*
 * Checks that each workbook editing command is one undo step, that undo reverses it exactly and
 * that redo restores it exactly. It also checks that refused or no-op calls push nothing, that the
 * modified flag follows load, save, undo, redo and history reset, that view state and palette or
 * font lookups are not edits, and which signal each kind of change emits. Each command case loads
 * the rich fixture into a fresh Workbook, snapshots data() before and after, and compares the
 * snapshots with trailing empty image slots removed. The test fixture writes a small picture and a
 * codec-written copy of the rich workbook into a temporary directory for the file-based commands.
 */
#include "WorkbookFixtures.h"
#include "support/QtPrinters.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Undoing an added picture empties its slot but keeps it (image numbers are stable), so trailing
// empty slots are not a difference.
WorkbookData comparable(WorkbookData data)
{
    // Only trailing empty slots are dropped; an empty slot in the middle, such as the fixture's
    // slot 1, stays part of the comparison.
    while (!data.images.isEmpty() && data.images.last().isEmpty())
        data.images.removeLast();
    return data;
}

// One command under test. apply performs it on a loaded workbook and reports whether it was
// accepted. applied tells whether its effect is currently present, and it must be false again
// after undo.
struct CommandCase
{
    const char *name;
    std::function<bool(Workbook &)> apply;
    std::function<bool(const Workbook &)> applied; // true when the change is visible
};

class WorkbookUndo : public ::testing::Test
{
protected:
    // Runs before each test. The 3 x 3 picture feeds the image-file commands, and other.cll holds
    // the rich fixture for appending a sheet from a file; both last only as long as dir.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        picturePath = dir.filePath(u"pic.png"_s);
        QFile file(picturePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngBytes(3, 3, qRgb(1, 2, 3)));
        file.close();
        otherFile = dir.filePath(u"other.cll"_s);
        ASSERT_TRUE(WorkbookCodec::writeFile(otherFile, test::richWorkbookData(), nullptr));
    }

    QTemporaryDir dir;
    QString picturePath;
    QString otherFile;
};

} // namespace

// Every workbook command: applied it changes the content as intended, in one undo step; undone
// the content is exactly as before and unchanged; redone exactly as after.
TEST_F(WorkbookUndo, EveryCommandAppliesUndoesAndRedoes)
{
    // Columns 1 to 2, rows 1 to 2: the range most format commands use.
    const CellRange a1b2(1, 1, 2, 2);
    // Cells are addressed as (sheet, column, row). The fixture's C4 cell (column 3, row 4) traces
    // the structure commands: inserting 3 rows at row 2 moves it to row 7, deleting row 2 moves it
    // to row 3, inserting a column at 1 moves it to column 4, and deleting column 1 moves it to
    // column 2. setCellNumber puts 7 in A1, so B1's =A1*2 recalculates to 14; =A1+1 on the
    // original 12.5 gives 13.5. A new image gets index 3 after the fixture's three slots, and
    // deleting image 2 empties that slot without lowering the count.
    const CommandCase cases[] = {
        {"insert sheets", [](Workbook &w) { return w.insertSheets(1, 2); },
         [](const Workbook &w) { return w.sheetCount() == 4 && w.sheet(1).label() == u"第2页"_s; }},
        {"delete sheets", [](Workbook &w) { return w.deleteSheets(0, 1); },
         [](const Workbook &w) { return w.sheetCount() == 1 && w.currentSheet() == 0; }},
        {"label a sheet", [](Workbook &w) { return w.setSheetLabel(1, u"附表"_s); },
         [](const Workbook &w) { return w.sheet(1).label() == u"附表"_s; }},
        {"append a sheet from a file", [&](Workbook &w) { return w.appendSheetFromFile(otherFile) == 1; },
         [](const Workbook &w) {
             // The appended sheet is the other file's first sheet, placed third; its pictured cell
             // must point at an image present in this workbook.
             return w.sheetCount() == 3 && w.sheet(2).cell(3, 4).text == u"日   期"_s &&
                    w.hasImage(w.sheet(2).cell(3, 4).image.index);
         }},
        {"column count", [](Workbook &w) { return w.setColCount(0, 3); },
         [](const Workbook &w) { return w.colCount(0) == 3 && w.cell(0, 3, 4).isEmpty(); }},
        {"row count", [](Workbook &w) { return w.setRowCount(0, 100); },
         [](const Workbook &w) { return w.rowCount(0) == 100; }},
        {"insert rows", [](Workbook &w) { return w.insertRows(0, 2, 3); },
         [](const Workbook &w) { return w.cell(0, 3, 7).note == u"date"_s; }},
        {"delete rows", [](Workbook &w) { return w.deleteRows(0, 2, 1); },
         [](const Workbook &w) { return w.cell(0, 3, 3).note == u"date"_s; }},
        {"insert columns", [](Workbook &w) { return w.insertColumns(0, 1, 1); },
         [](const Workbook &w) { return w.cell(0, 4, 4).note == u"date"_s; }},
        {"delete columns", [](Workbook &w) { return w.deleteColumns(0, 1, 1); },
         [](const Workbook &w) { return w.cell(0, 2, 4).note == u"date"_s; }},
        {"row height", [](Workbook &w) { return w.setRowHeight(0, 2, 4, 50); },
         [](const Workbook &w) { return w.sheet(0).rowHeight(3) == 50; }},
        {"column width", [](Workbook &w) { return w.setColumnWidth(0, 1, 1, 9); },
         [](const Workbook &w) { return w.sheet(0).columnWidth(1) == 9; }},
        {"headers", [](Workbook &w) { return w.setHeadersVisible(0, true, true); },
         [](const Workbook &w) { return w.sheet(0).columnHeaderVisible(); }},
        {"merge", [&](Workbook &w) { return w.mergeCells(0, a1b2); },
         [&](const Workbook &w) { return w.mergeRange(0, 2, 2) == a1b2; }},
        {"unmerge", [](Workbook &w) { return w.unmergeCells(0, 4, 5); },
         [](const Workbook &w) { return w.mergeRange(0, 4, 5).isSingleCell(); }},
        {"set cell", [](Workbook &w) { return w.setCell(0, 6, 6, w.cell(0, 3, 4)); },
         [](const Workbook &w) { return w.cell(0, 6, 6) == w.cell(0, 3, 4); }},
        {"text", [](Workbook &w) { return w.setCellText(0, 2, 2, u"合格"_s); },
         [](const Workbook &w) { return w.cell(0, 2, 2).text == u"合格"_s; }},
        {"number", [](Workbook &w) { return w.setCellNumber(0, 1, 1, 7); },
         [](const Workbook &w) { return w.cell(0, 2, 1).text == u"14"_s; }}, // the formula follows
        {"note", [](Workbook &w) { return w.setCellNote(0, 2, 2, u"BH"_s); },
         [](const Workbook &w) { return w.cell(0, 2, 2).note == u"BH"_s; }},
        {"tip", [](Workbook &w) { return w.setCellTip(0, 2, 2, u"tip"_s); },
         [](const Workbook &w) { return w.cell(0, 2, 2).tip == u"tip"_s; }},
        {"formula", [](Workbook &w) { return w.setCellFormula(0, 5, 1, u"=A1+1"_s); },
         [](const Workbook &w) { return w.cell(0, 5, 1).text == u"13.5"_s; }},
        {"input kind", [&](Workbook &w) { return w.setInputKind(0, a1b2, Cell::InputReadOnly); },
         [](const Workbook &w) { return w.cell(0, 2, 2).isReadOnly(); }},
        {"control kind", [&](Workbook &w) { return w.setControlKind(0, a1b2, Cell::ControlCheckBox); },
         [](const Workbook &w) { return w.cell(0, 1, 2).controlKind == Cell::ControlCheckBox; }},
        {"text colour", [&](Workbook &w) { return w.setTextColor(0, a1b2, 1); },
         [](const Workbook &w) { return w.cell(0, 2, 2).format.textColor == 1; }},
        {"back colour", [&](Workbook &w) { return w.setBackColor(0, a1b2, 2); },
         [](const Workbook &w) { return w.cell(0, 2, 2).format.backColor == 2; }},
        {"font", [&](Workbook &w) { return w.setFont(0, a1b2, 1); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.font == 1; }},
        {"font size", [&](Workbook &w) { return w.setFontSize(0, a1b2, 14); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.fontSize == 14; }},
        {"font style", [&](Workbook &w) { return w.setFontStyle(0, a1b2, CellFormat::Italic); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.fontStyle == CellFormat::Italic; }},
        {"alignment", [&](Workbook &w) { return w.setAlignment(0, a1b2, 17); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.alignment == 17; }},
        {"wrap", [&](Workbook &w) { return w.setWrap(0, a1b2, true); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.wrap; }},
        {"shrink to fit", [&](Workbook &w) { return w.setShrinkToFit(0, a1b2, true); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.shrinkToFit; }},
        {"format code", [&](Workbook &w) { return w.setFormatCode(0, a1b2, CellFormat::DateTextFormat); },
         [](const Workbook &w) { return w.cell(0, 1, 1).format.formatCode == 7; }},
        {"border",
         [&](Workbook &w) {
             // Sets only the rising diagonal: line style 2, no colour.
             return w.setBorder(0, a1b2, BorderSide::DiagonalUp, {2, -1});
         },
         [](const Workbook &w) { return w.cell(0, 2, 2).format.diagonalUp.lineStyle == 2; }},
        {"clear contents", [](Workbook &w) { return w.clearContents(0, CellRange(3, 4)); },
         [](const Workbook &w) {
             // Clearing removes text, note and picture but keeps the format, so background index 2
             // survives.
             const Cell &c = w.cell(0, 3, 4);
             return c.text.isEmpty() && c.note.isEmpty() && !c.image.isSet() && c.format.backColor == 2;
         }},
        {"edit cells",
         [&](Workbook &w) { return w.editCells(0, a1b2, u"x"_s, [](Cell &c) { c.tip = u"t"_s; }); },
         [](const Workbook &w) { return w.cell(0, 2, 1).tip == u"t"_s && w.cell(0, 1, 2).tip == u"t"_s; }},
        {"add image", [](Workbook &w) { return w.addImage(test::pngBytes()) == 3; },
         [](const Workbook &w) { return w.hasImage(3); }},
        {"add image file", [&](Workbook &w) { return w.addImageFile(picturePath) == 3; },
         [](const Workbook &w) { return w.image(3).size() == QSize(3, 3); }},
        {"cell image",
         [](Workbook &w) {
             // Puts picture 0 into B2; the remaining fields are the fit mode and two placement
             // values.
             return w.setCellImage(0, 2, 2, {0, CellImage::Fit, 2, 2});
         },
         [](const Workbook &w) { return w.cell(0, 2, 2).image.index == 0; }},
        {"clear cell image", [](Workbook &w) { return w.clearCellImage(0, 3, 4); },
         [](const Workbook &w) { return !w.cell(0, 3, 4).image.isSet(); }},
        {"replace image", [&](Workbook &w) { return w.replaceImageFromFile(0, picturePath); },
         [](const Workbook &w) { return w.image(0).size() == QSize(3, 3); }},
        {"delete image", [](Workbook &w) { return w.deleteImage(2); },
         [](const Workbook &w) { return !w.hasImage(2) && w.imageCount() == 3; }},
        {"add floating image",
         [](Workbook &w) {
             // Adds a third floating picture named img2 showing image 2; names come back in
             // insertion order.
             return w.addFloatingImage(0, {u"img2"_s, 2, 1, 1, 0, 0, 10, 10});
         },
         [](const Workbook &w) { return w.floatingImageNames(0).join(u'|') == u"img0|seal|img2"_s; }},
        {"move floating image",
         [](Workbook &w) { return w.moveFloatingImage(0, u"seal"_s, 4, 5, 1, 2, 30, 40); },
         [](const Workbook &w) { return w.sheet(0).floatingImage(u"seal"_s)->row == 5; }},
        {"delete floating image", [](Workbook &w) { return w.deleteFloatingImage(0, u"img0"_s); },
         [](const Workbook &w) { return w.floatingImageNames(0) == QStringList{u"seal"_s}; }},
        {"cut", [](Workbook &w) { return !w.cut(0, CellRange(3, 4, 5, 6)).isEmpty(); },
         [](const Workbook &w) { return w.cell(0, 3, 4).isEmpty() && w.mergeRange(0, 4, 5).isSingleCell(); }},
        {"paste", [](Workbook &w) { return w.paste(0, 10, 10, w.copy(0, CellRange(1, 1, 5, 6))); },
         [](const Workbook &w) {
             // The copied block covers columns 1 to 5 and rows 1 to 6; pasting at column 10, row
             // 10 shifts it by 9 both ways. B1's =A1*2 lands in K10 as =J10*2, and the C4 merge
             // becomes columns 12 to 14, rows 13 to 15.
             return w.cell(0, 11, 10).formula == u"=J10*2"_s &&
                    w.mergeRange(0, 12, 13) == CellRange(12, 13, 14, 15);
         }},
        {"fill formula", [](Workbook &w) { return w.fillFormula(0, 2, 1, CellRange(2, 2, 2, 3)); },
         [](const Workbook &w) { return w.cell(0, 2, 3).formula == u"=A3*2"_s; }},
        {"print settings",
         [](Workbook &w) {
             // A default PrintSettings with only the scale changed differs from the fixture's
             // settings, so this is a real change.
             PrintSettings p;
             p.scale = 0.5;
             return w.setPrintSettings(0, p);
         },
         [](const Workbook &w) { return w.printSettings(0).scale == 0.5; }},
    };
    WorkbookData fixture = test::richWorkbookData();
    // Overrides the fixture's current sheet of 1, so each loaded workbook starts on the first
    // sheet.
    fixture.currentSheet = 0;
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        Workbook wb;
        // A fresh workbook per case keeps the cases independent; load must leave it unmodified
        // with an empty history.
        wb.load(fixture);
        const WorkbookData before = wb.data();
        ASSERT_FALSE(wb.isModified());
        ASSERT_TRUE(c.apply(wb));
        const WorkbookData after = wb.data();
        EXPECT_TRUE(c.applied(wb));
        // A command that reported success must also change data(), or there would be nothing to
        // undo.
        EXPECT_NE(comparable(after), comparable(before));
        EXPECT_TRUE(wb.isModified());
        // Each command, even one touching many cells, must be exactly one undo step.
        EXPECT_EQ(wb.undoStack()->count(), 1);

        wb.undo();
        // Undo is compared without trailing empty image slots, because an added picture's slot
        // remains after undo.
        EXPECT_EQ(comparable(wb.data()), comparable(before));
        EXPECT_FALSE(c.applied(wb));
        EXPECT_FALSE(wb.isModified());

        wb.redo();
        // Redo must reproduce the post-command snapshot exactly, image slots included.
        EXPECT_EQ(wb.data(), after);
        EXPECT_TRUE(c.applied(wb));
        EXPECT_TRUE(wb.isModified());
    }
}

TEST_F(WorkbookUndo, RefusedOrEmptyOperationsLeaveNoUndoStep)
{
    Workbook wb;
    wb.load(test::richWorkbookData());
    // Index 0 is refused, both as a row to insert at and as a column to write to.
    EXPECT_FALSE(wb.insertRows(0, 0, 1));
    EXPECT_FALSE(wb.insertRows(0, 62, 1)); // after the last row + 1
    // This would delete rows 60 and 61, but the last row is 60.
    EXPECT_FALSE(wb.deleteRows(0, 60, 2));
    EXPECT_FALSE(wb.insertColumns(0, 1, 237)); // beyond 256 columns
    EXPECT_FALSE(wb.setRowCount(0, Sheet::MaxRowCount + 1));
    EXPECT_FALSE(wb.deleteSheets(0, 2)); // one sheet always remains
    EXPECT_FALSE(wb.setCellText(0, 0, 1, u"header"_s));
    EXPECT_FALSE(wb.setCellText(5, 1, 1, u"no sheet"_s));
    EXPECT_FALSE(wb.setBackColor(0, CellRange(1, 1), 99)); // not in the palette
    EXPECT_FALSE(wb.setCellImage(0, 1, 1, {1, 2, 2, 2}));  // an empty slot
    EXPECT_EQ(wb.addImage("not a picture"), -1);
    EXPECT_FALSE(wb.addFloatingImage(0, {u"seal"_s, 0, 1, 1, 0, 0, 5, 5})); // name taken
    EXPECT_FALSE(wb.unmergeCells(0, 1, 1));
    EXPECT_TRUE(wb.setCellText(0, 1, 1, u"12.5"_s)); // the same text: accepted, nothing to undo
    // None of the calls above left a step, and the unchanged text must not leave one either.
    EXPECT_FALSE(wb.undoStack()->canUndo());
    EXPECT_FALSE(wb.isModified());
}

TEST_F(WorkbookUndo, ChangedFlagFollowsLoadSaveUndoAndReset)
{
    Workbook wb;
    QSignalSpy modified(&wb, &Workbook::modifiedChanged);
    wb.load(test::richWorkbookData());
    EXPECT_FALSE(wb.isModified());
    wb.setCellText(0, 1, 1, u"a"_s);
    EXPECT_TRUE(wb.isModified());
    ASSERT_TRUE(wb.save(dir.filePath(u"saved.cll"_s)));
    EXPECT_FALSE(wb.isModified());
    wb.undo(); // back before the saved state
    EXPECT_TRUE(wb.isModified());
    wb.redo();
    EXPECT_FALSE(wb.isModified());
    wb.setCellText(0, 1, 1, u"b"_s);
    // Clears the undo history and treats the current content, text b included, as unmodified.
    wb.resetHistory();
    EXPECT_FALSE(wb.isModified());
    EXPECT_FALSE(wb.undoStack()->canUndo());
    EXPECT_EQ(wb.cell(0, 1, 1).text, u"b"_s);
    // There are six transitions: edit to true, save to false, undo to true, redo to false, edit to
    // true, reset to false. Loading a fresh workbook emits none.
    EXPECT_EQ(modified.size(), 6);
}

TEST_F(WorkbookUndo, ViewStateAndLookupsAreNotChanges)
{
    Workbook wb;
    wb.load(test::richWorkbookData());
    wb.setCurrentSheet(0);
    wb.setCurrentCell(0, 5, 5);
    wb.setSelection(0, CellRange(2, 2, 4, 4));
    wb.setReadOnly(false);
    // colorIndex and fontIndex return an existing entry's index or append a new entry. Red is
    // palette entry 0, the unknown colour becomes entry 3 after the fixture's three, and 黑体
    // becomes font 2 after its two. Asking again returns the same index.
    const int red = wb.colorIndex(qRgb(255, 0, 0));
    const int added = wb.colorIndex(qRgb(1, 2, 3));
    const int font = wb.fontIndex(u"黑体"_s);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(wb.colorIndex(qRgb(1, 2, 3)), 3);
    EXPECT_EQ(font, 2);
    EXPECT_EQ(wb.fontIndex(u"黑体"_s), 2);
    EXPECT_TRUE(wb.isInSelection(0, 3, 3));
    EXPECT_FALSE(wb.isInSelection(0, 5, 5));
    EXPECT_EQ(wb.currentCell(0), (CellPos{5, 5}));
    // Appending to the palette or fonts through a lookup still counts as no edit.
    EXPECT_FALSE(wb.isModified());
    EXPECT_FALSE(wb.undoStack()->canUndo());
}

TEST_F(WorkbookUndo, SignalsNameWhatChanged)
{
    Workbook wb;
    // A default-constructed workbook already has a sheet 0 to edit.
    QSignalSpy cells(&wb, &Workbook::cellsChanged);
    QSignalSpy structure(&wb, &Workbook::structureChanged);
    QSignalSpy sheets(&wb, &Workbook::sheetsChanged);
    QSignalSpy images(&wb, &Workbook::imagesChanged);
    QSignalSpy reset(&wb, &Workbook::reset);

    wb.setCellText(0, 3, 4, u"x"_s);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0][0].toInt(), 0);
    // The signal carries the sheet index and the single-cell range that changed.
    EXPECT_EQ(cells[0][1].value<CellRange>(), CellRange(3, 4));
    wb.insertRows(0, 1, 1);
    EXPECT_EQ(structure.size(), 1);
    wb.insertSheets(1, 1);
    EXPECT_EQ(sheets.size(), 1);
    wb.addImage(test::pngBytes());
    EXPECT_EQ(images.size(), 1);
    wb.clear();
    EXPECT_EQ(reset.size(), 1);
    // clear() reports itself only through reset, so structureChanged still counts just the row
    // insertion.
    EXPECT_EQ(structure.size(), 1);
}
