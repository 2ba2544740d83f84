#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Where the program directory is: `--home DIR` on the command line, else the environment
 * variable TESSEL_HOME, else the folder of the executable. Every configuration and data folder
 * lives below it.
 */
class ProgramDirectory
{
public:
    // Removes a "--home DIR" (or "--home=DIR") pair from args when present.
    static QString resolve(QStringList &args, const QString &executableDir);
};

} // namespace tessel
