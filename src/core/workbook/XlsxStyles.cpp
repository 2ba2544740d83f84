/*
 * Parses styles.xml and the theme into tables of number formats, fonts, fills, borders and cell
 * formats (xf), then turns an xf index into a CellFormat on demand. read must run before format.
 * It loads the theme colours first, then hands each known section to a reader. Each reader
 * consumes its element through the matching end tag, so the root loop resumes at the next sibling.
 * format resolves colour references through the palette into WorkbookData colour indexes, which
 * may add colours to the workbook. It caches each result by xf index alone, so a later call
 * returns the indexes from the first call's data.
 */
#include "core/workbook/XlsxStyles.h"

#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/ExcelTextStyle.h"
#include "core/workbook/WorkbookData.h"

#include "core/workbook/XlsxPackage.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// An absent or non-numeric attribute gives the fallback. For example, an xf without fontId uses
// font 0.
int intAttr(const QXmlStreamReader &xml, QStringView name, int fallback = 0)
{
    bool ok = false;
    const int value = XlsxPackage::attribute(xml, name).toInt(&ok);
    return ok ? value : fallback;
}

// <b/>, <b val="1"/>, <b val="true"/> are on; val="0" / "false" is off.
bool flagAttr(const QXmlStreamReader &xml, QStringView name, bool missing)
{
    // An absent attribute is a null view and gives `missing`, so `<b/>` is on. A present but empty
    // val matches neither "1" nor "true", so it is off.
    const QStringView v = XlsxPackage::attribute(xml, name);
    if (v.isNull())
        return missing;
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

} // namespace

bool XlsxStyles::read(const QByteArray &stylesXml, const QByteArray &themeXml, QString *error)
{
    // The theme is read even when the styles part is empty. A workbook without styles still
    // succeeds, with empty tables.
    readTheme(themeXml);
    if (stylesXml.isEmpty())
        return true;
    QXmlStreamReader xml(stylesXml);
    // This reads the root element; failing here means the XML is empty or not well-formed.
    if (!xml.readNextStartElement()) {
        *error = u"styles: %1"_s.arg(xml.errorString());
        return false;
    }
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"numFmts")
            readNumFmts(xml);
        else if (name == u"fonts")
            readFonts(xml);
        else if (name == u"fills")
            readFills(xml);
        else if (name == u"borders")
            readBorders(xml);
        else if (name == u"cellXfs")
            readXfs(xml);
        else if (name == u"colors")
            readIndexedColors(xml);
        else
            xml.skipCurrentElement();
    }
    // A malformed section ends the loop above; the reader's error is reported here, with its line.
    if (xml.hasError()) {
        *error = u"styles: %1 at line %2"_s.arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    return true;
}

// Collects, in document order, the colours of the first clrScheme only: srgbClr holds hex in val,
// and sysClr holds it in lastClr. An XML error, or fewer than four colours, leaves the palette's
// theme colours unchanged.
void XlsxStyles::readTheme(const QByteArray &themeXml)
{
    if (themeXml.isEmpty())
        return;
    QXmlStreamReader xml(themeXml);
    QList<QRgb> scheme;
    bool inScheme = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"clrScheme")
                inScheme = true;
            else if (inScheme && xml.name() == u"srgbClr")
                scheme.append(XlsxPackage::attribute(xml, u"val").toUInt(nullptr, 16));
            else if (inScheme && xml.name() == u"sysClr")
                scheme.append(XlsxPackage::attribute(xml, u"lastClr").toUInt(nullptr, 16));
        } else if (xml.isEndElement() && xml.name() == u"clrScheme") {
            break;
        }
    }
    if (!xml.hasError() && scheme.size() >= 4)
        m_palette.setThemeColors(scheme);
}

XlsxStyles::ColorRef XlsxStyles::readColor(const QXmlStreamReader &xml)
{
    ColorRef ref;
    // When tint is absent, the null view converts to 0.0, which means no tint.
    ref.tint = XlsxPackage::attribute(xml, u"tint").toDouble();
    // The precedence is auto, then rgb, then theme, then indexed. With none of them, kind keeps
    // its default and the reference resolves to no colour.
    if (flagAttr(xml, u"auto", false)) {
        ref.kind = ColorRef::Auto;
    } else if (const QStringView rgb = XlsxPackage::attribute(xml, u"rgb"); !rgb.isNull()) {
        ref.kind = ColorRef::Rgb;
        // Example: "FFFF0000" keeps "FF0000", giving 0xFF0000.
        ref.value = rgb.right(6).toUInt(nullptr, 16); // ARGB or RGB; alpha is ignored
    } else if (const QStringView theme = XlsxPackage::attribute(xml, u"theme"); !theme.isNull()) {
        ref.kind = ColorRef::Theme;
        ref.value = theme.toUInt();
    } else if (const QStringView indexed = XlsxPackage::attribute(xml, u"indexed"); !indexed.isNull()) {
        ref.kind = ColorRef::Indexed;
        ref.value = indexed.toUInt();
    }
    return ref;
}

// Only exact names reach codes 2–5, so "mediumDashed" and "mediumDashDot" fall through to the
// "ash" test and give 6. Unknown names, such as "hair", give 1.
int XlsxStyles::lineStyle(QStringView name)
{
    if (name.isEmpty() || name == u"none")
        return 0;
    if (name == u"medium")
        return 2;
    if (name == u"thick")
        return 3;
    if (name == u"double")
        return 4;
    if (name == u"dotted")
        return 5;
    if (name.contains(u"ash")) // dashed, mediumDashed, dashDot, slantDashDot, ...
        return 6;
    return 1; // thin, hair
}

void XlsxStyles::readNumFmts(QXmlStreamReader &xml)
{
    // Each numFmt registers its id with its code. skipCurrentElement consumes every child, so the
    // loop stays at this level.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"numFmt")
            m_numberFormats.addCode(intAttr(xml, u"numFmtId"), XlsxPackage::attribute(xml, u"formatCode").toString());
        xml.skipCurrentElement();
    }
}

void XlsxStyles::readFonts(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"font") {
            xml.skipCurrentElement();
            continue;
        }
        Font font;
        // A `<u/>` with no val still turns underline on, because the null view is not "none". An
        // sz with no val gives size 0.
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == u"b" && flagAttr(xml, u"val", true))
                font.style |= CellFormat::Bold;
            else if (name == u"i" && flagAttr(xml, u"val", true))
                font.style |= CellFormat::Italic;
            else if (name == u"strike" && flagAttr(xml, u"val", true))
                font.style |= CellFormat::StrikeOut;
            else if (name == u"u" && XlsxPackage::attribute(xml, u"val") != u"none")
                font.style |= CellFormat::Underline;
            else if (name == u"sz")
                font.size = XlsxPackage::attribute(xml, u"val").toDouble();
            else if (name == u"name" || name == u"rFont")
                font.name = XlsxPackage::attribute(xml, u"val").toString();
            else if (name == u"color")
                font.color = readColor(xml);
            xml.skipCurrentElement();
        }
        // Fonts are appended in file order, so a list position equals the fontId that refers to
        // it.
        m_fonts.append(font);
    }
}

void XlsxStyles::readFills(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"fill") {
            xml.skipCurrentElement();
            continue;
        }
        Fill fill;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"patternFill") {
                // An absent patternType leaves the pattern empty, and format then paints no
                // background.
                fill.pattern = XlsxPackage::attribute(xml, u"patternType").toString();
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"fgColor")
                        fill.fg = readColor(xml);
                    else if (xml.name() == u"bgColor")
                        fill.bg = readColor(xml);
                    xml.skipCurrentElement();
                }
            } else if (xml.name() == u"gradientFill") {
                // A gradient shows as its first stop's colour.
                fill.pattern = u"solid"_s;
                // Scans tokens up to the gradientFill end tag and keeps only the first color
                // found. The reader is left on that end tag, so the outer readNextStartElement
                // moves on to the next sibling.
                while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"gradientFill")) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"color" && fill.fg.kind == ColorRef::None)
                        fill.fg = readColor(xml);
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        m_fills.append(fill);
    }
}

void XlsxStyles::readBorders(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"border") {
            xml.skipCurrentElement();
            continue;
        }
        Border border;
        // The diagonal direction flags sit on the border element itself, apart from the diagonal
        // line's style and colour.
        border.up = flagAttr(xml, u"diagonalUp", false);
        border.down = flagAttr(xml, u"diagonalDown", false);
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            // start and end count as left and right. The side order here (left, top, right,
            // bottom) is copied index by index into CellFormat::sides in format, so the two orders
            // must agree.
            Line *line = name == u"left" || name == u"start"  ? &border.sides[0]
                         : name == u"top"                     ? &border.sides[1]
                         : name == u"right" || name == u"end" ? &border.sides[2]
                         : name == u"bottom"                  ? &border.sides[3]
                         : name == u"diagonal"                ? &border.diagonal
                                                              : nullptr;
            if (line) {
                // An absent style gives 0 (no line), but the line's colour is still read.
                line->style = lineStyle(XlsxPackage::attribute(xml, u"style"));
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"color")
                        line->color = readColor(xml);
                    xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        m_borders.append(border);
    }
}

void XlsxStyles::readXfs(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"xf") {
            xml.skipCurrentElement();
            continue;
        }
        Xf xf;
        xf.numFmt = intAttr(xml, u"numFmtId");
        xf.font = intAttr(xml, u"fontId");
        xf.fill = intAttr(xml, u"fillId");
        xf.border = intAttr(xml, u"borderId");
        // Without an alignment child, an xf is bottom-aligned with no horizontal bit.
        xf.alignment = CellFormat::AlignBottom; // Excel's vertical default
        while (xml.readNextStartElement()) {
            if (xml.name() == u"alignment") {
                const QStringView h = XlsxPackage::attribute(xml, u"horizontal");
                const QStringView v = XlsxPackage::attribute(xml, u"vertical");
                int bits = 0;
                // justify and fill map to left; centerContinuous and distributed map to centre.
                // general, or no value, sets no horizontal bit.
                if (h == u"left" || h == u"justify" || h == u"fill")
                    bits |= CellFormat::AlignLeft;
                else if (h == u"center" || h == u"centerContinuous" || h == u"distributed")
                    bits |= CellFormat::AlignHCenter;
                else if (h == u"right")
                    bits |= CellFormat::AlignRight;
                if (v == u"top")
                    bits |= CellFormat::AlignTop;
                else if (v == u"center" || v == u"justify" || v == u"distributed")
                    bits |= CellFormat::AlignVCenter;
                else
                    bits |= CellFormat::AlignBottom;
                xf.alignment = bits;
                // wrap and shrink are set only when an alignment element is present.
                xf.wrap = flagAttr(xml, u"wrapText", false);
                xf.shrink = flagAttr(xml, u"shrinkToFit", false);
            }
            xml.skipCurrentElement();
        }
        m_xfs.append(xf);
        // Styles are registered in xf order, so isDateTime and displayCode can be asked by the
        // same xf index that format receives.
        m_numberFormats.addStyle(xf.numFmt);
    }
}

// Entries overwrite the palette from index 0 upward in file order. Example: a third rgbColor
// "FF00FF00" sets index 2 to 0x00FF00.
void XlsxStyles::readIndexedColors(QXmlStreamReader &xml)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"indexedColors") {
            xml.skipCurrentElement();
            continue;
        }
        int index = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"rgbColor")
                m_palette.setIndexed(index++, XlsxPackage::attribute(xml, u"rgb").right(6).toUInt(nullptr, 16));
            xml.skipCurrentElement();
        }
    }
}

// Rgb values are made opaque. Auto, or no colour, gives nullopt. The tint is applied to Rgb,
// Indexed and Theme colours alike.
std::optional<QRgb> XlsxStyles::resolve(const ColorRef &ref) const
{
    QRgb rgb = 0;
    switch (ref.kind) {
    case ColorRef::Rgb:
        rgb = ref.value | 0xff000000u;
        break;
    case ColorRef::Indexed:
        rgb = m_palette.indexed(int(ref.value));
        break;
    case ColorRef::Theme:
        rgb = m_palette.theme(int(ref.value));
        break;
    default:
        return std::nullopt;
    }
    return ExcelPalette::tinted(rgb, ref.tint);
}

int XlsxStyles::paletteIndex(const ColorRef &ref, WorkbookData *data, bool blackIsDefault) const
{
    const std::optional<QRgb> rgb = resolve(ref);
    // Fonts and borders pass blackIsDefault, so a colour that resolves to 0x000000, for example a
    // theme colour, gives -1 (default). Fills pass false and keep black.
    if (!rgb || (blackIsDefault && (*rgb & 0xffffff) == 0))
        return -1;
    return data->colorIndex(*rgb);
}

CellFormat XlsxStyles::format(int xfIndex, WorkbookData *data) const
{
    // Indexes outside the xf table are cached too, holding a default CellFormat.
    auto cached = m_cache.constFind(xfIndex);
    if (cached != m_cache.constEnd())
        return *cached;
    CellFormat f;
    if (xfIndex >= 0 && xfIndex < m_xfs.size()) {
        const Xf &xf = m_xfs[xfIndex];
        ExcelTextStyle::apply(f, xf, m_fonts, data,
                              [&](const auto &colour) { return paletteIndex(colour, data, true); });
        if (xf.fill >= 0 && xf.fill < m_fills.size()) {
            const Fill &fill = m_fills[xf.fill];
            // Solid fills show the foreground colour; other patterns mostly their background.
            // A pattern without colours shows nothing (not black).
            if (fill.pattern == u"solid"_s)
                f.backColor = paletteIndex(fill.fg.kind != ColorRef::None ? fill.fg : fill.bg, data, false);
            else if (!fill.pattern.isEmpty() && fill.pattern != u"none"_s && fill.pattern != u"gray125"_s)
                f.backColor = paletteIndex(fill.bg, data, false);
        }
        if (xf.border >= 0 && xf.border < m_borders.size()) {
            const Border &border = m_borders[xf.border];
            // Sides with style 0 keep their line style but are given no colour.
            for (int side = 0; side < 4; ++side) {
                f.sides[size_t(side)].lineStyle = border.sides[side].style;
                if (border.sides[side].style)
                    f.sides[size_t(side)].color = paletteIndex(border.sides[side].color, data, true);
            }
            // The same diagonal line, style and colour, is used for whichever directions the
            // border enables.
            const CellBorder diagonal{border.diagonal.style,
                                      border.diagonal.style ? paletteIndex(border.diagonal.color, data, true)
                                                            : -1};
            if (border.up)
                f.diagonalUp = diagonal;
            if (border.down)
                f.diagonalDown = diagonal;
        }
        // Dates are read as the text they show; other numbers keep their value and show it
        // through their code.
        if (m_numberFormats.isDateTime(xfIndex))
            f.formatCode = CellFormat::DateFormat;
        else
            f.numberFormat = m_numberFormats.displayCode(xfIndex);
    }
    m_cache.insert(xfIndex, f);
    return f;
}

} // namespace tessel
