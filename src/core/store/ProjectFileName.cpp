/*
 * Swaps a path's file extension and tests for the project extension.
 */
#include "core/store/ProjectFileName.h"

namespace tessel {

QString ProjectFileName::replaceExtension(const QString &path, const QString &extension)
{
    // A dot before the last separator belongs to a folder, so "a.b/c" gets the extension appended.
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash)
        return path.left(dot) + extension;
    return path + extension;
}

bool ProjectFileName::isProjectFile(const QString &path)
{
    return path.endsWith(Extension, Qt::CaseInsensitive);
}

} // namespace tessel
