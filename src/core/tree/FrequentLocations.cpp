/*
 * Keeps the most-recently-used location list in Setting.ini. read() splits the stored value, and
 * merged() moves confirmed entries to the front. update() reads, merges and writes back only when
 * the result differs.
 */
#include "core/tree/FrequentLocations.h"

#include "core/shell/IniFile.h"

namespace tessel {

namespace {
const QString Section = QStringLiteral("Special Char");
const QString Key = QStringLiteral("PositionName");

QStringList entries(const QStringList &lines)
{
    QStringList list;
    for (QString line : lines) {
        // Line breaks of every kind count as separators, so each line of a multi-line entry
        // becomes its own entry.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(",")).replace(u'\n', u',').replace(u'\r', u',');
        for (const QString &entry : line.split(u','))
            if (!entry.isEmpty())
                list << entry;
    }
    return list;
}
} // namespace

QStringList FrequentLocations::read(const QString &iniPath)
{
    return entries({IniFile(iniPath).readString(Section, Key)});
}

QStringList FrequentLocations::merged(const QStringList &stored, const QStringList &lines)
{
    const QStringList walked = entries(lines);
    // Lines that already open the list (entry by entry) change nothing.
    if (walked.size() <= stored.size() && stored.mid(0, walked.size()) == walked)
        return stored;
    QStringList list = stored;
    // Walking from the last entry and prepending each leaves the lines at the front in their own
    // order. Stored A,B,C with lines C,D first prepends D (D,A,B,C), then moves C (C,D,A,B).
    for (auto it = walked.crbegin(); it != walked.crend(); ++it) {
        const qsizetype at = list.indexOf(*it);
        // Already first, as when a line repeats, so there is nothing to move.
        if (at == 0)
            continue;
        if (at > 0)
            list.removeAt(at);
        list.prepend(*it);
    }
    return list;
}

bool FrequentLocations::update(const QString &iniPath, const QStringList &lines, QString *error)
{
    IniFile ini(iniPath);
    if (!ini.exists())
        return true;
    const QString storedText = ini.readString(Section, Key);
    const QStringList stored = storedText.split(u',', Qt::SkipEmptyParts);
    const QStringList list = merged(stored, lines);
    if (list == stored)
        return true;
    if (!ini.writeString(Section, Key, list.join(u','))) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

} // namespace tessel
