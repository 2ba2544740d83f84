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
        // The decoder's detail is for developers; the user is told what it means for them.
        result.error = u"表格数据已损坏，无法读取"_s;
        break;
    case ProjectDocument::Show::Nothing:
    case ProjectDocument::Show::Refused:
        result.status = Status::Missing;
        result.error = u"表格已不在工程中"_s;
        break;
    }
    return result;
}

} // namespace tessel
