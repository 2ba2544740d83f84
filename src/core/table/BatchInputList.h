#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The value lists of the batch-input dialog ("批量输入"), read from section "Param" of
 * ParamSet.ini: "count" entries "Num1".."NumN", each a type name, a colon and the type's values
 * separated by commas. A missing file, a count of 0 or a missing key gives fewer entries.
 */
class BatchInputList
{
public:
    struct Entry
    {
        QString type;       // the text before the first ":", or the whole entry
        QStringList values; // the comma-separated text after it
    };

    static QList<Entry> read(const QString &paramSetIni);
    static Entry parse(const QString &entry);
};

} // namespace tessel
