/*
 * Derives cover defaults from project information, groups a project's tables by their position
 * codes, and splits each group into volumes under a page limit. groups feeds fromGroups, which
 * needs the documents' pages already measured; partTitle, baseTitle and numberParts keep the "（n）"
 * suffixes of a split group in step. startPages gives each document's first stamped page.
 */
#include "core/archive/VolumePlan.h"

#include "core/shell/ShellUtils.h"
#include "core/store/ProjectWizard.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Matches the trimmed item name and returns the first match trimmed; an absent item yields an
// empty string.
QString valueOf(const QList<ProjectInfoItem> &information, const QString &name)
{
    for (const ProjectInfoItem &item : information) {
        if (item.name.trimmed() == name)
            return item.value.trimmed();
    }
    return {};
}

// Each new volume gets a fresh id and the project's cover defaults; filer and checker stay empty.
ArchiveVolume newVolume(const QString &title, const VolumePlan::Defaults &defaults)
{
    ArchiveVolume volume;
    volume.id = ShellUtils::newId();
    volume.title = title;
    volume.fileCode = defaults.fileCode;
    volume.compiler = defaults.compiler;
    volume.retention = defaults.retention;
    volume.secrecy = defaults.secrecy;
    return volume;
}

} // namespace

VolumePlan::Defaults VolumePlan::defaults(const QList<ProjectInfoItem> &information)
{
    Defaults defaults;
    defaults.projectName = valueOf(information, u"工程名称"_s);
    if (defaults.projectName.isEmpty())
        defaults.projectName = valueOf(information, u"单位（子单位）工程名称"_s);
    defaults.fileCode = valueOf(information, u"档号"_s);
    const QString construction = valueOf(information, u"施工单位"_s);
    defaults.compiler = valueOf(information, u"编制单位"_s);
    // 编制单位 falls back to 施工单位 when the project leaves it empty.
    if (defaults.compiler.isEmpty())
        defaults.compiler = construction;
    defaults.retention = valueOf(information, u"保管期限"_s);
    defaults.secrecy = valueOf(information, u"密级"_s);
    // Quality records are signed by the construction and the supervising unit; the contents list
    // at most two bodies and close a longer list with "等".
    QStringList bodies;
    for (const QString &name : {u"施工单位"_s, u"监理单位"_s, u"建设单位"_s}) {
        const QString value = valueOf(information, name);
        if (!value.isEmpty() && !bodies.contains(value))
            bodies << value;
    }
    // Duplicates are dropped before counting: three distinct bodies A, B, C give "A、B等"; two give
    // "A、B".
    defaults.responsible = bodies.size() > 2 ? bodies.mid(0, 2).join(u'、') + u"等"_s : bodies.join(u'、');
    return defaults;
}

QList<VolumePlan::Group> VolumePlan::groups(const QList<NodeRow> &rows,
                                            const QList<ArchiveVolume::Document> &tables)
{
    int topLevel = 0;
    const NodeRow *root = nullptr;
    for (const NodeRow &row : rows) {
        if (row.visible && row.isTopLevel()) {
            ++topLevel;
            root = &row;
        }
    }
    const int digits = PositionCode::DigitsPerLevel;
    // A single visible top-level directory is skipped as a grouping level, so volumes form one
    // level below it.
    const int groupDigits = topLevel == 1 && root->kind == NodeKind::Directory ? 2 * digits : digits;
    QHash<QString, QString> names;
    for (const NodeRow &row : rows)
        names.insert(row.idxCode, row.name);
    QList<Group> groups;
    QHash<QString, int> groupOf;
    for (const ArchiveVolume::Document &document : tables) {
        // A table right below the grouping level belongs to its parent's volume.
        const QString key =
            document.idxCode.left(std::max(0, std::min(groupDigits, int(document.idxCode.size()) - digits)));
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, int(groups.size()));
            const QString name = names.value(key);
            groups.append({name.isEmpty() ? u"其他"_s : name, {}});
        }
        groups[*found].documents.append(document);
    }
    return groups;
}

QList<ArchiveVolume> VolumePlan::fromGroups(const QList<Group> &groups, const Defaults &defaults,
                                            int pageLimit)
{
    if (pageLimit < 1)
        pageLimit = DefaultPageLimit;
    QList<ArchiveVolume> volumes;
    for (const Group &group : groups) {
        const QString title =
            defaults.projectName.isEmpty() ? group.name : defaults.projectName + u' ' + group.name;
        QList<ArchiveVolume> parts;
        int pages = 0;
        for (const ArchiveVolume::Document &document : group.documents) {
            // A new part starts only once the current one holds pages, so a document larger than
            // the limit still gets its own volume: limit 100 with 60, 50, 30 pages gives parts of
            // 60 and 80.
            if (parts.isEmpty() || (pages > 0 && pages + document.pages > pageLimit)) {
                parts.append(newVolume(title, defaults));
                pages = 0;
            }
            parts.last().documents.append(document);
            pages += document.pages;
        }
        // A group that fits one volume keeps its plain title; only a split group gets "（1）", "（2）"
        // suffixes.
        if (parts.size() > 1) {
            for (int i = 0; i < parts.size(); ++i)
                parts[i].title = partTitle(title, i + 1);
        }
        volumes += parts;
    }
    return volumes;
}

QString VolumePlan::partTitle(const QString &title, int part)
{
    return title + u"（%1）"_s.arg(part);
}

QString VolumePlan::baseTitle(const QString &title)
{
    // Matches only a trailing full-width parenthesised number, as partTitle writes it.
    static const QRegularExpression part(u"（[0-9]+）$"_s);
    const QRegularExpressionMatch match = part.match(title);
    return match.hasMatch() ? title.left(match.capturedStart()) : title;
}

// Renumbers the run of adjacent volumes sharing the base title of volumes[index]; a run of one
// loses its suffix.
void VolumePlan::numberParts(QList<ArchiveVolume> &volumes, int index)
{
    if (index < 0 || index >= volumes.size())
        return;
    const QString base = baseTitle(volumes[index].title);
    int first = index;
    while (first > 0 && baseTitle(volumes[first - 1].title) == base)
        --first;
    int last = index;
    while (last + 1 < volumes.size() && baseTitle(volumes[last + 1].title) == base)
        ++last;
    if (first == last) {
        volumes[index].title = base;
        return;
    }
    for (int i = first; i <= last; ++i)
        volumes[i].title = partTitle(base, i - first + 1);
}

QList<int> VolumePlan::startPages(const ArchiveVolume &volume)
{
    QList<int> starts;
    int page = 1;
    for (const ArchiveVolume::Document &document : volume.documents) {
        starts.append(page);
        page += document.pages;
    }
    // The extra last entry is the volume's last page, the total count: pages 3 and 2 give [1, 4,
    // 5].
    starts.append(page - 1);
    return starts;
}

} // namespace tessel
