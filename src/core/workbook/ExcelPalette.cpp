/*
 * Keeps the 64 indexed colours and the theme colours of one Excel file, both stored as opaque
 * ARGB, plus a static tint function that needs no palette. The constructor fills both lists from
 * the built-in defaults. The default scheme goes through setThemeColors(), so the theme list is
 * kept in Excel's index order rather than in scheme order. indexed() and theme() never fail: an
 * index they do not hold gives a fixed colour instead.
 */
#include "core/workbook/ExcelPalette.h"

#include <algorithm>

namespace tessel {

namespace {

// The default palette of Excel 97-2003, indexes 0-63.
constexpr QRgb DefaultIndexed[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 0-7
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56-63
};

// The Office 2007 theme in scheme order: dk1, lt1, dk2, lt2, accent1-6, hlink, folHlink.
constexpr QRgb DefaultScheme[12] = {0x000000, 0xFFFFFF, 0x1F497D, 0xEEECE1, 0x4F81BD, 0xC0504D,
                                    0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};

} // namespace

ExcelPalette::ExcelPalette()
{
    // The table entries have no alpha, so each one is made opaque: 0xFF0000 is stored as
    // 0xffff0000.
    for (QRgb rgb : DefaultIndexed)
        m_indexed.append(rgb | 0xff000000u);
    setThemeColors(QList<QRgb>(std::begin(DefaultScheme), std::end(DefaultScheme)));
}

QRgb ExcelPalette::indexed(int index) const
{
    // These two indexes are answered before the range check, so they give opaque black even though
    // the list holds only 0..63.
    if (index == 64 || index == 81)
        return 0xff000000u;
    // Any other index outside the list, such as 65 or -1, gives opaque white.
    if (index < 0 || index >= m_indexed.size())
        return 0xffffffffu;
    return m_indexed[index];
}

void ExcelPalette::setIndexed(int index, QRgb rgb)
{
    // Writes outside the list are ignored; the alpha is forced opaque as in the constructor.
    if (index >= 0 && index < m_indexed.size())
        m_indexed[index] = rgb | 0xff000000u;
}

QRgb ExcelPalette::theme(int index) const
{
    // An index outside the theme list gives opaque black.
    return index >= 0 && index < m_theme.size() ? m_theme[index] : 0xff000000u;
}

void ExcelPalette::setThemeColors(const QList<QRgb> &schemeOrder)
{
    QList<QRgb> scheme = schemeOrder;
    // A short scheme is padded from the default at the same positions, so a 10-colour list gets
    // the default hlink and folHlink. A list longer than 12 is kept whole.
    for (qsizetype i = scheme.size(); i < 12; ++i)
        scheme.append(DefaultScheme[i]);
    // Excel's theme indexes put the light colour of each pair first.
    m_theme = scheme;
    // Scheme order dk1, lt1, dk2, lt2 becomes lt1, dk1, lt2, dk2; with the default scheme, index 0
    // becomes white.
    std::swap(m_theme[0], m_theme[1]);
    std::swap(m_theme[2], m_theme[3]);
    for (QRgb &rgb : m_theme)
        rgb |= 0xff000000u;
}

QRgb ExcelPalette::tinted(QRgb rgb, double tint)
{
    // A zero tint returns the input untouched, alpha included.
    if (tint == 0)
        return rgb;
    QColor color = QColor::fromRgb(rgb).toHsl();
    double lightness = color.lightnessF();
    tint = std::clamp(tint, -1.0, 1.0);
    // Negative tints scale the lightness down and positive tints move it toward 1. With lightness
    // 0.5, tint -0.25 gives 0.375 and tint 0.5 gives 0.5*0.5+0.5 = 0.75; a tint of ±1 gives 0 or
    // 1.
    lightness = tint < 0 ? lightness * (1 + tint) : lightness * (1 - tint) + tint;
    // QColor reports hue -1 for achromatic colours; clamping it to 0 keeps the value valid for
    // setHslF.
    color.setHslF(std::max(0.0f, color.hslHueF()), color.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
    return color.rgb();
}

} // namespace tessel
