#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tessel::test {

/**
 * A throw-away program directory for one test: created empty, removed with the object. Files
 * are written as raw bytes so a test controls their encoding exactly.
 */
class TempProgramDir
{
public:
    TempProgramDir();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // path()/relative
    QString filePath(const QString &relative) const;
    // Writes bytes to path()/relative, creating missing folders; returns the full path.
    QString write(const QString &relative, const QByteArray &bytes) const;
    // The bytes of path()/relative, or an empty array when it cannot be read.
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace tessel::test
