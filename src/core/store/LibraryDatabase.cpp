/*
 * Finds the shared library file under the program directory, opens it on a caller's connection,
 * and reads the highest item order below a parent.
 */
#include "core/store/LibraryDatabase.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"

#include <QFileInfo>

namespace tessel {

QString LibraryDatabase::path(const QString &programDir)
{
    const QString file = ShellUtils::withTrailingSeparator(programDir) + QStringLiteral("系统文件/publicInfo.dat");
    return QFileInfo::exists(file) ? file : QString();
}

bool LibraryDatabase::open(DbConnection &db, const QString &programDir)
{
    const QString file = path(programDir);
    return !file.isEmpty() && db.open(file);
}

int LibraryDatabase::nextOrder(const DbConnection &db, const QString &parentId, int kind)
{
    // max() over no rows gives NULL, which toInt turns into 0. Callers receive the highest
    // existing order, not the next free one.
    return db.scalar(QStringLiteral("select max(coin_Iorder) from zl_ContentInfo where coin_ParentID = ? and coin_Type = ?"),
                     {parentId, kind})
        .toInt();
}

} // namespace tessel
