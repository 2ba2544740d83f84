/*
 * Reads the symbol pages and the common locations from the "Special Char" section of an ini file
 * and splits each value into single symbols, which rows() then lays out in lines of SymbolsPerRow.
 */
#include "core/table/SymbolPages.h"

#include "core/shell/IniFile.h"

namespace tessel {

namespace {
const QString Section = QStringLiteral("Special Char");
}

QList<QStringList> SymbolPages::Page::rows() const
{
    QList<QStringList> result;
    // Chunks of SymbolsPerRow: 32 symbols give rows of 15, 15 and 2; no symbols give no rows.
    for (qsizetype i = 0; i < symbols.size(); i += SymbolsPerRow)
        result.append(symbols.mid(i, SymbolsPerRow));
    return result;
}

QStringList SymbolPages::split(const QString &value)
{
    QStringList symbols;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Every whitespace character is dropped, not only spaces, so "a b\tc" gives three symbols.
        if (c.isSpace())
            continue;
        // Characters outside the basic plane come as surrogate pairs: keep them together.
        if (c.isHighSurrogate() && i + 1 < value.size()) {
            symbols << value.mid(i, 2);
            ++i;
        } else {
            // A high surrogate at the very end has no partner and stays a symbol of its own.
            symbols << QString(c);
        }
    }
    return symbols;
}

QList<SymbolPages::Page> SymbolPages::load(const QString &settingIni, Dialog dialog)
{
    const bool naming = dialog == Dialog::Naming;
    // Seven pages in fixed order; only the caption of DigitalString depends on the dialog.
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("punctuationString"), QStringLiteral("标点符号")},
        {QStringLiteral("SpecialString"), QStringLiteral("特殊符号")},
        {QStringLiteral("MathString"), QStringLiteral("数学符号")},
        {QStringLiteral("UnitString"), QStringLiteral("单位符号")},
        {QStringLiteral("DigitalString"), naming ? QStringLiteral("数字符号") : QStringLiteral("数学符号")},
        {QStringLiteral("PinYinString"), QStringLiteral("拼音")},
        {QStringLiteral("SpecialChar"), QStringLiteral("自定义符号")},
    };
    const IniFile ini(settingIni);
    QList<Page> pages;
    for (const auto &[key, caption] : keys)
        pages.append({key, caption, split(ini.readString(Section, key))});
    return pages;
}

QStringList SymbolPages::commonLocations(const QString &settingIni)
{
    QStringList names;
    // Names are trimmed and blank ones dropped: " a, b,,c " gives a, b and c.
    for (const QString &name : IniFile(settingIni).readString(Section, QStringLiteral("PositionName")).split(u','))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

} // namespace tessel
