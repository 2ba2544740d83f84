#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessel {

class DbConnection;

/**
 * The drawings kept behind cells (zl_AutoCADInfo): at most one drawing file per node and cell,
 * stored as a BLOB. The table editor looks a cell's drawing up before it edits, renders or
 * exports it, and stores the drawing file back after every change.
 */
class DrawingStore
{
public:
    struct Key
    {
        QString nodeId;
        int sheet = 0;
        int col = 0;
        int row = 0;
    };

    explicit DrawingStore(DbConnection &db) : m_db(db) {}

    bool exists(const Key &key) const;
    // The drawing file's bytes; nothing when the cell has no record or the query failed.
    std::optional<QByteArray> content(const Key &key) const;
    // Writes the drawing into the cell's record, creating it when missing; `created` tells which.
    bool store(const Key &key, const QByteArray &content, bool *created = nullptr);

private:
    DbConnection &m_db;
};

} // namespace tessel
