#pragma once

#include <QList>
#include <QString>

namespace tessel {

struct ProjectField;

/**
 * ".prin" files: the project-information list as a data packet with the string fields ID, Code,
 * Name, Value and AutoRefresh (width 255), one row per field in list order. An empty value is
 * written as "0", as other installations expect. Code and AutoRefresh are written empty.
 *
 * read() is all or nothing: a file that cannot be read, is malformed or is no project-information
 * packet gives false and an error text, and `fields` is left as it was.
 */
class PrinFile
{
public:
    static inline const QString Extension = QStringLiteral(".prin");
    static bool write(const QString &path, const QList<ProjectField> &fields, QString *error = nullptr);
    static bool read(const QString &path, QList<ProjectField> &fields, QString *error = nullptr);
};

} // namespace tessel
