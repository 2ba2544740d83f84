#pragma once

#include "core/store/DbConnection.h"
#include "core/store/NodeRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel {

class Progress;

/**
 * Merges chosen nodes of another project file into an open project, below one of its nodes, with
 * each node's per-node rows.
 *
 * The source is copied into the temp folder's "UserDir" and only the copy is read: opened
 * read-only for its tree, then attached to the project's connection so that nodes, workbooks and
 * rows move by statements inside the engine. The whole merge is one transaction: a node that
 * cannot be placed undoes all of it. A per-node table that fails to copy is tried once more after
 * the walk; what still fails is named in the result, never dropped silently.
 *
 * Normal mode copies every ticked node below the copy of its nearest ticked ancestor (or the
 * target), at the next positions there. Match mode copies only ticked tables, each below the
 * project's template that has the same ID as its source parent.
 */
class ProjectMerge
{
public:
    static inline const QString CopyFolder = QStringLiteral("UserDir");

    enum class OpenStatus { Opened, Missing, CopyFailed, NotAProject };
    struct Result
    {
        bool merged = false;
        QString error;          // why nothing was merged
        QStringList created;    // IDs of the new nodes, in creation order
        QStringList incomplete; // names of nodes some of whose rows could not be copied
        QStringList skipped;    // names of ticked tables match mode has no place for
    };

    explicit ProjectMerge(const QString &tempDir);
    ~ProjectMerge();
    ProjectMerge(const ProjectMerge &) = delete;
    ProjectMerge &operator=(const ProjectMerge &) = delete;

    // Copies and opens the source and reads its visible tree; `progress` shows "正在装载项目结构...".
    OpenStatus open(const QString &sourcePath, Progress *progress = nullptr);
    QString lastError() const { return m_error; }
    QString copyPath() const { return m_copy; }
    // The source's visible nodes in code order, attached (parent indices, levels).
    const QList<NodeRow> &nodes() const { return m_nodes; }
    QList<int> parents() const;
    // The source's template type; nothing when its template record cannot be read.
    std::optional<int> sourceTemplateType() const { return m_sourceType; }

    // "匹配导入" is offered when both projects come from the same kind of template set.
    bool canMatch(const DbConnection &project) const;
    // The IDs of the target and its visible descendants.
    static QSet<QString> subtreeIds(const DbConnection &project, const QString &targetId);
    // The tick states of match mode: rows whose ID the target subtree has are ticked, a table
    // takes its parent's state.
    QList<bool> matchTicks(const QSet<QString> &subtreeIds) const;

    // Copies the ticked rows (`ticked` follows nodes()) below `targetId`.
    Result merge(DbConnection &project, const QString &targetId, const QList<bool> &ticked, bool matchMode,
                 Progress *progress = nullptr);

private:
    void closeSource();

    QString m_tempDir;
    QString m_copy;
    QString m_error;
    DbConnection m_source;
    QList<NodeRow> m_nodes;
    std::optional<int> m_sourceType;
};

} // namespace tessel
