#include "core/exchange/OutputWorkbook.h"

#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"

using namespace Qt::StringLiterals;

namespace tessel {

OutputWorkbook::Result OutputWorkbook::load(ProjectSession &session, const QString &nodeId)
{
    Result result;
    // A document of its own: the window's shown document and its unstored edits stay untouched.
    ProjectDocument document(session);
    switch (document.show(nodeId)) {
    case ProjectDocument::Show::Shown:
        result.status = Status::Loaded;
        result.data = document.workbook().data();
        break;
    case ProjectDocument::Show::Unreadable:
        result.status = Status::Unreadable;
        result.error = u"the stored table cannot be read: "_s + document.decodeError();
        break;
    case ProjectDocument::Show::Nothing:
    case ProjectDocument::Show::Refused:
        result.status = Status::Missing;
        result.error = u"the table no longer exists in the project"_s;
        break;
    }
    return result;
}

} // namespace tessel
