#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The frequently used inspection locations ("常用部位"): key `PositionName` of section
 * `Special Char` in Setting.ini, comma-separated, most recently used first, no length limit.
 * Every confirmed name list updates it, whatever the list was for. Without Setting.ini the list
 * is empty and nothing is written.
 */
class FrequentLocations
{
public:
    // The stored entries in order (empty entries dropped).
    static QStringList read(const QString &iniPath);
    // Merges the confirmed lines into the stored list and writes it back when it changed. False
    // only when the file exists and could not be written (`error` says why).
    static bool update(const QString &iniPath, const QStringList &lines, QString *error = nullptr);

    // The merge itself: lines (commas inside a line split it) walked from the last to the first,
    // empty entries skipped; an entry not in `stored` goes to the front, one found later than
    // first place moves to the front. When the lines already open the stored list, it is
    // returned unchanged. Stored A,B,C with lines C,D gives C,D,A,B.
    static QStringList merged(const QStringList &stored, const QStringList &lines);
};

} // namespace tessel
