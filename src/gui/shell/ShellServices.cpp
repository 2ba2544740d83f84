/*
 * Thin GUI entry points that forward to the core shell helpers or to Qt's folder dialog, keeping
 * no state of their own.
 */
#include "gui/shell/ShellServices.h"

#include "core/shell/AddressOpener.h"
#include "core/shell/FileAssociation.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace tessel {

bool ShellServices::openAddress(const QString &address, Prompter &prompter)
{
    return AddressOpener::openAddress(address, prompter);
}

bool ShellServices::associateFileType(const QString &description, int iconIndex, const QString &extension)
{
    // The running executable is registered as the handler; only the result's ok flag reaches the
    // caller.
    return FileAssociation::associate(description, iconIndex, extension,
                                      QCoreApplication::applicationFilePath())
        .ok;
}

bool ShellServices::registerComponents(const QString &)
{
    return true;
}

QString ShellServices::pickFolder(const QString &title, const QString &startFolder, QWidget *owner)
{
    return QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly);
}

} // namespace tessel
