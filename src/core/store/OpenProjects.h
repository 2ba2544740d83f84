#pragma once

#include <QString>

namespace tessel {

class FileLock;

/**
 * Which project files are open in a window: a project window (of this or any other Tessel
 * process) holds a lock on its project file for as long as it is open. Every writer of a project
 * file asks here first, so nothing is ever written over a project a window still shows.
 */
class OpenProjects
{
public:
    // True when a window other than the holder of `own` has the file open.
    static bool isOpenElsewhere(const QString &path, const FileLock *own = nullptr);
    // "工程“name”已在窗口中打开，不能覆盖。…" for the user.
    static QString refusal(const QString &path);
};

} // namespace tessel
