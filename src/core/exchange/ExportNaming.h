#pragma once

#include <QString>

namespace tessel {

/**
 * The names an export gives its folder and files. A table's file is named after its node (or
 * the name the user typed in the export dialog): the file-name part of the text (anything up to
 * the last "\", "/" or ":" dropped, so no name reaches outside the export folder), cut at its
 * last "." and given the format's extension ("4.2" gives "4.pdf"; a name without "." gets the
 * extension appended). The export folder is the chosen folder plus the first top-level node's
 * name, reduced the same way. Names that leave nothing usable ("", ".", "..") are refused with
 * an empty result. Stateless.
 */
class ExportNaming
{
public:
    enum class Format { Excel, Pdf };

    // ".xlsx" or ".pdf": the engine writes Office Open XML, so Excel exports are never ".xls".
    static QString extension(Format format);
    // The filter of the save dialog for that format.
    static QString filter(Format format);
    // The name part of a text: what follows the last "\", "/" or ":".
    static QString fileNamePart(const QString &text);
    // The file name for a table name; empty when none is usable.
    static QString fileName(const QString &tableName, Format format);
    // `chosen` joined with the folder named after the top-level node; empty when that name is
    // unusable.
    static QString exportFolder(const QString &chosen, const QString &topLevelName);
};

} // namespace tessel
