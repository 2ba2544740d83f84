#pragma once

#include "core/store/ProjectSchema.h"

#include <QString>

namespace tessel {

/** The template a project was made from, as zl_TemplateInfo records it. */
struct TTempletRec
{
    QString nodeId;
    int type = 0;
    int version = 1;
};

/** Per-project state: the modified flag, the program's versions and the template record. */
struct TProjectInfo
{
    bool modified = false;
    int fileVersion = ProjectSchema::FileVersion;
    int softwareVersion = ProjectSchema::SoftwareVersion;
    TTempletRec templet;
};

} // namespace tessel
