/*
 * Maps relative paths into a QTemporaryDir under the system temp folder and writes or reads raw
 * bytes there; the folder and everything in it goes when the object is destroyed.
 */
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessel::test {

// QTemporaryDir replaces the XXXXXX with random characters, so each instance gets its own folder.
TempProgramDir::TempProgramDir() : m_dir(QDir::tempPath() + QStringLiteral("/tessel-test-XXXXXX")) {}

QString TempProgramDir::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString TempProgramDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // The full path is returned even when the open failed and nothing was written.
    return full;
}

QByteArray TempProgramDir::read(const QString &relative) const
{
    QFile file(filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tessel::test
