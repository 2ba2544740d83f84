#pragma once

class QAbstractItemView;

namespace tessel {

/**
 * Finishes the in-place edit a view has open (the editor holding the keyboard focus), as if the
 * user had pressed Enter: the text is stored through the view's delegate and the editor closes.
 * Dialogs call it before they close or act on their lines. Stateless.
 */
class OpenCellEdit
{
public:
    static void commit(QAbstractItemView *view);
};

} // namespace tessel
