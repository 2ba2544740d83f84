#pragma once

#include <QList>
#include <QPair>

class QObject;

namespace tessel {

class DbConnection;

/**
 * The process-wide registry of open project windows and their database connections, so that
 * code holding only a connection finds the window it belongs to.
 */
class TSystemInfo
{
public:
    // Adding a window that is already listed does nothing.
    void add(QObject *window, DbConnection *connection);
    void remove(QObject *window);
    // The first window registered for the connection, or nullptr.
    QObject *windowFor(const DbConnection *connection) const;
    int count() const { return int(m_pairs.size()); }

private:
    QList<QPair<QObject *, DbConnection *>> m_pairs;
};

} // namespace tessel
