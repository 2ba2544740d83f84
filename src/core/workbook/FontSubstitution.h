#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Maps the Windows font names that templates carry (宋体, 黑体, 隶书, Arial, ...) to fonts that are
 * installed here, and builds the QFont a cell is drawn with. Chinese names map to Noto CJK SC
 * faces (serif for the Song/Fangsong/Kai/Li families, sans for the Hei/Yahei families); a name
 * that is installed as it is stays itself. Every font gets a Simplified Chinese CJK fallback, so
 * Han characters never take Japanese glyph shapes from a generic fallback.
 *
 * One instance per painter or exporter; lookups are cached. Needs a QGuiApplication (the font
 * database). Sheets are drawn in logical pixels of 1/96 inch whatever the device, so a font is
 * sized for the device it is drawn on: pass the device's logical DPI.
 */
class FontSubstitution
{
public:
    FontSubstitution();

    // The installed family drawn for a font name; an empty name gives the default font's family.
    QString family(const QString &name) const;
    // The families tried in order for a font name (the substitute, then the CJK fallbacks).
    QStringList families(const QString &name) const;
    // A font for a name, a size in points and style bits (CellFormat::Bold | ...) that measures
    // pointSize points when one painter unit is 1/96 inch on a device of deviceDpi.
    QFont font(const QString &name, double pointSize, int styleBits, int deviceDpi = 96) const;

    // The design's default cell font.
    static QString defaultFontName();

private:
    QString resolve(const QString &name) const;

    QHash<QString, QString> m_table;
    QStringList m_installed;
    mutable QHash<QString, QString> m_cache;
};

} // namespace tessel
