/*
 * Maps a command name to the state it needs, using three fixed name sets and one name checked on
 * its own, then tests that rule against the window's CommandState. ruleFor() checks the sets in a
 * fixed order and falls back to Always, so any name not listed, a misspelt one included, stays
 * enabled.
 */
#include "core/shell/CommandRules.h"

#include <QSet>

namespace tessel {

namespace {

// Formatting, cell and drawing commands that edit the shown table; they need a table in focus or a
// template open for editing.
const QSet<QString> &tableEditableCommands()
{
    static const QSet<QString> names = {
        QStringLiteral("FontNameCombo"),
        QStringLiteral("FontSizeCombo"),
        QStringLiteral("actFont_Bold"),
        QStringLiteral("actFont_Italic"),
        QStringLiteral("actFont_UnderLine"),
        QStringLiteral("actAlign_Left"),
        QStringLiteral("actAlign_Center"),
        QStringLiteral("actAlign_Right"),
        QStringLiteral("actAlign_VTop"),
        QStringLiteral("actAlign_VCenter"),
        QStringLiteral("actAlign_VBottom"),
        QStringLiteral("actDraw_GridLine"),
        QStringLiteral("actDraw_BoxLine"),
        QStringLiteral("actDraw_LeftLine"),
        QStringLiteral("actDraw_RightLine"),
        QStringLiteral("actDraw_TopLine"),
        QStringLiteral("actDraw_BottomLine"),
        QStringLiteral("actDraw_ItalicLine"),
        QStringLiteral("actDraw_UnItalicLine"),
        QStringLiteral("actClear_GridLine"),
        QStringLiteral("actClear_BoxLine"),
        QStringLiteral("actClear_LeftLine"),
        QStringLiteral("actClear_RightLine"),
        QStringLiteral("actClear_TopLine"),
        QStringLiteral("actClear_BottomLine"),
        QStringLiteral("actClear_ItalicLine"),
        QStringLiteral("actClear_UnItalicLine"),
        QStringLiteral("actCell_Merge"),
        QStringLiteral("actCell_UnMerge"),
        QStringLiteral("actCell_Wordwrap"),
        QStringLiteral("act_CellAutoZoom"),
        QStringLiteral("actCell_ReadOnly"),
        QStringLiteral("actCell_Exp1"),
        QStringLiteral("actCell_Exp2"),
        QStringLiteral("actCell_Undo"),
        QStringLiteral("actCell_ReDo"),
        QStringLiteral("actHPrint"),
        QStringLiteral("actVPrint"),
        QStringLiteral("actPageDis"),
        QStringLiteral("act_CellAutoBh"),
        QStringLiteral("actProject_Specialsymbols"),
        QStringLiteral("actProject_triangle"),
        QStringLiteral("actProject_Rectange"),
        QStringLiteral("actProject_Circle"),
        QStringLiteral("actFont_Del"),
        QStringLiteral("act_DelLine"),
        QStringLiteral("act_DrawDelLine"),
        QStringLiteral("actProject_SGJLRandomData"),
        QStringLiteral("actProject_AutoData"),
        QStringLiteral("actProject_PDCell"),
        QStringLiteral("actHutCal"),
        QStringLiteral("actCutScreen"),
        QStringLiteral("actProject_ClearCell"),
        QStringLiteral("act_FXPDSet"),
        QStringLiteral("act_FbStatSet"),
        QStringLiteral("actProject_CellBhSet"),
        QStringLiteral("actPrj_BybSet"),
        QStringLiteral("actPrjClear"),
    };
    return names;
}

// Print, preview and batch print need a template or table in focus, whichever it is.
const QSet<QString> &documentCommands()
{
    static const QSet<QString> names = {QStringLiteral("actFile_Print"), QStringLiteral("actFile_Preview"),
                                        QStringLiteral("actFile_BatchPrint")};
    return names;
}

// Window arrangement, Save As and project information need only an open project.
const QSet<QString> &activeProjectCommands()
{
    static const QSet<QString> names = {
        QStringLiteral("actProject_SaveAs"),   QStringLiteral("actWin_Cascade"),
        QStringLiteral("actWin_HTile"),        QStringLiteral("actWin_VTile"),
        QStringLiteral("actWin_Pre"),          QStringLiteral("actWin_Next"),
        QStringLiteral("actFile_ProjectInfo"), QStringLiteral("act_ZlInfoShortCut"),
        QStringLiteral("act_EdtCellShortCut"), QStringLiteral("actProject_FillCell"),
        QStringLiteral("actFile_Archive"),
    };
    return names;
}

} // namespace

// The sets share no name, so each listed command gets exactly one rule; actFile_Save alone also
// needs unsaved changes.
CommandRules::Rule CommandRules::ruleFor(const QString &command)
{
    if (tableEditableCommands().contains(command))
        return Rule::TableEditable;
    if (documentCommands().contains(command))
        return Rule::DocumentFocused;
    if (command == QLatin1String("actFile_Save"))
        return Rule::Modified;
    if (activeProjectCommands().contains(command))
        return Rule::ActiveProject;
    // Unlisted names, an empty one for instance, are always enabled.
    return Rule::Always;
}

bool CommandRules::holds(Rule rule, const CommandState &state)
{
    // Every rule but Always requires an open project first.
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::TableEditable:
        // A template counts only while templateEditing is set: with focus Template and
        // templateEditing false, actFont_Bold is disabled, while with focus Table it is enabled
        // whatever templateEditing holds.
        return state.hasActiveProject &&
               (state.focus == CommandState::Focus::Table ||
                (state.focus == CommandState::Focus::Template && state.templateEditing));
    case Rule::DocumentFocused:
        // Template and Table both pass; only a directory or no node disables printing.
        return state.hasActiveProject && state.focus != CommandState::Focus::Nothing;
    case Rule::Modified:
        return state.hasActiveProject && state.modified;
    case Rule::ActiveProject:
        return state.hasActiveProject;
    }
    // Reached only for a Rule value outside the enum's named ones, which is treated as disabled.
    return false;
}

} // namespace tessel
