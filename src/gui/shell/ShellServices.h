#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tessel {

class Prompter;

/**
 * The desktop services the windows share: opening an address, the file association of project files,
 * component registration, the folder picker. The rules live in core (ProcessRunner, AddressOpener,
 * FileAssociation); these are the GUI's entry points.
 */
class ShellServices
{
public:
    static bool openAddress(const QString &address, Prompter &prompter);
    static bool associateFileType(const QString &description, int iconIndex, const QString &extension);
    // The legacy installation registered spreadsheet components at start; this platform has
    // none, so there is nothing to do.
    static bool registerComponents(const QString &programDir);
    // The chosen folder, or empty when cancelled.
    static QString pickFolder(const QString &title, const QString &startFolder, QWidget *owner);
};

} // namespace tessel
