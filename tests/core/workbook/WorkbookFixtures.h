/*
 * Builds shared inputs for the workbook tests. pngBytes encodes a solid-colour picture in memory.
 * richWorkbookData fills a WorkbookData in which cell, sheet, view and print attributes are set
 * away from their defaults, so round-trip and undo checks notice any attribute that gets lost. The
 * result has two sheets, three image slots with an empty middle one, and the second sheet current.
 */
#pragma once

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookData.h"

#include <QBuffer>
#include <QImage>

namespace tessel::test {

// Encoded PNG bytes of a w x h picture in one colour.
inline QByteArray pngBytes(int w = 8, int h = 6, QRgb color = qRgb(200, 30, 30))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, so after save the array holds the whole encoded PNG.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A workbook content in which every attribute differs from its default, on two sheets.
inline WorkbookData richWorkbookData()
{
    WorkbookData data = WorkbookData::newWorkbook();
    data.fonts = {QStringLiteral("宋体"), QStringLiteral("隶书")};
    data.palette = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(244, 235, 117)};
    // Slot 1 is left empty on purpose; tests use it to check that a cell cannot point at an empty
    // slot.
    data.images = {pngBytes(), QByteArray(), pngBytes(4, 4, qRgb(0, 0, 255))};
    data.readOnly = true;

    Sheet &s = data.sheets[0];
    s.setLabel(QStringLiteral("检验批"));
    s.setColCount(21);
    s.setRowCount(61);
    Cell c;
    c.text = QStringLiteral("日   期");
    c.note = QStringLiteral("date");
    c.tip = QStringLiteral("提示");
    c.inputKind = Cell::InputReadOnly;
    c.controlKind = Cell::ControlDropDown;
    c.listItems = {QStringLiteral("合格"), QStringLiteral("不合格")};
    // Points at image slot 2, the 4 x 4 blue picture.
    c.image = {2, CellImage::Stretch, CellImage::End, CellImage::Start};
    CellFormat &f = c.format;
    // Colours and fonts are indexes into palette and fonts above: text in entry 0, background in
    // entry 2, font the second name.
    f.textColor = 0;
    f.backColor = 2;
    f.font = 1;
    f.fontSize = 10.5;
    f.fontStyle = CellFormat::Bold | CellFormat::Underline | CellFormat::StrikeOut;
    f.alignment = CellFormat::AlignRight | CellFormat::AlignBottom;
    f.wrap = true;
    f.shrinkToFit = true;
    f.formatCode = CellFormat::DateFormat;
    // Each border pairs a line style with a palette index; -1 leaves that border without a colour.
    f.sides = {CellBorder{1, 0}, CellBorder{2, -1}, CellBorder{3, 1}, CellBorder{4, 2}};
    f.diagonalUp = {2, 1};
    f.diagonalDown = {5, -1};
    s.setCell(3, 4, c);
    Cell number;
    number.text = QStringLiteral("12.5");
    // The formula cell below reads this 12.5, so its cached text 25 is 12.5 * 2.
    s.setCell(1, 1, number);
    Cell formula;
    formula.formula = QStringLiteral("=A1*2");
    formula.text = QStringLiteral("25");
    s.setCell(2, 1, formula);
    Cell check;
    check.controlKind = Cell::ControlCheckBox;
    check.text = QStringLiteral("√");
    // Column 20 and row 60 are the highest indexes the counts of 21 and 61 allow.
    s.setCell(20, 60, check);
    s.setRowHeight(0, 30);
    s.setRowHeight(5, 44);
    s.setColumnWidth(0, 12);
    s.setColumnWidth(7, 130);
    s.merge(CellRange(3, 4, 5, 6));
    s.addFloatingImage({QStringLiteral("img0"), 0, 2, 3, 5, 7, 80, 40});
    s.addFloatingImage({QStringLiteral("seal"), 2, 9, 9, -3, 0, 120, 120});
    PrintSettings p;
    p.margins = {100, 120, 140, 160};
    p.orientation = PrintSettings::Landscape;
    p.scale = 0.8;
    p.paperSize = 8;
    s.setPrintSettings(p);
    s.setColumnHeaderVisible(false);
    s.setRowHeaderVisible(false);
    s.setCurrentCell(4, 7);
    s.setSelection(CellRange(2, 2, 6, 9));

    Sheet second(QStringLiteral("第2页"), 5, 5);
    Cell plain;
    plain.text = QStringLiteral("second");
    second.setCell(4, 4, plain);
    data.sheets.append(second);
    data.currentSheet = 1;
    return data;
}

} // namespace tessel::test
