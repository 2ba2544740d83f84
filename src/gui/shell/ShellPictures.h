#pragma once

#include <QIcon>
#include <QPixmap>

namespace tessel {

/**
 * The program's pictures, drawn in code so that nothing binary is kept in the repository: the
 * splash, the frame's background, the dialog header, the placeholder of the table area, the
 * command icons (a coloured tile with a glyph) and the tree node pictures.
 */
class ShellPictures
{
public:
    enum class Node {
        Project,
        Template,
        TemplateWithTables,
        Table,
        FolderClosed,
        FolderOpen,
        FolderWithTables,
        Other
    };

    static QPixmap splash(const QSize &size, const QString &name, const QString &version);
    static QPixmap background(const QSize &size);
    static QPixmap headerBackground(const QSize &size);
    static QPixmap placeholder(const QSize &size);
    static QIcon appIcon();
    // A tile with the glyph (one or two characters) in a colour picked from the seed text.
    static QIcon commandIcon(const QString &glyph, const QString &seed);
    // The on/off pictures of the party switches.
    static QIcon switchIcon(bool on);
    static QIcon nodeIcon(Node kind);
};

} // namespace tessel
