#pragma once

#include "core/workbook/WorkbookData.h"

#include <QString>

namespace tessel {

class ProjectSession;

/**
 * A node's workbook as it leaves the program (export, batch printing): decoded from the store
 * and put through the same automatic steps as a document shown in the editor
 * (ProjectDocument::show), so that what is filled in on screen (project information, the
 * inspection location, margins) is filled in on paper and in files too. The project is only read.
 */
class OutputWorkbook
{
public:
    enum class Status { Loaded, Missing, Unreadable };

    struct Result
    {
        Status status = Status::Missing;
        WorkbookData data;
        QString error; // why it is missing or unreadable
    };

    static Result load(ProjectSession &session, const QString &nodeId);
};

} // namespace tessel
