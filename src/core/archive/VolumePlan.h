#pragma once

#include "core/archive/ArchiveVolume.h"
#include "core/store/NodeRow.h"

#include <QList>
#include <QString>

namespace tessel {

struct ProjectInfoItem;

/**
 * The default archive volume plan and its rules. Tables are grouped by unit of work: one volume
 * per top-level directory (when the project has a single top-level node, as every project made
 * from a template does, per directory just below it), documents in tree order. A volume is split
 * before the document that would take it past the page limit; a document longer than the limit
 * gets a volume of its own rather than being cut. Cover fields come from the project
 * information where it has them and stay editable.
 */
class VolumePlan
{
public:
    static constexpr int DefaultPageLimit = 200;

    struct Group
    {
        QString name;
        QList<ArchiveVolume::Document> documents;
    };

    // The cover fields and the responsible bodies the project information gives.
    struct Defaults
    {
        QString projectName; // 工程名称
        QString fileCode;    // 档号
        QString compiler;    // 编制单位 (the construction unit unless a field names it)
        QString retention;   // 保管期限
        QString secrecy;     // 密级
        QString responsible; // 责任者 of the contents: at most two bodies, then "等"
    };

    static Defaults defaults(const QList<ProjectInfoItem> &information);
    // The tables (tree order, VolumeStore::tables) grouped by unit of work; `rows` are the
    // project's visible nodes, for the directories' names.
    static QList<Group> groups(const QList<NodeRow> &rows, const QList<ArchiveVolume::Document> &tables);
    // Volumes of the groups, split at `pageLimit` by the documents' measured pages (a limit
    // below 1 means the default). A split volume's title carries its part, "（1）", "（2）" ...
    static QList<ArchiveVolume> fromGroups(const QList<Group> &groups, const Defaults &defaults,
                                           int pageLimit);
    // The title of part `part` (from 1) of a volume split in several: "title（2）".
    static QString partTitle(const QString &title, int part);
    // A title without the part partTitle() added; other titles as they are.
    static QString baseTitle(const QString &title);
    // Numbers again the run of adjacent volumes around `index` whose titles share a base title
    // (the parts of one split volume): "（1）" ... "（n）", or the bare title when one is left.
    static void numberParts(QList<ArchiveVolume> &volumes, int index);
    // The pages on which each document of the volume starts, from 1; one more entry, the volume's
    // last page, closes the list.
    static QList<int> startPages(const ArchiveVolume &volume);
};

} // namespace tessel
