#include "core/workbook/FontSubstitution.h"

#include "core/workbook/CellFormat.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {
const QString SerifCjk = u"Noto Serif CJK SC"_s;
const QString SansCjk = u"Noto Sans CJK SC"_s;
} // namespace

FontSubstitution::FontSubstitution()
{
    // Keys are lower case: Windows font names are matched case-insensitively.
    const QStringList serif = {u"宋体"_s,     u"新宋体"_s,         u"simsun"_s,   u"nsimsun"_s,
                               u"仿宋"_s,     u"仿宋_gb2312"_s,    u"fangsong"_s, u"fangsong_gb2312"_s,
                               u"楷体"_s,     u"楷体_gb2312"_s,    u"kaiti"_s,    u"kaiti_gb2312"_s,
                               u"隶书"_s,     u"lisu"_s,           u"华文宋体"_s, u"华文仿宋"_s,
                               u"华文楷体"_s, u"华文隶书"_s,       u"stsong"_s,   u"stfangsong"_s,
                               u"stkaiti"_s,  u"方正小标宋简体"_s, u"幼圆"_s};
    const QStringList sans = {u"黑体"_s,    u"simhei"_s,          u"微软雅黑"_s, u"microsoft yahei"_s,
                              u"等线"_s,    u"dengxian"_s,        u"华文细黑"_s, u"华文黑体"_s,
                              u"stheiti"_s, u"arial unicode ms"_s};
    for (const QString &name : serif)
        m_table.insert(name, SerifCjk);
    for (const QString &name : sans)
        m_table.insert(name, SansCjk);
    m_installed = QFontDatabase::families();
}

QString FontSubstitution::defaultFontName()
{
    return u"宋体"_s;
}

QString FontSubstitution::family(const QString &name) const
{
    const QString key = name.trimmed().toLower();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    const QString resolved = resolve(key.isEmpty() ? defaultFontName() : name.trimmed());
    m_cache.insert(key, resolved);
    return resolved;
}

QString FontSubstitution::resolve(const QString &name) const
{
    const QString mapped = m_table.value(name.toLower());
    if (!mapped.isEmpty() && m_installed.contains(mapped))
        return mapped;
    if (m_installed.contains(name, Qt::CaseInsensitive))
        return name;
    // A CJK name we do not know (some vendor's 方正 face): serif is the safer look for forms.
    for (const QChar ch : name) {
        if (ch.unicode() >= 0x3400 && m_installed.contains(SerifCjk))
            return SerifCjk;
    }
    return name; // fontconfig picks its own match for Latin names such as Arial
}

QStringList FontSubstitution::families(const QString &name) const
{
    QStringList list{family(name)};
    for (const QString &fallback : {SansCjk, SerifCjk}) {
        if (!list.contains(fallback) && m_installed.contains(fallback))
            list.append(fallback);
    }
    return list;
}

QFont FontSubstitution::font(const QString &name, double pointSize, int styleBits, int deviceDpi) const
{
    QFont font;
    font.setFamilies(families(name));
    // QFont measures points against the device's DPI, but the painter's unit is 1/96 inch; the
    // point size is corrected instead of using whole pixel sizes, so 11 pt stays 11 pt.
    font.setPointSizeF(pointSize * 96.0 / (deviceDpi > 0 ? deviceDpi : 96));
    font.setBold(styleBits & CellFormat::Bold);
    font.setItalic(styleBits & CellFormat::Italic);
    font.setUnderline(styleBits & CellFormat::Underline);
    font.setStrikeOut(styleBits & CellFormat::StrikeOut);
    font.setKerning(false);
    // Forms need no ligatures or contextual forms, and glyphs that shaping substitutes (Noto CJK
    // gives digits after a Latin letter other glyphs) have no character in a PDF's text layer:
    // "C30" read as "C". Scripts that cannot do without shaping are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace tessel
