#pragma once

#include <QList>
#include <QString>

class QAction;

namespace tessel {

/**
 * hotkey.xml: the user's captions, shortcuts, hints and visibility of commands, kept per
 * command set (Main, ZlInfo, EdtCell). A command is matched by its action's objectName(),
 * case-insensitively, and written lower-cased. apply() sets what the file holds onto the
 * actions; save() replaces a set by the actions' current state. The hint goes to statusTip()
 * and toolTip(); the shortcut is stored as a VirtualKeyCode integer. Separators and actions
 * whose objectName is empty or no valid XML name are neither applied nor saved.
 */
class HotkeyFile
{
public:
    enum Set { Main = 0, ZlInfo = 1, EdtCell = 2 };

    explicit HotkeyFile(const QString &path);

    // "Main", "ZlInfo", "EdtCell"; empty for any other number.
    static QString setName(int set);

    // A missing file or set changes nothing and is not an error. False (errorString()) when
    // the set number is unknown or the file exists but cannot be read.
    bool apply(int set, const QList<QAction *> &actions);
    // Rewrites the set, keeps the other sets; creates the file (root "shortcut") when missing.
    // Refuses to overwrite a file it cannot read, so other sets are never lost.
    bool save(int set, const QList<QAction *> &actions);

    const QString &errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace tessel
