#pragma once

#include <QString>

namespace tessel {

class DbConnection;
class Workbook;

/**
 * The fill-in instructions of a node: a workbook kept in the node's main_AttachStream. It is
 * edited through a file named after the node in the folder "AttechCell" of the temp folder,
 * which is removed when editing ends.
 */
class AttachDocument
{
public:
    AttachDocument(DbConnection &db, const QString &nodeId, const QString &tempDir);
    ~AttachDocument();

    QString filePath() const { return m_filePath; }
    // Writes the stored document (if any) to the file and opens it; an empty one opens as a
    // fresh workbook.
    bool load(Workbook &workbook, QString *error = nullptr);
    // Saves the workbook to the file and stores the file into the node (marks the project
    // modified through the connection).
    bool store(Workbook &workbook, QString *error = nullptr);

private:
    DbConnection &m_db;
    QString m_nodeId;
    QString m_folder;
    QString m_filePath;
};

} // namespace tessel
