#pragma once

#include <QString>

namespace tessel {

/**
 * Makes the desktop open project files with this program: an XDG MIME type for "*.<extension>"
 * (mime/packages) and a .desktop entry (applications) in the user's data folder, which is
 * $XDG_DATA_HOME or ~/.local/share. Written at every start; files are rewritten only when their
 * content changes, and the desktop's caches are refreshed when a helper program is installed.
 */
class FileAssociation
{
public:
    struct Result
    {
        bool ok = false;
        QString mimeFile;
        QString desktopFile;
        QString error;
    };

    // description: the command's text as shown to the user ("打开..."), whose first two
    // characters (the verb) are dropped for the type's name; iconIndex picks the program icon.
    static Result associate(const QString &description, int iconIndex, const QString &extension,
                            const QString &executablePath);
    static QString dataHome();
    static QString mimeType(const QString &extension);
};

} // namespace tessel
