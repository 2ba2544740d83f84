#pragma once

#include <QString>

namespace tessel {

class DbConnection;
class Workbook;

/**
 * The fill-in instructions of a node: a workbook kept in the node's main_AttachStream, read and
 * written in memory. Stored bytes that cannot be read are never replaced: load() fails and a
 * later store() refuses.
 */
class AttachDocument
{
public:
    AttachDocument(DbConnection &db, const QString &nodeId);

    // Decodes the stored document into the workbook; an empty one opens as a fresh workbook.
    // False (the workbook untouched) when the stored bytes cannot be read.
    bool load(Workbook &workbook, QString *error = nullptr);
    // Stores the workbook into the node (marks the project modified through the connection).
    bool store(Workbook &workbook, QString *error = nullptr);

private:
    DbConnection &m_db;
    QString m_nodeId;
    bool m_unreadable = false;
};

} // namespace tessel
