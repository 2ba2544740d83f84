/*
 * Converts a workbook to and from its file form. The file is a 14-byte header followed by one zlib
 * stream. The header holds an eight-byte magic, a 16-bit format version and the 32-bit length of
 * the uncompressed document, both big-endian; the stream holds a CBOR document of integer-keyed
 * maps. Encoder first numbers every used cell's format into a shared table, then writes palette,
 * fonts, images, formats and sheets through CborWriter, which notes where already-compressed
 * pictures lie so deflateBytes can store those stretches without deflating them again. decode
 * checks the header, inflateBytes expands exactly the announced size, and Decoder walks the CBOR
 * stream once, checking each value against limits and against the tables read before it. readFile
 * and writeFile wrap decode and encode with file access, writing through SafeFile.
 */
#include "core/workbook/WorkbookCodec.h"

#include "core/shell/SafeFile.h"

#include <QCborStreamReader>
#include <QFile>
#include <QPageSize>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Header layout: 8 bytes of magic, a 2-byte format version at offset 8 and a 4-byte document
// length at offset 10, so the compressed data starts at byte 14.
constexpr int HeaderSize = 8 + 2 + 4;
// Per-sheet limits beyond the grid's own.
constexpr qsizetype MaxMerges = Sheet::MaxMerges;
// These caps bound loops and announced list lengths in the reader only; the writer does not check
// them.
constexpr qsizetype MaxFloatingImages = 10000;
constexpr qsizetype MaxListItems = 10000;
constexpr qsizetype MaxFormats = 1000000;
// Cap on one image's bytes, 64 MiB; bytes() checks both an announced length and the running total
// of chunks against it.
constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;
constexpr int MaxMargin = 10000; // 1 m in 0.1 mm

// Keys of the document. Numbers keep the document small and fast to read; never reuse one.
// The writer puts the tables (palette, fonts, images, formats) before the sheets that refer to
// them, and a sheet's size before its cells; the reader relies on that order.
enum WorkbookKey { WbSheets = 1, WbCurrentSheet, WbImages, WbFonts, WbPalette, WbReadOnly, WbFormats };
// Sheet keys run from 1 to 13 in declaration order; the reader refuses cells, sizes, merges,
// floating images, the current cell and the selection if they come before both counts.
enum SheetKey {
    ShLabel = 1,
    ShColCount,
    ShRowCount,
    ShCells,
    ShRowHeights,
    ShColumnWidths,
    ShMerges,
    ShFloatingImages,
    ShPrint,
    ShColumnHeader,
    ShRowHeader,
    ShCurrent,
    ShSelection,
};
// Cell keys start at 0, so CeCol is 0 and CeFormat is 10. The writer always puts column and row
// first, but the reader accepts them anywhere in the map, because a cell is placed only after its
// map closes.
enum CellKey {
    CeCol = 0,
    CeRow,
    CeText,
    CeFormula,
    CeNote,
    CeTip,
    CeInputKind,
    CeControlKind,
    CeListItems,
    CeImage,
    CeFormat, // index into the workbook's list of distinct formats
};
// Formats are stored once per workbook: a form has thousands of cells but a handful of looks.
enum FormatKey {
    // A field that is not written keeps the reader's default, which is why the writer omits fields
    // equal to a default-constructed CellFormat.
    FmTextColor = 1,
    FmBackColor,
    FmFont,
    FmFontSize,
    FmFontStyle,
    FmAlignment,
    FmWrap,
    FmShrink,
    FmFormatCode,
    FmBorders,
    FmNumberFormat,
};
// The writer stores every floating-image key; the reader leaves any missing field at its default.
enum FloatingKey { FlName = 1, FlImage, FlCol, FlRow, FlX, FlY, FlWidth, FlHeight };
// PrMargins holds four integers in 0.1 mm, each checked against MaxMargin when read.
enum PrintKey { PrMargins = 1, PrOrientation, PrScale, PrPaper };

// ---- Writing -----------------------------------------------------------------------------------

// Pictures in formats that are compressed already: deflating them again costs most of the time
// of compressing a form and gains nothing, so their bytes go into the zlib stream as they are.
bool isCompressedPicture(const QByteArray &b)
{
    // Looks for the leading signature of PNG, JPEG, GIF or WebP data; WebP needs both the RIFF tag
    // and the WEBP tag at byte offset 8. Data under 256 bytes is deflated with its surroundings
    // whatever its signature.
    return b.size() >= 256 &&
           (b.startsWith("\x89PNG") || b.startsWith("\xff\xd8\xff") || b.startsWith("GIF8") ||
            (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP"));
}

// A stretch of the document to store without compressing it: offset and length.
struct RawSpan
{
    // Offset into the CBOR document, not into the file: the header is added later and is not part
    // of the deflated input.
    qsizetype offset;
    qsizetype length;
};

// The few CBOR forms the document uses, appended straight to a byte array. Maps are written
// with indefinite length, arrays with their count. Compressed pictures are noted in *raw.
class CborWriter
{
public:
    // Holds references, so the array and span list passed in must outlive the writer. Spans come
    // out in increasing, non-overlapping offset order because bytes are only ever appended.
    CborWriter(QByteArray *out, QList<RawSpan> *raw) : m_out(*out), m_raw(*raw) {}

    // Negative values use CBOR major type 1 with argument -1 - v: -5 becomes head(1, 4), the
    // single byte 0x24. The subtraction cannot overflow even for the smallest qint64.
    void integer(qint64 v) { v >= 0 ? head(0, quint64(v)) : head(1, quint64(-1 - v)); }
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        // The length is the UTF-8 byte count, not the QString's count of UTF-16 units.
        head(3, quint64(utf8.size()));
        m_out.append(utf8);
    }
    void bytes(const QByteArray &b)
    {
        head(2, quint64(b.size()));
        // The span is taken after the head is written, so only the picture's own bytes are stored
        // uncompressed.
        if (isCompressedPicture(b))
            m_raw.append({m_out.size(), b.size()});
        m_out.append(b);
    }
    void real(double d)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        char buffer[9] = {char(0xfb)};
        qToBigEndian(bits, buffer + 1);
        m_out.append(buffer, sizeof buffer);
    }
    // 0xf5 and 0xf4 are CBOR's simple values true and false.
    void boolean(bool b) { m_out.append(char(b ? 0xf5 : 0xf4)); }
    void startArray(qsizetype count) { head(4, quint64(count)); }
    // Indefinite-length map: 0xbf opens it and the 0xff break from endMap closes it, so keys need
    // not be counted first. Every startMap needs a matching endMap.
    void startMap() { m_out.append(char(0xbf)); }
    void endMap() { m_out.append(char(0xff)); }

    void entry(int key, qint64 value)
    {
        integer(key);
        integer(value);
    }
    // A definite-length array of the given integers, used for fixed-size tuples such as margins,
    // cell positions and image settings.
    void ints(std::initializer_list<int> values)
    {
        startArray(qsizetype(values.size()));
        for (int v : values)
            integer(v);
    }

private:
    // Writes the CBOR initial byte, with the major type in its top three bits, and the shortest
    // argument that holds v. Values under 24 fit in the byte itself; otherwise 1, 2, 4 or 8
    // big-endian bytes follow. Example: major 0 with v = 300 gives 0x19, then 0x01 0x2c.
    void head(int major, quint64 v)
    {
        const char type = char(major << 5);
        if (v < 24) {
            m_out.append(char(type | char(v)));
        } else if (v <= 0xff) {
            m_out.append(char(type | 24));
            m_out.append(char(v));
        } else if (v <= 0xffff) {
            char b[3] = {char(type | 25)};
            qToBigEndian(quint16(v), b + 1);
            m_out.append(b, sizeof b);
        } else if (v <= 0xffffffffu) {
            char b[5] = {char(type | 26)};
            qToBigEndian(quint32(v), b + 1);
            m_out.append(b, sizeof b);
        } else {
            char b[9] = {char(type | 27)};
            qToBigEndian(v, b + 1);
            m_out.append(b, sizeof b);
        }
    }

    QByteArray &m_out;
    QList<RawSpan> &m_raw;
};

// Combines every stored field, the six borders included, into one hash for Encoder's format table.
// Formats that compare equal must hash alike for the table to merge them.
struct FormatHash
{
    size_t operator()(const CellFormat &f) const
    {
        size_t h = qHashMulti(0, f.textColor, f.backColor, f.font, f.fontSize, f.fontStyle, f.alignment,
                              f.wrap, f.shrinkToFit, f.formatCode, f.numberFormat);
        for (const CellBorder *b :
             {&f.sides[0], &f.sides[1], &f.sides[2], &f.sides[3], &f.diagonalUp, &f.diagonalDown})
            h = qHashMulti(h, b->lineStyle, b->color);
        return h;
    }
};

// Encodes in two passes: it numbers the formats first and writes the document second. Its tables
// only grow, so one Encoder serves a single call to workbook.
class Encoder
{
public:
    Encoder(QByteArray *out, QList<RawSpan> *raw) : m_w(out, raw) {}

    void workbook(const WorkbookData &data)
    {
        // Formats are numbered first, as they are written before the sheets that use them.
        for (const Sheet &sheet : data.sheets) {
            // usedCells gives the positions to store. Each position's format index is kept beside
            // it, so the writing pass need not look formats up again.
            Cells cells{sheet.usedCells(), {}};
            cells.formats.reserve(cells.positions.size());
            for (const CellPos &pos : cells.positions)
                cells.formats.append(formatIndex(sheet.cell(pos.col, pos.row).format));
            m_cells.append(cells);
        }
        // Tables come before the sheets that refer to them by index, because the reader rejects an
        // index into a table it has not read yet.
        m_w.startMap();
        m_w.integer(WbPalette);
        m_w.startArray(data.palette.size());
        for (QRgb rgb : data.palette)
            m_w.integer(qint64(rgb));
        m_w.integer(WbFonts);
        m_w.startArray(data.fonts.size());
        for (const QString &font : data.fonts)
            m_w.text(font);
        m_w.integer(WbImages);
        m_w.startArray(data.images.size());
        for (const QByteArray &bytes : data.images)
            m_w.bytes(bytes);
        m_w.integer(WbFormats);
        // The table's size is known only after the first pass, which is why formats are numbered
        // before any writing begins.
        m_w.startArray(m_formats.size());
        for (const CellFormat &f : m_formats)
            format(f);
        m_w.integer(WbSheets);
        m_w.startArray(data.sheets.size());
        for (qsizetype i = 0; i < data.sheets.size(); ++i)
            sheet(data.sheets[i], m_cells[i]);
        // Written after the sheets. The reader checks it against the sheet count only once the
        // whole map is read, so its place in the map does not matter.
        m_w.entry(WbCurrentSheet, data.currentSheet);
        m_w.integer(WbReadOnly);
        m_w.boolean(data.readOnly);
        m_w.endMap();
    }

private:
    // A sheet's stored cells, row by row, with the number of each one's format.
    struct Cells
    {
        QList<CellPos> positions;
        // formats[i] is the index into m_formats for positions[i].
        QList<int> formats;
    };

    // Returns the table index of f, adding f when it is new. Cells with formats A, A, B, A get 0,
    // 0, 1, 0: the second A matches m_lastIndex by comparison, and the last A is found in m_index.
    int formatIndex(const CellFormat &f)
    {
        // Neighbouring cells mostly look alike; comparing is cheaper than hashing.
        if (m_lastIndex >= 0 && f == m_formats[m_lastIndex])
            return m_lastIndex;
        // try_emplace inserts only when f is absent, giving it the next free index; an existing
        // entry keeps its number.
        const auto [it, added] = m_index.try_emplace(f, int(m_formats.size()));
        if (added)
            m_formats.append(f);
        return m_lastIndex = it->second;
    }

    // A flat list of line and size pairs, so a map of n entries becomes an array of 2n integers.
    // QMap iterates in ascending line order.
    void sizes(int key, const QMap<int, int> &sizes)
    {
        m_w.integer(key);
        m_w.startArray(2 * sizes.size());
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            m_w.integer(it.key());
            m_w.integer(it.value());
        }
    }

    // Writes only what differs from a default-constructed CellFormat. The reader starts each
    // format from that same default, so omitted keys read back unchanged.
    void format(const CellFormat &f)
    {
        static const CellFormat d;
        m_w.startMap();
        if (f.textColor != d.textColor)
            m_w.entry(FmTextColor, f.textColor);
        if (f.backColor != d.backColor)
            m_w.entry(FmBackColor, f.backColor);
        if (f.font != d.font)
            m_w.entry(FmFont, f.font);
        if (f.fontSize != d.fontSize) {
            m_w.integer(FmFontSize);
            // Font size is a real and goes out in the 9-byte double form.
            m_w.real(f.fontSize);
        }
        if (f.fontStyle != d.fontStyle)
            m_w.entry(FmFontStyle, f.fontStyle);
        if (f.alignment != d.alignment)
            m_w.entry(FmAlignment, f.alignment);
        // Flags are written only when set, so a cleared flag is stored as absence.
        if (f.wrap) {
            m_w.integer(FmWrap);
            m_w.boolean(true);
        }
        if (f.shrinkToFit) {
            m_w.integer(FmShrink);
            m_w.boolean(true);
        }
        if (f.formatCode != d.formatCode)
            m_w.entry(FmFormatCode, f.formatCode);
        if (!f.numberFormat.isEmpty()) {
            m_w.integer(FmNumberFormat);
            m_w.text(f.numberFormat);
        }
        // Borders are stored all or nothing. If any of the six differs from the default, all
        // twelve integers are written as style then colour for the four sides, diagonal up and
        // diagonal down, the order readFormat unpacks.
        if (f.sides != d.sides || f.diagonalUp != d.diagonalUp || f.diagonalDown != d.diagonalDown) {
            m_w.integer(FmBorders);
            m_w.startArray(12);
            for (const CellBorder *b :
                 {&f.sides[0], &f.sides[1], &f.sides[2], &f.sides[3], &f.diagonalUp, &f.diagonalDown}) {
                m_w.integer(b->lineStyle);
                m_w.integer(b->color);
            }
        }
        m_w.endMap();
    }

    // Column and row are always written. The four texts are written only when non-empty, and the
    // other fields only when they differ from a default Cell.
    void cell(CellPos pos, const Cell &c, int format)
    {
        static const Cell empty;
        m_w.startMap();
        m_w.entry(CeCol, pos.col);
        m_w.entry(CeRow, pos.row);
        for (const auto &[key, value] : {std::pair<int, const QString *>{CeText, &c.text},
                                         {CeFormula, &c.formula},
                                         {CeNote, &c.note},
                                         {CeTip, &c.tip}}) {
            if (value->isEmpty())
                continue;
            m_w.integer(key);
            m_w.text(*value);
        }
        if (c.inputKind != empty.inputKind)
            m_w.entry(CeInputKind, c.inputKind);
        if (c.controlKind != empty.controlKind)
            m_w.entry(CeControlKind, c.controlKind);
        if (!c.listItems.isEmpty()) {
            m_w.integer(CeListItems);
            m_w.startArray(c.listItems.size());
            for (const QString &item : c.listItems)
                m_w.text(item);
        }
        if (c.image != empty.image) {
            m_w.integer(CeImage);
            m_w.ints({c.image.index, c.image.style, c.image.horizontal, c.image.vertical});
        }
        // The index is written only when the cell's format is not the default. A missing CeFormat
        // leaves the reader's default format, even though every cell was numbered in the first
        // pass.
        if (c.format != empty.format)
            m_w.entry(CeFormat, format);
        m_w.endMap();
    }

    // Label and both counts come before the cells and everything else placed on the grid, because
    // the reader needs the size to check positions against.
    void sheet(const Sheet &s, const Cells &cells)
    {
        m_w.startMap();
        m_w.integer(ShLabel);
        m_w.text(s.label());
        m_w.entry(ShColCount, s.colCount());
        m_w.entry(ShRowCount, s.rowCount());
        m_w.integer(ShCells);
        m_w.startArray(cells.positions.size());
        for (qsizetype i = 0; i < cells.positions.size(); ++i) {
            const CellPos pos = cells.positions[i];
            cell(pos, s.cell(pos.col, pos.row), cells.formats[i]);
        }
        sizes(ShRowHeights, s.customRowHeights());
        sizes(ShColumnWidths, s.customColumnWidths());
        m_w.integer(ShMerges);
        // Each merged range is four integers, col1, row1, col2, row2, flattened into one array.
        m_w.startArray(4 * s.merges().size());
        for (const CellRange &r : s.merges())
            for (int v : {r.col1, r.row1, r.col2, r.row2})
                m_w.integer(v);
        m_w.integer(ShFloatingImages);
        m_w.startArray(s.floatingImages().size());
        for (const FloatingImage &f : s.floatingImages()) {
            m_w.startMap();
            m_w.integer(FlName);
            m_w.text(f.name);
            // Every floating-image field is written, defaults included.
            for (const auto &[key, value] : {std::pair{FlImage, f.imageIndex},
                                             {FlCol, f.col},
                                             {FlRow, f.row},
                                             {FlX, f.x},
                                             {FlY, f.y},
                                             {FlWidth, f.width},
                                             {FlHeight, f.height}})
                m_w.entry(key, value);
            m_w.endMap();
        }
        const PrintSettings &p = s.printSettings();
        m_w.integer(ShPrint);
        m_w.startMap();
        m_w.integer(PrMargins);
        // Margins, orientation, scale and paper size are always written, whatever their values.
        m_w.ints({p.margins[0], p.margins[1], p.margins[2], p.margins[3]});
        m_w.entry(PrOrientation, p.orientation);
        m_w.integer(PrScale);
        m_w.real(p.scale);
        m_w.entry(PrPaper, p.paperSize);
        m_w.endMap();
        m_w.integer(ShColumnHeader);
        m_w.boolean(s.columnHeaderVisible());
        m_w.integer(ShRowHeader);
        m_w.boolean(s.rowHeaderVisible());
        m_w.integer(ShCurrent);
        // Current cell and selection come last, as fixed-size integer lists of two and four.
        m_w.ints({s.currentCell().col, s.currentCell().row});
        m_w.integer(ShSelection);
        m_w.ints({s.selection().col1, s.selection().row1, s.selection().col2, s.selection().row2});
        m_w.endMap();
    }

    CborWriter m_w;
    // Maps each distinct format to its position in m_formats.
    std::unordered_map<CellFormat, int, FormatHash> m_index;
    QList<CellFormat> m_formats;
    // Index of the format last looked up, -1 before the first lookup; the cheap equality check in
    // formatIndex uses it.
    int m_lastIndex = -1;
    // One entry per sheet, matched by index to data.sheets in the writing pass.
    QList<Cells> m_cells;
};

// ---- Reading -----------------------------------------------------------------------------------

// Reads the document as a stream, checking every value as it goes; the first problem stops it.
// Nothing is built but the workbook itself, and every value read counts against MaxItems, so
// neither the document's shape nor its claims can make reading allocate without bound.
class Decoder
{
public:
    // The stream reader starts at the document's first value, so readWorkbook reads the document
    // once from there.
    explicit Decoder(const QByteArray &document) : m_r(document) {}

    const QString &error() const { return m_error; }
    bool readWorkbook(WorkbookData *out);

private:
    bool ok() const { return m_error.isEmpty(); }

    // Keeps only the first message, so the error names the cause and not what it broke later.
    // Always returns false, so callers can return it directly.
    bool fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = what;
        return false;
    }

    // Counts one value and turns a stream error into a failure.
    bool value()
    {
        // Called before each value is examined, so MaxItems bounds every value read, container
        // heads included.
        if (m_r.lastError() != QCborError::NoError)
            return fail(u"bad document data ("_s + m_r.lastError().toString() + u')');
        if (++m_items > WorkbookCodec::MaxItems)
            return fail(u"the document holds too many values"_s);
        return ok();
    }

    bool hasNext()
    {
        // Ends every loop as soon as an error is recorded, so a failure deep inside a sheet
        // unwinds each enclosing loop without further reads.
        if (!ok())
            return false;
        if (m_r.lastError() != QCborError::NoError)
            return fail(u"bad document data ("_s + m_r.lastError().toString() + u')');
        return m_r.hasNext();
    }

    // Enters the map or list at the reader; a list may announce at most maxSize entries, and
    // *length receives the announced count (-1 when the list has no count).
    bool enter(bool isList, const QString &what, qint64 maxSize = 0, qint64 *length = nullptr)
    {
        if (!value())
            return false;
        if (isList ? !m_r.isArray() : !m_r.isMap())
            return fail(what + (isList ? u" is not a list"_s : u" is not a map"_s));
        // An indefinite list reports -1 and so always passes the size test; its entries are then
        // held down by the callers' loop caps and by MaxItems.
        const qint64 announced = m_r.isLengthKnown() ? qint64(m_r.length()) : -1;
        // Maps are not size-checked here; their entries are bounded only by MaxItems.
        if (isList && announced > maxSize)
            return fail(what + u" has too many entries"_s);
        if (length)
            *length = announced;
        // Depth rises before the check. After a failure it is never restored, but no reading
        // follows.
        if (++m_depth > WorkbookCodec::MaxDepth)
            return fail(u"the document is nested too deeply"_s);
        m_r.enterContainer();
        return ok();
    }

    bool enterMap(const QString &what) { return enter(false, what); }
    bool enterArray(const QString &what, qint64 maxSize, qint64 *length = nullptr)
    {
        return enter(true, what, maxSize, length);
    }

    bool leave()
    {
        if (!ok())
            return false;
        m_r.leaveContainer();
        --m_depth;
        // Leaving a container does not count as a value; value() is called only to turn a stream
        // error into a failure message.
        return m_r.lastError() == QCborError::NoError || value();
    }

    qint64 integer(qint64 min, qint64 max, const QString &what)
    {
        if (!value())
            return 0;
        // A value that is not an integer is not consumed. On any failure the result is 0 with the
        // error recorded; callers may store that 0, but the error stops the decode. Example:
        // integer(1, 100, ...) on 0 fails with "out of range: 0".
        if (!m_r.isInteger())
            return fail(what + u" is not a number"_s), 0;
        const qint64 n = m_r.toInteger();
        m_r.next();
        if (n < min || n > max)
            return fail(what + u" out of range: "_s + QString::number(n)), 0;
        return n;
    }

    double real(double min, double max, const QString &what)
    {
        if (!value())
            return 0;
        double d = 0;
        if (m_r.isDouble())
            d = m_r.toDouble();
        else if (m_r.isFloat())
            d = m_r.toFloat();
        else if (m_r.isInteger())
            d = double(m_r.toInteger());
        else
            return fail(what + u" is not a number"_s), 0;
        m_r.next();
        // Written as a negation so that NaN, which compares false with everything, fails as out of
        // range; infinities fail on the bounds.
        if (!(d >= min && d <= max))
            return fail(what + u" out of range"_s), 0;
        return d;
    }

    QString string(const QString &what)
    {
        if (!value())
            return {};
        if (!m_r.isString())
            return fail(what + u" is not a text"_s), QString();
        QString text;
        // A text may arrive in several chunks, which are joined. Reading ends on EndOfString or
        // Error, and only Error records a failure.
        auto chunk = m_r.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            text += chunk.data;
            chunk = m_r.readString();
        }
        if (chunk.status == QCborStreamReader::Error)
            fail(u"bad document data ("_s + m_r.lastError().toString() + u')');
        return text;
    }

    QByteArray bytes(qint64 maxSize, const QString &what)
    {
        if (!value())
            return {};
        if (!m_r.isByteArray())
            return fail(what + u" is not binary data"_s), QByteArray();
        // A definite length is checked before any byte is read. Chunked data carries no total, so
        // the running size is checked as each chunk is added.
        if (m_r.isLengthKnown() && qint64(m_r.length()) > maxSize)
            return fail(what + u" too large"_s), QByteArray();
        QByteArray data;
        auto chunk = m_r.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            data += chunk.data;
            if (data.size() > maxSize)
                return fail(what + u" too large"_s), QByteArray();
            chunk = m_r.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error)
            fail(u"bad document data ("_s + m_r.lastError().toString() + u')');
        return data;
    }

    bool boolean(const QString &what)
    {
        // Returns false on failure as well as for a stored false; ok() tells the two apart.
        if (!value())
            return false;
        if (!m_r.isBool())
            return fail(what + u" is not a flag"_s);
        const bool b = m_r.toBool();
        m_r.next();
        return b;
    }

    // Keys are integers from 0 to 2^20; unknown keys in that range fall to each switch's default
    // and are skipped.
    int key() { return int(integer(0, 1 << 20, u"key"_s)); }

    // A value under a key this version does not know: a later revision wrote it.
    void skip()
    {
        // next(MaxDepth) steps over the whole value, nested containers included, up to the depth
        // limit; a deeper value fails.
        if (value() && !m_r.next(WorkbookCodec::MaxDepth))
            fail(u"bad document data ("_s + m_r.lastError().toString() + u')');
    }

    // Reads a list of exactly count integers, each in min..max. A list announcing more fails on
    // entry, and one holding a different number fails after leaving. The result can be shorter
    // than count only when an error is set, so callers check ok() before indexing it.
    QList<int> integers(qsizetype count, qint64 min, qint64 max, const QString &what)
    {
        QList<int> out;
        if (!enterArray(what, count))
            return out;
        while (hasNext())
            out.append(int(integer(min, max, what)));
        if (leave() && out.size() != count)
            fail(what + u" has the wrong size"_s);
        return out;
    }

    // Accepts -1 or an index into the palette; until the palette is read, only -1 passes.
    int colorIndex() { return int(integer(-1, m_colors - 1, u"colour index"_s)); }

    bool readTables(int key, WorkbookData *data);
    bool readFormat(CellFormat *format);
    bool readSheet(Sheet *sheet);
    bool readCells(Sheet *sheet);
    bool readCell(Sheet *sheet);
    bool readSizes(bool rows, Sheet *sheet);
    bool readMerges(Sheet *sheet);
    bool readFloatingImages(Sheet *sheet);
    bool readPrint(Sheet *sheet);

    QCborStreamReader m_r;
    QString m_error;
    qint64 m_items = 0;
    // Cells read across all sheets, checked against the workbook-wide MaxCells.
    qint64 m_cells = 0;
    int m_depth = 0;
    // Sizes of the palette, font and image tables read so far, bounding every index into them;
    // each stays 0 until its table key is read.
    int m_colors = 0;
    int m_fonts = 0;
    int m_images = 0;
    // Formats read from WbFormats, indexed by each cell's CeFormat.
    QList<CellFormat> m_formats;
};

bool Decoder::readWorkbook(WorkbookData *out)
{
    // The first value must be a map. A stream error at this point, such as an empty document, is
    // reported as bad data instead.
    if (!m_r.isMap())
        return fail(m_r.lastError() != QCborError::NoError
                        ? u"bad document data ("_s + m_r.lastError().toString() + u')'
                        : u"the document is not a workbook"_s);
    if (!enterMap(u"the document"_s))
        return false;
    WorkbookData data;
    qint64 current = 0;
    while (hasNext()) {
        // On a failed key the 0 returned falls to the default case, where skip reads nothing more
        // because value() returns false once an error is set.
        const int k = key();
        switch (k) {
        case WbPalette:
        case WbFonts:
        case WbImages:
        case WbFormats:
            readTables(k, &data);
            break;
        case WbSheets:
            if (enterArray(u"sheet list"_s, WorkbookData::MaxSheets)) {
                // A sheet is kept only if it read through. A failed one sets the error, which ends
                // the loop at the next hasNext.
                while (hasNext() && data.sheets.size() < WorkbookData::MaxSheets) {
                    Sheet sheet;
                    if (readSheet(&sheet))
                        data.sheets.append(sheet);
                }
                leave();
            }
            break;
        case WbCurrentSheet:
            // Checked only loosely here; the real bound, the number of sheets read, is applied
            // after the map ends.
            current = integer(0, WorkbookData::MaxSheets - 1, u"current sheet"_s);
            break;
        case WbReadOnly:
            data.readOnly = boolean(u"read-only flag"_s);
            break;
        default:
            skip();
        }
    }
    // Checks that need the whole map follow: at least one sheet, and a current sheet among them.
    // *out is written only on success.
    if (!leave())
        return false;
    if (data.sheets.isEmpty())
        return fail(u"the workbook has no sheet"_s);
    if (current >= data.sheets.size())
        return fail(u"current sheet out of range: "_s + QString::number(current));
    data.currentSheet = int(current);
    *out = std::move(data);
    return true;
}

// Reads one table and records its size so that later indices can be checked. A table key met twice
// appends to the same table and updates its count.
bool Decoder::readTables(int key, WorkbookData *data)
{
    switch (key) {
    case WbPalette:
        if (enterArray(u"palette"_s, WorkbookData::MaxColors)) {
            while (hasNext())
                data->palette.append(QRgb(integer(0, 0xffffffffLL, u"colour"_s)));
            leave();
        }
        // Set even after a failure, but nothing is checked against it then, since reading has
        // stopped.
        m_colors = int(data->palette.size());
        break;
    case WbFonts:
        if (enterArray(u"font table"_s, WorkbookData::MaxFonts)) {
            while (hasNext() && data->fonts.size() < WorkbookData::MaxFonts)
                data->fonts.append(string(u"font name"_s));
            leave();
        }
        m_fonts = int(data->fonts.size());
        break;
    case WbImages:
        if (enterArray(u"image list"_s, WorkbookData::MaxImages)) {
            while (hasNext() && data->images.size() < WorkbookData::MaxImages)
                data->images.append(bytes(MaxImageBytes, u"image"_s));
            leave();
        }
        m_images = int(data->images.size());
        break;
    case WbFormats:
        if (enterArray(u"format list"_s, MaxFormats)) {
            while (hasNext() && m_formats.size() < MaxFormats) {
                CellFormat format;
                // A format that fails is dropped, and its error ends the loop.
                if (readFormat(&format))
                    m_formats.append(format);
            }
            leave();
        }
        break;
    }
    return ok();
}

bool Decoder::readFormat(CellFormat *format)
{
    // The format arrives default-constructed from readTables, and only keys present overwrite its
    // fields.
    if (!enterMap(u"format"_s))
        return false;
    CellFormat &f = *format;
    while (hasNext()) {
        switch (key()) {
        case FmTextColor:
            f.textColor = colorIndex();
            break;
        case FmBackColor:
            f.backColor = colorIndex();
            break;
        case FmFont:
            // Font index -1 or an index into the font table; if WbFonts has not been read, only -1
            // passes.
            f.font = int(integer(-1, m_fonts - 1, u"font index"_s));
            break;
        case FmFontSize:
            // 0 to 10000 as a double; an integer in the document is accepted too.
            f.fontSize = real(0, 10000, u"font size"_s);
            break;
        case FmFontStyle:
            f.fontStyle = int(integer(0, 0xffff, u"font style"_s));
            break;
        case FmAlignment:
            f.alignment = int(integer(0, 0xffff, u"alignment"_s));
            break;
        case FmWrap:
            f.wrap = boolean(u"wrap flag"_s);
            break;
        case FmShrink:
            f.shrinkToFit = boolean(u"shrink flag"_s);
            break;
        case FmFormatCode:
            // A symmetric range, one short of the smallest 32-bit int.
            f.formatCode = int(integer(-0x7fffffffLL, 0x7fffffffLL, u"format code"_s));
            break;
        case FmNumberFormat:
            f.numberFormat = string(u"number format"_s);
            break;
        case FmBorders: {
            // Twelve integers: style and colour for each of the six borders, in the writer's
            // order. The list check is loose (-1 to MaxColors); the loop below narrows each style
            // to 0..255 and each colour to below the palette size.
            const QList<int> b = integers(12, -1, WorkbookData::MaxColors, u"borders"_s);
            if (!ok())
                break;
            CellBorder *borders[] = {&f.sides[0], &f.sides[1],   &f.sides[2],
                                     &f.sides[3], &f.diagonalUp, &f.diagonalDown};
            for (int i = 0; i < 6; ++i) {
                // Example: with a 4-colour palette, the pair (1, 4) fails on its colour while (1,
                // -1) passes.
                if (b[2 * i] < 0 || b[2 * i] > 255)
                    return fail(u"line style out of range"_s);
                if (b[2 * i + 1] >= m_colors)
                    return fail(u"colour index out of range"_s);
                borders[i]->lineStyle = b[2 * i];
                borders[i]->color = b[2 * i + 1];
            }
            break;
        }
        default:
            skip();
        }
    }
    return leave();
}

bool Decoder::readSheet(Sheet *sheet)
{
    if (!enterMap(u"sheet"_s))
        return false;
    QString label;
    int cols = 0;
    int rows = 0;
    // The size comes first; everything placed on the grid is checked against it.
    auto sized = [&]() {
        // cols and rows stay 0 until read, and a successful read gives at least 1, so 0 means the
        // count is missing or failed.
        if (cols == 0 || rows == 0)
            return fail(u"sheet size missing before its content"_s);
        return true;
    };
    while (hasNext()) {
        switch (key()) {
        case ShLabel:
            sheet->setLabel(string(u"sheet label"_s));
            break;
        case ShColCount:
            cols = int(integer(1, Sheet::MaxColumnCount, u"column count"_s));
            // On a failed read integer gives 0; max keeps the sheet at least 1 wide while the
            // error unwinds.
            sheet->setColCount(std::max(cols, 1));
            break;
        case ShRowCount:
            rows = int(integer(1, Sheet::MaxRowCount, u"row count"_s));
            sheet->setRowCount(std::max(rows, 1));
            break;
        case ShCells:
            // Short-circuits: without a size the content is not read, and sized has already
            // recorded the error.
            sized() && readCells(sheet);
            break;
        case ShRowHeights:
            sized() && readSizes(true, sheet);
            break;
        case ShColumnWidths:
            sized() && readSizes(false, sheet);
            break;
        case ShMerges:
            sized() && readMerges(sheet);
            break;
        case ShFloatingImages:
            sized() && readFloatingImages(sheet);
            break;
        case ShPrint:
            // Print settings and header flags need no size and may come anywhere in the sheet's
            // map.
            readPrint(sheet);
            break;
        case ShColumnHeader:
            sheet->setColumnHeaderVisible(boolean(u"header flag"_s));
            break;
        case ShRowHeader:
            sheet->setRowHeaderVisible(boolean(u"header flag"_s));
            break;
        case ShCurrent: {
            // Both coordinates share the 1..MaxRowCount bound; the size must still come first.
            const QList<int> c = integers(2, 1, Sheet::MaxRowCount, u"current cell"_s);
            if (ok() && sized())
                sheet->setCurrentCell(c[0], c[1]);
            break;
        }
        case ShSelection: {
            const QList<int> s = integers(4, 1, Sheet::MaxRowCount, u"selection"_s);
            if (ok() && sized())
                sheet->setSelection(CellRange(s[0], s[1], s[2], s[3]));
            break;
        }
        default:
            skip();
        }
    }
    // A sheet without both counts fails even if it has no content.
    return leave() && sized();
}

bool Decoder::readCells(Sheet *sheet)
{
    qint64 count = -1;
    // The announced count may not exceed the grid's cell count or MaxCells. colCount times
    // rowCount is taken in 64 bits, so the product cannot overflow int before the min.
    if (!enterArray(u"cell list"_s, std::min(qint64(sheet->colCount()) * sheet->rowCount(), WorkbookData::MaxCells),
                    &count))
        return false;
    // Reserves only for a definite, positive count; an indefinite list reports -1.
    if (count > 0)
        sheet->reserveCells(int(count));
    while (hasNext()) {
        // Counted across sheets, so many small sheets together still reach MaxCells.
        if (++m_cells > WorkbookData::MaxCells)
            return fail(WorkbookData::tooManyCellsReason());
        // The result is not checked: a failed cell records an error, and the next hasNext ends the
        // loop.
        readCell(sheet);
    }
    return leave();
}

bool Decoder::readCell(Sheet *sheet)
{
    if (!enterMap(u"cell"_s))
        return false;
    Cell cell;
    // -1 marks a position not yet read; valid positions start at 1.
    int col = -1;
    int row = -1;
    while (hasNext()) {
        switch (key()) {
        case CeCol:
            // Columns 1 to colCount - 1 are accepted.
            col = int(integer(1, sheet->colCount() - 1, u"cell column"_s));
            break;
        case CeRow:
            row = int(integer(1, sheet->rowCount() - 1, u"cell row"_s));
            break;
        case CeText:
            cell.text = string(u"cell text"_s);
            break;
        case CeFormula:
            cell.formula = string(u"formula"_s);
            break;
        case CeNote:
            cell.note = string(u"note"_s);
            break;
        case CeTip:
            cell.tip = string(u"tip"_s);
            break;
        case CeInputKind:
            cell.inputKind = int(integer(0, 255, u"input kind"_s));
            break;
        case CeControlKind:
            cell.controlKind = int(integer(0, 255, u"control kind"_s));
            break;
        case CeListItems:
            // List items are limited by the announced count and, for an indefinite list, by the
            // loop condition.
            if (enterArray(u"list items"_s, MaxListItems)) {
                while (hasNext() && cell.listItems.size() < MaxListItems)
                    cell.listItems.append(string(u"list item"_s));
                leave();
            }
            break;
        case CeImage: {
            const QList<int> image = integers(4, -1, 255, u"cell image"_s);
            if (!ok())
                break;
            // The list check allowed -1..255; here the index must also fall below the image table
            // size, so -1 still passes.
            if (image[0] >= m_images)
                return fail(u"cell image index out of range"_s);
            cell.image = {image[0], image[1], image[2], image[3]};
            break;
        }
        case CeFormat:
            // With no formats read, the range 0..-1 rejects every index. On failure value(0) on an
            // empty list gives a default format, which is discarded along with the error.
            cell.format = m_formats.value(integer(0, m_formats.size() - 1, u"format index"_s));
            break;
        default:
            skip();
        }
    }
    if (!leave())
        return false;
    // A cell is placed only once its map is closed, so column and row may come anywhere inside it.
    if (col < 0 || row < 0)
        return fail(u"cell without a position"_s);
    sheet->setCell(col, row, cell);
    return true;
}

bool Decoder::readSizes(bool rows, Sheet *sheet)
{
    // Pairs of line and size, so the list may announce at most two entries per line.
    const int count = rows ? sheet->rowCount() : sheet->colCount();
    if (!enterArray(u"sizes"_s, 2 * qint64(count)))
        return false;
    while (hasNext()) {
        // Lines here start at 0, unlike cell positions.
        const int line = int(integer(0, count - 1, u"size line"_s));
        // An odd number of entries leaves the last line without its size.
        if (!hasNext())
            return fail(u"sizes have the wrong size"_s);
        const int size = int(integer(0, Sheet::MaxSize, u"size"_s));
        if (!ok())
            return false;
        rows ? sheet->setRowHeight(line, size) : sheet->setColumnWidth(line, size);
    }
    return leave();
}

bool Decoder::readMerges(Sheet *sheet)
{
    // Each range takes four values, so the list may announce at most 4 * MaxMerges.
    if (!enterArray(u"merges"_s, 4 * MaxMerges))
        return false;
    QList<CellRange> merges;
    while (hasNext() && merges.size() < MaxMerges) {
        int v[4];
        for (int i = 0; i < 4; ++i) {
            if (!hasNext())
                return fail(u"merges have the wrong size"_s);
            // Even positions are columns and odd ones rows: v holds col1, row1, col2, row2, each
            // from 1 to count - 1.
            v[i] = int(integer(1, (i % 2 == 0 ? sheet->colCount() : sheet->rowCount()) - 1, u"merge"_s));
        }
        merges.append(CellRange(v[0], v[1], v[2], v[3]));
    }
    if (!leave())
        return false;
    // The overlap check sorts a copy: the sheet keeps the file's order, so that a decoded
    // workbook encodes to the same document again.
    QList<CellRange> sorted = merges;
    // Sorted by first row, so the scan below can stop early.
    std::sort(sorted.begin(), sorted.end(), [](const CellRange &x, const CellRange &y) { return x.row1 < y.row1; });
    // For each range, only later ranges starting no lower than its last row can meet it; once one
    // starts below, all after it do too. Example: ranges over rows 2-4 and 5-6 are never compared,
    // since 5 > 4.
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (qsizetype j = i + 1; j < sorted.size() && sorted[j].row1 <= sorted[i].row2; ++j)
            if (sorted[i].intersects(sorted[j]))
                return fail(u"merged ranges overlap"_s);
    for (const CellRange &r : merges)
        sheet->merge(r);
    return true;
}

bool Decoder::readFloatingImages(Sheet *sheet)
{
    if (!enterArray(u"floating images"_s, MaxFloatingImages))
        return false;
    qsizetype read = 0;
    // The announced count is capped on entry; read++ caps an indefinite list the same way.
    while (hasNext() && read++ < MaxFloatingImages) {
        if (!enterMap(u"floating image"_s))
            return false;
        FloatingImage f;
        while (hasNext()) {
            switch (key()) {
            case FlName:
                f.name = string(u"floating image name"_s);
                break;
            case FlImage:
                f.imageIndex = int(integer(-1, m_images - 1, u"floating image index"_s));
                break;
            case FlCol:
                f.col = int(integer(1, sheet->colCount() - 1, u"floating image column"_s));
                break;
            case FlRow:
                f.row = int(integer(1, sheet->rowCount() - 1, u"floating image row"_s));
                break;
            case FlX:
                f.x = int(integer(-Sheet::MaxSize, Sheet::MaxSize, u"floating image position"_s));
                break;
            case FlY:
                f.y = int(integer(-Sheet::MaxSize, Sheet::MaxSize, u"floating image position"_s));
                break;
            case FlWidth:
                f.width = int(integer(0, 100000, u"floating image size"_s));
                break;
            case FlHeight:
                f.height = int(integer(0, 100000, u"floating image size"_s));
                break;
            default:
                skip();
            }
        }
        if (!leave())
            return false;
        // A false return from addFloatingImage ends reading with the message below.
        if (!sheet->addFloatingImage(f))
            return fail(u"floating image name missing or repeated"_s);
    }
    return leave();
}

bool Decoder::readPrint(Sheet *sheet)
{
    if (!enterMap(u"print settings"_s))
        return false;
    // Starts from default settings; only keys present overwrite them.
    PrintSettings p;
    while (hasNext()) {
        switch (key()) {
        case PrMargins: {
            const QList<int> margins = integers(4, 0, MaxMargin, u"margins"_s);
            // Copies only after a full, checked list of four, so a short list is never indexed.
            if (ok())
                std::copy(margins.begin(), margins.end(), p.margins.begin());
            break;
        }
        case PrOrientation:
            p.orientation = int(integer(0, 1, u"orientation"_s));
            break;
        case PrScale:
            p.scale = real(0.01, 100, u"print scale"_s);
            break;
        case PrPaper:
            // Accepts any value from 0 to QPageSize::LastPageSize.
            p.paperSize = int(integer(0, QPageSize::LastPageSize, u"paper size"_s));
            break;
        default:
            skip();
        }
    }
    // Applied before leave; if leaving fails, the whole decode fails anyway.
    sheet->setPrintSettings(p);
    return leave();
}

// ---- Compression -------------------------------------------------------------------------------

// Deflates the document at level 1, switching to stored blocks (level 0) over the raw spans.
// The result is one ordinary zlib stream, read like any other.
QByteArray deflateBytes(const QByteArray &input, const QList<RawSpan> &raw)
{
    // Level 1: saving should feel instant. A small window and hash keep zlib's working memory
    // off the system allocator's slow path; the documents are small and mostly short texts, so
    // little compression is lost.
    z_stream zs{};
    // Window bits 13 gives an 8 KiB window and memory level 6 a smaller state than zlib's default.
    // Positive window bits produce a zlib stream with header and checksum.
    if (deflateInit2(&zs, 1, Z_DEFLATED, 13, 6, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // Each switch of level ends a block: a few bytes per span beyond the bound.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(input.size()))) + 16 * (raw.size() + 1), Qt::Uninitialized);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    bool ok = true;
    // Compresses input[from, to) at the given level in a single deflate call. Empty ranges are
    // skipped, except the final Z_FINISH, which must run even with no input to close the stream.
    auto feed = [&](qsizetype from, qsizetype to, int level, int flush) {
        if (!ok || (to <= from && flush != Z_FINISH))
            return;
        // When the level changes with data pending, zlib compresses that data at the old level
        // first, so each span is packed at the level asked for it.
        ok = deflateParams(&zs, level, Z_DEFAULT_STRATEGY) == Z_OK;
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData() + from));
        zs.avail_in = uInt(to - from);
        const int rc = ok ? deflate(&zs, flush) : Z_STREAM_ERROR;
        // Mid-stream a call must return Z_OK with all input taken, and the finishing call must
        // reach Z_STREAM_END; any other result makes the whole output unusable.
        ok = flush == Z_FINISH ? rc == Z_STREAM_END : rc == Z_OK && zs.avail_in == 0;
    };
    // Example: a 10000-byte document with one picture at offset 2000, length 5000, feeds 0-2000 at
    // level 1, then 2000-7000 stored, then 7000-10000 at level 1 with Z_FINISH.
    qsizetype at = 0;
    for (const RawSpan &span : raw) {
        feed(at, span.offset, 1, Z_NO_FLUSH);
        feed(span.offset, span.offset + span.length, 0, Z_NO_FLUSH);
        at = span.offset + span.length;
    }
    feed(at, input.size(), 1, Z_FINISH);
    // Trims the buffer to what was actually written.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // An empty array signals failure; encode passes that on as its own empty result.
    return ok ? out : QByteArray();
}

// Inflates exactly `expected` bytes. The buffer grows only as data really arrives, so a lying
// size field cannot make us allocate more than the stream delivers; one spare byte catches a
// stream that holds more than it announced.
bool inflateBytes(const char *data, qsizetype size, qint64 expected, QByteArray *out, QString *error)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        *error = u"cannot start decompression"_s;
        return false;
    }
    // One byte more than expected, so a stream holding extra data fills the buffer to capacity and
    // is caught.
    const qint64 capacity = expected + 1;
    QByteArray result;
    // Starts at four times the input, at least 64 KiB, never above capacity. Example: expecting
    // 1,000,000 bytes from 50,000 compressed ones starts at 200,000, doubles to 400,000 and
    // 800,000, then stops at 1,000,001.
    result.resize(qsizetype(std::min<qint64>(capacity, std::max<qint64>(64 * 1024, qint64(size) * 4))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(size);
    qint64 produced = 0;
    int rc = Z_OK;
    for (;;) {
        if (produced == qint64(result.size())) {
            // A buffer full at capacity means more than expected arrived; the loop stops and the
            // result is reported as corrupt.
            if (produced >= capacity)
                break;
            result.resize(qsizetype(std::min<qint64>(capacity, produced * 2)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(result.data() + produced);
        zs.avail_out = uInt(result.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = qint64(result.size()) - zs.avail_out;
        // Stops at the stream's end, on a real error, or when zlib cannot progress because input
        // ran out. Z_BUF_ERROR with input left means only that output space was short.
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) ||
            (rc == Z_BUF_ERROR && zs.avail_in == 0))
            break;
    }
    inflateEnd(&zs);
    // Success needs both a complete stream and exactly the announced size; a stream that ends
    // short fails as corrupt.
    if (rc == Z_STREAM_END && produced == expected) {
        result.resize(qsizetype(produced));
        *out = std::move(result);
        return true;
    }
    // Truncated means the input ran out mid-stream without overshooting; every other failure, too
    // many bytes included, is corruption.
    const bool truncated = rc != Z_STREAM_END && zs.avail_in == 0 && produced <= expected;
    *error = truncated ? u"the file is truncated"_s : u"the compressed data is corrupt"_s;
    return false;
}

} // namespace

// The first eight bytes of every file, which decode compares before anything else.
const QByteArray &WorkbookCodec::magic()
{
    static const QByteArray bytes("TESSELWB");
    return bytes;
}

// Writes the header, then the deflated document. Returns an empty array if compression fails,
// which writeFile reports as an encoding failure.
QByteArray WorkbookCodec::encode(const WorkbookData &data)
{
    QByteArray document;
    QList<RawSpan> raw;
    Encoder(&document, &raw).workbook(data);
    QByteArray out = magic();
    char header[6];
    qToBigEndian<quint16>(quint16(FormatVersion), header);
    // The length is that of the uncompressed CBOR document, which decode uses as the exact inflate
    // target.
    qToBigEndian<quint32>(quint32(document.size()), header + 2);
    out.append(header, sizeof header);
    const QByteArray compressed = deflateBytes(document, raw);
    if (compressed.isEmpty())
        return {};
    out.append(compressed);
    return out;
}

bool WorkbookCodec::decode(const QByteArray &bytes, WorkbookData *out, QString *error)
{
    QString problem;
    auto refuse = [&](const QString &why) {
        if (error)
            *error = u"not a readable workbook: "_s + why;
        return false;
    };
    // Compares the file's first bytes, up to eight, with the start of the magic. A short file that
    // starts like a workbook, such as the four bytes TESS, is reported as truncated, while an
    // empty file is the wrong type.
    const QByteArray start = bytes.left(magic().size());
    if (start.isEmpty() || !magic().startsWith(start))
        return refuse(u"wrong file type"_s);
    if (bytes.size() < HeaderSize)
        return refuse(u"the file is truncated"_s);
    const int version = qFromBigEndian<quint16>(bytes.constData() + 8);
    const qint64 size = qFromBigEndian<quint32>(bytes.constData() + 10);
    // Versions from 1 up to FormatVersion are read; newer ones are refused with their number.
    if (version < 1)
        return refuse(u"unknown format version"_s);
    if (version > FormatVersion)
        return refuse(u"made by a newer program version (format %1)"_s.arg(version));
    // Checked before inflating, so a large claimed size never leads to a large allocation.
    if (size > MaxDocumentBytes)
        return refuse(u"the document is too large"_s);
    QByteArray document;
    // Compressed data starts right after the 14-byte header and runs to the end of the bytes.
    if (!inflateBytes(bytes.constData() + HeaderSize, bytes.size() - HeaderSize, size, &document, &problem))
        return refuse(problem);
    Decoder decoder(document);
    // On failure the Decoder's first error becomes the message, and *out is left as it was.
    if (!decoder.readWorkbook(out))
        return refuse(decoder.error());
    return true;
}

bool WorkbookCodec::readFile(const QString &path, WorkbookData *out, QString *error)
{
    // Opens the file, checks its size, then hands all its bytes to decode; each failure fills
    // error only when error is non-null.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"cannot open "_s + path + u": "_s + file.errorString();
        return false;
    }
    // Compressed files are far smaller than the documents they hold.
    if (file.size() > MaxDocumentBytes) {
        if (error)
            *error = u"not a readable workbook: the file is too large"_s;
        return false;
    }
    return decode(file.readAll(), out, error);
}

bool WorkbookCodec::writeFile(const QString &path, const WorkbookData &data, QString *error,
                              SafeFile::Durability durability)
{
    const QByteArray bytes = encode(data);
    // The preset message covers an empty encode. problem is also passed to SafeFile::write, so its
    // message replaces the preset one only if that call writes one.
    QString problem = u"the workbook cannot be encoded"_s;
    if (bytes.isEmpty() || !SafeFile::write(path, bytes, durability, &problem)) {
        if (error)
            *error = u"cannot write "_s + path + u": "_s + problem;
        return false;
    }
    return true;
}

} // namespace tessel
