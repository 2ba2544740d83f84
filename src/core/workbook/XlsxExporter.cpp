#include "core/workbook/XlsxExporter.h"

#include "core/shell/SafeFile.h"
#include "core/workbook/CellImagePlacement.h"
#include "core/workbook/ExcelUnits.h"
#include "core/workbook/FontSubstitution.h"
#include "core/workbook/PaperSize.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <xlsxwriter.h>

#if defined(Q_OF_ELF)
#include <quazip/zip.h>

#include <QMutex>
#endif

#include <cmath>

using namespace Qt::StringLiterals;

#if defined(Q_OF_ELF)
// libxlsxwriter packs the parts of a file with minizip: zipOpen(path, append), then the other
// zip* calls. QuaZip, linked into the same program for the .xlsx reader, exports the same minizip
// names from its own fork, whose zipOpen takes a QIODevice instead of a path. On ELF systems one
// definition of a name serves the whole program, and QuaZip's comes first, so libxlsxwriter's
// zipOpen would treat its path as a QIODevice and crash. A program's own definition comes before
// every library's: this one opens the path as a QFile and hands it to QuaZip's zipOpen3, so the
// whole chain runs in QuaZip, whose other zip* functions keep minizip's signatures. QuaZip never
// calls zipOpen itself (it uses zipOpen3), so its own zips are unaffected. Windows and macOS bind
// symbols per library and need none of this.
namespace {
QMutex zipDevicesMutex;
QList<QFile *> zipDevices; // closed by QuaZip's zipClose (ZIP_AUTO_CLOSE), deleted here later
} // namespace

extern "C" zipFile zipOpen(voidpf file, int append)
{
    QMutexLocker lock(&zipDevicesMutex);
    for (qsizetype i = zipDevices.size() - 1; i >= 0; --i) {
        if (!zipDevices[i]->isOpen())
            delete zipDevices.takeAt(i);
    }
    auto *device = new QFile(QFile::decodeName(static_cast<const char *>(file)));
    const QIODevice::OpenMode mode =
        append == APPEND_STATUS_CREATE ? QIODevice::WriteOnly : QIODevice::ReadWrite;
    if (!device->open(mode)) {
        delete device;
        return nullptr;
    }
    zipFile zip = zipOpen3(device, append, nullptr, nullptr, ZIP_AUTO_CLOSE);
    if (!zip) {
        delete device;
        return nullptr;
    }
    zipDevices.append(device);
    return zip;
}
#endif

namespace tessel {

namespace {

constexpr int MaxExcelText = 32767;

// A picture ready for libxlsxwriter: bytes it understands and the size in pixels it will
// assume for them (it scales by the file's own DPI).
struct PreparedImage
{
    QByteArray bytes;
    QSizeF naturalSize; // what libxlsxwriter takes as the picture's size
    QSize pixelSize;    // what the painter takes as its size
};

uint8_t borderStyle(int lineStyle)
{
    switch (lineStyle) {
    case 0:
        return LXW_BORDER_NONE;
    case 2:
        return LXW_BORDER_MEDIUM;
    case 3:
        return LXW_BORDER_THICK;
    case 4:
        return LXW_BORDER_DOUBLE;
    case 5:
        return LXW_BORDER_DOTTED;
    case 6:
        return LXW_BORDER_DASHED;
    default:
        return LXW_BORDER_THIN;
    }
}

bool writesAsNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value) && Cell::numberText(*value) == text;
}

// XML 1.0 cannot carry U+FFFE, U+FFFF, half a surrogate pair or most control characters: one of
// them in a name or a formula makes a package that no reader opens. libxlsxwriter escapes control
// characters in cell strings itself (as _xHHHH_), so those keep theirs.
bool xmlCannotCarry(const QString &text, qsizetype i, bool controlsEscaped)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text[i - 1].isHighSurrogate();
    return c == 0xFFFE || c == 0xFFFF || (!controlsEscaped && c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r');
}

QByteArray utf8(const QString &text, bool controlsEscaped = false)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size() && clean.size() < MaxExcelText; ++i) {
        if (!xmlCannotCarry(text, i, controlsEscaped))
            clean += text[i];
    }
    return clean.toUtf8();
}

// One export run: formats are shared by every sheet of the file, pictures are prepared once.
class XlsxWriterSession
{
public:
    XlsxWriterSession(lxw_workbook *workbook, const WorkbookData &data) : m_workbook(workbook), m_data(data)
    {}

    lxw_error writeSheet(int index, const QString &name);
    // Set when a sheet was refused for its size (the lxw_error then says only "parameter").
    const QString &limitError() const { return m_limitError; }

private:
    lxw_format *format(const CellFormat &f);
    lxw_color_t color(int index, lxw_color_t fallback) const;
    const PreparedImage &image(int index);
    void writeSizes(lxw_worksheet *ws, const Sheet &sheet);
    lxw_error writeCells(lxw_worksheet *ws, const Sheet &sheet, const SheetGeometry &geometry);
    lxw_error writeCell(lxw_worksheet *ws, int col, int row, const Cell &cell);
    lxw_error writeImages(lxw_worksheet *ws, const Sheet &sheet, const SheetGeometry &geometry);
    lxw_error insertImage(lxw_worksheet *ws, const SheetGeometry &geometry, int imageIndex,
                          const QRectF &target, const QString &name);
    void writePrintSettings(lxw_worksheet *ws, const PrintSettings &print);

    lxw_workbook *m_workbook;
    const WorkbookData &m_data;
    QHash<QByteArray, lxw_format *> m_formats;
    QHash<int, PreparedImage> m_images;
    QString m_limitError;
};

lxw_color_t XlsxWriterSession::color(int index, lxw_color_t fallback) const
{
    if (index < 0 || index >= m_data.palette.size())
        return fallback;
    const lxw_color_t rgb = m_data.palette[index] & 0xffffff;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb; // 0 means "no colour" to libxlsxwriter
}

lxw_format *XlsxWriterSession::format(const CellFormat &f)
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << f.textColor << f.backColor << f.font << f.fontSize << f.fontStyle << f.alignment << f.wrap
            << f.shrinkToFit;
        for (const CellBorder &b : f.sides)
            out << b.lineStyle << b.color;
        out << f.diagonalUp.lineStyle << f.diagonalUp.color << f.diagonalDown.lineStyle
            << f.diagonalDown.color << f.numberFormat;
    }
    if (lxw_format *found = m_formats.value(key))
        return found;

    lxw_format *fmt = workbook_add_format(m_workbook);
    const QString fontName = f.font >= 0 && f.font < m_data.fonts.size()
                                 ? m_data.fonts[f.font]
                                 : FontSubstitution::defaultFontName();
    format_set_font_name(fmt, utf8(fontName).constData());
    format_set_font_size(fmt, f.fontSize > 0 ? f.fontSize : SheetPainter::DefaultFontSize);
    if (f.fontStyle & CellFormat::Bold)
        format_set_bold(fmt);
    if (f.fontStyle & CellFormat::Italic)
        format_set_italic(fmt);
    if (f.fontStyle & CellFormat::Underline)
        format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
    if (f.fontStyle & CellFormat::StrikeOut)
        format_set_font_strikeout(fmt);
    if (f.textColor >= 0)
        format_set_font_color(fmt, color(f.textColor, LXW_COLOR_BLACK));
    if (f.backColor >= 0) {
        format_set_pattern(fmt, LXW_PATTERN_SOLID);
        format_set_bg_color(fmt, color(f.backColor, LXW_COLOR_WHITE));
    }
    if (f.alignment & CellFormat::AlignLeft)
        format_set_align(fmt, LXW_ALIGN_LEFT);
    else if (f.alignment & CellFormat::AlignHCenter)
        format_set_align(fmt, LXW_ALIGN_CENTER);
    else if (f.alignment & CellFormat::AlignRight)
        format_set_align(fmt, LXW_ALIGN_RIGHT);
    // The model's default is vertically middle; Excel's is bottom, so middle is always written.
    if (f.alignment & CellFormat::AlignTop)
        format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP);
    else if (f.alignment & CellFormat::AlignBottom)
        format_set_align(fmt, LXW_ALIGN_VERTICAL_BOTTOM);
    else
        format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
    if (f.wrap)
        format_set_text_wrap(fmt);
    if (f.shrinkToFit)
        format_set_shrink(fmt);
    // Excel shows the number through the same code the grid and the printout use.
    if (!f.numberFormat.isEmpty())
        format_set_num_format(fmt, utf8(f.numberFormat).constData());

    const CellBorder &left = f.border(BorderSide::Left);
    const CellBorder &top = f.border(BorderSide::Top);
    const CellBorder &right = f.border(BorderSide::Right);
    const CellBorder &bottom = f.border(BorderSide::Bottom);
    if (left.isVisible()) {
        format_set_left(fmt, borderStyle(left.lineStyle));
        format_set_left_color(fmt, color(left.color, LXW_COLOR_BLACK));
    }
    if (top.isVisible()) {
        format_set_top(fmt, borderStyle(top.lineStyle));
        format_set_top_color(fmt, color(top.color, LXW_COLOR_BLACK));
    }
    if (right.isVisible()) {
        format_set_right(fmt, borderStyle(right.lineStyle));
        format_set_right_color(fmt, color(right.color, LXW_COLOR_BLACK));
    }
    if (bottom.isVisible()) {
        format_set_bottom(fmt, borderStyle(bottom.lineStyle));
        format_set_bottom_color(fmt, color(bottom.color, LXW_COLOR_BLACK));
    }
    // Excel keeps one style for both diagonals.
    const bool up = f.diagonalUp.isVisible();
    const bool down = f.diagonalDown.isVisible();
    if (up || down) {
        const CellBorder &diagonal = up ? f.diagonalUp : f.diagonalDown;
        const int type = up && down ? LXW_DIAGONAL_BORDER_UP_DOWN
                         : up       ? LXW_DIAGONAL_BORDER_UP
                                    : LXW_DIAGONAL_BORDER_DOWN;
        format_set_diag_type(fmt, uint8_t(type));
        format_set_diag_border(fmt, borderStyle(diagonal.lineStyle));
        format_set_diag_color(fmt, color(diagonal.color, LXW_COLOR_BLACK));
    }
    m_formats.insert(key, fmt);
    return fmt;
}

const PreparedImage &XlsxWriterSession::image(int index)
{
    auto it = m_images.find(index);
    if (it != m_images.end())
        return *it;
    PreparedImage prepared;
    if (m_data.hasImage(index)) {
        const QByteArray &bytes = m_data.images[index];
        const QImage decoded = QImage::fromData(bytes);
        prepared.pixelSize = decoded.size();
        if (!decoded.isNull()) {
            // PNG and JPEG go in as they are; libxlsxwriter then sizes them by their own DPI.
            // Anything else becomes a 96 DPI PNG.
            if (bytes.startsWith("\x89PNG") || bytes.startsWith("\xff\xd8")) {
                prepared.bytes = bytes;
                const double dpi = decoded.dotsPerMeterX() > 0 ? decoded.dotsPerMeterX() * 0.0254 : 96.0;
                const double dpiY = decoded.dotsPerMeterY() > 0 ? decoded.dotsPerMeterY() * 0.0254 : 96.0;
                prepared.naturalSize = QSizeF(decoded.width() * 96.0 / dpi, decoded.height() * 96.0 / dpiY);
            } else {
                QImage png = decoded;
                png.setDotsPerMeterX(3780);
                png.setDotsPerMeterY(3780);
                QBuffer buffer(&prepared.bytes);
                buffer.open(QIODevice::WriteOnly);
                png.save(&buffer, "PNG");
                prepared.naturalSize = QSizeF(png.size()) * (96.0 / (3780 * 0.0254));
            }
        }
    }
    return *m_images.insert(index, prepared);
}

void XlsxWriterSession::writeSizes(lxw_worksheet *ws, const Sheet &sheet)
{
    worksheet_set_default_row(ws, ExcelUnits::pointsFromPixels(Sheet::DefaultRowHeight), false);
    // Runs of equal widths go out as one column range.
    const int lastCol = std::min(sheet.colCount() - 1, int(LXW_COL_MAX));
    int start = 1;
    for (int col = 2; col <= lastCol + 1; ++col) {
        if (col <= lastCol && sheet.columnWidth(col) == sheet.columnWidth(start))
            continue;
        worksheet_set_column_pixels(ws, lxw_col_t(start - 1), lxw_col_t(col - 2),
                                    uint32_t(sheet.columnWidth(start)), nullptr);
        start = col;
    }
    for (auto it = sheet.customRowHeights().begin(); it != sheet.customRowHeights().end(); ++it) {
        if (it.key() >= 1 && it.key() < sheet.rowCount())
            worksheet_set_row_pixels(ws, lxw_row_t(it.key() - 1), uint32_t(std::max(0, it.value())), nullptr);
    }
}

lxw_error XlsxWriterSession::writeCell(lxw_worksheet *ws, int col, int row, const Cell &cell)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    lxw_format *fmt = format(cell.format);
    double number = 0;
    if (cell.hasFormula()) {
        QString formula = cell.formula;
        if (formula.startsWith(u'='))
            formula.remove(0, 1);
        if (writesAsNumber(cell.text, &number))
            return worksheet_write_formula_num(ws, r, c, utf8(formula).constData(), fmt, number);
        return worksheet_write_formula_str(ws, r, c, utf8(formula).constData(), fmt,
                                           utf8(cell.text).constData());
    }
    if (cell.text.isEmpty())
        return worksheet_write_blank(ws, r, c, fmt);
    if (writesAsNumber(cell.text, &number))
        return worksheet_write_number(ws, r, c, number, fmt);
    return worksheet_write_string(ws, r, c, utf8(cell.text, true).constData(), fmt);
}

lxw_error XlsxWriterSession::writeCells(lxw_worksheet *ws, const Sheet &sheet, const SheetGeometry &geometry)
{
    // Merges reach only as far as the cells that hold something: every cell under a merge is
    // written, so a merge over empty cells would otherwise cost a write per empty cell.
    const std::optional<CellRange> area = SheetExtent::contentArea(sheet, geometry);
    QList<CellRange> merges;
    qint64 cells = sheet.storedCellCount();
    for (const CellRange &m : sheet.merges()) {
        const std::optional<CellRange> kept = area ? SheetExtent::clipped(m, *area) : std::nullopt;
        if (!kept || kept->isSingleCell())
            continue;
        merges.append(*kept);
        cells += qint64(kept->columnCount()) * kept->rowCount();
    }
    if (cells > WorkbookData::MaxCells) {
        m_limitError = u"the sheet \"%1\" has more than %2 cells to write"_s.arg(sheet.label())
                           .arg(WorkbookData::MaxCells);
        return LXW_ERROR_PARAMETER_VALIDATION;
    }
    // Merges first: libxlsxwriter fills a merged range with the top-left's format, then every
    // cell of it is written again with its own, so only the outline keeps its borders.
    QSet<quint32> covered;
    for (const CellRange &m : std::as_const(merges)) {
        lxw_format *fmt = format(sheet.cell(m.col1, m.row1).format);
        if (lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1),
                                                lxw_row_t(m.row2 - 1), lxw_col_t(m.col2 - 1), "", fmt))
            return e;
        for (int row = m.row1; row <= m.row2; ++row) {
            for (int col = m.col1; col <= m.col2; ++col) {
                covered.insert(Sheet::key(col, row));
                if (lxw_error e = writeCell(ws, col, row, sheet.cell(col, row)))
                    return e;
            }
        }
    }
    for (const CellPos &pos : sheet.usedCells()) {
        if (pos.col < 1 || pos.row < 1 || covered.contains(Sheet::key(pos.col, pos.row)))
            continue;
        if (lxw_error e = writeCell(ws, pos.col, pos.row, sheet.cell(pos.col, pos.row)))
            return e;
    }
    return LXW_NO_ERROR;
}

lxw_error XlsxWriterSession::insertImage(lxw_worksheet *ws, const SheetGeometry &geometry, int imageIndex,
                                         const QRectF &target, const QString &name)
{
    const PreparedImage &prepared = image(imageIndex);
    if (prepared.bytes.isEmpty() || prepared.naturalSize.isEmpty() || target.isEmpty())
        return LXW_NO_ERROR;
    // Anchor at the cell holding the picture's top-left corner, offsets inside that cell.
    const QPointF topLeft(std::max(0.0, target.left()), std::max(0.0, target.top()));
    const int col = geometry.columnAt(int(topLeft.x()));
    const int row = geometry.rowAt(int(topLeft.y()));
    const QPoint cellOrigin = geometry.cellRect(col, row).topLeft();
    const QByteArray description = utf8(name);
    lxw_image_options options{};
    options.x_offset = int32_t(std::lround(topLeft.x() - cellOrigin.x()));
    options.y_offset = int32_t(std::lround(topLeft.y() - cellOrigin.y()));
    options.x_scale = target.width() / prepared.naturalSize.width();
    options.y_scale = target.height() / prepared.naturalSize.height();
    options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
    options.description = const_cast<char *>(description.constData());
    return worksheet_insert_image_buffer_opt(
        ws, lxw_row_t(row - 1), lxw_col_t(col - 1),
        reinterpret_cast<const unsigned char *>(prepared.bytes.constData()), size_t(prepared.bytes.size()),
        &options);
}

lxw_error XlsxWriterSession::writeImages(lxw_worksheet *ws, const Sheet &sheet, const SheetGeometry &geometry)
{
    for (const CellPos &pos : sheet.usedCells()) {
        const Cell &cell = sheet.cell(pos.col, pos.row);
        if (!cell.image.isSet())
            continue;
        // Cell pictures are placed as the painter places them, by their pixel size.
        const QRectF area = geometry.rangeRect(sheet.mergeRange(pos.col, pos.row));
        const QSizeF size(image(cell.image.index).pixelSize);
        const QRectF target = CellImagePlacement::place(size, area, cell.image).intersected(area);
        if (lxw_error e = insertImage(ws, geometry, cell.image.index, target, QString()))
            return e;
    }
    for (const FloatingImage &floating : sheet.floatingImages()) {
        const QSize natural = image(floating.imageIndex).pixelSize;
        const QPoint origin =
            geometry.cellRect(floating.col, floating.row).topLeft() + QPoint(floating.x, floating.y);
        const QSizeF size(floating.width > 0 ? floating.width : natural.width(),
                          floating.height > 0 ? floating.height : natural.height());
        if (lxw_error e = insertImage(ws, geometry, floating.imageIndex, QRectF(origin, size), floating.name))
            return e;
    }
    return LXW_NO_ERROR;
}

void XlsxWriterSession::writePrintSettings(lxw_worksheet *ws, const PrintSettings &print)
{
    worksheet_set_margins(ws, ExcelUnits::inchesFromTenthMm(print.margins[PrintSettings::MarginLeft]),
                          ExcelUnits::inchesFromTenthMm(print.margins[PrintSettings::MarginRight]),
                          ExcelUnits::inchesFromTenthMm(print.margins[PrintSettings::MarginTop]),
                          ExcelUnits::inchesFromTenthMm(print.margins[PrintSettings::MarginBottom]));
    if (print.orientation == PrintSettings::Landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    if (const int paper = PaperSize::excelPaper(print.paperSize))
        worksheet_set_paper(ws, uint8_t(paper));
    worksheet_set_print_scale(ws, uint16_t(std::lround(SheetPaginator::clampedScale(print.scale) * 100)));
}

lxw_error XlsxWriterSession::writeSheet(int index, const QString &name)
{
    const Sheet &sheet = m_data.sheets[index];
    lxw_worksheet *ws = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!ws)
        return LXW_ERROR_SHEETNAME_ALREADY_USED;
    const SheetGeometry geometry(sheet);
    writeSizes(ws, sheet);
    if (lxw_error e = writeCells(ws, sheet, geometry))
        return e;
    if (lxw_error e = writeImages(ws, sheet, geometry))
        return e;
    writePrintSettings(ws, sheet.printSettings());
    if (index == m_data.currentSheet)
        worksheet_activate(ws);
    return LXW_NO_ERROR;
}

} // namespace

QString XlsxExporter::sheetName(const QString &label, QStringList *taken)
{
    static const QString forbidden = u"[]:*?/\\"_s;
    QString name;
    for (qsizetype i = 0; i < label.size(); ++i)
        name += forbidden.contains(label[i]) || label[i].unicode() < 0x20 || xmlCannotCarry(label, i, false) ? u'_'
                                                                                                            : label[i];
    name = name.trimmed();
    if (name.startsWith(u'\''))
        name[0] = u'_';
    if (name.isEmpty())
        name = u"Sheet"_s;
    name.truncate(31);
    QString unique = name;
    for (int n = 2; taken->contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = u" (%1)"_s.arg(n);
        unique = name.left(31 - suffix.size()) + suffix;
    }
    taken->append(unique);
    return unique;
}

bool XlsxExporter::write(const QString &path, const WorkbookData &data, const Options &options,
                         QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.endsWith(u".xls"_s, Qt::CaseInsensitive))
        return fail(u"Excel export writes .xlsx files only: %1"_s.arg(path));
    if (options.sheet < -1 || options.sheet >= data.sheets.size())
        return fail(u"no sheet %1 in the workbook"_s.arg(options.sheet));

    const QString staged = SafeFile::stagingPath(path);
    const QByteArray stagedName = QFile::encodeName(staged);
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options lxwOptions{};
    lxwOptions.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *workbook = workbook_new_opt(stagedName.constData(), &lxwOptions);
    if (!workbook)
        return fail(u"cannot create %1"_s.arg(path));

    lxw_error result = LXW_NO_ERROR;
    QString limitError;
    {
        XlsxWriterSession session(workbook, data);
        QStringList taken;
        for (int i = 0; i < data.sheets.size() && result == LXW_NO_ERROR; ++i) {
            if (options.sheet < 0 || options.sheet == i)
                result = session.writeSheet(i, sheetName(data.sheets[i].label(), &taken));
        }
        limitError = session.limitError();
    }
    const lxw_error closed = workbook_close(workbook); // also frees the workbook
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR) {
        QFile::remove(staged);
        if (!limitError.isEmpty())
            return fail(u"cannot write %1: %2"_s.arg(path, limitError));
        return fail(u"cannot write %1: %2"_s.arg(path, QString::fromUtf8(lxw_strerror(result))));
    }
    return SafeFile::commit(staged, path, error);
}

} // namespace tessel
