/*
 * Classifies cell notes with plain substring tests, and combines them into the unlocking and
 * edit-protection rules.
 */
#include "core/table/CellNote.h"

namespace tessel {

bool CellNote::isFree(const QString &note)
{
    return note.isEmpty() || note.contains(QStringLiteral("}]"));
}

bool CellNote::isConcreteMarker(const QString &note)
{
    return note.contains(u'[');
}

bool CellNote::isSubstitutable(const QString &note)
{
    // An empty note is never substitutable, so cells without a key are skipped.
    return !note.isEmpty() && !note.contains(u'{');
}

bool CellNote::allowsUnlocking(const QString &note)
{
    return isFree(note) || isNumbering(note);
}

bool CellNote::protectsEdits(const QString &note)
{
    // The free test wins, so a note holding both "}]" and "[" is unprotected.
    return !isFree(note) && !isConcreteMarker(note);
}

} // namespace tessel
