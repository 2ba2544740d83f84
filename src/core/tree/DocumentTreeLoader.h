#pragma once

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;

/** One node of the document tree as loaded: the seven stored values and its place in the tree. */
struct TreeNodeRow
{
    QString code;     // main_Code
    QString name;     // main_Name
    QString idxCode;  // main_IdxCode
    QString id;       // main_ManagerInfoID
    int type = 0;     // 0 directory, 1 template, 2 table
    QString parentId; // main_ParentID
    int flag = 0;     // main_Flag
    int parent = -1;  // index of the parent row in the list, -1 for top level
    int level = 0;
    bool visible = true; // main_IsShow; only the template visibility dialog lists hidden rows
};

/**
 * Loads the visible nodes of a project as a tree: the whole tree ("默认表格") or only the tables
 * and the nodes above them ("用户表格"). Rows are attached by PositionCodeTree.
 */
class DocumentTreeLoader
{
public:
    static constexpr int Directory = 0;
    static constexpr int Template = 1;
    static constexpr int Table = 2;

    static bool loadWhole(const DbConnection &db, QList<TreeNodeRow> &rows, Progress *progress = nullptr);
    static bool loadFiltered(const DbConnection &db, QList<TreeNodeRow> &rows, Progress *progress = nullptr);
    // Every directory and template, hidden ones included (the template visibility dialog).
    static bool loadDirectoriesAndTemplates(const DbConnection &db, QList<TreeNodeRow> &rows,
                                            Progress *progress = nullptr);
    // The type caption: "目录", "模板", "表格".
    static QString typeName(int type);
};

} // namespace tessel
