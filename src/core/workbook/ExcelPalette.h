#pragma once

#include <QColor>
#include <QList>

namespace tessel {

/**
 * The colours of Excel files: the legacy 64-colour indexed palette (which a file may replace),
 * the theme colours of an Office theme, and the tint that lightens or darkens a colour. Shared
 * by the .xlsx and .xls readers. A value: build one per file.
 */
class ExcelPalette
{
public:
    ExcelPalette();

    // Indexed colour; 64 is the system text colour (black), 65 the system background (white).
    QRgb indexed(int index) const;
    void setIndexed(int index, QRgb rgb);

    // Theme colour by Excel's index (0 lt1, 1 dk1, 2 lt2, 3 dk2, 4-9 accent1-6, 10 hlink,
    // 11 folHlink); the Office default theme until setThemeColors().
    QRgb theme(int index) const;
    // The colours of a theme's colour scheme in document order: dk1, lt1, dk2, lt2, accent1-6,
    // hlink, folHlink.
    void setThemeColors(const QList<QRgb> &schemeOrder);

    // Excel's tint: -1 darkens to black, +1 lightens to white, by the colour's lightness.
    static QRgb tinted(QRgb rgb, double tint);

private:
    QList<QRgb> m_indexed;
    QList<QRgb> m_theme; // in Excel's index order
};

} // namespace tessel
