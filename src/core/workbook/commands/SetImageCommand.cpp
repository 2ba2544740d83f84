/*
 * Undo step that writes one slot of the workbook's image list to its before or after bytes,
 * growing the list when the slot does not exist yet.
 */
#include "core/workbook/commands/SetImageCommand.h"

#include "core/workbook/Workbook.h"

namespace tessel {

SetImageCommand::SetImageCommand(Workbook *workbook, int index, QByteArray before, QByteArray after,
                                 const QString &text)
    : QUndoCommand(text), m_workbook(workbook), m_index(index), m_before(std::move(before)),
      m_after(std::move(after))
{}

void SetImageCommand::apply(const QByteArray &bytes)
{
    QList<QByteArray> &images = m_workbook->m_data.images;
    // Pads with empty slots up to the index: with 2 images and index 4, slots 2, 3 and 4 are
    // appended, and undo leaves them in place.
    while (images.size() <= m_index)
        images.append(QByteArray());
    images[m_index] = bytes;
    m_workbook->imageSlotChanged(m_index);
}

} // namespace tessel
