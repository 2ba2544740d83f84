/*
 * Single process-wide store of copied node ids and the window that owns them; isEmpty treats a
 * destroyed owner as empty, so ids() and belongsTo follow automatically.
 */
#include "gui/store/TreeCopyBuffer.h"

namespace tessel {

TreeCopyBuffer &TreeCopyBuffer::instance()
{
    static TreeCopyBuffer buffer;
    return buffer;
}

void TreeCopyBuffer::set(QObject *owner, const QStringList &ids)
{
    m_owner = owner;
    m_ids = ids;
}

void TreeCopyBuffer::clear()
{
    m_owner = nullptr;
    m_ids.clear();
}

void TreeCopyBuffer::clearFor(const QObject *owner)
{
    if (m_owner == owner)
        clear();
}

bool TreeCopyBuffer::isEmpty() const
{
    // A closed window's nodes are gone with it.
    return m_owner.isNull() || m_ids.isEmpty();
}

} // namespace tessel
