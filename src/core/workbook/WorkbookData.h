#pragma once

#include "core/workbook/Sheet.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>

namespace tessel {

/**
 * The whole content of a workbook as a plain value: sheets, the image list, the font table and
 * the palette, plus the read-only flag and the current sheet. This is what the .cll codec reads
 * and writes and what importers build; a live Workbook wraps one and adds undo and signals.
 *
 * Images are kept as their encoded file bytes (PNG, JPEG, BMP, ...). Indexes into the image list,
 * the font table and the palette are stable: deleting an image empties its slot instead of
 * shifting the ones after it, because cells, floating images and notes keep image numbers.
 */
struct WorkbookData
{
    // Sanity limits, also enforced when reading files.
    static constexpr int MaxSheets = 1024;
    static constexpr int MaxImages = 100000;
    static constexpr int MaxFonts = 4096;
    static constexpr int MaxColors = 65536;
    // Stored cells of all sheets together: far beyond any form, and small enough that reading
    // or exporting the most a file may hold takes seconds and some hundred megabytes.
    static constexpr qint64 MaxCells = 1'000'000;
    // The reasons every reader gives for the two refusals a user can act on.
    static QString tooManyCellsReason();
    static QString passwordProtectedReason();

    QList<Sheet> sheets;
    int currentSheet = 0;
    QList<QByteArray> images; // an empty entry is a deleted image
    QStringList fonts;
    QList<QRgb> palette;
    bool readOnly = false;

    // One default sheet labelled as the first sheet of a new workbook.
    static WorkbookData newWorkbook();
    // The label of the n-th sheet (0-based) of a new workbook: "第1页", ...
    static QString defaultSheetLabel(int index);

    // Lookups that add a missing entry and return its index (-1 only when a table is full).
    int colorIndex(QRgb rgb);
    int fontIndex(const QString &name);
    // Lookups without adding: -1 when missing.
    int findColor(QRgb rgb) const;
    int findFont(const QString &name) const;
    // Appends the encoded bytes as a new image; -1 when the list is full.
    int appendImage(const QByteArray &bytes);
    bool hasImage(int index) const { return index >= 0 && index < images.size() && !images[index].isEmpty(); }

    bool operator==(const WorkbookData &) const = default;
};

} // namespace tessel
