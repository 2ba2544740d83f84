#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The symbol pages of the naming and special-character dialogs, read from the "Special Char"
 * section of Setting.ini: each value is a run of characters, one symbol each, laid out
 * SymbolsPerRow to a row; "PositionName" is the comma-separated list of common locations.
 * A missing file or key gives empty pages.
 */
class SymbolPages
{
public:
    static constexpr int SymbolsPerRow = 15;

    struct Page
    {
        QString key;
        QString caption;
        QStringList symbols;
        // Symbols in rows of SymbolsPerRow (the last row may be shorter).
        QList<QStringList> rows() const;
    };

    enum class Dialog { Naming, SpecialCharacter };

    static QList<Page> load(const QString &settingIni, Dialog dialog);
    static QStringList commonLocations(const QString &settingIni);
    // One symbol per character; blanks between symbols are not symbols.
    static QStringList split(const QString &value);
};

} // namespace tessel
