#pragma once

#include "core/workbook/CellRange.h"
#include "core/workbook/FontSubstitution.h"
#include "core/workbook/SheetGeometry.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

class QPainter;

namespace tessel {

struct Cell;
class DrawnText;
struct WorkbookData;

/**
 * Draws the sheets of one workbook onto any QPainter: the grid widget, print preview, printers,
 * PDF and images all go through it. It draws back colours, grid lines (optional), texts with
 * font, size, style, colour, alignment, wrapping and shrink-to-fit, check-box cells, cell
 * pictures, borders and diagonals, merged ranges as one cell, and floating pictures.
 *
 * Coordinates: one painter unit is one sheet pixel (1/96 inch). paint() puts the top-left corner
 * of the requested range at the painter's origin and draws nothing outside the range's
 * rectangle; scale or translate the painter for zoom, pages or scrolling. Only the requested
 * range is visited, so a 65,535-row sheet paints as fast as a small form.
 *
 * The painter keeps a reference to the data, decoded pictures, fonts and each sheet's geometry.
 * Keep the data alive and do not change it while the painter is in use; after a change of sizes
 * or pictures build a new painter (or call invalidate()). It never changes the data. Fonts need
 * a QGuiApplication.
 */
class SheetPainter
{
public:
    struct Options
    {
        bool gridLines = false; // the screen shows them, print and PDF do not
        QColor gridColor = QColor(0xd0, 0xd0, 0xd0);
        // The screen shows the marker fills of bound cells (MarkerFills); paper and files do not.
        bool markerFills = false;
    };

    static constexpr double DefaultFontSize = 10; // points, for cells whose size is 0
    static constexpr int TextPadding = 2;         // sheet pixels between a text and its cell edge
    static constexpr int CheckBoxSize = 11;
    static constexpr int BorderBleed = 2; // how far a border may reach past the painted range

    explicit SheetPainter(const WorkbookData &data);
    SheetPainter(const WorkbookData &data, const Options &options);
    ~SheetPainter();

    const Options &options() const { return m_options; }
    // The geometry of a sheet (built on first use); an empty one for a bad index.
    const SheetGeometry &geometry(int sheet) const;
    // Forget cached geometry, pictures and fonts after the data changed.
    void invalidate();

    void paint(QPainter *painter, int sheet, const CellRange &range) const;

    // The text a cell shows: its text with line breaks made uniform; nothing for check boxes.
    static QString displayText(const Cell &cell);
    // The font a cell's text is drawn with on a device of the given logical DPI.
    QFont cellFont(const Cell &cell, int deviceDpi = 96) const;
    // Every text painted from now on is added to `drawn` (nullptr: none); it must outlive the painting.
    void recordText(DrawnText *drawn) { m_drawn = drawn; }

private:
    struct Context;
    struct VisualCell;

    void paintGrid(Context &ctx) const;
    void paintBackgrounds(Context &ctx) const;
    void paintContents(Context &ctx) const;
    void paintText(Context &ctx, const VisualCell &visual) const;
    void paintCheckBox(QPainter *painter, const VisualCell &visual) const;
    void paintCellImage(QPainter *painter, const VisualCell &visual) const;
    void paintBorders(Context &ctx) const;
    void paintFloatingImages(Context &ctx) const;
    QRectF spillRect(const Context &ctx, const VisualCell &visual, double textWidth, bool toRight) const;

    QColor color(int index, const QColor &fallback) const;
    const QImage &image(int index) const;

    const WorkbookData &m_data;
    Options m_options;
    FontSubstitution m_fonts;
    mutable QHash<int, std::shared_ptr<SheetGeometry>> m_geometry;
    mutable QHash<int, QImage> m_images;
    mutable QHash<QString, QFont> m_fontCache;
    DrawnText *m_drawn = nullptr;
};

} // namespace tessel
