/*
 * Keeps a list of archive volumes in memory and applies a clerk's edits to it. Each edit returns
 * false and leaves the list untouched when an index is out of range or the edit would change
 * nothing. Every successful edit sets the modified flag, which reset() sets as told and save()
 * clears only after VolumeStore has written the list. Splits, merges and removals pass the touched
 * index to VolumePlan::numberParts so the parts of one split volume keep consecutive titles. The
 * page limit only feeds overLimit(); no edit checks it.
 */
#include "core/archive/VolumePlanEditor.h"

#include "core/archive/VolumeStore.h"
#include "core/shell/ShellUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The cover field of a volume, const or not.
template <typename Volume> auto &fieldOf(Volume &volume, VolumePlanEditor::Field field)
{
    using Field = VolumePlanEditor::Field;
    // Returns a reference, so setCover writes through it, and for a const volume auto deduces a
    // const reference. Checker, and any value outside the enum, falls through to the checker
    // field.
    switch (field) {
    case Field::Title:
        return volume.title;
    case Field::FileCode:
        return volume.fileCode;
    case Field::Compiler:
        return volume.compiler;
    case Field::Retention:
        return volume.retention;
    case Field::Secrecy:
        return volume.secrecy;
    case Field::Filer:
        return volume.filer;
    case Field::Checker:
        break;
    }
    return volume.checker;
}

} // namespace

// A limit of zero or below falls back to the default, as in setPageLimit().
VolumePlanEditor::VolumePlanEditor(QList<ArchiveVolume> volumes, int pageLimit)
    : m_volumes(std::move(volumes)), m_pageLimit(pageLimit > 0 ? pageLimit : VolumePlan::DefaultPageLimit)
{}

void VolumePlanEditor::reset(QList<ArchiveVolume> volumes, bool modified)
{
    m_volumes = std::move(volumes);
    m_modified = modified;
}

bool VolumePlanEditor::overLimit(int volume) const
{
    // Strictly greater: with the default limit of 200, a volume of exactly 200 pages is not over.
    return validVolume(volume) && m_volumes[volume].pageCount() > m_pageLimit;
}

bool VolumePlanEditor::moveDocuments(int fromVolume, QList<int> rows, int toVolume, int position)
{
    if (!validVolume(fromVolume) || !validVolume(toVolume) || rows.isEmpty())
        return false;
    QList<ArchiveVolume::Document> &source = m_volumes[fromVolume].documents;
    QList<ArchiveVolume::Document> &target = m_volumes[toVolume].documents;
    // Sorting and dropping duplicates lets rows arrive in any order and repeated, so that first()
    // and last() bound the range; e.g. {3, 1, 3} becomes {1, 3}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.first() < 0 || rows.last() >= source.size() || position < 0 || position > target.size())
        return false;
    if (fromVolume == toVolume) {
        // Dropped in place: the rows are one block and the position touches it.
        const bool block = rows.last() - rows.first() + 1 == rows.size();
        // For example, rows {2, 3} with position 2, 3 or 4 would put the block back where it was.
        if (block && position >= rows.first() && position <= rows.last() + 1)
            return false;
    }
    QList<ArchiveVolume::Document> moving;
    // Taking rows from the highest down keeps the lower indices valid, and prepend restores their
    // original order. In the same volume each removed row before the position shifts it left: rows
    // {1, 2} of six with position 5 end at 3, in front of the document that was at 5.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        moving.prepend(source.takeAt(rows[i]));
        if (fromVolume == toVolume && rows[i] < position)
            --position;
    }
    for (int i = 0; i < moving.size(); ++i)
        target.insert(position + i, moving[i]);
    m_modified = true;
    return true;
}

bool VolumePlanEditor::split(int volume, int row)
{
    if (!validVolume(volume) || row < 1 || row >= m_volumes[volume].documents.size())
        return false;
    // The copy carries the cover fields and the title, and a fresh id keeps the two volumes apart
    // when stored. For example, five documents split at row 3 leave rows 0–2 here and move rows
    // 3–4 to the new volume.
    ArchiveVolume part = m_volumes[volume];
    part.id = ShellUtils::newId();
    part.documents = m_volumes[volume].documents.mid(row);
    m_volumes[volume].documents.resize(row);
    m_volumes.insert(volume + 1, part);
    VolumePlan::numberParts(m_volumes, volume);
    m_modified = true;
    return true;
}

bool VolumePlanEditor::mergeWithNext(int volume)
{
    if (!validVolume(volume) || !validVolume(volume + 1))
        return false;
    // The next volume's cover fields are dropped with it; only its documents survive.
    m_volumes[volume].documents += m_volumes.takeAt(volume + 1).documents;
    VolumePlan::numberParts(m_volumes, volume);
    m_modified = true;
    return true;
}

bool VolumePlanEditor::removeEmpty(int volume)
{
    if (!validVolume(volume) || !m_volumes[volume].documents.isEmpty())
        return false;
    // After removal `volume` indexes the volume that followed, or, when the removed one was last,
    // nothing, so the one before is renumbered instead.
    m_volumes.removeAt(volume);
    // The parts of a split volume around the gap count again from 1.
    if (validVolume(volume))
        VolumePlan::numberParts(m_volumes, volume);
    else if (validVolume(volume - 1))
        VolumePlan::numberParts(m_volumes, volume - 1);
    m_modified = true;
    return true;
}

bool VolumePlanEditor::moveVolume(int volume, int step)
{
    // Any nonzero step whose destination exists is accepted, not just -1 and +1.
    if (!validVolume(volume) || !validVolume(volume + step) || step == 0)
        return false;
    m_volumes.move(volume, volume + step);
    m_modified = true;
    return true;
}

QString VolumePlanEditor::cover(int volume, Field which) const
{
    if (!validVolume(volume))
        return {};
    return fieldOf(m_volumes[volume], which);
}

bool VolumePlanEditor::setCover(int volume, Field which, const QString &text)
{
    if (!validVolume(volume))
        return false;
    QString &value = fieldOf(m_volumes[volume], which);
    // Unchanged text reports false and leaves the modified flag alone.
    if (value == text)
        return false;
    value = text;
    m_modified = true;
    return true;
}

QString VolumePlanEditor::buildProblem(const QList<int> &only) const
{
    if (m_volumes.isEmpty())
        return u"没有可生成的案卷"_s;
    for (int v = 0; v < m_volumes.size(); ++v) {
        // Indices in `only` outside the plan match no volume and are ignored; the message numbers
        // volumes from 1.
        if (!only.isEmpty() && !only.contains(v))
            continue;
        if (m_volumes[v].documents.isEmpty())
            return u"第 %1 卷“%2”没有文件，请移入文件或删除该卷"_s.arg(v + 1).arg(m_volumes[v].title);
    }
    return {};
}

bool VolumePlanEditor::save(DbConnection &db, QString *error)
{
    if (!VolumeStore::save(db, m_volumes, error))
        return false;
    // Cleared only after a successful store, so a failed save keeps the plan marked as changed.
    m_modified = false;
    return true;
}

} // namespace tessel
