/*
 * Reads the batch-input value lists from an ini file and splits each entry into a type name and
 * its values. Example: "A:x,,y" gives type "A" with values x and y; an entry with no colon gives
 * its whole text as the type and no values.
 */
#include "core/table/BatchInputList.h"

#include "core/shell/IniFile.h"

namespace tessel {

QList<BatchInputList::Entry> BatchInputList::read(const QString &paramSetIni)
{
    const IniFile ini(paramSetIni);
    const QString section = QStringLiteral("Param");
    const int count = ini.readInt(section, QStringLiteral("count"), 0);
    QList<Entry> entries;
    // Keys are numbered from 1 to count. Empty or missing keys are skipped, so fewer than count
    // entries may come back.
    for (int i = 1; i <= count; ++i) {
        const QString text = ini.readString(section, QStringLiteral("Num%1").arg(i));
        if (!text.isEmpty())
            entries << parse(text);
    }
    return entries;
}

BatchInputList::Entry BatchInputList::parse(const QString &entry)
{
    const qsizetype colon = entry.indexOf(u':');
    // Only the first colon separates the parts, so later colons stay inside the values.
    if (colon < 0)
        return {entry, {}};
    return {entry.left(colon), entry.mid(colon + 1).split(u',', Qt::SkipEmptyParts)};
}

} // namespace tessel
