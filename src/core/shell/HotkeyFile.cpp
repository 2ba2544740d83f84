/*
 * Reads and writes the shortcut sets kept in an XML file. Under the root there is one element per
 * set (Main, ZlInfo, EdtCell), and each holds one element per action, named after its objectName.
 * apply() copies caption, key, hint and visibility from the file onto matching actions. save()
 * rebuilds one set's element from the actions and writes the whole document back in GB2312,
 * keeping the other sets as they were loaded.
 */
#include "core/shell/HotkeyFile.h"

#include "core/shell/EncodedXml.h"
#include "core/shell/VirtualKeyCode.h"

#include <QAction>
#include <QFile>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Attribute names shared by apply() and save(), so both sides read and write the same keys.
const QString Caption = u"caption"_s;
const QString Hotkey = u"hotkey"_s;
const QString Hint = u"hint"_s;
const QString Visible = u"visible"_s;

// The lower-cased objectName becomes an element name, so it must be a valid one.
bool storable(const QAction *action)
{
    // Separators have no name to store. A name such as "1st" or "open file" is skipped by both
    // apply() and save().
    if (!action || action->isSeparator())
        return false;
    const QString name = action->objectName();
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == u'_'))
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// Below the set element only: an action could share the set's own name.
XmlElement *findBelow(XmlElement *parent, const QString &name)
{
    // Each child's subtree is searched in order, and the first match wins.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (XmlElement *found = parent->child(i)->findElement(name))
            return found;
    }
    return nullptr;
}

// An attribute that is missing or not a number counts as missing.
int intAttribute(const XmlElement &element, const QString &name, int defaultValue)
{
    bool ok = false;
    // " 12 " gives 12; an empty value or "x" gives defaultValue.
    const int value = element.attribute(name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

HotkeyFile::HotkeyFile(const QString &path) : m_path(path) {}

QString HotkeyFile::setName(int set)
{
    switch (set) {
    case Main:
        return u"Main"_s;
    case ZlInfo:
        return u"ZlInfo"_s;
    case EdtCell:
        return u"EdtCell"_s;
    default:
        return {};
    }
}

bool HotkeyFile::apply(int set, const QList<QAction *> &actions)
{
    m_error.clear();
    const QString name = setName(set);
    if (name.isEmpty()) {
        m_error = u"未知的快捷键组：%1"_s.arg(set);
        return false;
    }
    // With no file, every action keeps its built-in settings and the call succeeds.
    if (!QFile::exists(m_path))
        return true;
    EncodedXml xml;
    if (!xml.load(m_path)) {
        m_error = xml.errorString();
        return false;
    }
    XmlElement *setElement = xml.findElement(name);
    if (!setElement)
        return true;
    for (QAction *action : actions) {
        if (!storable(action))
            continue;
        const XmlElement *command = findBelow(setElement, action->objectName());
        if (!command)
            continue;
        // The caption is replaced only when present. The key, hint and visibility are always set,
        // so a command without a hotkey attribute passes 0 to VirtualKeyCode.
        if (command->hasAttribute(Caption))
            action->setText(command->attribute(Caption));
        action->setShortcut(VirtualKeyCode::toKeySequence(intAttribute(*command, Hotkey, 0)));
        const QString hint = command->attribute(Hint);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        // Only the value 1 shows the action. A missing attribute counts as 1, while "0" or "2"
        // hide it.
        action->setVisible(intAttribute(*command, Visible, 1) == 1);
    }
    return true;
}

bool HotkeyFile::save(int set, const QList<QAction *> &actions)
{
    m_error.clear();
    const QString name = setName(set);
    if (name.isEmpty()) {
        m_error = u"未知的快捷键组：%1"_s.arg(set);
        return false;
    }
    EncodedXml xml;
    // Loading first keeps the other sets. A file that exists but fails to load is left untouched,
    // and the save fails.
    if (QFile::exists(m_path)) {
        if (!xml.load(m_path)) {
            m_error = xml.errorString();
            return false;
        }
    } else {
        xml.setRoot(u"shortcut"_s);
    }
    XmlElement *setElement = xml.findElement(name);
    if (!setElement)
        setElement = xml.root()->addChild(name);
    // The set is rebuilt from scratch, so commands for actions missing from the list are dropped.
    setElement->removeChildren();
    for (const QAction *action : actions) {
        if (!storable(action))
            continue;
        // Stored lower-cased. apply() still finds these elements because the element lookup
        // ignores case.
        XmlElement *command = setElement->addChild(action->objectName().toLower());
        command->setAttribute(Caption, action->text());
        command->setAttribute(Hotkey, QString::number(VirtualKeyCode::fromKeySequence(action->shortcut())));
        command->setAttribute(Hint, action->statusTip());
        command->setAttribute(Visible, action->isVisible() ? u"1"_s : u"0"_s);
    }
    // EncodedXml writes GB2312 as GBK, and characters outside it become character references.
    if (!xml.save(m_path, u"GB2312"_s)) {
        m_error = xml.errorString();
        return false;
    }
    return true;
}

} // namespace tessel
