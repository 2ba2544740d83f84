#pragma once

#include "core/workbook/CellFormat.h"
#include "core/workbook/CellRange.h"
#include "core/workbook/ExcelFormatTable.h"
#include "core/workbook/ExcelPalette.h"
#include "core/workbook/PrintSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace tessel {

struct WorkbookData;

/**
 * Reads a BIFF8 workbook (.xls of Excel 97 and later) straight from its records: the look that
 * the value reader (freexl) does not expose — fonts, the palette, number formats and cell styles
 * (XF: font, fill, borders and diagonals, alignment, wrapping, shrink-to-fit), and per sheet the
 * merged ranges, column widths, row heights, print margins, orientation, paper and scale and the
 * style index of every cell — and the cell values too (shared strings across CONTINUE records,
 * numbers, RK numbers, booleans, errors, cached formula results, dates by their format code),
 * which XlsImporter uses when freexl cannot read a file. Sizes are pixels (ExcelUnits), rows and
 * columns from 1.
 *
 * BIFF5 (Excel 5 and 95) files give their values, sizes and print settings but not the look
 * of their cells (its style records are laid out differently). Older versions and encrypted
 * files are refused. Every record length
 * and index is checked; a damaged record ends the reading of its sheet, never the program.
 * Bounds: the stream is read whole (CompoundFile::MaxFileBytes); a sheet stops at 4 million
 * styled or valued positions and keeps at most Sheet::MaxMerges + 1 merges (XlsImporter refuses
 * more), so time and memory grow with the records. Read once, then ask.
 */
class BiffWorkbookReader
{
public:
    struct SheetLayout
    {
        QString name;
        QList<CellRange> merges;
        QMap<int, int> columnWidths;
        QMap<int, int> rowHeights;
        int defaultColumnWidth = 64;
        int defaultRowHeight = 20;
        QHash<quint32, int> cellStyles; // Sheet::key(col, row) -> XF index
        QHash<quint32, QString> texts;  // Sheet::key(col, row) -> the text the cell shows
        PrintSettings print;
        QByteArray drawing; // the sheet's OfficeArt records (MSODRAWING and their CONTINUEs)
    };

    bool read(const QString &path, QString *error);
    bool readWorkbookStream(const QByteArray &stream, QString *error);

    const QList<SheetLayout> &sheets() const { return m_sheets; }
    // True after read() refused the file because it is encrypted.
    bool isEncrypted() const { return m_encrypted; }
    // True after read() refused a sound compound file whose workbook is in a BIFF version other
    // than 5 and 8.
    bool isOtherVersion() const { return m_otherVersion; }
    // True when every record was where and as long as the file says: a stream cut short, a
    // string table that runs out or a sheet without its end make a file inconsistent (it is
    // still read as far as it goes).
    bool isConsistent() const { return m_consistent; }
    // The layout of the sheet with this name; nullptr when there is none.
    const SheetLayout *sheet(const QString &name) const;

    // The look of a cell style, with its fonts and colours entered into data's tables.
    CellFormat format(int xf, WorkbookData *data) const;
    const ExcelFormatTable &numberFormats() const { return m_numberFormats; }
    // The workbook's OfficeArt drawing group (MSODRAWINGGROUP and its CONTINUEs): the pictures.
    const QByteArray &drawingGroup() const { return m_drawingGroup; }

private:
    struct Font
    {
        QString name;
        double size = 0;
        int style = 0;
        int color = 0x7FFF;
    };
    struct Xf
    {
        int font = 0;
        int numFmt = 0;
        int alignment = 0;
        bool wrap = false;
        bool shrink = false;
        int lineStyles[4] = {}; // left, top, right, bottom, in BIFF numbering
        int lineColors[4] = {};
        int diagonalStyle = 0;
        int diagonalColor = 0;
        bool diagonalUp = false;
        bool diagonalDown = false;
        int pattern = 0;
        int patternColor = 64;
        int patternBackground = 65;
    };

    void readGlobals(const QByteArray &stream, qsizetype *offset, QList<std::pair<QString, quint32>> *sheets);
    void readSharedStrings(const QList<QByteArray> &segments, quint32 count);
    QString numberText(double value, int xf) const;
    QString text(const QByteArray &record, qsizetype at, int count) const;
    bool readSheet(const QByteArray &stream, qsizetype offset, SheetLayout *layout);
    int colorIndex(int biffColor, WorkbookData *data, bool blackIsDefault) const;
    static int lineStyle(int biffStyle);

    ExcelPalette m_palette;
    QList<Font> m_fonts;
    ExcelFormatTable m_numberFormats;
    QList<Xf> m_xfs;
    QList<SheetLayout> m_sheets;
    QStringList m_strings;
    QByteArray m_drawingGroup;
    bool m_date1904 = false;
    bool m_biff5 = false;
    bool m_encrypted = false;
    bool m_otherVersion = false;
    bool m_consistent = true;
    int m_codePage = 1252;
    mutable QHash<int, CellFormat> m_cache;
};

} // namespace tessel
