#include "core/workbook/WorkbookCodec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QFile>
#include <QPageSize>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

constexpr int HeaderSize = 8 + 2 + 4;
// Per-sheet limits beyond the grid's own.
constexpr qsizetype MaxMerges = 20000;
constexpr qsizetype MaxFloatingImages = 10000;
constexpr qsizetype MaxListItems = 10000;
constexpr qsizetype MaxFormats = 1000000;
constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;
constexpr int MaxMargin = 10000; // 1 m in 0.1 mm

// Keys of the document. Numbers keep the document small and fast to read; never reuse one.
enum WorkbookKey { WbSheets = 1, WbCurrentSheet, WbImages, WbFonts, WbPalette, WbReadOnly, WbFormats };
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
};
enum FloatingKey { FlName = 1, FlImage, FlCol, FlRow, FlX, FlY, FlWidth, FlHeight };
enum PrintKey { PrMargins = 1, PrOrientation, PrScale, PrPaper };

// ---- Writing -----------------------------------------------------------------------------------

struct FormatHash
{
    size_t operator()(const CellFormat &f) const
    {
        size_t h = qHashMulti(0, f.textColor, f.backColor, f.font, f.fontSize, f.fontStyle, f.alignment, f.wrap,
                              f.shrinkToFit, f.formatCode);
        for (const CellBorder *b : {&f.sides[0], &f.sides[1], &f.sides[2], &f.sides[3], &f.diagonalUp, &f.diagonalDown})
            h = qHashMulti(h, b->lineStyle, b->color);
        return h;
    }
};

// Streams the document straight into bytes; building a QCborValue tree first would double the
// work of every save.
class Encoder
{
public:
    explicit Encoder(QByteArray *out) : m_w(out) {}

    void workbook(const WorkbookData &data)
    {
        for (const Sheet &sheet : data.sheets)
            for (const CellPos &pos : sheet.usedCells())
                formatIndex(sheet.cell(pos.col, pos.row).format);
        m_w.startMap();
        m_w.append(WbFormats);
        m_w.startArray(quint64(m_formats.size()));
        for (const CellFormat &f : m_formats)
            format(f);
        m_w.endArray();
        m_w.append(WbSheets);
        m_w.startArray(quint64(data.sheets.size()));
        for (const Sheet &s : data.sheets)
            sheet(s);
        m_w.endArray();
        m_w.append(WbCurrentSheet);
        m_w.append(data.currentSheet);
        m_w.append(WbImages);
        m_w.startArray(quint64(data.images.size()));
        for (const QByteArray &bytes : data.images)
            m_w.append(bytes);
        m_w.endArray();
        m_w.append(WbFonts);
        m_w.startArray(quint64(data.fonts.size()));
        for (const QString &font : data.fonts)
            m_w.append(font);
        m_w.endArray();
        m_w.append(WbPalette);
        m_w.startArray(quint64(data.palette.size()));
        for (QRgb rgb : data.palette)
            m_w.append(quint64(rgb));
        m_w.endArray();
        m_w.append(WbReadOnly);
        m_w.append(data.readOnly);
        m_w.endMap();
    }

private:
    int formatIndex(const CellFormat &f)
    {
        const auto [it, added] = m_index.try_emplace(f, int(m_formats.size()));
        if (added)
            m_formats.append(f);
        return it->second;
    }

    void ints(std::initializer_list<int> values)
    {
        m_w.startArray(quint64(values.size()));
        for (int v : values)
            m_w.append(v);
        m_w.endArray();
    }

    void sizes(const QMap<int, int> &sizes)
    {
        m_w.startArray(quint64(2 * sizes.size()));
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            m_w.append(it.key());
            m_w.append(it.value());
        }
        m_w.endArray();
    }

    void format(const CellFormat &f)
    {
        static const CellFormat d;
        m_w.startMap();
        auto put = [this](int key, auto value) {
            m_w.append(key);
            m_w.append(value);
        };
        if (f.textColor != d.textColor)
            put(FmTextColor, f.textColor);
        if (f.backColor != d.backColor)
            put(FmBackColor, f.backColor);
        if (f.font != d.font)
            put(FmFont, f.font);
        if (f.fontSize != d.fontSize)
            put(FmFontSize, f.fontSize);
        if (f.fontStyle != d.fontStyle)
            put(FmFontStyle, f.fontStyle);
        if (f.alignment != d.alignment)
            put(FmAlignment, f.alignment);
        if (f.wrap)
            put(FmWrap, true);
        if (f.shrinkToFit)
            put(FmShrink, true);
        if (f.formatCode != d.formatCode)
            put(FmFormatCode, f.formatCode);
        if (f.sides != d.sides || f.diagonalUp != d.diagonalUp || f.diagonalDown != d.diagonalDown) {
            m_w.append(FmBorders);
            m_w.startArray(12);
            for (const CellBorder *b : {&f.sides[0], &f.sides[1], &f.sides[2], &f.sides[3], &f.diagonalUp, &f.diagonalDown}) {
                m_w.append(b->lineStyle);
                m_w.append(b->color);
            }
            m_w.endArray();
        }
        m_w.endMap();
    }

    void cell(CellPos pos, const Cell &c)
    {
        static const Cell empty;
        m_w.startMap();
        m_w.append(CeCol);
        m_w.append(pos.col);
        m_w.append(CeRow);
        m_w.append(pos.row);
        auto text = [this](int key, const QString &value) {
            if (value.isEmpty())
                return;
            m_w.append(key);
            m_w.append(value);
        };
        text(CeText, c.text);
        text(CeFormula, c.formula);
        text(CeNote, c.note);
        text(CeTip, c.tip);
        if (c.inputKind != empty.inputKind) {
            m_w.append(CeInputKind);
            m_w.append(c.inputKind);
        }
        if (c.controlKind != empty.controlKind) {
            m_w.append(CeControlKind);
            m_w.append(c.controlKind);
        }
        if (!c.listItems.isEmpty()) {
            m_w.append(CeListItems);
            m_w.startArray(quint64(c.listItems.size()));
            for (const QString &item : c.listItems)
                m_w.append(item);
            m_w.endArray();
        }
        if (c.image != empty.image) {
            m_w.append(CeImage);
            ints({c.image.index, c.image.style, c.image.horizontal, c.image.vertical});
        }
        if (c.format != empty.format) {
            m_w.append(CeFormat);
            m_w.append(formatIndex(c.format));
        }
        m_w.endMap();
    }

    void sheet(const Sheet &s)
    {
        m_w.startMap();
        m_w.append(ShLabel);
        m_w.append(s.label());
        m_w.append(ShColCount);
        m_w.append(s.colCount());
        m_w.append(ShRowCount);
        m_w.append(s.rowCount());
        m_w.append(ShCells);
        const QList<CellPos> used = s.usedCells();
        m_w.startArray(quint64(used.size()));
        for (const CellPos &pos : used)
            cell(pos, s.cell(pos.col, pos.row));
        m_w.endArray();
        m_w.append(ShRowHeights);
        sizes(s.customRowHeights());
        m_w.append(ShColumnWidths);
        sizes(s.customColumnWidths());
        m_w.append(ShMerges);
        m_w.startArray(quint64(4 * s.merges().size()));
        for (const CellRange &r : s.merges())
            for (int v : {r.col1, r.row1, r.col2, r.row2})
                m_w.append(v);
        m_w.endArray();
        m_w.append(ShFloatingImages);
        m_w.startArray(quint64(s.floatingImages().size()));
        for (const FloatingImage &f : s.floatingImages()) {
            m_w.startMap(8);
            m_w.append(FlName);
            m_w.append(f.name);
            for (const auto &[key, value] : {std::pair{FlImage, f.imageIndex}, {FlCol, f.col}, {FlRow, f.row},
                                             {FlX, f.x}, {FlY, f.y}, {FlWidth, f.width}, {FlHeight, f.height}}) {
                m_w.append(key);
                m_w.append(value);
            }
            m_w.endMap();
        }
        m_w.endArray();
        const PrintSettings &p = s.printSettings();
        m_w.append(ShPrint);
        m_w.startMap(4);
        m_w.append(PrMargins);
        ints({p.margins[0], p.margins[1], p.margins[2], p.margins[3]});
        m_w.append(PrOrientation);
        m_w.append(p.orientation);
        m_w.append(PrScale);
        m_w.append(p.scale);
        m_w.append(PrPaper);
        m_w.append(p.paperSize);
        m_w.endMap();
        m_w.append(ShColumnHeader);
        m_w.append(s.columnHeaderVisible());
        m_w.append(ShRowHeader);
        m_w.append(s.rowHeaderVisible());
        m_w.append(ShCurrent);
        ints({s.currentCell().col, s.currentCell().row});
        m_w.append(ShSelection);
        ints({s.selection().col1, s.selection().row1, s.selection().col2, s.selection().row2});
        m_w.endMap();
    }

    QCborStreamWriter m_w;
    std::unordered_map<CellFormat, int, FormatHash> m_index;
    QList<CellFormat> m_formats;
};

// ---- Reading -----------------------------------------------------------------------------------

// Reads the document and checks every value as it goes; the first problem stops it.
class Decoder
{
public:
    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    bool fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = what;
        return false;
    }

    bool readWorkbook(const QCborValue &root, WorkbookData *out);

private:
    int integer(const QCborValue &v, qint64 min, qint64 max, const QString &what)
    {
        if (!v.isInteger())
            return fail(what + u" is not a number"_s), 0;
        const qint64 n = v.toInteger();
        if (n < min || n > max)
            return fail(what + u" out of range: "_s + QString::number(n)), 0;
        return int(n);
    }

    double real(const QCborValue &v, double min, double max, const QString &what)
    {
        if (!v.isDouble() && !v.isInteger())
            return fail(what + u" is not a number"_s), 0;
        const double d = v.toDouble();
        if (!(d >= min && d <= max))
            return fail(what + u" out of range"_s), 0;
        return d;
    }

    QString string(const QCborValue &v, const QString &what)
    {
        if (!v.isString())
            return fail(what + u" is not a text"_s), QString();
        return v.toString();
    }

    bool boolean(const QCborValue &v, const QString &what)
    {
        if (!v.isBool())
            return fail(what + u" is not a flag"_s);
        return v.toBool();
    }

    QCborArray array(const QCborValue &v, qsizetype maxSize, const QString &what)
    {
        if (!v.isArray())
            return fail(what + u" is not a list"_s), QCborArray();
        QCborArray a = v.toArray();
        if (a.size() > maxSize)
            return fail(what + u" has too many entries"_s), QCborArray();
        return a;
    }

    QList<int> integers(const QCborValue &v, qsizetype count, qint64 min, qint64 max, const QString &what)
    {
        const QCborArray a = array(v, count, what);
        QList<int> out;
        if (failed())
            return out;
        if (a.size() != count) {
            fail(what + u" has the wrong size"_s);
            return out;
        }
        for (const QCborValue &x : a)
            out.append(integer(x, min, max, what));
        return out;
    }

    int colorIndex(const QCborValue &v) { return integer(v, -1, m_colors - 1, u"colour index"_s); }

    bool readFormat(const QCborValue &v, CellFormat *format);
    bool readSheet(const QCborMap &m, Sheet *sheet);
    bool readCell(const QCborMap &m, Sheet *sheet);
    bool readSizes(const QCborValue &v, int count, bool rows, Sheet *sheet);
    bool readMerges(const QCborValue &v, Sheet *sheet);
    bool readFloatingImages(const QCborValue &v, Sheet *sheet);
    bool readPrint(const QCborValue &v, Sheet *sheet);

    QString m_error;
    int m_colors = 0;
    int m_fonts = 0;
    int m_images = 0;
    QList<CellFormat> m_formats;
};

bool Decoder::readWorkbook(const QCborValue &root, WorkbookData *out)
{
    if (!root.isMap())
        return fail(u"the document is not a workbook"_s);
    const QCborMap m = root.toMap();
    WorkbookData data;
    // Tables first: cells are checked against their sizes.
    for (const QCborValue &v : array(m.value(WbPalette), WorkbookData::MaxColors, u"palette"_s))
        data.palette.append(QRgb(integer(v, 0, 0xffffffffLL, u"colour"_s)));
    for (const QCborValue &v : array(m.value(WbFonts), WorkbookData::MaxFonts, u"font table"_s))
        data.fonts.append(string(v, u"font name"_s));
    for (const QCborValue &v : array(m.value(WbImages), WorkbookData::MaxImages, u"image list"_s)) {
        if (!v.isByteArray())
            return fail(u"image is not binary data"_s);
        const QByteArray bytes = v.toByteArray();
        if (bytes.size() > MaxImageBytes)
            return fail(u"image too large"_s);
        data.images.append(bytes);
    }
    if (failed())
        return false;
    m_colors = int(data.palette.size());
    m_fonts = int(data.fonts.size());
    m_images = int(data.images.size());
    for (const QCborValue &v : array(m.value(WbFormats), MaxFormats, u"format list"_s)) {
        CellFormat format;
        if (!readFormat(v, &format))
            return false;
        m_formats.append(format);
    }

    const QCborArray sheets = array(m.value(WbSheets), WorkbookData::MaxSheets, u"sheet list"_s);
    if (!failed() && sheets.isEmpty())
        return fail(u"the workbook has no sheet"_s);
    for (const QCborValue &v : sheets) {
        if (!v.isMap())
            return fail(u"sheet is not a map"_s);
        Sheet sheet;
        if (!readSheet(v.toMap(), &sheet))
            return false;
        data.sheets.append(sheet);
    }
    if (failed())
        return false;
    data.currentSheet = integer(m.value(WbCurrentSheet), 0, data.sheets.size() - 1, u"current sheet"_s);
    data.readOnly = boolean(m.value(WbReadOnly), u"read-only flag"_s);
    if (failed())
        return false;
    *out = std::move(data);
    return true;
}

bool Decoder::readSheet(const QCborMap &m, Sheet *sheet)
{
    const QString label = string(m.value(ShLabel), u"sheet label"_s);
    const int cols = integer(m.value(ShColCount), 1, Sheet::MaxColumnCount, u"column count"_s);
    const int rows = integer(m.value(ShRowCount), 1, Sheet::MaxRowCount, u"row count"_s);
    if (failed())
        return false;
    *sheet = Sheet(label, cols, rows);
    const QCborArray cells = array(m.value(ShCells), qsizetype(cols) * rows, u"cell list"_s);
    sheet->reserveCells(int(cells.size()));
    for (const QCborValue &v : cells) {
        if (!v.isMap())
            return fail(u"cell is not a map"_s);
        if (!readCell(v.toMap(), sheet))
            return false;
    }
    if (failed() || !readSizes(m.value(ShRowHeights), rows, true, sheet)
        || !readSizes(m.value(ShColumnWidths), cols, false, sheet) || !readMerges(m.value(ShMerges), sheet)
        || !readFloatingImages(m.value(ShFloatingImages), sheet) || !readPrint(m.value(ShPrint), sheet))
        return false;
    sheet->setColumnHeaderVisible(boolean(m.value(ShColumnHeader), u"header flag"_s));
    sheet->setRowHeaderVisible(boolean(m.value(ShRowHeader), u"header flag"_s));
    const QList<int> current = integers(m.value(ShCurrent), 2, 1, Sheet::MaxRowCount, u"current cell"_s);
    const QList<int> sel = integers(m.value(ShSelection), 4, 1, Sheet::MaxRowCount, u"selection"_s);
    if (failed())
        return false;
    sheet->setCurrentCell(current[0], current[1]);
    sheet->setSelection(CellRange(sel[0], sel[1], sel[2], sel[3]));
    return true;
}

bool Decoder::readFormat(const QCborValue &v, CellFormat *format)
{
    if (!v.isMap())
        return fail(u"format is not a map"_s);
    const QCborMap m = v.toMap();
    CellFormat &f = *format;
    for (auto it = m.constBegin(); it != m.constEnd() && !failed(); ++it) {
        const QCborValue value = it.value();
        switch (it.key().toInteger(-1)) {
        case FmTextColor: f.textColor = colorIndex(value); break;
        case FmBackColor: f.backColor = colorIndex(value); break;
        case FmFont: f.font = integer(value, -1, m_fonts - 1, u"font index"_s); break;
        case FmFontSize: f.fontSize = real(value, 0, 10000, u"font size"_s); break;
        case FmFontStyle: f.fontStyle = integer(value, 0, 0xffff, u"font style"_s); break;
        case FmAlignment: f.alignment = integer(value, 0, 0xffff, u"alignment"_s); break;
        case FmWrap: f.wrap = boolean(value, u"wrap flag"_s); break;
        case FmShrink: f.shrinkToFit = boolean(value, u"shrink flag"_s); break;
        case FmFormatCode: f.formatCode = integer(value, -0x7fffffffLL, 0x7fffffffLL, u"format code"_s); break;
        case FmBorders: {
            const QList<int> b = integers(value, 12, -1, WorkbookData::MaxColors, u"borders"_s);
            if (failed())
                break;
            CellBorder *borders[] = {&f.sides[0], &f.sides[1], &f.sides[2], &f.sides[3], &f.diagonalUp, &f.diagonalDown};
            for (int i = 0; i < 6; ++i) {
                if (b[2 * i] < 0 || b[2 * i] > 255)
                    return fail(u"line style out of range"_s);
                if (b[2 * i + 1] >= m_colors)
                    return fail(u"colour index out of range"_s);
                borders[i]->lineStyle = b[2 * i];
                borders[i]->color = b[2 * i + 1];
            }
            break;
        }
        default: break; // a key of a later format revision
        }
    }
    return !failed();
}

bool Decoder::readCell(const QCborMap &m, Sheet *sheet)
{
    Cell cell;
    int col = -1;
    int row = -1;
    for (auto it = m.constBegin(); it != m.constEnd() && !failed(); ++it) {
        const QCborValue v = it.value();
        switch (it.key().toInteger(-1)) {
        case CeCol: col = integer(v, 1, sheet->colCount() - 1, u"cell column"_s); break;
        case CeRow: row = integer(v, 1, sheet->rowCount() - 1, u"cell row"_s); break;
        case CeText: cell.text = string(v, u"cell text"_s); break;
        case CeFormula: cell.formula = string(v, u"formula"_s); break;
        case CeNote: cell.note = string(v, u"note"_s); break;
        case CeTip: cell.tip = string(v, u"tip"_s); break;
        case CeInputKind: cell.inputKind = integer(v, 0, 255, u"input kind"_s); break;
        case CeControlKind: cell.controlKind = integer(v, 0, 255, u"control kind"_s); break;
        case CeListItems:
            for (const QCborValue &item : array(v, MaxListItems, u"list items"_s))
                cell.listItems.append(string(item, u"list item"_s));
            break;
        case CeImage: {
            const QList<int> image = integers(v, 4, -1, 255, u"cell image"_s);
            if (failed())
                break;
            if (image[0] >= m_images)
                return fail(u"cell image index out of range"_s);
            cell.image = {image[0], image[1], image[2], image[3]};
            break;
        }
        case CeFormat:
            cell.format = m_formats.value(integer(v, 0, m_formats.size() - 1, u"format index"_s));
            break;
        default: break; // a key of a later format revision
        }
    }
    if (failed())
        return false;
    if (col < 0 || row < 0)
        return fail(u"cell without a position"_s);
    sheet->setCell(col, row, cell);
    return true;
}

bool Decoder::readSizes(const QCborValue &v, int count, bool rows, Sheet *sheet)
{
    const QCborArray a = array(v, 2 * qsizetype(count), u"sizes"_s);
    if (failed())
        return false;
    if (a.size() % 2 != 0)
        return fail(u"sizes have the wrong size"_s);
    for (qsizetype i = 0; i < a.size(); i += 2) {
        const int line = integer(a[i], 0, count - 1, u"size line"_s);
        const int size = integer(a[i + 1], 0, Sheet::MaxSize, u"size"_s);
        if (failed())
            return false;
        rows ? sheet->setRowHeight(line, size) : sheet->setColumnWidth(line, size);
    }
    return true;
}

bool Decoder::readMerges(const QCborValue &v, Sheet *sheet)
{
    const QCborArray a = array(v, 4 * MaxMerges, u"merges"_s);
    if (failed())
        return false;
    if (a.size() % 4 != 0)
        return fail(u"merges have the wrong size"_s);
    QList<CellRange> merges;
    for (qsizetype i = 0; i < a.size(); i += 4) {
        const CellRange r(integer(a[i], 1, sheet->colCount() - 1, u"merge"_s),
                          integer(a[i + 1], 1, sheet->rowCount() - 1, u"merge"_s),
                          integer(a[i + 2], 1, sheet->colCount() - 1, u"merge"_s),
                          integer(a[i + 3], 1, sheet->rowCount() - 1, u"merge"_s));
        if (failed())
            return false;
        merges.append(r);
    }
    std::sort(merges.begin(), merges.end(),
              [](const CellRange &x, const CellRange &y) { return x.row1 < y.row1; });
    for (qsizetype i = 0; i < merges.size(); ++i)
        for (qsizetype j = i + 1; j < merges.size() && merges[j].row1 <= merges[i].row2; ++j)
            if (merges[i].intersects(merges[j]))
                return fail(u"merged ranges overlap"_s);
    for (const CellRange &r : merges)
        sheet->merge(r);
    return true;
}

bool Decoder::readFloatingImages(const QCborValue &v, Sheet *sheet)
{
    const QCborArray a = array(v, MaxFloatingImages, u"floating images"_s);
    for (const QCborValue &item : a) {
        if (!item.isMap())
            return fail(u"floating image is not a map"_s);
        const QCborMap m = item.toMap();
        FloatingImage f;
        f.name = string(m.value(FlName), u"floating image name"_s);
        f.imageIndex = integer(m.value(FlImage), -1, m_images - 1, u"floating image index"_s);
        f.col = integer(m.value(FlCol), 1, sheet->colCount() - 1, u"floating image column"_s);
        f.row = integer(m.value(FlRow), 1, sheet->rowCount() - 1, u"floating image row"_s);
        f.x = integer(m.value(FlX), -Sheet::MaxSize, Sheet::MaxSize, u"floating image position"_s);
        f.y = integer(m.value(FlY), -Sheet::MaxSize, Sheet::MaxSize, u"floating image position"_s);
        f.width = integer(m.value(FlWidth), 0, 100000, u"floating image size"_s);
        f.height = integer(m.value(FlHeight), 0, 100000, u"floating image size"_s);
        if (failed())
            return false;
        if (!sheet->addFloatingImage(f))
            return fail(u"floating image name missing or repeated"_s);
    }
    return !failed();
}

bool Decoder::readPrint(const QCborValue &v, Sheet *sheet)
{
    if (!v.isMap())
        return fail(u"print settings are not a map"_s);
    const QCborMap m = v.toMap();
    PrintSettings p;
    const QList<int> margins = integers(m.value(PrMargins), 4, 0, MaxMargin, u"margins"_s);
    p.orientation = integer(m.value(PrOrientation), 0, 1, u"orientation"_s);
    p.scale = real(m.value(PrScale), 0.01, 100, u"print scale"_s);
    p.paperSize = integer(m.value(PrPaper), 0, QPageSize::LastPageSize, u"paper size"_s);
    if (failed())
        return false;
    std::copy(margins.begin(), margins.end(), p.margins.begin());
    sheet->setPrintSettings(p);
    return true;
}

// ---- Compression -------------------------------------------------------------------------------

QByteArray deflateBytes(const QByteArray &input)
{
    // Level 1: the pictures inside are compressed already, and saving should feel instant. A
    // small window and hash keep zlib's working memory off the system allocator's slow path;
    // the documents are small and mostly short texts, so little compression is lost.
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, 13, 6, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&zs, uLong(input.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    zs.avail_in = uInt(input.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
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
    const qint64 capacity = expected + 1;
    QByteArray result;
    result.resize(qsizetype(std::min<qint64>(capacity, std::max<qint64>(64 * 1024, qint64(size) * 4))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(size);
    qint64 produced = 0;
    int rc = Z_OK;
    for (;;) {
        if (produced == qint64(result.size())) {
            if (produced >= capacity)
                break;
            result.resize(qsizetype(std::min<qint64>(capacity, produced * 2)));
        }
        zs.next_out = reinterpret_cast<Bytef *>(result.data() + produced);
        zs.avail_out = uInt(result.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = qint64(result.size()) - zs.avail_out;
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || (rc == Z_BUF_ERROR && zs.avail_in == 0))
            break;
    }
    inflateEnd(&zs);
    if (rc == Z_STREAM_END && produced == expected) {
        result.resize(qsizetype(produced));
        *out = std::move(result);
        return true;
    }
    const bool truncated = rc != Z_STREAM_END && zs.avail_in == 0 && produced <= expected;
    *error = truncated ? u"the file is truncated"_s : u"the compressed data is corrupt"_s;
    return false;
}

// Counts the values of the document without building anything, so that a small document full
// of tiny values cannot make the tree built from it huge.
bool checkShape(const QByteArray &document, QString *error)
{
    QCborStreamReader reader(document);
    qint64 items = 0;
    int depth = 0;
    while (reader.lastError() == QCborError::NoError) {
        if (!reader.hasNext()) {
            if (depth == 0 || (reader.leaveContainer(), --depth) == 0)
                break; // the one top-level value is done
            continue;
        }
        if (++items > WorkbookCodec::MaxItems) {
            *error = u"the document holds too many values"_s;
            return false;
        }
        if (reader.isContainer()) {
            if (++depth > WorkbookCodec::MaxDepth) {
                *error = u"the document is nested too deeply"_s;
                return false;
            }
            reader.enterContainer();
        } else {
            reader.next();
        }
        if (depth == 0)
            break; // the one top-level value is done
    }
    if (reader.lastError() != QCborError::NoError) {
        *error = u"bad document data ("_s + reader.lastError().toString() + u')';
        return false;
    }
    return true;
}

} // namespace

const QByteArray &WorkbookCodec::magic()
{
    static const QByteArray bytes("TESSELWB");
    return bytes;
}

QByteArray WorkbookCodec::encode(const WorkbookData &data)
{
    QByteArray document;
    Encoder(&document).workbook(data);
    QByteArray out = magic();
    char header[6];
    qToBigEndian<quint16>(quint16(FormatVersion), header);
    qToBigEndian<quint32>(quint32(document.size()), header + 2);
    out.append(header, sizeof header);
    out.append(deflateBytes(document));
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
    const QByteArray start = bytes.left(magic().size());
    if (start.isEmpty() || !magic().startsWith(start))
        return refuse(u"wrong file type"_s);
    if (bytes.size() < HeaderSize)
        return refuse(u"the file is truncated"_s);
    const int version = qFromBigEndian<quint16>(bytes.constData() + 8);
    const qint64 size = qFromBigEndian<quint32>(bytes.constData() + 10);
    if (version < 1)
        return refuse(u"unknown format version"_s);
    if (version > FormatVersion)
        return refuse(u"made by a newer program version (format %1)"_s.arg(version));
    if (size > MaxDocumentBytes)
        return refuse(u"the document is too large"_s);
    QByteArray document;
    if (!inflateBytes(bytes.constData() + HeaderSize, bytes.size() - HeaderSize, size, &document, &problem))
        return refuse(problem);
    if (!checkShape(document, &problem))
        return refuse(problem);
    QCborParserError parseError;
    const QCborValue root = QCborValue::fromCbor(document, &parseError);
    if (parseError.error != QCborError::NoError)
        return refuse(u"bad document data ("_s + parseError.errorString() + u')');
    Decoder decoder;
    if (!decoder.readWorkbook(root, out))
        return refuse(decoder.error());
    return true;
}

bool WorkbookCodec::readFile(const QString &path, WorkbookData *out, QString *error)
{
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

bool WorkbookCodec::writeFile(const QString &path, const WorkbookData &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(data)) < 0 || !file.commit()) {
        if (error)
            *error = u"cannot write "_s + path + u": "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace tessel
