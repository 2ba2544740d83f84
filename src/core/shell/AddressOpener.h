#pragma once

#include <QString>

namespace tessel {

class Prompter;

/**
 * Opens web addresses in the user's browser and files with the program the desktop associates
 * with their type. A failure is told through the prompter as a warning.
 */
class AddressOpener
{
public:
    // An empty or malformed address: "文件名错误"; the desktop refusing it: "打开链接出错".
    static bool openAddress(const QString &address, Prompter &prompter);
    // Opens a file (or folder) with the program the desktop associates with its type. Says why
    // when it cannot: `unset` when no file is configured, "文件不存在：..." for a missing one, and
    // that no program is installed for its type.
    static bool openFile(const QString &path, Prompter &prompter, const QString &unset);
    // The search text, UTF-8 and percent-encoded, appended to the base address.
    static QString searchAddress(const QString &base, const QString &text);
};

} // namespace tessel
