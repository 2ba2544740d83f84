#pragma once

#include "gui/table/TEditCellDlg.h"

#include <QObject>

class QAction;

namespace tessel {

class TmainDlg;

/**
 * The main window's commands on the shown table: fonts and styles, alignment, lines, merging,
 * the read-only, wrap, shrink and strike-through toggles, symbol pictures and special
 * characters, strike lines and screenshots, undo and redo, formulas, the batch removal of cell
 * pictures, the concrete evaluation, and printing of the current sheet. Each is forwarded to
 * the table editor of the active project window and does nothing without one (or when it shows
 * no template or table). It also shows the clicked cell's look on the ribbon.
 */
class EditorCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit EditorCommandHandler(TmainDlg &main);

    // The editor of the active project window when it shows a template or table, else null.
    TEditCellDlg *editor() const;
    // The font combos apply a change only while armed: entering either combo or choosing a
    // size arms them, showing a clicked cell's look disarms them.
    bool fontCombosArmed() const { return m_armed; }

    // Shows a cell's font, size and pressed states on the ribbon (a left click in the grid).
    void showLook(const tessel::TEditCellDlg::CellLook &look);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wires the command to a call on the active editor.
    template <typename Functor> void forward(const char16_t *name, Functor call);
    void watchActiveEditor();
    void showUndoState(bool canUndo, bool canRedo);
    void applyFontName();
    void applyFontSize();
    QAction *action(const char16_t *name) const;

    TmainDlg &m_main;
    bool m_armed = false;
};

} // namespace tessel
