/*
 * Compacts a database file by vacuuming it into a staging file beside the target and committing
 * that file over the target through SafeFile.
 */
#include "core/store/Compactor.h"

#include "core/shell/SafeFile.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"

#include <QFile>

namespace tessel {

bool Compactor::compact(const QString &source, const QString &target, QString *error)
{
    if (ShellUtils::fileInUse(source)) {
        if (error)
            *error = QStringLiteral("file in use: ") + source;
        return false;
    }
    // Target may equal source: the source stays untouched until the final rename.
    const QString staged = SafeFile::stagingPath(target);
    {
        // The scope closes the connection to source before commit renames over it.
        DbConnection db;
        if (!db.open(source, true) || !db.vacuumInto(staged)) {
            if (error)
                *error = db.lastError();
            // The staged file is removed here because commit() is never reached on this path.
            QFile::remove(staged);
            return false;
        }
    }
    return SafeFile::commit(staged, target, error);
}

} // namespace tessel
