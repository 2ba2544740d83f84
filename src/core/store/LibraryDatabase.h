#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/**
 * The program-wide library "publicInfo.dat" in the folder "系统文件" of the program directory:
 * the reusable texts shared by all projects.
 */
class LibraryDatabase
{
public:
    // The library file's path, or an empty text when it does not exist.
    static QString path(const QString &programDir);
    // Opens the library; false when it is missing or unreadable.
    static bool open(DbConnection &db, const QString &programDir);
    // The highest coin_Iorder of a parent's items of one kind, 0 when none or on failure.
    static int nextOrder(const DbConnection &db, const QString &parentId, int kind);
};

} // namespace tessel
