/*
 * Reads an .xlsx package into WorkbookData through a one-off XlsxReadSession. read opens the
 * package, finds the workbook part through the root relationships, and then loads the sheet list,
 * shared strings, styles and the cell-picture map, in that order, before it reads the sheets one
 * by one; any failing step ends the import with a message. Each sheet is streamed once into
 * per-sheet buffers (cells, widths, heights, merges, page setup, drawing id), and only after that
 * pass is a Sheet sized, filled and given its floating pictures. Image parts are decoded once and
 * shared by all sheets through m_imageParts; unreadable ones become notes.
 */
#include "core/workbook/XlsxImporter.h"

#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/ExcelUnits.h"
#include "core/workbook/ForeignFormulaFilter.h"
#include "core/workbook/PaperSize.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/WorkbookData.h"
#include "core/workbook/XlsxCellPictures.h"
#include "core/workbook/XlsxDrawingReader.h"
#include "core/workbook/XlsxPackage.h"
#include "core/workbook/XlsxStyles.h"
#include "core/workbook/formula/FormulaRewriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QMap>
#include <QXmlStreamReader>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Highest column and row the importer keeps; cells and merge starts beyond them are dropped, merge
// ends and picture markers are clamped.
constexpr int MaxCol = Sheet::MaxColumnCount - 1;
constexpr int MaxRow = Sheet::MaxRowCount - 1;

// Matches by local name only, whatever the namespace (so "id" also finds r:id); an empty view
// means the attribute is absent or empty.
QStringView attr(const QXmlStreamReader &xml, QStringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value();
    return {};
}

// Only "1" or "true" in any case count as set; absence is false.
bool flagAttr(const QXmlStreamReader &xml, QStringView name)
{
    const QStringView v = attr(xml, name);
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

// "AB12" -> (28, 12); false for anything else.
bool parseReference(QStringView ref, int *col, int *row)
{
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i] == u'$')
        ++i;
    // Letters accumulate in base 26 ("$C$3" skips both '$' and gives column 3, row 3). The c <=
    // 16384 guard stops the loop early, so on a too-long column the leftover letters make toInt
    // fail rather than letting c overflow.
    for (; i < ref.size() && ref[i].isLetter() && c <= 16384; ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    bool ok = false;
    // The rest must be a whole integer; "AB" or "A1B" fail here.
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || c < 1 || r < 1)
        return false;
    *col = c;
    *row = r;
    return true;
}

bool parseRange(QStringView ref, CellRange *range)
{
    const qsizetype colon = ref.indexOf(u':');
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!parseReference(colon < 0 ? ref : ref.left(colon), &c1, &r1))
        return false;
    // A single reference yields a one-cell range; if either half fails to parse, the whole range
    // is rejected.
    if (colon < 0) {
        c2 = c1;
        r2 = r1;
    } else if (!parseReference(ref.mid(colon + 1), &c2, &r2)) {
        return false;
    }
    *range = CellRange(c1, r1, c2, r2);
    return true;
}

// Excel escapes characters XML cannot carry as _xHHHH_ (and a literal "_x" as _x005F_x).
QString unescape(const QString &text)
{
    // Text without "_x" cannot hold an escape and is returned unchanged.
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape spans seven characters, i..i+6. "_x005F_x0041_" decodes _x005F_ to '_' and
        // then copies "x0041_" as it stands, giving the literal "_x0041_". A non-hex body leaves
        // the underscore as plain text.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of an <si> or <is>: its <t> runs, phonetic runs (<rPh>) left out.
QString readRichText(QXmlStreamReader &xml)
{
    QString text;
    // Remembers the opening element's name (si or is), so the loop stops at its own end tag and
    // not at a nested one.
    const QString end = xml.name().toString();
    // A depth count rather than a flag, so every <t> anywhere inside a phonetic run stays skipped
    // until the rPh closes.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && !phonetic)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    // Escapes are decoded after the runs are joined.
    return unescape(text);
}

QString numberText(double value)
{
    // Excel shows at most 15 significant digits; 0.1 + 0.2 reads as 0.3, not 0.30000000000000004.
    return Cell::numberText(QString::number(value, 'g', 15).toDouble());
}

// The master cell and text of a shared formula group, kept per si number while one sheet is read.
struct SharedFormula
{
    int col;
    int row;
    QString text;
};

// A sheet's name from workbook.xml and the path of its part; the path is empty when the
// relationship is external.
struct SheetSource
{
    QString name;
    QString part;
};

// Holds the workbook-wide tables used while cells are read, plus per-sheet buffers that readSheet
// clears before each sheet. One session serves a single import.
class XlsxReadSession
{
public:
    bool read(const QString &path, WorkbookData *out, QString *error);
    const QStringList &notes() const { return m_notes; }

private:
    bool readWorkbook(QString *error);
    bool readSharedStrings(QString *error);
    bool readStyles(QString *error);
    bool readSheet(const SheetSource &source, Sheet *sheet, QString *error);
    QString cellValue(QXmlStreamReader &xml, int col, int row, Cell *cell, int *picture);
    void readRow(QXmlStreamReader &xml, int *rowNumber);
    void readPageSetup(QXmlStreamReader &xml);
    int imageIndex(const QString &part);
    QByteArray partOfType(const QString &type);

    XlsxPackage m_package;
    QString m_workbookPart;
    QHash<QString, XlsxPackage::Relationship> m_workbookRels;
    QList<SheetSource> m_sheets;
    QStringList m_strings;
    XlsxStyles m_styles;
    // Image part name by vm number, as returned by XlsxCellPictures.
    QHash<int, QString> m_cellPictures;
    // Image index in m_data by part path, -1 for a part that could not be decoded, so each part is
    // read and noted at most once.
    QHash<QString, int> m_imageParts;
    bool m_date1904 = false;
    int m_activeSheet = 0;
    WorkbookData m_data;
    // Never reset between sheets, so the MaxCells limit applies to the cells of all sheets read so
    // far.
    qint64 m_cellCount = 0;
    QStringList m_notes;

    // State of the sheet being read.
    QList<std::pair<quint32, Cell>> m_cells;
    // Cleared per sheet, because si numbers are local to a sheet.
    QHash<int, SharedFormula> m_sharedFormulas;
    QMap<int, int> m_columnWidths;
    QMap<int, int> m_rowHeights;
    QList<CellRange> m_merges;
    QString m_drawingId;
    PrintSettings m_print;
    // Pixel defaults, reset for each sheet and replaced by sheetFormatPr when the sheet gives one.
    int m_defaultRowHeight = 20;
    int m_defaultColumnWidth = 64;
    // Highest 1-based column and row that carry content or layout; they decide the sheet's size.
    int m_lastCol = 0;
    int m_lastRow = 0;
};

// Bytes of an internal workbook relationship of the given type that can be read, or an empty array
// when there is none. QHash order is unspecified, so when several relationships match, any of them
// may be chosen.
QByteArray XlsxReadSession::partOfType(const QString &type)
{
    for (const XlsxPackage::Relationship &rel : std::as_const(m_workbookRels)) {
        QByteArray bytes;
        QString ignored;
        if (rel.type == type && !rel.external && m_package.read(rel.target, &bytes, &ignored))
            return bytes;
    }
    return {};
}

bool XlsxReadSession::read(const QString &path, WorkbookData *out, QString *error)
{
    if (!m_package.open(path, error))
        return false;
    // Fallback when the root relationships name no internal officeDocument; when several do, the
    // last one read wins.
    m_workbookPart = u"xl/workbook.xml"_s;
    for (const XlsxPackage::Relationship &rel : m_package.relationships(QString())) {
        if (rel.type == u"officeDocument"_s && !rel.external)
            m_workbookPart = rel.target;
    }
    m_workbookRels = m_package.relationships(m_workbookPart);
    // Order matters: cells look up shared strings and styles while sheets are read.
    if (!readWorkbook(error) || !readSharedStrings(error) || !readStyles(error))
        return false;
    // Loaded before any sheet because readRow resolves each cell's vm through this map.
    m_cellPictures = XlsxCellPictures::read(m_package, m_workbookRels);
    for (const SheetSource &source : std::as_const(m_sheets)) {
        Sheet sheet;
        if (!readSheet(source, &sheet, error))
            return false;
        m_data.sheets.append(sheet);
    }
    // activeTab comes from the file and may be out of range (activeTab 7 with 3 sheets gives 2);
    // readWorkbook has ensured at least one sheet.
    m_data.currentSheet = std::clamp(m_activeSheet, 0, int(m_data.sheets.size()) - 1);
    *out = m_data;
    return true;
}

bool XlsxReadSession::readWorkbook(QString *error)
{
    QByteArray bytes;
    if (!m_package.read(m_workbookPart, &bytes, error)) {
        *error = u"not an .xlsx workbook: "_s + *error;
        return false;
    }
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"sheet") {
            const QString name = attr(xml, u"name").toString();
            // An external relationship leaves the part empty, and readSheet then refuses that
            // sheet with "no part".
            const XlsxPackage::Relationship rel = m_workbookRels.value(attr(xml, u"id").toString());
            m_sheets.append({name, rel.external ? QString() : rel.target});
        } else if (xml.name() == u"workbookPr") {
            m_date1904 = flagAttr(xml, u"date1904");
        } else if (xml.name() == u"workbookView") {
            m_activeSheet = attr(xml, u"activeTab").toInt();
        }
    }
    if (xml.hasError()) {
        *error = u"workbook: %1 at line %2"_s.arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    // The same message covers a sheet count above WorkbookData::MaxSheets.
    if (m_sheets.isEmpty() || m_sheets.size() > WorkbookData::MaxSheets) {
        *error = u"the workbook lists no usable sheets"_s;
        return false;
    }
    return true;
}

bool XlsxReadSession::readSharedStrings(QString *error)
{
    const QByteArray bytes = partOfType(u"sharedStrings"_s);
    QXmlStreamReader xml(bytes);
    // Without a sharedStrings part the bytes are empty, the loop never runs and no error is set;
    // "s" cells then read as empty through the range check in cellValue.
    while (!bytes.isEmpty() && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            m_strings.append(readRichText(xml));
    }
    if (xml.hasError()) {
        *error = u"shared strings: %1 at line %2"_s.arg(xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    return true;
}

bool XlsxReadSession::readStyles(QString *error)
{
    return m_styles.read(partOfType(u"styles"_s), partOfType(u"theme"_s), error);
}

QString XlsxReadSession::cellValue(QXmlStreamReader &xml, int col, int row, Cell *cell, int *picture)
{
    const QString type = attr(xml, u"t").toString();
    // A missing s reads as style 0.
    const int xf = attr(xml, u"s").toInt();
    *picture = attr(xml, u"vm").toInt();
    QString value;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (name == u"is") {
            value = readRichText(xml);
            hasValue = true;
        } else if (name == u"f") {
            const QString kind = attr(xml, u"t").toString();
            const int si = attr(xml, u"si").toInt();
            const bool shared = kind == u"shared"_s;
            QString formula = xml.readElementText();
            // The master carries the text and registers it under si; a follower with an empty f
            // gets the master's text shifted by its distance (master B2, follower B5: 0 columns, 3
            // rows). A follower met before its master keeps no formula.
            if (shared && !formula.isEmpty())
                m_sharedFormulas.insert(si, {col, row, formula});
            else if (shared && m_sharedFormulas.contains(si)) {
                const SharedFormula &master = m_sharedFormulas[si];
                formula = FormulaRewriter::shifted(master.text, col - master.col, row - master.row);
            }
            if (!formula.isEmpty())
                cell->formula = u'=' + formula;
        } else {
            xml.skipCurrentElement();
        }
    }
    // The style is applied before the value check, so a cell without v or is still gets its
    // format.
    cell->format = m_styles.format(xf, &m_data);
    if (!hasValue)
        return {};
    if (type == u"s"_s) {
        const int index = value.toInt();
        // An out-of-range shared-string index yields empty text instead of failing the import.
        return index >= 0 && index < m_strings.size() ? m_strings[index] : QString();
    }
    if (type == u"b"_s)
        return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0 ? u"TRUE"_s : u"FALSE"_s;
    if (type == u"str"_s || type == u"inlineStr"_s)
        return unescape(value);
    // When a picture fills the cell, its cached error text is dropped.
    if (type == u"e"_s)
        return *picture ? QString() : value;
    // An ISO moment; at midnight only the date is shown, otherwise date and time.
    if (type == u"d"_s) {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        cell->format.formatCode = CellFormat::DateFormat;
        return moment.time() == QTime(0, 0) ? moment.date().toString(u"yyyy-MM-dd"_s)
                                            : moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    // Text that is not a number is kept as it is. A number becomes a date when its style's format
    // is a date format, and a plain number text otherwise.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    if (const QString date = m_styles.numberFormats().dateText(xf, number, m_date1904); !date.isEmpty())
        return date;
    return numberText(number);
}

void XlsxReadSession::readRow(QXmlStreamReader &xml, int *rowNumber)
{
    const int r = attr(xml, u"r").toInt();
    // A row without r follows the previous one: r="3" followed by a row with no r gives row 4.
    const int row = r > 0 ? r : *rowNumber + 1;
    *rowNumber = row;
    if (row <= MaxRow) {
        // A row element is written for cells or for its own height: either way part of the layout.
        m_lastRow = std::max(m_lastRow, row);
        // A hidden row gets height 0; otherwise ht in points is converted to pixels and clamped.
        if (flagAttr(xml, u"hidden"))
            m_rowHeights.insert(row, 0);
        else if (const QStringView ht = attr(xml, u"ht"); !ht.isEmpty())
            m_rowHeights.insert(row,
                                std::clamp(ExcelUnits::pixelsFromPoints(ht.toDouble()), 0, Sheet::MaxSize));
    }
    int col = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"c") {
            xml.skipCurrentElement();
            continue;
        }
        // A cell without r, or with an unparsable r, takes the column after the previous cell in
        // this row.
        int c = col + 1;
        int cr = row;
        const QStringView ref = attr(xml, u"r");
        if (!ref.isEmpty() && !parseReference(ref, &c, &cr)) {
            c = col + 1;
            cr = row;
        }
        col = c;
        Cell cell;
        int picture = 0;
        cell.text = cellValue(xml, c, cr, &cell, &picture);
        // The picture is set only when its vm resolves to a part that decodes; otherwise the cell
        // keeps just its text.
        if (picture && m_cellPictures.contains(picture)) {
            const int index = imageIndex(m_cellPictures.value(picture));
            if (index >= 0)
                cell.image = CellImage{index, CellImage::Fit, CellImage::Center, CellImage::Center};
        }
        // Cells beyond the limits and empty cells are dropped without being counted.
        if (c > MaxCol || cr > MaxRow || cell.isEmpty())
            continue;
        // Past the limit the rest is only counted; readSheet then refuses the workbook.
        if (++m_cellCount > WorkbookData::MaxCells)
            continue;
        // Only kept cells widen the sheet's extent.
        m_lastCol = std::max(m_lastCol, c);
        m_lastRow = std::max(m_lastRow, cr);
        m_cells.append({Sheet::key(c, cr), cell});
    }
}

void XlsxReadSession::readPageSetup(QXmlStreamReader &xml)
{
    // Margins come in inches and are stored in tenths of a millimetre, clamped to 0..2000; a
    // missing attribute keeps the default.
    if (xml.name() == u"pageMargins") {
        auto margin = [&](QStringView name, int index) {
            const QStringView v = attr(xml, name);
            if (!v.isEmpty())
                m_print.margins[size_t(index)] =
                    std::clamp(ExcelUnits::tenthMmFromInches(v.toDouble()), 0, 2000);
        };
        margin(u"left", PrintSettings::MarginLeft);
        margin(u"top", PrintSettings::MarginTop);
        margin(u"right", PrintSettings::MarginRight);
        margin(u"bottom", PrintSettings::MarginBottom);
    } else {
        if (attr(xml, u"orientation") == u"landscape")
            m_print.orientation = PrintSettings::Landscape;
        // A paperSize or scale that is 0 or missing leaves the default; scale arrives as a
        // percentage and is stored as a factor.
        if (const int paper = attr(xml, u"paperSize").toInt())
            m_print.paperSize = PaperSize::fromExcelPaper(paper);
        if (const int scale = attr(xml, u"scale").toInt())
            m_print.scale = SheetPaginator::clampedScale(scale / 100.0);
    }
    // Both element kinds are left at their end tag, so the caller's loop resumes at the next
    // sibling.
    xml.skipCurrentElement();
}

bool XlsxReadSession::readSheet(const SheetSource &source, Sheet *sheet, QString *error)
{
    // The session is reused for every sheet, so all per-sheet state starts over here.
    m_cells.clear();
    m_sharedFormulas.clear();
    m_columnWidths.clear();
    m_rowHeights.clear();
    m_merges.clear();
    m_drawingId.clear();
    m_print = PrintSettings();
    m_defaultRowHeight = 20;
    m_defaultColumnWidth = 64;
    m_lastCol = m_lastRow = 0;

    QByteArray bytes;
    if (source.part.isEmpty() || !m_package.read(source.part, &bytes, error)) {
        *error = u"sheet \"%1\": %2"_s.arg(source.name, source.part.isEmpty() ? u"no part"_s : *error);
        return false;
    }
    QXmlStreamReader xml(bytes);
    // The first call enters the root worksheet element; the inner loop walks its children.
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == u"sheetData") {
                // Per sheetData row counter, so rows without r follow the previous one.
                int row = 0;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"row")
                        readRow(xml, &row);
                    else
                        xml.skipCurrentElement();
                }
            } else if (name == u"sheetFormatPr") {
                // Heights in points and widths in characters are turned into pixels and clamped to
                // 1..Sheet::MaxSize.
                if (const QStringView h = attr(xml, u"defaultRowHeight"); !h.isEmpty())
                    m_defaultRowHeight =
                        std::clamp(ExcelUnits::pixelsFromPoints(h.toDouble()), 1, Sheet::MaxSize);
                if (const QStringView w = attr(xml, u"defaultColWidth"); !w.isEmpty())
                    m_defaultColumnWidth =
                        std::clamp(ExcelUnits::pixelsFromCharacters(w.toDouble()), 1, Sheet::MaxSize);
                else if (const QStringView base = attr(xml, u"baseColWidth"); !base.isEmpty())
                    // Base width plus 5 pixels of padding, rounded up to a multiple of 8 as Excel does.
                    m_defaultColumnWidth = std::clamp(
                        (int(base.toDouble() * ExcelUnits::DigitWidth) + 5 + 7) / 8 * 8, 1, Sheet::MaxSize);
                // Worked example: a base width of 56 pixels gives (56 + 12) / 8 * 8 = 64.
                xml.skipCurrentElement();
            } else if (name == u"cols") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"col") {
                        // min is raised to 1 and max cut to MaxCol; when max < min no column is
                        // touched.
                        const int first = std::max(1, attr(xml, u"min").toInt());
                        const int last = std::min(MaxCol, attr(xml, u"max").toInt());
                        const int width =
                            flagAttr(xml, u"hidden")
                                ? 0
                                : ExcelUnits::pixelsFromCharacters(attr(xml, u"width").toDouble());
                        // A col element with neither a width nor hidden changes no width.
                        if (!attr(xml, u"width").isEmpty() || flagAttr(xml, u"hidden"))
                            for (int col = first; col <= last; ++col)
                                m_columnWidths.insert(col, std::clamp(width, 0, Sheet::MaxSize));
                        // A column sized on its own belongs to the layout; a range to the sheet's
                        // end (max="16384") only sets the default look.
                        if ((flagAttr(xml, u"customWidth") || flagAttr(xml, u"hidden")) &&
                            attr(xml, u"max").toInt() <= MaxCol)
                            m_lastCol = std::max(m_lastCol, last);
                    }
                    xml.skipCurrentElement();
                }
            } else if (name == u"mergeCells") {
                while (xml.readNextStartElement()) {
                    CellRange range;
                    // One beyond the limit is enough to refuse the sheet below.
                    if (xml.name() == u"mergeCell" && parseRange(attr(xml, u"ref"), &range) &&
                        range.col1 <= MaxCol && range.row1 <= MaxRow && m_merges.size() <= Sheet::MaxMerges) {
                        // Only the far end is clamped; a range starting past the limits was
                        // dropped by the condition above.
                        range.col2 = std::min(range.col2, MaxCol);
                        range.row2 = std::min(range.row2, MaxRow);
                        m_merges.append(range);
                    }
                    xml.skipCurrentElement();
                }
            } else if (name == u"pageMargins" || name == u"pageSetup") {
                readPageSetup(xml);
            } else if (name == u"drawing") {
                m_drawingId = attr(xml, u"id").toString();
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        *error = u"sheet \"%1\": %2 at line %3"_s.arg(source.name, xml.errorString()).arg(xml.lineNumber());
        return false;
    }
    if (m_cellCount > WorkbookData::MaxCells) {
        *error = WorkbookData::tooManyCellsReason();
        return false;
    }
    // SheetExtent::screenMerges gets the merges and the notes; when it returns false, the import
    // ends with its error.
    if (!SheetExtent::screenMerges(source.name, &m_merges, &m_notes, error))
        return false;
    // Merges enlarge the sheet even over empty cells.
    for (const CellRange &range : std::as_const(m_merges)) {
        m_lastCol = std::max(m_lastCol, range.col2);
        m_lastRow = std::max(m_lastRow, range.row2);
    }

    // The drawing is found through the sheet's own relationships. A missing, external or
    // unreadable drawing gives no pictures rather than failing the sheet.
    const QList<XlsxDrawingReader::Picture> pictures = [&] {
        if (m_drawingId.isEmpty())
            return QList<XlsxDrawingReader::Picture>();
        const XlsxPackage::Relationship rel = m_package.relationships(source.part).value(m_drawingId);
        QByteArray drawing;
        QString ignored;
        if (rel.external || !m_package.read(rel.target, &drawing, &ignored))
            return QList<XlsxDrawingReader::Picture>();
        // Relationships of the embed ids live beside the drawing part, so the loop below looks
        // them up through this path.
        m_drawingId = rel.target; // from here on: the drawing part itself
        return XlsxDrawingReader::read(drawing);
    }();
    // Markers are 0-based and the model is 1-based, hence +1; the far corner is the to marker when
    // there is one, otherwise the from marker.
    for (const XlsxDrawingReader::Picture &picture : pictures) {
        const XlsxDrawingReader::Marker &far = picture.hasTo ? picture.to : picture.from;
        m_lastCol = std::max(m_lastCol, std::min(MaxCol, far.col + 1));
        m_lastRow = std::max(m_lastRow, std::min(MaxRow, far.row + 1));
    }

    // The extra column and row leave room for index 0, which the loops below skip. A sheet with no
    // content or layout gets the default size.
    if (m_lastCol == 0 || m_lastRow == 0) {
        *sheet = Sheet(source.name, Sheet::DefaultColumnCount, Sheet::DefaultRowCount);
    } else {
        *sheet = Sheet(source.name, m_lastCol + 1, m_lastRow + 1);
    }
    sheet->setPrintSettings(m_print);
    // Every column and row gets its explicit size or the sheet's default.
    for (int col = 1; col < sheet->colCount(); ++col)
        sheet->setColumnWidth(col, m_columnWidths.value(col, m_defaultColumnWidth));
    for (int row = 1; row < sheet->rowCount(); ++row)
        sheet->setRowHeight(row, m_rowHeights.value(row, m_defaultRowHeight));
    for (const auto &[key, cell] : std::as_const(m_cells)) {
        const CellPos pos = Sheet::position(key);
        sheet->setCell(pos.col, pos.row, cell);
    }
    for (const CellRange &range : std::as_const(m_merges))
        sheet->merge(range);
    // Runs on the fully assembled sheet, after cells and merges are in place.
    ForeignFormulaFilter::dropUncomputable(sheet);

    // Built after the sizes are set, so picture positions use the imported widths and heights.
    const SheetGeometry geometry(*sheet);
    int serial = 0;
    for (const XlsxDrawingReader::Picture &picture : pictures) {
        const XlsxPackage::Relationship rel = m_package.relationships(m_drawingId).value(picture.embedId);
        // Unreadable image parts give -1, and the picture is skipped.
        const int index = rel.external ? -1 : imageIndex(rel.target);
        if (index < 0)
            continue;
        // Offsets may reach past their cell; re-anchor at the cell that holds the corner.
        auto position = [&](const XlsxDrawingReader::Marker &m) {
            return geometry.cellRect(std::min(MaxCol, m.col + 1), std::min(MaxRow, m.row + 1)).topLeft() +
                   QPoint(ExcelUnits::pixelsFromEmu(m.colOffset), ExcelUnits::pixelsFromEmu(m.rowOffset));
        };
        const QPoint topLeft = position(picture.from);
        // The anchor's extent is used first; a twoCellAnchor without one takes the distance
        // between its two corners.
        QSize size(ExcelUnits::pixelsFromEmu(picture.width), ExcelUnits::pixelsFromEmu(picture.height));
        if (size.isEmpty() && picture.hasTo)
            size = QSize(position(picture.to).x() - topLeft.x(), position(picture.to).y() - topLeft.y());
        // The corner may lie past its cell through large offsets; the picture is re-anchored at
        // the cell that actually holds it, with the offset inside that cell.
        const int col = geometry.columnAt(topLeft.x());
        const int row = geometry.rowAt(topLeft.y());
        const QPoint offset = topLeft - geometry.cellRect(col, row).topLeft();
        // The description becomes the name; an empty or taken one falls back to img<index>, and
        // later clashes add a serial (two pictures of image 3 without descriptions become "img3"
        // and "img3_1").
        QString name = picture.description;
        if (name.isEmpty() || sheet->floatingImage(name))
            name = u"img%1"_s.arg(index);
        while (sheet->floatingImage(name))
            name = u"img%1_%2"_s.arg(index).arg(++serial);
        // A corner distance can be negative when to lies before from; sizes are clamped to 0.
        sheet->addFloatingImage({name, index, col, row, offset.x(), offset.y(), std::max(0, size.width()),
                                 std::max(0, size.height())});
    }
    return true;
}

// Returns the cached index when the part was seen before, so a part that fails is noted only once.
int XlsxReadSession::imageIndex(const QString &part)
{
    auto it = m_imageParts.constFind(part);
    if (it != m_imageParts.constEnd())
        return *it;
    QByteArray bytes;
    QString ignored;
    int index = -1;
    if (m_package.read(part, &bytes, &ignored)) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only data that QImageReader reports it can read is appended to the workbook's images.
        if (QImageReader(&buffer).canRead())
            index = m_data.appendImage(bytes);
    }
    if (index < 0)
        m_notes.append(SheetExtent::unreadablePictureNote(part.section(u'/', -1)));
    m_imageParts.insert(part, index);
    return index;
}

} // namespace

// out is assigned only when the session succeeds; on failure it stays as it was, and error is
// written only when non-null. Notes are passed on only after a successful read.
bool XlsxImporter::read(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    QString reason;
    XlsxReadSession session;
    if (session.read(path, out, &reason)) {
        if (notes)
            *notes += session.notes();
        return true;
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace tessel
