#pragma once

#include "core/store/NodeKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;
class Progress;

/**
 * "检查工程": whether everything in a project can be read. The database (SQLite's integrity
 * check), its schema version, and the workbook and the fill-in instructions (main_FileStream,
 * main_AttachStream) of every template and table, each decoded as the editor decodes it. A node
 * without a document is fine (it shows an empty workbook); hidden tables are left out, as the
 * next open deletes them. Damaged nodes are named with their position code (main_IdxCode) so that
 * they can be found in the tree.
 *
 * Reads only, so it runs on a working copy or on a file opened read-only. One pass over the nodes
 * with each document decoded once and dropped (WorkbookCodec's bounds hold for each); Progress
 * steps once per node and may cancel. Used by `tessel-cli check` and the project window alike.
 */
class ProjectIntegrityCheck
{
public:
    struct Damage
    {
        QString nodeId;
        QString name;
        QString positionCode;
        NodeKind kind = NodeKind::Directory;
        QString part;  // "工作簿" or "填表说明"
        QString error; // why it cannot be read
    };

    struct Result
    {
        QStringList databaseProblems; // empty when SQLite finds nothing wrong
        int schemaVersion = 0;
        int documents = 0; // documents decoded
        QList<Damage> damaged;
        bool cancelled = false;

        bool ok() const;
    };

    static Result run(const DbConnection &db, Progress *progress = nullptr);
    // One line per damaged part: position code, name, kind of node, part and reason.
    static QString describe(const Damage &damage);
    // The message for the project window: all clear, or what is damaged (the first
    // MaxListedDamages parts, then how many more).
    static QString summary(const Result &result);
    static constexpr int MaxListedDamages = 20;
};

} // namespace tessel
