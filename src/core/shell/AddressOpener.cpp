#include "core/shell/AddressOpener.h"

#include "core/shell/Prompter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tessel {

bool AddressOpener::openAddress(const QString &address, Prompter &prompter)
{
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

bool AddressOpener::openFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString AddressOpener::searchAddress(const QString &base, const QString &text)
{
    return base + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace tessel
