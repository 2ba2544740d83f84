#pragma once

#include "core/store/NodeKind.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;

/**
 * The rules of "项目信息编辑窗", which ties template nodes to the catalog: the visible tree (built by
 * PositionCodeTree) with each node's catalog code and standard switch, edited in memory and
 * stored at once. Only template nodes are stored; directories and tables may be edited but keep
 * their stored values. Usage: load(), edit lines(), store().
 */
class NodeCodeSheet
{
public:
    struct Line
    {
        QString id;
        QString idxCode;
        NodeKind kind = NodeKind::Directory;
        QString code; // main_Code
        QString name;
        bool national = false; // main_IsGB
        int parent = -1;       // index of the parent line, -1 at the top
        int level = 0;
    };

    // Reads the visible nodes in position-code order; false (and lastError()) when they cannot be read.
    bool load(const DbConnection &db, Progress *progress = nullptr);
    QList<Line> &lines() { return m_lines; }
    const QList<Line> &lines() const { return m_lines; }
    bool hasChildren(int line) const;

    // "国标设置": every line ticked.
    void setAllNational();
    // "刷新检验批编号": a leaf line whose parent's name holds "检验批", whose trimmed code is empty
    // and whose trimmed name holds "_" gets the text before the first "_" as its code when that is
    // exactly one of `subItemCodes`. Returns the lines changed.
    int refreshLotCodes(const QSet<QString> &subItemCodes, Progress *progress = nullptr);
    // The same with the codes of the project's sub-item list.
    int refreshLotCodes(const DbConnection &db, Progress *progress = nullptr);
    // "确定": code and switch of every template line, in one transaction (which marks the project
    // changed). False (and lastError()) leaves the project as it was.
    bool store(DbConnection &db, Progress *progress = nullptr);

    const QString &lastError() const { return m_error; }

private:
    QList<Line> m_lines;
    QString m_error;
};

} // namespace tessel
