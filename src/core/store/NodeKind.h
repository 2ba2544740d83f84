#pragma once

#include <QString>

namespace tessel {

/** What a node of the document tree is (`main_Type`): a directory, a template or a table. */
enum class NodeKind : int { Directory = 0, Template = 1, Table = 2 };

// The stored value read back; anything unknown counts as a directory, which shows no document.
constexpr NodeKind nodeKindFromStored(int value)
{
    return value == 1 ? NodeKind::Template : value == 2 ? NodeKind::Table : NodeKind::Directory;
}

constexpr int storedNodeKind(NodeKind kind)
{
    return int(kind);
}

// Templates and tables carry a workbook; directories do not.
constexpr bool hasDocument(NodeKind kind)
{
    return kind == NodeKind::Template || kind == NodeKind::Table;
}

// "目录", "模板", "表格".
QString nodeKindName(NodeKind kind);

} // namespace tessel
