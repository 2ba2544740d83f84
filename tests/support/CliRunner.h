#pragma once

#include <QString>
#include <QStringList>

namespace tessel::test {

/** Runs tessel-cli as a separate process, as a user or script would. */
class CliRunner
{
public:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // `home` becomes the program directory (--home).
    static Result run(const QString &executable, const QString &home, const QStringList &args);
};

} // namespace tessel::test
