#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tessel {

/** The note markers and formulas a template author may put on cells, with their remarks. */
class NoteMarkers
{
public:
    // (marker or formula, remark) in the order the note dialog lists them.
    static const QList<QPair<QString, QString>> &all();
};

} // namespace tessel
