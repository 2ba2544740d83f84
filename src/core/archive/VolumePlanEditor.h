#pragma once

#include "core/archive/ArchiveVolume.h"
#include "core/archive/VolumePlan.h"

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;

/**
 * The edits a clerk makes to a measured volume plan before it is stored or built: documents
 * moved within a volume or to another one, a volume split before a document or merged with the
 * next, cover fields typed, an empty volume removed, volumes moved up or down. Every document
 * stays in exactly one place; titles of split volumes follow VolumePlan's part naming. A volume
 * over the page limit is allowed (the clerk may want it so) and only reported by overLimit().
 */
class VolumePlanEditor
{
public:
    enum class Field { Title, FileCode, Compiler, Retention, Secrecy, Filer, Checker };

    explicit VolumePlanEditor(QList<ArchiveVolume> volumes = {},
                              int pageLimit = VolumePlan::DefaultPageLimit);

    const QList<ArchiveVolume> &volumes() const { return m_volumes; }
    int volumeCount() const { return int(m_volumes.size()); }
    // Replaces the plan: one read counts as unchanged, one made again while another is stored
    // as `modified`.
    void reset(QList<ArchiveVolume> volumes, bool modified = false);
    bool isModified() const { return m_modified; }

    int pageLimit() const { return m_pageLimit; }
    void setPageLimit(int pages) { m_pageLimit = pages > 0 ? pages : VolumePlan::DefaultPageLimit; }
    bool overLimit(int volume) const;

    // Moves the documents at `rows` of `fromVolume` (in their order) to `toVolume`, in front of
    // the document at `position` as the target stands before the move (its size appends). False
    // and nothing changed when an index is out of range or the move changes nothing.
    bool moveDocuments(int fromVolume, QList<int> rows, int toVolume, int position);
    // A new volume after `volume` takes its documents from `row` on and its cover fields; both
    // are titled as parts of one volume. False when `row` is not a document after the first.
    bool split(int volume, int row);
    // The next volume's documents join `volume`, whose cover fields stay; parts of one split
    // volume are numbered again.
    bool mergeWithNext(int volume);
    // Only an empty volume can be removed (a document is never dropped from the plan this way).
    bool removeEmpty(int volume);
    // Moves a volume one place up (-1) or down (+1).
    bool moveVolume(int volume, int step);

    QString cover(int volume, Field field) const;
    bool setCover(int volume, Field field, const QString &text);

    // Why the plan, or the volumes of it given by index, cannot be built or printed as it stands
    // ("" when it can): an empty volume has nothing to number.
    QString buildProblem(const QList<int> &only = {}) const;

    // Stores the plan (VolumeStore); it then counts as unchanged.
    bool save(DbConnection &db, QString *error = nullptr);

private:
    bool validVolume(int volume) const { return volume >= 0 && volume < m_volumes.size(); }

    QList<ArchiveVolume> m_volumes;
    int m_pageLimit;
    bool m_modified = false;
};

} // namespace tessel
