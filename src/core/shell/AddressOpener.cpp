/*
 * Opens typed web addresses and local files through the desktop's default handlers and builds
 * search addresses; each failure is shown to the user as a warning through the Prompter and
 * returns false.
 */
#include "core/shell/AddressOpener.h"

#include "core/shell/Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessel {

bool AddressOpener::openAddress(const QString &address, Prompter &prompter)
{
    // fromUserInput adds a scheme to a bare host name, so "example.org" opens as an http address.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (address.trimmed().isEmpty() || !url.isValid()) {
        prompter.warn(QStringLiteral("文件名错误"));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        prompter.warn(QStringLiteral("打开链接出错"));
        return false;
    }
    return true;
}

bool AddressOpener::openFile(const QString &path, Prompter &prompter, const QString &unset)
{
    if (path.trimmed().isEmpty()) {
        prompter.warn(unset);
        return false;
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        prompter.warn(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path));
        return false;
    }
    // The absolute path keeps the file URL from depending on the working directory.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        prompter.warn(
            QStringLiteral("没有可以打开“%1”的程序，请先安装能打开此类文件的软件。").arg(file.fileName()));
        return false;
    }
    return true;
}

QString AddressOpener::searchAddress(const QString &base, const QString &text)
{
    return base + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace tessel
