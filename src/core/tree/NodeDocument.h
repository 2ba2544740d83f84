#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace tessel {

class ProjectSession;
class Workbook;

/**
 * The document of the template or table shown in a project window. A node's workbook lives in
 * its main_FileStream; while it is shown it is edited through a document file in the program
 * temp directory, which load() writes and writeBack() stores back into the row and deletes.
 * One per project window; at most one document file exists at a time.
 *
 * Not for the fill-in instructions (AttachDocument) or other workbooks of a node.
 */
class NodeDocument
{
public:
    enum class WriteBack { NotLoaded, NodeGone, Unchanged, Changed, Failed };

    explicit NodeDocument(ProjectSession &session);
    ~NodeDocument();
    NodeDocument(const NodeDocument &) = delete;
    NodeDocument &operator=(const NodeDocument &) = delete;

    QString nodeId() const { return m_nodeId; }
    QString filePath() const { return m_filePath; }
    // True while a document file exists.
    bool isLoaded() const;

    // Empties the workbook, then opens the node's stored document through a fresh document
    // file. Old default margins (230, 250, 230, 250) become 150, 200, 150, 200. False, with
    // the workbook left empty, when the node is missing or hidden or its document unreadable.
    bool load(const QString &nodeId, Workbook &workbook, QString *error = nullptr);
    // Stores the workbook into the node and deletes the document file. A change marks the
    // project modified, dates the node and stamps the project. A node deleted meanwhile keeps
    // the document file and stores nothing.
    WriteBack writeBack(Workbook &workbook, QString *error = nullptr);
    // The same, but the document stays shown with its file (before the project is saved, so
    // that the edits on screen are saved with it).
    WriteBack store(Workbook &workbook, QString *error = nullptr);
    // Stores the workbook into the node at once and keeps showing it (after automatic fills);
    // clears the project's modified mark, which callers set again.
    bool saveNow(Workbook &workbook, QString *error = nullptr);
    // Drops the document file without storing it.
    void discard();

    // The date written into main_EditDate (tests pin it).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

private:
    bool nodeVisible() const;
    bool storeFile(bool quietly, QString *error);

    ProjectSession &m_session;
    QString m_nodeId;
    QString m_filePath;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};

} // namespace tessel
