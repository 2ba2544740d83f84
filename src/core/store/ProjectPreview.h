#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * What the open dialog shows of a project file before it is opened: the versions, the last
 * save date and the template type. Reads the file without changing it; a file that is not a
 * readable project gives the lines gathered so far (possibly none).
 */
class ProjectPreview
{
public:
    struct Counts
    {
        int directories = 0;
        int templates = 0;
        int tables = 0;
    };

    static QStringList lines(const QString &path);
    // Visible nodes by kind.
    static Counts counts(const QString &path, bool *ok = nullptr);
};

} // namespace tessel
