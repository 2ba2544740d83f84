#include "gui/shell/OpenCellEdit.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>

namespace tessel {

void OpenCellEdit::commit(QAbstractItemView *view)
{
    if (!view)
        return;
    // The focus may sit inside the editor (the line of an editable drop-down): the editor is the
    // viewport's child that holds it.
    QWidget *editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != view->viewport())
        editor = editor->parentWidget();
    // A widget that is no editor of the view is ignored by it.
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(view->currentIndex());
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace tessel
