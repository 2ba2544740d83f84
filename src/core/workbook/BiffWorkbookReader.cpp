/*
 * Reads the cells, layout, print setup and drawings of a BIFF5 or BIFF8 workbook held in a
 * compound file. read() opens the "Workbook" or "Book" stream and hands it to
 * readWorkbookStream(), which resets all state so one reader can load several files in turn.
 * readGlobals() then walks the global records up to their EOF, filling the font, number-format,
 * XF, palette and shared-string tables, the drawing group and the list of worksheets with their
 * stream offsets. readSheet() then reads each worksheet from its own offset into a SheetLayout,
 * turning values into display text through those tables. Damage that still leaves something
 * readable only clears m_consistent, and format() later turns an XF index into a cached
 * CellFormat.
 */
#include "core/workbook/BiffWorkbookReader.h"

#include "core/workbook/CompoundFile.h"
#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/ExcelTextStyle.h"
#include "core/workbook/ExcelUnits.h"
#include "core/workbook/PaperSize.h"
#include "core/workbook/Sheet.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/WorkbookData.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Record types.
constexpr quint16 RecBof = 0x0809;
// Every record is a 4-byte header (type, then 16-bit data length) followed by its data; the
// constants below are the header types this reader acts on.
constexpr quint16 RecEof = 0x000A;
constexpr quint16 RecFilePass = 0x002F;
constexpr quint16 RecFont = 0x0031;
constexpr quint16 RecFormat = 0x041E;
constexpr quint16 RecXf = 0x00E0;
constexpr quint16 RecPalette = 0x0092;
constexpr quint16 RecBoundSheet = 0x0085;
constexpr quint16 RecDefColWidth = 0x0055;
constexpr quint16 RecStandardWidth = 0x0099;
constexpr quint16 RecColInfo = 0x007D;
constexpr quint16 RecDefaultRowHeight = 0x0225;
constexpr quint16 RecRow = 0x0208;
constexpr quint16 RecMergedCells = 0x00E5;
constexpr quint16 RecMulRk = 0x00BD;
constexpr quint16 RecMulBlank = 0x00BE;
constexpr quint16 RecSetup = 0x00A1;
constexpr quint16 RecLeftMargin = 0x0026;
constexpr quint16 RecRightMargin = 0x0027;
constexpr quint16 RecTopMargin = 0x0028;
constexpr quint16 RecBottomMargin = 0x0029;
constexpr quint16 RecSst = 0x00FC;
constexpr quint16 RecContinue = 0x003C;
constexpr quint16 RecDateMode = 0x0022;
constexpr quint16 RecCodePage = 0x0042;
constexpr quint16 RecBlank = 0x0201;
constexpr quint16 RecNumber = 0x0203;
constexpr quint16 RecLabel = 0x0204;
constexpr quint16 RecBoolErr = 0x0205;
constexpr quint16 RecFormula = 0x0006;
constexpr quint16 RecString = 0x0207;
constexpr quint16 RecRk = 0x027E;
constexpr quint16 RecLabelSst = 0x00FD;
constexpr quint16 RecRString = 0x00D6;
constexpr quint16 RecMsoDrawingGroup = 0x00EB;
constexpr quint16 RecMsoDrawing = 0x00EC;
// A sheet's drawing stream beyond this is no form's: the rest is left out.
constexpr qsizetype MaxDrawingBytes = 64 * 1024 * 1024;
// The cell records that share one layout, row at byte 0, column at 2 and XF index at 4, so the
// default branch of readSheet() reads them together.
constexpr quint16 CellRecords[] = {RecBlank,   RecNumber, RecLabel,    RecBoolErr,
                                   RecFormula, RecRk,     RecLabelSst, RecRString};

// Largest 1-based column and row kept; cells, styles and ranges beyond them are dropped or
// clipped.
constexpr int MaxCol = Sheet::MaxColumnCount - 1;
constexpr int MaxRow = Sheet::MaxRowCount - 1;

// Little-endian reads that yield 0 when the value would run past the data, so a short record reads
// as zeros instead of past its end.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// The 8 bytes are copied bit for bit into the double through memcpy, the portable way to
// reinterpret them; a short record gives 0.
double f64(const QByteArray &b, qsizetype at)
{
    double value = 0;
    if (at + 8 <= b.size()) {
        const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

// A BIFF8 string of `count` characters at `at`: a flags byte, then 8-bit or UTF-16 characters.
QString biffString(const QByteArray &b, qsizetype at, int count)
{
    // Past the end of the data the string is empty; otherwise the flags byte decides the width,
    // and the optional run count and phonetic size are skipped to reach the characters.
    if (at >= b.size())
        return {};
    const quint8 flags = quint8(b[at]);
    qsizetype pos = at + 1;
    if (flags & 0x08)
        pos += 2; // rich-text run count
    if (flags & 0x04)
        pos += 4; // phonetic block size
    if (flags & 0x01) {
        // The count is clipped to the bytes present: with UTF-16 flags, a count of 3 and only 4
        // bytes after the header, min(3, 4 / 2) gives 2 characters.
        const qsizetype n = std::min<qsizetype>(count, (b.size() - pos) / 2);
        return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + pos), n)
                     : QString();
    }
    const qsizetype n = std::min<qsizetype>(count, b.size() - pos);
    return n > 0 ? QString::fromLatin1(b.constData() + pos, n) : QString();
}

// Bit 1 set means a 30-bit signed integer in the upper bits, recovered by an arithmetic shift:
// 0x192 gives 400 >> 2 = 100. Otherwise the upper 30 bits are the top of an IEEE double whose low
// 32 bits are zero: 0x3FF00000 gives 1.0. Bit 0 then divides by 100, so 0x193 gives 1.0.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Maps a cell error code to the text it shows; any code not listed shows as "#N/A".
QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    default:
        return u"#N/A"_s;
    }
}

// Reads across a record and its CONTINUE records. Characters that run into the next record are
// preceded there by a fresh flags byte (8-bit or UTF-16); everything else simply runs on.
class SegmentReader
{
public:
    // Keeps a reference to the segment list, which must outlive the reader. The first segment is
    // the SST data after its two counts; each later one is one CONTINUE record's data.
    explicit SegmentReader(const QList<QByteArray> &segments) : m_segments(segments) {}

    bool atEnd() const { return m_segment >= m_segments.size(); }
    // True once a read ran past the last record: the string table was cut short.
    bool overran() const { return m_overran; }
    // Reads one byte, first stepping over finished segments; at the end it records the overrun and
    // yields 0, so later reads keep giving zeros.
    quint8 byte()
    {
        settle();
        if (atEnd()) {
            m_overran = true;
            return 0;
        }
        return quint8(m_segments[m_segment][m_pos++]);
    }
    quint16 u16() { return quint16(byte() | (byte() << 8)); }
    quint32 u32() { return quint32(u16()) | (quint32(u16()) << 16); }
    void skip(qint64 count)
    {
        // Stops early at the end of the segments; the remaining count is then simply not skipped.
        while (count-- > 0 && !atEnd())
            byte();
    }
    // A string body: `count` characters, 8-bit or UTF-16 by `wide`.
    QString characters(int count, bool wide)
    {
        QString out;
        out.reserve(count);
        // A string may be split over records: at each segment boundary the next segment begins
        // with a new flags byte whose bit 0 alone sets the width of the characters that follow.
        while (count > 0 && !atEnd()) {
            if (m_pos >= m_segments[m_segment].size()) {
                ++m_segment;
                m_pos = 0;
                if (atEnd())
                    break;
                wide = quint8(m_segments[m_segment][m_pos++]) & 0x01;
                continue;
            }
            const QByteArray &seg = m_segments[m_segment];
            if (wide) {
                // A UTF-16 character cannot be read from a single trailing byte: that byte is
                // dropped and the loop goes on to the next segment.
                if (m_pos + 2 > seg.size()) {
                    m_pos = seg.size();
                    continue;
                }
                out += QChar(qFromLittleEndian<quint16>(seg.constData() + m_pos));
                m_pos += 2;
            } else {
                out += QChar(char16_t(quint8(seg[m_pos++])));
            }
            --count;
        }
        // Fewer characters than announced means the table ran out: the text keeps what was read
        // and the overrun is flagged.
        if (count > 0)
            m_overran = true;
        return out;
    }
    // An XLUnicodeRichExtendedString as the shared-string table holds them.
    QString richString()
    {
        // Header first (character count, flags, optional run count and phonetic size), then the
        // characters; the formatting runs (4 bytes each) and the phonetic block come after the
        // text and are read past.
        const quint16 count = u16();
        const quint8 flags = byte();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 phonetic = (flags & 0x04) ? u32() : 0;
        QString text = characters(count, flags & 0x01);
        skip(qint64(runs) * 4);
        skip(phonetic);
        return text;
    }

private:
    // Moves past any exhausted segments (including empty ones) so that byte() reads from a segment
    // that has data, or finds the end.
    void settle()
    {
        while (!atEnd() && m_pos >= m_segments[m_segment].size()) {
            ++m_segment;
            m_pos = 0;
        }
    }

    // Position as segment index plus byte offset within it; m_overran stays set once a read has
    // gone past the last segment.
    const QList<QByteArray> &m_segments;
    qsizetype m_segment = 0;
    qsizetype m_pos = 0;
    bool m_overran = false;
};

// Walks the records of a stream from an offset. Each call gives one record; false at the end
// or at a record that runs past the stream.
struct RecordCursor
{
    // Holds a reference to the stream, which must outlive the cursor; offset always points at the
    // next record's header.
    RecordCursor(const QByteArray &bytes, qsizetype start) : stream(bytes), offset(start) {}

    const QByteArray &stream;
    qsizetype offset;
    quint16 type = 0;
    QByteArray data;

    bool next()
    {
        // A truncated header or a record whose length runs past the stream ends the walk without
        // moving the offset, so callers can tell where reading stopped.
        if (offset + 4 > stream.size())
            return false;
        type = u16(stream, offset);
        const quint16 length = u16(stream, offset + 2);
        if (offset + 4 + length > stream.size())
            return false;
        // The data is copied, so it stays valid after the next call; offset moves past header plus
        // data.
        data = stream.mid(offset + 4, length);
        offset += 4 + length;
        return true;
    }
};

// Worked through: if characters times DigitWidth is 56 pixels, (56 + 12) / 8 * 8 gives 64.
int defaultWidthFromCharacters(int characters)
{
    // Characters plus 5 pixels of padding, rounded up to a multiple of 8, as Excel does.
    return (int(characters * ExcelUnits::DigitWidth) + 5 + 7) / 8 * 8;
}

} // namespace

bool BiffWorkbookReader::read(const QString &path, QString *error)
{
    CompoundFile file;
    // The container's own error text is passed on unchanged.
    if (!file.open(path, error))
        return false;
    QByteArray stream;
    // Excel 97 and later name the stream "Workbook", Excel 5 and 95 "Book".
    if (!file.readStream(u"Workbook"_s, &stream, error) && !file.readStream(u"Book"_s, &stream, error))
        return false;
    // All parsing, including the resets, happens in readWorkbookStream(), which tests can call on
    // a stream directly.
    return readWorkbookStream(stream, error);
}

bool BiffWorkbookReader::readWorkbookStream(const QByteArray &stream, QString *error)
{
    // Every table and flag is reset so nothing from an earlier workbook is mixed into this one;
    // the code page defaults to 1252 until a CODEPAGE record says otherwise.
    m_fonts.clear();
    m_numberFormats.clear();
    m_xfs.clear();
    m_sheets.clear();
    m_strings.clear();
    m_drawingGroup.clear();
    m_date1904 = false;
    m_encrypted = false;
    m_otherVersion = false;
    m_consistent = true;
    m_cache.clear();
    m_codePage = 1252;
    // The stream starts with the BOF header (4 bytes), so its version field is at byte 4: 0x0600
    // for BIFF8, 0x0500 for BIFF5.
    const quint16 version = u16(stream, 4);
    if (version != 0x0600 && version != 0x0500) {
        // An older workbook in a sound container (its BOF ids differ: 0x0009, 0x0209, 0x0409).
        const quint16 bof = u16(stream, 0);
        // m_otherVersion lets callers tell an older Excel format from a stream that is not a
        // workbook at all.
        m_otherVersion = bof == 0x0009 || bof == 0x0209 || bof == 0x0409;
        *error = u"not a BIFF5 or BIFF8 workbook"_s;
        return false;
    }
    if (u16(stream, 0) != RecBof) {
        *error = u"the workbook stream does not start with a BOF record"_s;
        return false;
    }
    // Set before the globals are read, since text() and the FORMAT and XF cases depend on it.
    m_biff5 = version == 0x0500;
    qsizetype offset = 0;
    QList<std::pair<QString, quint32>> sheets;
    readGlobals(stream, &offset, &sheets);
    // readGlobals() reports a FILEPASS record through a negative offset; nothing more of the
    // stream is readable then.
    if (offset < 0) {
        m_encrypted = true;
        *error = WorkbookData::passwordProtectedReason();
        return false;
    }
    // Every listed worksheet gets a layout, even a damaged one, so the sheet list keeps the
    // workbook's order and names; damage only clears m_consistent.
    for (const auto &[name, position] : std::as_const(sheets)) {
        SheetLayout layout;
        layout.name = name;
        if (!readSheet(stream, qsizetype(position), &layout))
            m_consistent = false;
        m_sheets.append(layout);
    }
    return true;
}

void BiffWorkbookReader::readGlobals(const QByteArray &stream, qsizetype *offset,
                                     QList<std::pair<QString, quint32>> *sheets)
{
    // The globals substream starts at byte 0 and runs to its EOF record; records not handled here
    // are passed over.
    RecordCursor rec(stream, 0);
    while (rec.next()) {
        const QByteArray &d = rec.data;
        switch (rec.type) {
        case RecFilePass:
            *offset = -1;
            return;
        case RecFont: {
            Font font;
            // Font height is stored in twentieths of a point; a weight of 700 or more counts as
            // bold, and a nonzero underline byte as underlined.
            font.size = u16(d, 0) / 20.0;
            const quint16 options = u16(d, 2);
            font.color = u16(d, 4);
            if (options & 0x02)
                font.style |= CellFormat::Italic;
            if (options & 0x08)
                font.style |= CellFormat::StrikeOut;
            if (u16(d, 6) >= 700)
                font.style |= CellFormat::Bold;
            if (d.size() > 10 && d[10] != 0)
                font.style |= CellFormat::Underline;
            if (d.size() > 14)
                font.name = text(d, 15, quint8(d[14]));
            m_fonts.append(font);
            // Font index 4 does not exist: indexes from 4 on refer to the record before.
            if (m_fonts.size() == 4)
                m_fonts.append(font);
            break;
        }
        case RecFormat:
            // BIFF5 gives the length in one byte and no flags byte.
            m_numberFormats.addCode(u16(d, 0), m_biff5 ? text(d, 3, d.size() > 2 ? quint8(d[2]) : 0)
                                                       : text(d, 4, u16(d, 2)));
            break;
        case RecXf: {
            // BIFF5 shares the font, format and alignment fields; its borders and fills are laid
            // out differently and are not read.
            if (d.size() < (m_biff5 ? 16 : 20))
                break;
            Xf xf;
            // XF index bytes: font at 0, number format at 2, alignment byte at 6 (horizontal in
            // bits 0-2, wrap in bit 3, vertical in bits 4-6).
            xf.font = u16(d, 0);
            xf.numFmt = u16(d, 2);
            const quint8 align = quint8(d[6]);
            // Horizontal values map to the model's left, centre or right; the values without their
            // own entry fall back to left or centre.
            static const int horizontal[8] = {0,
                                              CellFormat::AlignLeft,
                                              CellFormat::AlignHCenter,
                                              CellFormat::AlignRight,
                                              CellFormat::AlignLeft,
                                              CellFormat::AlignLeft,
                                              CellFormat::AlignHCenter,
                                              CellFormat::AlignHCenter};
            static const int vertical[8] = {CellFormat::AlignTop,     CellFormat::AlignVCenter,
                                            CellFormat::AlignBottom,  CellFormat::AlignVCenter,
                                            CellFormat::AlignVCenter, CellFormat::AlignBottom,
                                            CellFormat::AlignBottom,  CellFormat::AlignBottom};
            xf.alignment = horizontal[align & 0x07] | vertical[(align >> 4) & 0x07];
            xf.wrap = align & 0x08;
            // Every XF, BIFF5 or BIFF8, is appended in order, since cells address XFs by index;
            // addStyle() keeps the number-format table in step with m_xfs.
            if (m_biff5) {
                m_xfs.append(xf);
                m_numberFormats.addStyle(xf.numFmt);
                break;
            }
            xf.shrink = quint8(d[8]) & 0x10;
            // The two 32-bit border words hold 4-bit line styles and 7-bit palette colours;
            // indexes 0-3 of lineStyles and lineColors are left, top, right, bottom, filled here
            // in the order the bits are laid out.
            const quint32 lines = u32(d, 10);
            const quint32 more = u32(d, 14);
            xf.lineStyles[0] = int(lines & 0x0F);         // left
            xf.lineStyles[2] = int((lines >> 4) & 0x0F);  // right
            xf.lineStyles[1] = int((lines >> 8) & 0x0F);  // top
            xf.lineStyles[3] = int((lines >> 12) & 0x0F); // bottom
            xf.lineColors[0] = int((lines >> 16) & 0x7F);
            xf.lineColors[2] = int((lines >> 23) & 0x7F);
            xf.diagonalDown = lines & 0x40000000u;
            xf.diagonalUp = lines & 0x80000000u;
            xf.lineColors[1] = int(more & 0x7F);
            xf.lineColors[3] = int((more >> 7) & 0x7F);
            xf.diagonalColor = int((more >> 14) & 0x7F);
            xf.diagonalStyle = int((more >> 21) & 0x0F);
            xf.pattern = int((more >> 26) & 0x3F);
            // The fill word holds the pattern's foreground colour in bits 0-6 and background
            // colour in bits 7-13.
            const quint16 fill = u16(d, 18);
            xf.patternColor = fill & 0x7F;
            xf.patternBackground = (fill >> 7) & 0x7F;
            m_xfs.append(xf);
            m_numberFormats.addStyle(xf.numFmt);
            break;
        }
        case RecPalette: {
            const int count = u16(d, 0);
            // The palette record's colours replace the built-in ones from index 8 up, 4 bytes each
            // (red, green, blue, unused); the loop stops at the count or at the end of the data.
            for (int i = 0; i < count && 2 + 4 * i + 3 <= d.size(); ++i) {
                const qsizetype at = 2 + 4 * i;
                m_palette.setIndexed(8 + i, qRgb(quint8(d[at]), quint8(d[at + 1]), quint8(d[at + 2])));
            }
            break;
        }
        case RecCodePage:
            m_codePage = u16(d, 0);
            break;
        case RecDateMode:
            // Any nonzero value selects the 1904 date system for all date serial numbers.
            m_date1904 = u16(d, 0) != 0;
            break;
        case RecSst: {
            QList<QByteArray> segments{d.mid(8)}; // after the total and unique counts
            RecordCursor peek(stream, rec.offset);
            // The peek cursor takes in every CONTINUE record that follows; moving rec.offset past
            // them stops the main loop from meeting them again.
            while (peek.next() && peek.type == RecContinue) {
                segments.append(peek.data);
                rec.offset = peek.offset;
            }
            // The unique-string count at byte 4 is how many strings the table should hold; a
            // different number read means the table was cut short or padded.
            readSharedStrings(segments, u32(d, 4));
            if (quint32(m_strings.size()) != u32(d, 4))
                m_consistent = false;
            break;
        }
        case RecMsoDrawingGroup: {
            // Long drawing groups go on in CONTINUE records (or further MSODRAWINGGROUPs).
            m_drawingGroup += d;
            RecordCursor peek(stream, rec.offset);
            // Past MaxDrawingBytes the remaining CONTINUE records are left to the main loop, where
            // they fall into the default case and are ignored.
            while (peek.next() && peek.type == RecContinue && m_drawingGroup.size() < MaxDrawingBytes) {
                m_drawingGroup += peek.data;
                rec.offset = peek.offset;
            }
            break;
        }
        case RecBoundSheet:
            // Worksheets only (type 0); charts and macro sheets have no cells.
            if (d.size() > 8 && quint8(d[5]) == 0)
                sheets->append({text(d, 7, quint8(d[6])), u32(d, 0)});
            break;
        case RecEof:
            *offset = rec.offset;
            return;
        default:
            break;
        }
    }
    m_consistent = false; // the globals never reached their EOF record
    *offset = rec.offset;
}

bool BiffWorkbookReader::readSheet(const QByteArray &stream, qsizetype offset, SheetLayout *layout)
{
    // The offset comes from BOUNDSHEET; a sheet whose first record there is not a BOF is reported
    // as inconsistent and left empty.
    RecordCursor rec(stream, offset);
    if (!rec.next() || rec.type != RecBof)
        return false;
    int depth = 1; // charts embedded in a sheet bring their own BOF ... EOF
    // Only cells within the 1-based limits keep a style; the XF index is stored, not a resolved
    // format.
    auto style = [layout](int col, int row, int xf) {
        if (col >= 1 && col <= MaxCol && row >= 1 && row <= MaxRow)
            layout->cellStyles.insert(Sheet::key(col, row), xf);
    };
    // Far beyond any form, and short of what a hostile file could make us allocate.
    constexpr qsizetype MaxCells = 4'000'000;
    while (depth > 0 && rec.next()) {
        // The cap counts styled cells and texts together before each record; a sheet that passes
        // it is dropped back to the caller as inconsistent, keeping what was read.
        if (layout->cellStyles.size() + layout->texts.size() > MaxCells)
            return false;
        const QByteArray &d = rec.data;
        if (rec.type == RecBof) {
            ++depth;
            continue;
        }
        if (rec.type == RecEof) {
            --depth;
            continue;
        }
        // Records of an embedded chart (depth above 1) are skipped until its own EOF brings the
        // depth back.
        if (depth > 1)
            continue;
        // A sheet may hold several MSODRAWING records, each with CONTINUE records; all are joined
        // into one stream for BiffDrawings::pictures().
        if (rec.type == RecMsoDrawing && layout->drawing.size() < MaxDrawingBytes) {
            layout->drawing += d;
            RecordCursor peek(stream, rec.offset);
            while (peek.next() && peek.type == RecContinue) {
                layout->drawing += peek.data;
                rec.offset = peek.offset;
            }
            continue;
        }
        switch (rec.type) {
        case RecDefColWidth:
            // DEFCOLWIDTH is in characters; a later STANDARDWIDTH, more exact, overrides it.
            layout->defaultColumnWidth = defaultWidthFromCharacters(u16(d, 0));
            break;
        case RecStandardWidth:
            layout->defaultColumnWidth = ExcelUnits::pixelsFromBiffWidth(u16(d, 0));
            break;
        case RecColInfo: {
            // Column indexes are stored 0-based and turned 1-based here; with the options' hidden
            // bit set the width is 0. When the first column lies beyond MaxCol the loop runs zero
            // times.
            const int first = u16(d, 0) + 1;
            const int last = std::min(MaxCol, u16(d, 2) + 1);
            const int width = (u16(d, 8) & 0x01) ? 0 : ExcelUnits::pixelsFromBiffWidth(u16(d, 4));
            for (int col = first; col <= last; ++col)
                layout->columnWidths.insert(col, std::min(width, Sheet::MaxSize));
            break;
        }
        case RecDefaultRowHeight:
            if (d.size() >= 4)
                layout->defaultRowHeight =
                    std::clamp(ExcelUnits::pixelsFromTwips(u16(d, 2)), 1, Sheet::MaxSize);
            break;
        case RecRow: {
            const int row = u16(d, 0) + 1;
            if (row > MaxRow || d.size() < 16)
                break;
            const bool hidden = u16(d, 12) & 0x20;
            layout->rowHeights.insert(
                row, hidden ? 0 : std::min(ExcelUnits::pixelsFromTwips(u16(d, 6) & 0x7FFF), Sheet::MaxSize));
            break;
        }
        case RecMergedCells: {
            const int count = u16(d, 0);
            // Each range is 8 bytes (first row, last row, first column, last column, all 0-based);
            // ranges with the first index beyond the clipped last are dropped.
            for (int i = 0; i < count && 2 + 8 * i + 8 <= d.size(); ++i) {
                const qsizetype at = 2 + 8 * i;
                const int row1 = u16(d, at) + 1;
                const int row2 = std::min(MaxRow, u16(d, at + 2) + 1);
                const int col1 = u16(d, at + 4) + 1;
                const int col2 = std::min(MaxCol, u16(d, at + 6) + 1);
                // One beyond the limit is enough for XlsImporter to refuse the sheet.
                if (row1 <= row2 && col1 <= col2 && layout->merges.size() <= Sheet::MaxMerges)
                    layout->merges.append(CellRange(col1, row1, col2, row2));
            }
            break;
        }
        case RecMulRk: {
            const int row = u16(d, 0) + 1;
            const int first = u16(d, 2) + 1;
            // Entries are 6 bytes (XF, RK value) after the 4-byte row and first column, and the
            // last 2 bytes hold the last column: an 18-byte record gives i = 0 and 1, since 16 <=
            // 16 but 22 > 16.
            for (int i = 0; 4 + 6 * i + 6 <= d.size() - 2; ++i) {
                const int xf = u16(d, 4 + 6 * i);
                style(first + i, row, xf);
                if (first + i <= MaxCol && row <= MaxRow)
                    layout->texts.insert(Sheet::key(first + i, row),
                                         numberText(rkValue(u32(d, 6 + 6 * i)), xf));
            }
            break;
        }
        case RecMulBlank: {
            const int row = u16(d, 0) + 1;
            const int first = u16(d, 2) + 1;
            // Same layout with 2-byte XF entries only: blank cells carry a style but no text.
            for (int i = 0; 4 + 2 * i + 2 <= d.size() - 2; ++i)
                style(first + i, row, u16(d, 4 + 2 * i));
            break;
        }
        case RecSetup: {
            if (d.size() < 12)
                break;
            const quint16 options = u16(d, 10);
            // With the options' "not set" bit the stored paper, scale and orientation are defaults
            // and are ignored.
            if (options & 0x04)
                break; // paper, scale and orientation were never set
            if (const int paper = u16(d, 0))
                layout->print.paperSize = PaperSize::fromExcelPaper(paper);
            if (const int scale = u16(d, 2))
                layout->print.scale = SheetPaginator::clampedScale(scale / 100.0);
            // Options bit 1 selects portrait; when it is clear the sheet is landscape.
            layout->print.orientation = (options & 0x02) ? PrintSettings::Portrait : PrintSettings::Landscape;
            break;
        }
        case RecLeftMargin:
        case RecRightMargin:
        case RecTopMargin:
        case RecBottomMargin: {
            const int index = rec.type == RecLeftMargin    ? PrintSettings::MarginLeft
                              : rec.type == RecRightMargin ? PrintSettings::MarginRight
                              : rec.type == RecTopMargin   ? PrintSettings::MarginTop
                                                           : PrintSettings::MarginBottom;
            // Margins are doubles in inches, converted to tenths of a millimetre and kept between
            // 0 and 2000.
            layout->print.margins[size_t(index)] =
                std::clamp(ExcelUnits::tenthMmFromInches(f64(d, 0)), 0, 2000);
            break;
        }
        default:
            // Any other record type not among the cell records is ignored.
            if (std::find(std::begin(CellRecords), std::end(CellRecords), rec.type) == std::end(CellRecords))
                break;
            const int col = u16(d, 2) + 1;
            const int row = u16(d, 0) + 1;
            const int xf = u16(d, 4);
            // The style is recorded before the limit check, and the style lambda does its own
            // range check.
            style(col, row, xf);
            if (col > MaxCol || row > MaxRow)
                break;
            const quint32 key = Sheet::key(col, row);
            switch (rec.type) {
            case RecNumber:
                layout->texts.insert(key, numberText(f64(d, 6), xf));
                break;
            case RecRk:
                layout->texts.insert(key, numberText(rkValue(u32(d, 6)), xf));
                break;
            case RecLabelSst: {
                const quint32 index = u32(d, 6);
                // An index beyond the shared-string table leaves the cell empty and clears
                // m_consistent.
                if (index < quint32(m_strings.size()))
                    layout->texts.insert(key, m_strings[index]);
                else
                    m_consistent = false;
                break;
            }
            case RecLabel:
            case RecRString:
                // Byte 6 holds the character count and the string starts at byte 8; an RSTRING's
                // formatting runs after the text are not read.
                layout->texts.insert(key, text(d, 8, u16(d, 6)));
                break;
            case RecBoolErr:
                if (d.size() >= 8)
                    layout->texts.insert(key,
                                         d[7] ? errorText(quint8(d[6])) : (d[6] ? u"TRUE"_s : u"FALSE"_s));
                break;
            case RecFormula:
                if (d.size() < 14)
                    break;
                // A result whose top 16 bits are 0xFFFF is not a number: byte 6 then gives its
                // kind (0 text, 1 boolean, 2 error) and byte 8 its value.
                if (u16(d, 12) != 0xFFFF) {
                    layout->texts.insert(key, numberText(f64(d, 6), xf));
                } else if (d[6] == 0) { // a text result: the STRING record that follows holds it
                    // Only the record right after the formula is looked at; rec is not moved, and
                    // when the main loop reaches the STRING record it falls through, since STRING
                    // is not among CellRecords.
                    RecordCursor next(stream, rec.offset);
                    if (next.next() && next.type == RecString)
                        layout->texts.insert(key, text(next.data, 2, u16(next.data, 0)));
                } else if (d[6] == 1) {
                    layout->texts.insert(key, d[8] ? u"TRUE"_s : u"FALSE"_s);
                } else if (d[6] == 2) {
                    layout->texts.insert(key, errorText(quint8(d[8])));
                }
                break;
            default:
                break;
            }
            break;
        }
    }
    // Also false when the record stream ended inside an embedded chart.
    return depth == 0; // false when the sheet's records ran out before its EOF
}

QString BiffWorkbookReader::text(const QByteArray &d, qsizetype at, int count) const
{
    // BIFF8 strings carry their own flags byte; BIFF5 strings are bare bytes decoded by the code
    // page.
    if (!m_biff5)
        return biffString(d, at, count);
    // BIFF5 strings are bytes in the workbook's code page.
    const QByteArray bytes = d.mid(at, count);
    // A known East Asian or Mac code page selects its codec by name, the Windows code pages
    // 1250-1258 are named "windows-" plus their number, and any other value falls back to
    // windows-1252.
    const char *name = m_codePage == 936                          ? "GBK"
                       : m_codePage == 950                        ? "Big5"
                       : m_codePage == 932                        ? "Shift_JIS"
                       : m_codePage == 949                        ? "EUC-KR"
                       : m_codePage == 10000                      ? "macintosh"
                       : m_codePage >= 1250 && m_codePage <= 1258 ? nullptr
                                                                  : "windows-1252";
    const QByteArray windows = "windows-" + QByteArray::number(m_codePage);
    QStringDecoder decoder(name ? name : windows.constData());
    // When Qt has no decoder for the name, the bytes are read as Latin-1.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

void BiffWorkbookReader::readSharedStrings(const QList<QByteArray> &segments, quint32 count)
{
    m_strings.clear();
    SegmentReader reader(segments);
    // Reading stops at the announced count or when the segments run out, whichever comes first.
    while (!reader.atEnd() && quint32(m_strings.size()) < count)
        m_strings.append(reader.richString());
    if (reader.overran())
        m_consistent = false;
}

// A date format turns the serial number into the date text; otherwise the value goes through 15
// significant digits first, so 0.1 + 0.2 (0.30000000000000004) becomes 0.3 before
// Cell::numberText() formats it.
QString BiffWorkbookReader::numberText(double value, int xf) const
{
    if (const QString date = m_numberFormats.dateText(xf, value, m_date1904); !date.isEmpty())
        return date;
    // Excel shows at most 15 significant digits.
    return Cell::numberText(QString::number(value, 'g', 15).toDouble());
}

const BiffWorkbookReader::SheetLayout *BiffWorkbookReader::sheet(const QString &name) const
{
    // A linear search by name; the first layout with that name is returned, nullptr when none
    // matches.
    for (const SheetLayout &layout : m_sheets)
        if (layout.name == name)
            return &layout;
    return nullptr;
}

// Maps BIFF line style codes to the model's codes: 0 none, 1 thin, 2 medium, 3 thick, 4 double, 5
// dotted, 6 dashed; codes with no case of their own, such as 3, count as dashed.
int BiffWorkbookReader::lineStyle(int biffStyle)
{
    switch (biffStyle) {
    case 0:
        return 0;
    case 2:
        return 2; // medium
    case 5:
        return 3; // thick
    case 6:
        return 4; // double
    case 4:
        return 5; // dotted
    case 1:
    case 7:
        return 1; // thin, hair
    default:
        return 6; // the dashed family
    }
}

int BiffWorkbookReader::colorIndex(int biffColor, WorkbookData *data, bool blackIsDefault) const
{
    // 64 and 0x7FFF are "automatic", 65 the window background: the model's defaults.
    if (biffColor >= 64)
        return -1;
    const QRgb rgb = m_palette.indexed(biffColor);
    // For text and borders a pure black entry means the model's default colour (-1); fills pass
    // false so a black fill stays black.
    if (blackIsDefault && (rgb & 0xffffff) == 0)
        return -1;
    return data->colorIndex(rgb);
}

CellFormat BiffWorkbookReader::format(int xfIndex, WorkbookData *data) const
{
    // Each XF index is resolved once and cached; readWorkbookStream() clears the cache, and an
    // index with no XF is cached as the default format.
    auto cached = m_cache.constFind(xfIndex);
    if (cached != m_cache.constEnd())
        return *cached;
    CellFormat f;
    if (xfIndex >= 0 && xfIndex < m_xfs.size()) {
        const Xf &xf = m_xfs[xfIndex];
        ExcelTextStyle::apply(f, xf, m_fonts, data,
                              [&](const auto &colour) { return colorIndex(colour, data, true); });
        // A solid pattern (1) shows its foreground colour, any other pattern its background
        // colour; pattern 0 leaves no fill.
        if (xf.pattern == 1)
            f.backColor = colorIndex(xf.patternColor, data, false);
        else if (xf.pattern > 1)
            f.backColor = colorIndex(xf.patternBackground, data, false);
        for (int side = 0; side < 4; ++side) {
            f.sides[size_t(side)].lineStyle = lineStyle(xf.lineStyles[side]);
            // A side with no line keeps its default colour, so only drawn sides add palette
            // entries to the workbook.
            if (xf.lineStyles[side])
                f.sides[size_t(side)].color = colorIndex(xf.lineColors[side], data, true);
        }
        // Both diagonals share one style and colour; each is set only when its flag is on and the
        // line is visible.
        const CellBorder diagonal{lineStyle(xf.diagonalStyle),
                                  xf.diagonalStyle ? colorIndex(xf.diagonalColor, data, true) : -1};
        if (xf.diagonalUp && diagonal.isVisible())
            f.diagonalUp = diagonal;
        if (xf.diagonalDown && diagonal.isVisible())
            f.diagonalDown = diagonal;
        // Dates are read as the text they show; other numbers keep their value and show it
        // through their code.
        if (m_numberFormats.isDateTime(xfIndex))
            f.formatCode = CellFormat::DateFormat;
        else
            f.numberFormat = m_numberFormats.displayCode(xfIndex);
    }
    m_cache.insert(xfIndex, f);
    return f;
}

} // namespace tessel
