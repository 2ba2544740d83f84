#pragma once

#include "core/workbook/CellFormat.h"
#include "core/workbook/ExcelFormatTable.h"
#include "core/workbook/ExcelPalette.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QXmlStreamReader;

namespace tessel {

struct WorkbookData;

/**
 * The cell styles of an .xlsx file (xl/styles.xml with its theme), turned into the model's
 * CellFormat: font name, size, bold / italic / underline / strike-through and colour, fill,
 * borders and diagonals with their colours, alignment, wrapping, shrink-to-fit, and whether the
 * number format shows dates. Colours resolve through the file's indexed palette, its theme and
 * tints. Black text and borders become the model's default colour (-1).
 *
 * Read once per file, then ask for formats by the cells' style index; each lookup adds the fonts
 * and colours it needs to the workbook's tables. Style index 0 is the default style.
 */
class XlsxStyles
{
public:
    // Reads the styles part and the theme part (either may be empty: Excel's defaults apply).
    bool read(const QByteArray &stylesXml, const QByteArray &themeXml, QString *error);

    CellFormat format(int xf, WorkbookData *data) const;
    const ExcelFormatTable &numberFormats() const { return m_numberFormats; }

private:
    struct ColorRef
    {
        enum Kind { None, Rgb, Indexed, Theme, Auto } kind = None;
        quint32 value = 0;
        double tint = 0;
    };
    struct Font
    {
        QString name;
        double size = 0;
        int style = 0;
        ColorRef color;
    };
    struct Fill
    {
        QString pattern;
        ColorRef fg;
        ColorRef bg;
    };
    struct Line
    {
        int style = 0;
        ColorRef color;
    };
    struct Border
    {
        Line sides[4]; // left, top, right, bottom
        Line diagonal;
        bool up = false;
        bool down = false;
    };
    struct Xf
    {
        int numFmt = 0;
        int font = 0;
        int fill = 0;
        int border = 0;
        int alignment = 0;
        bool wrap = false;
        bool shrink = false;
    };

    void readNumFmts(QXmlStreamReader &xml);
    void readFonts(QXmlStreamReader &xml);
    void readFills(QXmlStreamReader &xml);
    void readBorders(QXmlStreamReader &xml);
    void readXfs(QXmlStreamReader &xml);
    void readIndexedColors(QXmlStreamReader &xml);
    void readTheme(const QByteArray &themeXml);
    static ColorRef readColor(const QXmlStreamReader &xml);
    static int lineStyle(QStringView name);

    std::optional<QRgb> resolve(const ColorRef &ref) const;
    int paletteIndex(const ColorRef &ref, WorkbookData *data, bool blackIsDefault) const;

    ExcelPalette m_palette;
    ExcelFormatTable m_numberFormats;
    QList<Font> m_fonts;
    QList<Fill> m_fills;
    QList<Border> m_borders;
    QList<Xf> m_xfs;
    mutable QHash<int, CellFormat> m_cache;
};

} // namespace tessel
