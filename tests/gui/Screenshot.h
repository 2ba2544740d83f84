#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace tessel::test {

// With TESSEL_SHOTS set to a folder, a window is saved there as `name`.png for a person to look
// at; without it nothing is written (the suite leaves no files behind).
inline void screenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSEL_SHOTS");
    if (!folder.isEmpty() && window)
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace tessel::test
