/*
 * Registers a file extension with an XDG desktop by writing two UTF-8 files under dataHome(): a
 * shared-mime-info package for the type application/x-<ext>, with a case-insensitive glob, and a
 * hidden .desktop entry whose Exec line starts the given executable on the file. associate()
 * builds both texts and writes each through writeIfChanged. It then runs the cache helper only for
 * a file that really changed, so repeating a call with the same input writes nothing and starts no
 * process.
 */
#include "core/shell/FileAssociation.h"

#include "core/shell/ShellUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessel {

namespace {

// True when the file now holds exactly `content`.
bool writeIfChanged(const QString &path, const QByteArray &content, bool *changed, QString *error)
{
    // A missing or unreadable file fails the open and falls through to the write. An identical
    // file returns true without setting *changed, so the caller skips the cache refresh.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    // Releases the read handle before QSaveFile replaces the file.
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    *changed = true;
    return true;
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Exec lines quote arguments with double quotes and escape ", `, $ and \ inside them.
QString desktopQuoted(const QString &path)
{
    // Example: /opt/a$b/run becomes "/opt/a\$b/run", with the surrounding quotes added.
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void refreshCache(const QString &program, const QString &folder)
{
    // Waited for (briefly, and only after a change), so the folder is settled when this returns.
    const QString executable = QStandardPaths::findExecutable(program);
    // A helper that is not on PATH is skipped silently, and the association still counts as made.
    if (executable.isEmpty())
        return;
    QProcess process;
    process.start(executable, {folder});
    // A helper that fails to start within 2 s is not waited for. One that starts but runs past 5 s
    // is killed.
    if (process.waitForStarted(2000) && !process.waitForFinished(5000))
        process.kill();
}

} // namespace

QString FileAssociation::dataHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString FileAssociation::mimeType(const QString &extension)
{
    return QStringLiteral("application/x-") + extension.trimmed().toLower();
}

FileAssociation::Result FileAssociation::associate(const QString &description, int iconIndex,
                                                   const QString &extension, const QString &executablePath)
{
    Result result;
    const QString ext = extension.trimmed().toLower();
    const QString type = mimeType(ext);
    // Drops the two-character verb: "打开工程" gives "工程". A description shorter than two characters
    // gives an empty name.
    const QString typeName = description.mid(2);
    const QString mimeFolder = dataHome() + QStringLiteral("/mime/packages");
    const QString appFolder = dataHome() + QStringLiteral("/applications");
    if (!ShellUtils::ensureFolder(mimeFolder) || !ShellUtils::ensureFolder(appFolder)) {
        result.error = QStringLiteral("cannot create ") + mimeFolder;
        return result;
    }
    // Both paths are filled in before any write, so a failed Result still names the files
    // involved.
    result.mimeFile = mimeFolder + QStringLiteral("/tessel-") + ext + QStringLiteral(".xml");
    result.desktopFile = appFolder + QStringLiteral("/tessel-") + ext + QStringLiteral(".desktop");

    // The multi-argument arg() replaces all placeholders in one pass, so a % sequence inside the
    // description is not expanded a second time.
    const QString mime =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"*.%3\" case-sensitive=\"false\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(type, xmlEscaped(typeName), ext);
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=%1\n"
                                           "Exec=%2 %f\n"
                                           "Icon=tessel-%3\n"
                                           "MimeType=%4;\n"
                                           "NoDisplay=true\n"
                                           "X-Tessel-IconIndex=%5\n")
                                .arg(typeName, desktopQuoted(executablePath), QString::number(iconIndex),
                                     type, QString::number(iconIndex));
    bool mimeChanged = false;
    bool desktopChanged = false;
    // Short-circuits: when the MIME file cannot be written, the .desktop file is not attempted,
    // and result.error holds the QSaveFile message.
    if (!writeIfChanged(result.mimeFile, mime.toUtf8(), &mimeChanged, &result.error) ||
        !writeIfChanged(result.desktopFile, desktop.toUtf8(), &desktopChanged, &result.error))
        return result;
    // The MIME cache is rebuilt from the mime root, one level above the packages folder written
    // here.
    if (mimeChanged)
        refreshCache(QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("/mime"));
    if (desktopChanged)
        refreshCache(QStringLiteral("update-desktop-database"), appFolder);
    result.ok = true;
    return result;
}

} // namespace tessel
