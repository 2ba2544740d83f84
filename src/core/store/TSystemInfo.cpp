/*
 * Keeps window and connection pairs in a list searched in order. add() lists each window at most
 * once, but one connection may serve several windows.
 */
#include "core/store/TSystemInfo.h"

namespace tessel {

void TSystemInfo::add(QObject *window, DbConnection *connection)
{
    for (const auto &pair : std::as_const(m_pairs)) {
        if (pair.first == window)
            return;
    }
    m_pairs.append({window, connection});
}

void TSystemInfo::remove(QObject *window)
{
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs.at(i).first == window) {
            m_pairs.removeAt(i);
            return;
        }
    }
}

QObject *TSystemInfo::windowFor(const DbConnection *connection) const
{
    for (const auto &pair : m_pairs) {
        // When several windows share a connection, the earliest added wins.
        if (pair.second == connection)
            return pair.first;
    }
    return nullptr;
}

} // namespace tessel
