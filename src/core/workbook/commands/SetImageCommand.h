#pragma once

#include <QByteArray>
#include <QUndoCommand>

namespace tessel {

class Workbook;

/**
 * Undo step for one slot of the image list: its bytes before and after (empty = no picture).
 * Adding a picture fills a new slot; undoing it empties the slot but keeps it, so image numbers
 * never shift. Built by Workbook.
 */
class SetImageCommand : public QUndoCommand
{
public:
    SetImageCommand(Workbook *workbook, int index, QByteArray before, QByteArray after, const QString &text);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const QByteArray &bytes);

    Workbook *m_workbook;
    int m_index;
    QByteArray m_before;
    QByteArray m_after;
};

} // namespace tessel
