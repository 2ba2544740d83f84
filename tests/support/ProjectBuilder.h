#pragma once

#include "core/store/DbConnection.h"

#include <QList>
#include <QString>

namespace tessel::test {

/** One node row to put into a fixture project. */
struct NodeSpec
{
    QString idxCode;
    QString name;
    int type = 0;
    bool show = true;
    QString id = {}; // made when empty
    QByteArray document = {};
};

/**
 * Builds small project files for tests through the schema code: a current project, or one of an
 * older schema version, with the given nodes. The parent of each node is derived from its code.
 */
class ProjectBuilder
{
public:
    // A current (ProjectSchema::FileVersion) project with the nodes.
    static bool build(const QString &path, const QList<NodeSpec> &nodes, int templateType = 0);
    // A project whose schema is that of `version` (1..ProjectSchema::FileVersion); without a config row when
    // `withConfigRow` is false (which reads as version 1).
    static bool buildAtVersion(const QString &path, int version, bool withConfigRow,
                               const QList<NodeSpec> &nodes = {});
    static bool insertNodes(DbConnection &db, const QList<NodeSpec> &nodes);
    // A table document with one sheet per text, the text in A1 of its sheet.
    static QByteArray sheetsDocument(const QStringList &sheetTexts);
    // `sheets` one-page sheets reading "SHEET-0", "SHEET-1" ...
    static QByteArray sheetsDocument(int sheets);
    // Sets conf_SoftVer and conf_FileVer of an existing file.
    static bool setVersions(const QString &path, int softwareVersion, int fileVersion);
};

} // namespace tessel::test
