#pragma once

#include <QString>

namespace tessel {

/** Naming rules of project files. */
class ProjectFileName
{
public:
    static inline const QString Extension = QStringLiteral(".zlpk");
    static inline const QString Filter = QStringLiteral("资料文件|*.zlpk");

    // The path with the extension of its file name replaced (a name with a dot loses the part
    // after its last dot; dots in folder names are kept).
    static QString replaceExtension(const QString &path, const QString &extension = Extension);
    // True when the path's extension is ".zlpk" in any letter case.
    static bool isProjectFile(const QString &path);
};

} // namespace tessel
