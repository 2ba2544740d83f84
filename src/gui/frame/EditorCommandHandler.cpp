/*
 * Maps each ribbon command for cell formatting, lines, undo, formulas and printing onto a call on
 * the table editor of the active project window. Calls go through forward(), which looks the
 * editor up when the command fires, so one set of connections serves every window. Checkable
 * actions are kept in step both after their own call and when an editor reports a cell's look or
 * its undo state. The font combos apply their text only while armed: focusing a combo arms them
 * and showing a cell's look disarms them. On each subwindow activation the active editor's look
 * and undo signals are connected once.
 */
#include "gui/frame/EditorCommandHandler.h"
#include "gui/shell/CommandWiring.h"

#include "core/table/FormatCommands.h"
#include "core/workbook/PrintSettings.h"
#include "core/workbook/Workbook.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/frame/ToolCommandHandler.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessel {

EditorCommandHandler::EditorCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    using Draw = FormatCommands::DrawKind;
    using Clear = FormatCommands::ClearKind;

    forward(u"actCell_Merge", [](TEditCellDlg *e) { e->mergeSelection(); });
    forward(u"actCell_UnMerge", [](TEditCellDlg *e) { e->unmergeSelection(); });
    // Each entry holds the command name, the tag passed unchanged to the editor, and whether it
    // aligns horizontally or vertically.
    const struct
    {
        const char16_t *name;
        int tag;
        bool horizontal;
    } alignments[] = {{u"actAlign_Left", 1, true},      {u"actAlign_Center", 4, true},
                      {u"actAlign_Right", 2, true},     {u"actAlign_VTop", 8, false},
                      {u"actAlign_VCenter", 32, false}, {u"actAlign_VBottom", 16, false}};
    for (const auto &a : alignments) {
        // Copied out so each lambda captures the value rather than the loop element.
        const int tag = a.tag;
        if (a.horizontal)
            forward(a.name, [tag](TEditCellDlg *e) { e->alignHorizontally(tag); });
        else
            forward(a.name, [tag](TEditCellDlg *e) { e->alignVertically(tag); });
    }
    const struct
    {
        const char16_t *name;
        int tag;
    } styles[] = {{u"actFont_Bold", 1}, {u"actFont_Italic", 2}, {u"actFont_UnderLine", 3}};
    for (const auto &s : styles) {
        const int tag = s.tag;
        // The button is captured so that after the toggle it shows the style's new state from
        // styleFlags at tag minus 1: bold (tag 1) reads flag 0, underline (tag 3) reads flag 2.
        QAction *button = action(s.name);
        button->setCheckable(true);
        forward(s.name, [tag, button](TEditCellDlg *e) {
            e->toggleFontStyle(tag);
            button->setChecked(e->styleFlags().at(size_t(tag - 1)));
        });
    }
    const struct
    {
        const char16_t *name;
        Draw kind;
    } draws[] = {{u"actDraw_GridLine", Draw::Grid},         {u"actDraw_BoxLine", Draw::Box},
                 {u"actDraw_LeftLine", Draw::Left},         {u"actDraw_TopLine", Draw::Top},
                 {u"actDraw_RightLine", Draw::Right},       {u"actDraw_BottomLine", Draw::Bottom},
                 {u"actDraw_ItalicLine", Draw::DiagonalUp}, {u"actDraw_UnItalicLine", Draw::DiagonalDown}};
    for (const auto &d : draws) {
        const Draw kind = d.kind;
        forward(d.name, [kind](TEditCellDlg *e) { e->drawLines(kind); });
    }
    const struct
    {
        const char16_t *name;
        Clear kind;
    } clears[] = {
        {u"actClear_GridLine", Clear::Grid},         {u"actClear_BoxLine", Clear::Box},
        {u"actClear_LeftLine", Clear::Left},         {u"actClear_RightLine", Clear::Right},
        {u"actClear_TopLine", Clear::Top},           {u"actClear_BottomLine", Clear::Bottom},
        {u"actClear_ItalicLine", Clear::DiagonalUp}, {u"actClear_UnItalicLine", Clear::DiagonalDown}};
    for (const auto &c : clears) {
        const Clear kind = c.kind;
        forward(c.name, [kind](TEditCellDlg *e) { e->clearLines(kind); });
    }

    // The picture names are read from the settings at each click rather than when the commands are
    // wired.
    const TSysSettingConfig &settings = main.settings();
    forward(u"actProject_triangle", [&settings](TEditCellDlg *e) {
        e->setSymbolPicture(settings.specialPicturePath(settings.trianglePicture()));
    });
    forward(u"actProject_Rectange", [&settings](TEditCellDlg *e) {
        e->setSymbolPicture(settings.specialPicturePath(settings.rectanglePicture()));
    });
    forward(u"actProject_Circle", [&settings](TEditCellDlg *e) {
        e->setSymbolPicture(settings.specialPicturePath(settings.circlePicture()));
    });
    forward(u"actProject_Specialsymbols", [](TEditCellDlg *e) { e->appendSpecialCharacter(); });
    QAction *readOnly = action(u"actCell_ReadOnly");
    forward(u"actCell_ReadOnly", [readOnly](TEditCellDlg *e) {
        // After the toggle the check state is read back from the workbook cell at the grid's
        // current cell on its sheet, so the button matches what the cell now holds.
        e->toggleReadOnly();
        const CellPos at = e->grid()->currentCell();
        readOnly->setChecked(e->workbook()->cell(e->grid()->sheet(), at.col, at.row).isReadOnly());
    });
    QAction *wrap = action(u"actCell_Wordwrap");
    // toggleWrap returns the new state, which the button takes directly.
    forward(u"actCell_Wordwrap", [wrap](TEditCellDlg *e) { wrap->setChecked(e->toggleWrap()); });
    forward(u"act_CellAutoZoom", [](TEditCellDlg *e) { e->toggleShrink(); });
    forward(u"act_DrawDelLine", [](TEditCellDlg *e) { e->strikeThrough(); });
    // Strike lines use the width set in the tool handler at the moment of the click.
    forward(u"actFont_Del", [this](TEditCellDlg *e) { e->drawStrikeLine(m_main.toolHandler().lineWidth()); });
    forward(u"act_DelLine", [](TEditCellDlg *e) { e->removeCellPicture(); });
    // Made checkable so showUndoState can show whether undo and redo are available through the
    // checked state.
    action(u"actCell_Undo")->setCheckable(true);
    action(u"actCell_ReDo")->setCheckable(true);
    forward(u"actCell_Undo", [](TEditCellDlg *e) { e->undo(); });
    forward(u"actCell_ReDo", [](TEditCellDlg *e) { e->redo(); });
    forward(u"actCell_Exp1", [](TEditCellDlg *e) { e->editFormula(); });
    forward(u"actCell_Exp2", [](TEditCellDlg *e) { e->fillFormula(); });
    forward(u"actFile_Print", [](TEditCellDlg *e) { e->print(); });
    forward(u"actFile_Preview", [](TEditCellDlg *e) { e->preview(); });
    forward(u"actHPrint", [](TEditCellDlg *e) { e->setOrientation(PrintSettings::Landscape); });
    forward(u"actVPrint", [](TEditCellDlg *e) { e->setOrientation(PrintSettings::Portrait); });
    forward(u"actPageDis", [](TEditCellDlg *e) { e->editMargins(); });
    forward(u"actPrjClear", [](TEditCellDlg *e) { e->clearAllCellPictures(); });
    forward(u"actHutCal", [](TEditCellDlg *e) { e->evaluateConcrete(); });
    QAction *cutScreen = action(u"actCutScreen");
    forward(u"actCutScreen", [cutScreen](TEditCellDlg *e) {
        // The command is disabled while cutScreen runs and enabled again after it returns.
        cutScreen->setEnabled(false);
        e->cutScreen();
        cutScreen->setEnabled(true);
    });

    MainCommands &c = main.commands();
    for (QComboBox *combo : {c.fontNameCombo(), c.fontSizeCombo()}) {
        // The combos count as wired like the commands (CommandWiring::isWired).
        combo->setProperty("wired", true);
        // The filter is installed on the line edit as well, since an editable combo's focus goes
        // there; focus entering either one arms the combos.
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    connect(c.fontNameCombo(), &QComboBox::activated, this, &EditorCommandHandler::applyFontName);
    // Choosing a size arms the combos before applying, so a pick from the size list takes effect
    // even without a focus event.
    connect(c.fontSizeCombo(), &QComboBox::activated, this, [this] {
        m_armed = true;
        applyFontSize();
    });
    // Every activation connects the newly active editor's signals; repeated activations are
    // absorbed by the unique connections.
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &EditorCommandHandler::watchActiveEditor);
}

QAction *EditorCommandHandler::action(const char16_t *name) const
{
    return m_main.commands().action(QString::fromUtf16(name));
}

template <typename Functor> void EditorCommandHandler::forward(const char16_t *name, Functor call)
{
    // The editor is found when the command fires; with none the command is ignored.
    m_main.commands().wire(QString::fromUtf16(name), this, [this, call] {
        if (TEditCellDlg *e = editor())
            call(e);
    });
}

TEditCellDlg *EditorCommandHandler::editor() const
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    // Null when no project window is active or its document is not shown.
    if (!window || !window->document().isShown())
        return nullptr;
    return window->editor();
}

void EditorCommandHandler::watchActiveEditor()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window)
        return;
    TEditCellDlg *e = window->editor();
    // UniqueConnection keeps a window activated many times from sending each look or undo update
    // twice.
    connect(e, &TEditCellDlg::cellLookShown, this, &EditorCommandHandler::showLook, Qt::UniqueConnection);
    connect(e, &TEditCellDlg::undoStateChanged, this, &EditorCommandHandler::showUndoState,
            Qt::UniqueConnection);
}

void EditorCommandHandler::showLook(const TEditCellDlg::CellLook &look)
{
    // Only the active window's clicks reach the ribbon.
    if (auto *from = qobject_cast<TEditCellDlg *>(sender())) {
        // A direct call has no sender and always updates the ribbon; a signal from an editor that
        // is not the active window's is dropped.
        TZlInfoEditDlg *window = m_main.activeProjectWindow();
        if (!window || window->editor() != from)
            return;
    }
    MainCommands &c = m_main.commands();
    // Disarmed before the combos are filled, so the cell's own font is not applied back to the
    // cell until the user enters a combo again.
    m_armed = false;
    c.fontNameCombo()->setCurrentText(look.fontName);
    c.fontSizeCombo()->setCurrentText(look.fontSize);
    action(u"actFont_Bold")->setChecked(look.bold);
    action(u"actFont_Italic")->setChecked(look.italic);
    action(u"actFont_UnderLine")->setChecked(look.underline);
    action(u"actCell_Wordwrap")->setChecked(look.wrap);
    action(u"actCell_ReadOnly")->setChecked(look.readOnly);
}

void EditorCommandHandler::showUndoState(bool canUndo, bool canRedo)
{
    // The checked state carries availability: checked when the editor can undo or redo.
    action(u"actCell_Undo")->setChecked(canUndo);
    action(u"actCell_ReDo")->setChecked(canRedo);
}

void EditorCommandHandler::applyFontName()
{
    // A change is applied only when an editor exists and the combos are armed.
    if (TEditCellDlg *e = editor(); e && m_armed)
        e->setFontName(m_main.commands().fontNameCombo()->currentText());
}

void EditorCommandHandler::applyFontSize()
{
    if (TEditCellDlg *e = editor(); e && m_armed)
        e->setFontSize(m_main.commands().fontSizeCombo()->currentText());
}

bool EditorCommandHandler::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering either combo or its line edit arms them; the event is passed on, not
    // consumed.
    if (event->type() == QEvent::FocusIn)
        m_armed = true;
    return QObject::eventFilter(watched, event);
}

} // namespace tessel
