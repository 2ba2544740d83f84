#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * ".stse" files: a node's standard set as a data packet (the same dialect as ".prin" files) with
 * seventeen string fields of width 255, spelled as other installations spell them, one record per
 * line of the set. A record is the seventeen texts in field order; an empty text is written as "0".
 * The error ratio, the order and the identities are not part of the file.
 *
 * read() is all or nothing: a file that cannot be read, is malformed, lacks one of the fields or
 * holds a value that is not a number gives false and an error text, and `records` is left as it was.
 */
class StseFile
{
public:
    static inline const QString Extension = QStringLiteral(".stse");
    static const QStringList &fieldNames();

    static bool write(const QString &path, const QList<QStringList> &records, QString *error = nullptr);
    static bool read(const QString &path, QList<QStringList> &records, QString *error = nullptr);
};

} // namespace tessel
