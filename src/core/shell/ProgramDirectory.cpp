/*
 * Resolves the program directory in this order: a --home option, removed from args, then
 * TESSEL_HOME, then the executable's folder. The result is always absolute.
 */
#include "core/shell/ProgramDirectory.h"

#include <QDir>

namespace tessel {

QString ProgramDirectory::resolve(QStringList &args, const QString &executableDir)
{
    QString home;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Only the first --home is taken and removed. A trailing "--home" with no value after it
        // is left in args.
        if (arg == QLatin1String("--home") && i + 1 < args.size()) {
            home = args.at(i + 1);
            args.remove(i, 2);
            break;
        }
        if (arg.startsWith(QLatin1String("--home="))) {
            // Skips the 7 characters of "--home=": "--home=/opt/t" gives "/opt/t". An empty value
            // falls through to the environment variable.
            home = arg.mid(7);
            args.removeAt(i);
            break;
        }
    }
    if (home.isEmpty())
        home = qEnvironmentVariable("TESSEL_HOME");
    if (home.isEmpty())
        home = executableDir;
    // A relative directory is resolved against the current working directory.
    return QDir(home).absolutePath();
}

} // namespace tessel
