#include "WorkbookFixtures.h"

#include "core/workbook/MarkerFills.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Paper = 0xffffffff;
constexpr QRgb Yellow = 0xffffffa0;
constexpr QRgb Blue = 0xff0000ff;

bool isInk(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Borders sit on the cell edges and reach just past the painted range, so the canvas keeps a
// margin around it; every position below is in sheet pixels of the range.
constexpr int Margin = 3;

struct Canvas
{
    QImage image;

    QRgb at(int x, int y) const { return image.pixel(x + Margin, y + Margin); }
    int count(const QRect &rect, const std::function<bool(QRgb)> &test) const
    {
        int n = 0;
        const QRect r = rect.translated(Margin, Margin).intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(image.pixel(x, y));
        return n;
    }
    int ink(const QRect &rect) const { return count(rect, isInk); }
    int pixelsOf(const QRect &rect, QRgb color) const
    {
        return count(rect, [color](QRgb p) { return (p | 0xff000000u) == color; });
    }
    // Blended (antialiased) blue counts too.
    int bluish(const QRect &rect) const
    {
        return count(rect, [](QRgb p) { return qBlue(p) > qRed(p) + 60; });
    }
};

// A 10 x 20 sheet with 80 x 30 pixel cells; colours 0 yellow, 1 blue.
WorkbookData formData()
{
    WorkbookData data = WorkbookData::newWorkbook();
    data.palette = {Yellow, Blue};
    Sheet &sheet = data.sheets[0];
    for (int col = 1; col < sheet.colCount(); ++col)
        sheet.setColumnWidth(col, 80);
    for (int row = 1; row < sheet.rowCount(); ++row)
        sheet.setRowHeight(row, 30);
    return data;
}

Canvas paint(const WorkbookData &data, const CellRange &range, int sheet = 0)
{
    SheetPainter painter(data);
    const QRect area = painter.geometry(sheet).rangeRect(range);
    Canvas canvas{QImage(area.size() + QSize(2 * Margin, 2 * Margin), QImage::Format_RGB32)};
    canvas.image.fill(Paper);
    QPainter p(&canvas.image);
    p.translate(Margin, Margin);
    painter.paint(&p, sheet, range);
    return canvas;
}

Cell textCell(const QString &text)
{
    Cell cell;
    cell.text = text;
    return cell;
}

} // namespace

TEST(SheetPainter, paintsBackColourBorderAndTextInsideTheCell)
{
    WorkbookData data = formData();
    Cell cell = textCell(u"检验批"_s);
    cell.format.backColor = 0;
    cell.format.alignment = CellFormat::AlignLeft | CellFormat::AlignVCenter;
    cell.format.border(BorderSide::Bottom) = {1, 1};
    data.sheets[0].setCell(2, 2, cell);

    const Canvas image = paint(data, CellRange(1, 1, 4, 4));
    const QRect cellRect(80, 30, 80, 30);
    // Back colour at the right end of the cell, where the short left-aligned text does not reach.
    EXPECT_EQ(image.at(150, 40), Yellow);
    EXPECT_EQ(image.at(40, 40), Paper);
    // The bottom border runs along the cell's lower edge, in blue, and stops at the cell.
    EXPECT_GE(image.pixelsOf(QRect(80, 59, 80, 3), Blue), 78);
    EXPECT_EQ(image.pixelsOf(QRect(0, 59, 79, 3), Blue), 0);
    EXPECT_EQ(image.pixelsOf(QRect(162, 59, 80, 3), Blue), 0);
    // Text ink inside the cell, in its left half, and none anywhere else.
    EXPECT_GT(image.ink(cellRect.adjusted(0, 0, -40, 0)), 20);
    const int total = image.ink(QRect(-Margin, -Margin, 1000, 1000));
    EXPECT_EQ(image.ink(cellRect), total);
}

// The fills that mark bound cells on screen are no part of the printed form; a user's fill is.
TEST(SheetPainter, markerFillsShowOnScreenOnlyAndChosenFillsEverywhere)
{
    WorkbookData data = formData();
    data.palette = {MarkerFills::ProjectInformation, Yellow};
    Cell bound = textCell(QString());
    bound.note = u"工程名称"_s;
    bound.format.backColor = 0;
    data.sheets[0].setCell(1, 1, bound);
    Cell chosen = textCell(QString());
    chosen.format.backColor = 1;
    data.sheets[0].setCell(2, 1, chosen);

    const Canvas printed = paint(data, CellRange(1, 1, 2, 1));
    EXPECT_EQ(printed.at(40, 15), Paper) << "print, preview and export paint the marker white";
    EXPECT_EQ(printed.at(120, 15), Yellow);

    SheetPainter::Options screen;
    screen.markerFills = true;
    SheetPainter painter(data, screen);
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter p(&image);
    painter.paint(&p, 0, CellRange(1, 1, 2, 1));
    p.end();
    EXPECT_EQ(image.pixel(40, 15), MarkerFills::ProjectInformation);
    EXPECT_EQ(image.pixel(120, 15), Yellow);
}

// Each cell edge is drawn once and neighbouring edges join into long lines: what shows must stay
// what drawing every side of every cell in order showed.
TEST(SheetPainter, sharedEdgesShowTheLaterBorderAndKeepEveryStyle)
{
    WorkbookData data = formData();
    Sheet &sheet = data.sheets[0];
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 4; ++col) {
            Cell cell;
            for (BorderSide side : {BorderSide::Left, BorderSide::Top, BorderSide::Right, BorderSide::Bottom})
                cell.format.border(side) = {1, -1};
            if (col == 2 && row == 2)
                cell.format.border(BorderSide::Right) = {3, -1}; // thick black under ...
            if (col == 3 && row <= 2)
                cell.format.border(BorderSide::Left) = {1, 1}; // ... a thin blue line drawn later
            sheet.setCell(col, row, cell);
        }
    }

    const Canvas image = paint(data, CellRange(1, 1, 4, 3));
    // Unbroken lines across and down the block.
    EXPECT_GE(image.ink(QRect(0, 29, 320, 3)), 318);
    EXPECT_GE(image.ink(QRect(239, 0, 3, 90)), 88);
    // The same style on both sides of an edge: the later cell's colour shows, alone.
    EXPECT_GE(image.pixelsOf(QRect(156, 3, 9, 24), Blue), 24);
    EXPECT_EQ(image.ink(QRect(156, 3, 9, 24)), 0);
    // Another style: the thin blue line lies on the thick black one, both show.
    EXPECT_GE(image.pixelsOf(QRect(156, 33, 9, 24), Blue), 24);
    EXPECT_GE(image.ink(QRect(156, 33, 9, 24)), 48);
    EXPECT_EQ(image.pixelsOf(QRect(156, 63, 9, 24), Blue), 0);
}

TEST(SheetPainter, drawsAMergedRangeAsOneCell)
{
    WorkbookData data = formData();
    Sheet &sheet = data.sheets[0];
    Cell title = textCell(u"质量验收记录"_s);
    title.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    title.format.fontSize = 14;
    for (int col = 1; col <= 3; ++col) {
        Cell edge = col == 1 ? title : Cell();
        edge.format.border(BorderSide::Right) = {1, 1}; // inner right borders must not show
        edge.format.border(BorderSide::Bottom) = {1, 1};
        sheet.setCell(col, 1, edge);
    }
    ASSERT_TRUE(sheet.merge(CellRange(1, 1, 3, 1)));

    const Canvas image = paint(data, CellRange(1, 1, 3, 2));
    // Centred over 240 pixels: ink crosses the first inner column edge at x = 80 ...
    EXPECT_GT(image.ink(QRect(60, 0, 120, 30)), 30);
    EXPECT_GT(image.ink(QRect(75, 0, 10, 30)) + image.ink(QRect(155, 0, 10, 30)), 0);
    // ... no vertical line inside the merge, the outline's right edge shows.
    EXPECT_LT(image.pixelsOf(QRect(79, 0, 3, 28), Blue), 6);
    EXPECT_LT(image.pixelsOf(QRect(159, 0, 3, 28), Blue), 6);
    EXPECT_GE(image.pixelsOf(QRect(239, 0, 3, 29), Blue), 25);
    EXPECT_GE(image.pixelsOf(QRect(0, 29, 240, 3), Blue), 230);
}

TEST(SheetPainter, paintsOnlyTheRequestedRangeOfALargeSheet)
{
    WorkbookData data = WorkbookData::newWorkbook();
    data.palette = {Yellow};
    Sheet &sheet = data.sheets[0];
    ASSERT_TRUE(sheet.setRowCount(Sheet::MaxRowCount));
    Cell filled;
    filled.format.backColor = 0;
    sheet.setCell(3, 60000, filled);
    sheet.setCell(3, 59998, textCell(u"above"_s));

    const Canvas image = paint(data, CellRange(2, 59999, 4, 60001));
    const int w = Sheet::DefaultColumnWidth;
    const int h = Sheet::DefaultRowHeight;
    ASSERT_EQ(image.image.size(), QSize(3 * w + 2 * Margin, 3 * h + 2 * Margin));
    // The range's top-left is the image's origin: cell (3, 60000) is the middle one.
    EXPECT_EQ(image.at(w + w / 2, h + h / 2), Yellow);
    EXPECT_EQ(image.at(w / 2, h / 2), Paper);
    EXPECT_EQ(image.ink(QRect(-Margin, -Margin, 1000, 1000)),
              0); // the text one row above the range stays out
}

TEST(SheetPainter, longTextRunsOnOverEmptyNeighboursUnlessShrunkOrWrapped)
{
    struct Case
    {
        const char *name;
        bool wrap;
        bool shrink;
        bool neighbourFilled;
        bool inkInNeighbour;
    };
    const Case cases[] = {
        {"plain text runs on", false, false, false, true},
        {"stops at a filled neighbour", false, false, true, false},
        {"shrink to fit stays inside", false, true, false, false},
        {"wrapped text stays inside", true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookData data = formData();
        Cell cell = textCell(u"一段很长的检查结果说明文字需要多个单元格"_s);
        cell.format.wrap = c.wrap;
        cell.format.shrinkToFit = c.shrink;
        data.sheets[0].setCell(1, 1, cell);
        if (c.neighbourFilled)
            data.sheets[0].setCell(2, 1, textCell(u"."_s));
        const Canvas image = paint(data, CellRange(1, 1, 3, 1));
        EXPECT_GT(image.ink(QRect(0, 0, 78, 30)), 20);
        // Column 2 minus its first pixels (a neighbour's own "." sits at its left edge).
        const int neighbourInk = image.ink(QRect(100, 0, 60, 30));
        EXPECT_EQ(neighbourInk > 0, c.inkInNeighbour) << neighbourInk;
    }
}

TEST(SheetPainter, checkBoxShowsItsTick)
{
    WorkbookData data = formData();
    Cell box;
    box.controlKind = Cell::ControlCheckBox;
    box.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    data.sheets[0].setCell(1, 1, box);
    box.text = u"√"_s;
    data.sheets[0].setCell(2, 1, box);

    const Canvas image = paint(data, CellRange(1, 1, 2, 1));
    const int half = SheetPainter::CheckBoxSize / 2;
    const QRect emptyInside(40 - half + 2, 15 - half + 2, SheetPainter::CheckBoxSize - 4,
                            SheetPainter::CheckBoxSize - 4);
    const QRect tickedInside = emptyInside.translated(80, 0);
    EXPECT_GT(image.ink(emptyInside.adjusted(-3, -3, 3, 3)), 20); // the box outline
    EXPECT_EQ(image.ink(emptyInside), 0);
    EXPECT_GT(image.ink(tickedInside), 4);
}

TEST(SheetPainter, placesCellPicturesAndFloatingPictures)
{
    WorkbookData data = formData();
    data.images = {test::pngBytes(20, 10, qRgb(0, 160, 0)), test::pngBytes(30, 30, qRgb(200, 0, 200))};
    Cell pictured;
    pictured.image = {0, CellImage::Fit, CellImage::Center, CellImage::Center};
    data.sheets[0].setCell(1, 1, pictured); // fitted into 80 x 30: 60 x 30, centred
    data.sheets[0].addFloatingImage({u"img1"_s, 1, 2, 2, 10, 5, 40, 20});

    const Canvas image = paint(data, CellRange(1, 1, 3, 3));
    const QRgb green = qRgb(0, 160, 0);
    const QRgb magenta = qRgb(200, 0, 200);
    EXPECT_EQ(image.pixelsOf(QRect(0, 0, 80, 30), green), 60 * 30);
    EXPECT_EQ(image.at(5, 15), Paper);
    // Floating: anchored at cell (2, 2) = (80, 30), offset (10, 5), drawn 40 x 20.
    EXPECT_EQ(image.pixelsOf(QRect(0, 0, 240, 90), magenta), 40 * 20);
    EXPECT_EQ(image.at(90, 35), magenta);
    EXPECT_EQ(image.at(129, 54), magenta);
    EXPECT_EQ(image.at(130, 55), Paper);
}

TEST(SheetPainter, drawsBothDiagonals)
{
    WorkbookData data = formData();
    Cell header;
    header.format.diagonalDown = {1, 1};
    data.sheets[0].setCell(1, 1, header);
    header.format.diagonalDown = {};
    header.format.diagonalUp = {1, 1};
    data.sheets[0].setCell(2, 1, header);

    const Canvas image = paint(data, CellRange(1, 1, 2, 1));
    auto blueNear = [&](int x, int y) { return image.bluish(QRect(x - 1, y - 1, 3, 3)) > 0; };
    EXPECT_TRUE(blueNear(40, 15));     // "\" through the first cell's centre
    EXPECT_TRUE(blueNear(8, 3));       // near its top-left
    EXPECT_FALSE(blueNear(8, 26));     // not near its bottom-left
    EXPECT_TRUE(blueNear(80 + 8, 27)); // "/" starts at the second cell's bottom-left
    EXPECT_FALSE(blueNear(80 + 8, 3));
}
