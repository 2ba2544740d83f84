#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tessel {

/**
 * The program's one copy buffer of tree nodes ("复制模板" / "粘贴模板"). It remembers which
 * project window the nodes belong to: a paste reads the source rows through the pasting window's
 * own connection, so only that window may paste them. The buffer empties itself when that window
 * goes away, and its window empties it whenever it reloads its tree.
 */
class TreeCopyBuffer
{
public:
    static TreeCopyBuffer &instance();

    void set(QObject *owner, const QStringList &ids);
    void clear();
    // Empties the buffer if it holds nodes of this window.
    void clearFor(const QObject *owner);
    bool isEmpty() const;
    bool belongsTo(const QObject *owner) const { return !isEmpty() && m_owner == owner; }
    QStringList ids() const { return isEmpty() ? QStringList() : m_ids; }

private:
    QPointer<QObject> m_owner;
    QStringList m_ids;
};

} // namespace tessel
