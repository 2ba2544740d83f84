#pragma once

#include <QString>

namespace tessel {

/**
 * What a cell's hidden note marks, in one place. A note holds a binding key (a library item's
 * identifier or a project-information name), "date" (a date cell), "BH" (a numbering cell), a
 * text with "}]" (a free note: treated as no note by the clean-up commands and the edit
 * protection), a text with "[" (a concrete-evaluation marker) or a text with "{" (never filled by
 * the project-information substitution).
 */
class CellNote
{
public:
    static inline const QString Date = QStringLiteral("date");
    static inline const QString Numbering = QStringLiteral("BH");

    // Empty or containing "}]": no binding, whatever else it says.
    static bool isFree(const QString &note);
    static bool isDate(const QString &note) { return note == Date; }
    static bool isNumbering(const QString &note) { return note == Numbering; }
    static bool isConcreteMarker(const QString &note);
    // Notes with "{" are left alone by the project-information substitution.
    static bool isSubstitutable(const QString &note);
    // A read-only cell with such a note may be made typable on a double-click: free notes and
    // numbering cells. Bound cells keep their protection.
    static bool allowsUnlocking(const QString &note);
    // Typing into a cell with such a note is a change of a bound value, which the editor protects.
    static bool protectsEdits(const QString &note);
};

} // namespace tessel
