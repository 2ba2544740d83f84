/*
 * Decides how the table editor reacts when the user works on a cell of a ProjectDocument.
 * doubleClick sorts a double-click into one of four outcomes. unlock makes a read-only cell
 * typable after a Yes. finishEdit either unbinds a protected cell or puts its old text back. look
 * reads the cell's format for the ribbon. The note tests come from CellNote, and the unbinding
 * goes through CellBindings.
 */
#include "core/table/CellEditRules.h"

#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/table/CellBindings.h"
#include "core/table/CellNote.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/Workbook.h"

namespace tessel {

CellEditRules::DoubleClick CellEditRules::doubleClick(const ProjectDocument &document, const Cell &cell)
{
    // The template refusal is checked first, so a shown template that is also read-only still gets
    // the refusal message rather than no reaction.
    if (document.isShown() && !document.isEditable())
        return DoubleClick::RefuseTemplate;
    if (document.workbook().isReadOnly())
        return DoubleClick::Nothing;
    // A read-only cell whose note is a binding falls through to Bound, so its binding dialog opens
    // instead of the unlock question.
    if (cell.isReadOnly() && CellNote::allowsUnlocking(cell.note))
        return DoubleClick::AskUnlock;
    return cell.note.isEmpty() ? DoubleClick::Nothing : DoubleClick::Bound;
}

bool CellEditRules::unlock(ProjectDocument &document, int sheet, int col, int row, Prompter &prompter)
{
    // Any answer other than Yes leaves the cell locked and reports false.
    if (prompter.ask(QStringLiteral("当前单元格为只读单元格，是否自动取消?"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return false;
    // Only the one cell at col,row is switched to normal input, and unlock reports the result of
    // setInputKind.
    return document.workbook().setInputKind(sheet, CellRange(col, row), Cell::InputNormal);
}

void CellEditRules::finishEdit(ProjectDocument &document, int sheet, int col, int row, const QString &before,
                               const QString &typed, bool valuePicked, Prompter &prompter)
{
    Workbook &workbook = document.workbook();
    const Cell &cell = workbook.cell(sheet, col, row);
    // Nothing is protected when the note is free or a concrete marker, the text is unchanged, or
    // the cell was empty before, so filling an empty bound cell by hand is allowed.
    if (!CellNote::protectsEdits(cell.note) || typed == before || before.isEmpty())
        return;
    // Without valuePicked no question is asked and the old text always comes back. With it, only a
    // Yes leads to an attempt at removal.
    bool restore = true;
    if (valuePicked && prompter.ask(QStringLiteral("该单元格为关联单元格，确定取消单元格关联？"),
                                    Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
        // restore turns false only when the delete succeeded, so the typed text then stays. A
        // failed removal still writes before back.
        restore = !CellBindings::remove(document.session().connection(), workbook, document.nodeId(), sheet,
                                        col, row, CellBindings::BackColour::White);
    }
    if (restore)
        workbook.setCellText(sheet, col, row, before);
}

CellEditRules::Look CellEditRules::look(const ProjectDocument &document, const Cell &cell)
{
    const Workbook &workbook = document.workbook();
    Look look;
    look.fontName = workbook.fontName(cell.format.font);
    // A font index the workbook cannot name falls back to 宋体.
    if (look.fontName.isEmpty())
        look.fontName = QStringLiteral("宋体");
    // A size of zero or less counts as unset and takes the painter's default. The 'g' format with
    // 6 digits shows 10.5 as "10.5" and 12.0 as "12".
    const double size = cell.format.fontSize > 0 ? cell.format.fontSize : SheetPainter::DefaultFontSize;
    look.fontSize = QString::number(size, 'g', 6);
    look.bold = cell.format.fontStyle & CellFormat::Bold;
    look.italic = cell.format.fontStyle & CellFormat::Italic;
    look.underline = cell.format.fontStyle & CellFormat::Underline;
    look.wrap = cell.format.wrap;
    look.readOnly = cell.isReadOnly();
    look.alignment = cell.format.alignment;
    return look;
}

} // namespace tessel
