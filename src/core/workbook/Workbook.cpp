/*
 * Holds one WorkbookData and makes every undoable edit by building a changed copy and pushing a
 * command onto m_undo. A single cell goes into a SetCellsCommand, a whole sheet into a
 * ReplaceSheetCommand, the sheet list into a ReplaceSheetListCommand and a picture slot into a
 * SetImageCommand. cellsEdited, sheetReplaced, sheetListReplaced and imageSlotChanged recalculate
 * formula results, drop decoded pictures and emit the change signals. Picture bytes live in an
 * indexed slot list and are decoded lazily into m_imageCache. Copy, cut and paste carry cells
 * through a CellBlock stamped with this workbook's id.
 */
#include "core/workbook/Workbook.h"

#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/commands/ReplaceSheetCommand.h"
#include "core/workbook/commands/ReplaceSheetListCommand.h"
#include "core/workbook/commands/SetCellsCommand.h"
#include "core/workbook/commands/SetImageCommand.h"
#include "core/workbook/formula/FormulaEngine.h"
#include "core/workbook/formula/FormulaRewriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The counter is shared by all workbooks in the process and starts the first id at 1. copy()
// stamps this id into each CellBlock, and paste() compares it to tell blocks from another
// workbook.
quint64 nextWorkbookId()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// Lists the positions row by row, each row from left to right. For example, columns 1–2 and rows
// 3–4 give (1,3), (2,3), (1,4), (2,4). Callers check the range first with isValidRange().
QList<CellPos> positionsOf(const CellRange &range)
{
    QList<CellPos> out;
    out.reserve(qsizetype(range.columnCount()) * range.rowCount());
    for (int row = range.row1; row <= range.row2; ++row)
        for (int col = range.col1; col <= range.col2; ++col)
            out.append({col, row});
    return out;
}

bool isPicture(const QByteArray &bytes)
{
    // Empty or oversized byte arrays are refused before any reader is made. Otherwise only the
    // format and the header size are asked for, so the pixels are not decoded here.
    if (bytes.isEmpty() || bytes.size() > Workbook::MaxImageBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid();
}

// The file's size is checked before readAll(), so an oversized file is never loaded. isPicture()
// then checks the bytes actually read.
bool readPictureFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Workbook::MaxImageBytes)
        return false;
    *bytes = file.readAll();
    return isPicture(*bytes);
}

// Lower-cases the format and maps "jpg" to "jpeg" so that it compares equal to the suffix that
// saveImageToFile() maps the same way. An unknown format gives an empty result.
QByteArray pictureFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format = QImageReader(&buffer).format().toLower();
    return format == "jpg" ? QByteArray("jpeg") : format;
}

bool isValidBorderSide(BorderSide side)
{
    // The switch has no default. A BorderSide cast from an out-of-range integer therefore falls
    // through to false, and setBorder() refuses it before c.format.border(side) is reached.
    switch (side) {
    case BorderSide::Left:
    case BorderSide::Top:
    case BorderSide::Right:
    case BorderSide::Bottom:
    case BorderSide::DiagonalUp:
    case BorderSide::DiagonalDown:
        return true;
    }
    return false;
}

} // namespace

Workbook::Workbook(QObject *parent)
    : QObject(parent), m_data(WorkbookData::newWorkbook()), m_engine(std::make_unique<FormulaEngine>()),
      m_id(nextWorkbookId())
{
    // The undo stack is clean right after save() calls setClean(), and again when undo or redo
    // returns to that step. modifiedChanged reports the inverse of that state.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

Workbook::~Workbook() = default;

// ---- File ----------------------------------------------------------------------------------

bool Workbook::open(const QString &path, const QString &password, QString *error)
{
    Q_UNUSED(password); // files carry no password; callers pass an empty one
    // The file is read into a local first, so a failed read leaves the current workbook and its
    // undo history untouched.
    WorkbookData data;
    if (!WorkbookCodec::readFile(path, &data, error))
        return false;
    load(std::move(data));
    return true;
}

bool Workbook::save(const QString &path, QString *error, SafeFile::Durability durability)
{
    if (!WorkbookCodec::writeFile(path, m_data, error, durability))
        return false;
    m_undo.setClean();
    return true;
}

void Workbook::load(WorkbookData data)
{
    // Moved in, so the recalculation below writes into unshared cells.
    m_data = std::move(data);
    // A workbook with no sheets gets the default sheet list. This keeps sheetCount() - 1 at 0 or
    // more for the clamp below.
    if (m_data.sheets.isEmpty())
        m_data.sheets = WorkbookData::newWorkbook().sheets;
    // For example, a stored current sheet 5 in a 3-sheet workbook becomes 2.
    m_data.currentSheet = std::clamp(m_data.currentSheet, 0, sheetCount() - 1);
    // Cached pictures and undo commands refer to the old data's image slots and sheets, so both
    // are dropped before any signal is sent.
    m_imageCache.clear();
    m_undo.clear();
    // Every sheet is recalculated before reset() is emitted, so views built on reset see formula
    // results.
    for (int i = 0; i < sheetCount(); ++i)
        recalculate(i);
    emit reset();
}

void Workbook::clear()
{
    load(WorkbookData::newWorkbook());
}

int Workbook::appendSheetFromFile(const QString &path, QString *error)
{
    WorkbookData source;
    if (!WorkbookCodec::readFile(path, &source, error))
        return 0;
    return appendSheetFrom(source, error);
}

// Only the first sheet of the source is copied, and the method returns 1 on success. The macro
// makes the new picture slots pushed by adoptSheet() and the new sheet list undo as one step.
int Workbook::appendSheetFrom(const WorkbookData &source, QString *error)
{
    if (source.sheets.isEmpty()) {
        if (error)
            *error = u"the workbook has no sheet to copy"_s;
        return 0;
    }
    if (sheetCount() >= WorkbookData::MaxSheets) {
        if (error)
            *error = u"the workbook has the most sheets it can hold"_s;
        return 0;
    }
    QHash<int, QByteArray> images;
    for (qsizetype i = 0; i < source.images.size(); ++i)
        images.insert(int(i), source.images[i]);
    m_undo.beginMacro(u"追加表页"_s);
    QList<Sheet> sheets = m_data.sheets;
    // adoptSheet() runs first so the picture slots it pushes exist before the sheet list that
    // refers to them.
    sheets.append(adoptSheet(source.sheets.first(), source.fonts, source.palette, images));
    changeSheetList(sheets, m_data.currentSheet, u"追加表页"_s);
    m_undo.endMacro();
    return 1;
}

// Rewrites the source sheet's font, colour and picture indexes into this workbook's lists. A font
// or colour index past the source lists becomes -1. Each distinct source picture is added once and
// remembered in imageMap, so cells sharing a picture share one new slot. A picture with no bytes
// maps to -1. fillImageSlot() pushes an undo command, so callers run this inside a macro.
Sheet Workbook::adoptSheet(const Sheet &source, const QStringList &fonts, const QList<QRgb> &palette,
                           const QHash<int, QByteArray> &images)
{
    QHash<int, int> imageMap;
    Sheet sheet = source;
    sheet.remapIndexes(
        [&](int font) { return font < fonts.size() ? m_data.fontIndex(fonts[font]) : -1; },
        [&](int color) { return color < palette.size() ? m_data.colorIndex(palette[color]) : -1; },
        [&](int image) {
            if (!imageMap.contains(image)) {
                const QByteArray bytes = images.value(image);
                imageMap.insert(image,
                                bytes.isEmpty() ? -1 : fillImageSlot(imageCount(), bytes, u"添加图片"_s));
            }
            return imageMap.value(image);
        });
    return sheet;
}

// ---- Edit history --------------------------------------------------------------------------

void Workbook::resetHistory()
{
    // Drops every undo and redo step without touching the data.
    m_undo.clear();
}

// Not undoable: the flag is written directly, and the signal is sent only when the value changes.
void Workbook::setReadOnly(bool readOnly)
{
    if (m_data.readOnly == readOnly)
        return;
    m_data.readOnly = readOnly;
    emit readOnlyChanged(readOnly);
}

// ---- Sheets --------------------------------------------------------------------------------

const Sheet &Workbook::sheet(int index) const
{
    // A bad index returns a shared empty sheet, so callers always get a reference without checking
    // first.
    static const Sheet empty;
    return isValidSheet(index) ? m_data.sheets[index] : empty;
}

void Workbook::setCurrentSheet(int index)
{
    // Switching the current sheet is not undoable and sends no signal for a bad or unchanged
    // index.
    if (!isValidSheet(index) || index == m_data.currentSheet)
        return;
    m_data.currentSheet = index;
    emit currentSheetChanged(index);
}

bool Workbook::insertSheets(int index, int count)
{
    // The limit is written as MaxSheets - sheetCount() so a huge count is compared without adding,
    // and the total never exceeds MaxSheets.
    if (index < 0 || index > sheetCount() || count < 1 || count > WorkbookData::MaxSheets - sheetCount())
        return false;
    QList<Sheet> sheets = m_data.sheets;
    for (int i = 0; i < count; ++i)
        sheets.insert(index + i, Sheet(WorkbookData::defaultSheetLabel(index + i), Sheet::DefaultColumnCount,
                                       Sheet::DefaultRowCount));
    // A current sheet at or after the insertion point moves with its sheet. For example, current 2
    // with 3 sheets inserted at 1 becomes 5.
    const int current = m_data.currentSheet >= index ? m_data.currentSheet + count : m_data.currentSheet;
    return changeSheetList(sheets, current, u"插入表页"_s);
}

bool Workbook::deleteSheets(int index, int count)
{
    // The block must lie inside the list, and at least one sheet must remain.
    if (index < 0 || count < 1 || count > sheetCount() - index || count >= sheetCount())
        return false;
    QList<Sheet> sheets = m_data.sheets;
    sheets.remove(index, count);
    int current = m_data.currentSheet;
    // Sheets after the block shift back by count. A current sheet inside the block goes to the
    // sheet that now sits at index, or to the last sheet when the block was at the end. For
    // example, with 5 sheets, deleting 2 at index 3 and current 4 gives min(3, 2) = 2.
    if (current >= index + count)
        current -= count;
    else if (current >= index)
        current = std::min(index, int(sheets.size()) - 1);
    return changeSheetList(sheets, current, u"删除表页"_s);
}

bool Workbook::setSheetLabel(int sheet, const QString &label)
{
    // The lambda always succeeds. changeSheet() pushes nothing when the label is unchanged.
    return changeSheet(sheet, u"表页名称"_s, [&](Sheet &s) {
        s.setLabel(label);
        return true;
    });
}

// ---- Grid ----------------------------------------------------------------------------------

bool Workbook::setColCount(int sheet, int count)
{
    // The count and structure edits leave their checks to Sheet. A false result from it means no
    // undo step and a false return.
    return changeSheet(sheet, u"设置表格大小"_s, [&](Sheet &s) { return s.setColCount(count); });
}

bool Workbook::setRowCount(int sheet, int count)
{
    return changeSheet(sheet, u"设置表格大小"_s, [&](Sheet &s) { return s.setRowCount(count); });
}

bool Workbook::insertRows(int sheet, int row, int count)
{
    return changeSheet(sheet, u"插入行"_s, [&](Sheet &s) { return s.insertRows(row, count); });
}

bool Workbook::deleteRows(int sheet, int row, int count)
{
    return changeSheet(sheet, u"删除行"_s, [&](Sheet &s) { return s.removeRows(row, count); });
}

bool Workbook::insertColumns(int sheet, int col, int count)
{
    return changeSheet(sheet, u"插入列"_s, [&](Sheet &s) { return s.insertColumns(col, count); });
}

bool Workbook::deleteColumns(int sheet, int col, int count)
{
    return changeSheet(sheet, u"删除列"_s, [&](Sheet &s) { return s.removeColumns(col, count); });
}

bool Workbook::setRowHeight(int sheet, int row1, int row2, int height)
{
    return changeSheet(sheet, u"设置行高"_s, [&](Sheet &s) {
        // The inclusive row range and the height are checked before any row is written, so a bad
        // request changes nothing. Heights run from 0 to Sheet::MaxSize.
        if (row1 < 0 || row2 < row1 || row2 >= s.rowCount() || height < 0 || height > Sheet::MaxSize)
            return false;
        for (int row = row1; row <= row2; ++row)
            s.setRowHeight(row, height);
        return true;
    });
}

bool Workbook::setColumnWidth(int sheet, int col1, int col2, int width)
{
    return changeSheet(sheet, u"设置列宽"_s, [&](Sheet &s) {
        // The column checks mirror setRowHeight(): an inclusive range inside the sheet and a width
        // from 0 to Sheet::MaxSize.
        if (col1 < 0 || col2 < col1 || col2 >= s.colCount() || width < 0 || width > Sheet::MaxSize)
            return false;
        for (int col = col1; col <= col2; ++col)
            s.setColumnWidth(col, width);
        return true;
    });
}

bool Workbook::setHeadersVisible(int sheet, bool columnHeader, bool rowHeader)
{
    return changeSheet(sheet, u"隐藏/打开标尺"_s, [&](Sheet &s) {
        s.setColumnHeaderVisible(columnHeader);
        s.setRowHeaderVisible(rowHeader);
        return true;
    });
}

// Not undoable. The sheet may store a different position than requested, so the signal carries the
// position read back from the sheet and fires only when it differs from the previous one.
void Workbook::setCurrentCell(int sheet, int col, int row)
{
    if (!isValidSheet(sheet))
        return;
    Sheet &s = m_data.sheets[sheet];
    const CellPos before = s.currentCell();
    s.setCurrentCell(col, row);
    if (s.currentCell() != before)
        emit currentCellChanged(sheet, s.currentCell().col, s.currentCell().row);
}

// Not undoable. The selection is compared after the sheet has stored it, so an adjusted or
// unchanged selection emits nothing or the stored value.
void Workbook::setSelection(int sheet, const CellRange &range)
{
    if (!isValidSheet(sheet))
        return;
    Sheet &s = m_data.sheets[sheet];
    const CellRange before = s.selection();
    s.setSelection(range);
    if (s.selection() != before)
        emit selectionChanged(sheet, s.selection());
}

bool Workbook::mergeCells(int sheet, const CellRange &range)
{
    // Merge and unmerge validation is Sheet's. Only a changed sheet becomes an undo step.
    return changeSheet(sheet, u"合并单元格"_s, [&](Sheet &s) { return s.merge(range); });
}

bool Workbook::unmergeCells(int sheet, int col, int row)
{
    return changeSheet(sheet, u"拆分单元格"_s, [&](Sheet &s) { return s.unmerge(col, row); });
}

// ---- Cells ---------------------------------------------------------------------------------

bool Workbook::editCells(int sheet, const CellRange &range, const QString &undoText,
                         const std::function<void(Cell &)> &fn)
{
    // fn edits a copy of each cell in the range. changeCells() then records only the cells that
    // actually differ, as one undo step.
    if (!isValidRange(sheet, range))
        return false;
    return changeCells(sheet, positionsOf(range), undoText, [&](CellPos, Cell &cell) { fn(cell); });
}

bool Workbook::setCell(int sheet, int col, int row, const Cell &cell)
{
    return editCells(sheet, CellRange(col, row), u"编辑单元格"_s, [&](Cell &c) { c = cell; });
}

bool Workbook::setCellText(int sheet, int col, int row, const QString &text)
{
    // The formula is cleared so that recalculation does not overwrite the typed text.
    return editCells(sheet, CellRange(col, row), u"编辑单元格"_s, [&](Cell &c) {
        c.text = text;
        c.formula.clear();
    });
}

bool Workbook::setCellNumber(int sheet, int col, int row, double value)
{
    // NaN and infinities are refused before any cell is touched.
    return std::isfinite(value) && setCellText(sheet, col, row, Cell::numberText(value));
}

bool Workbook::setCellNote(int sheet, int col, int row, const QString &note)
{
    return editCells(sheet, CellRange(col, row), u"设置注释"_s, [&](Cell &c) { c.note = note; });
}

bool Workbook::setCellTip(int sheet, int col, int row, const QString &tip)
{
    return editCells(sheet, CellRange(col, row), u"设置提示"_s, [&](Cell &c) { c.tip = tip; });
}

bool Workbook::setCellFormula(int sheet, int col, int row, const QString &formula)
{
    // Trims the input and prefixes "=" when it is missing. "A1+B1" becomes "=A1+B1", and "
    // =SUM(A1:A3) " becomes "=SUM(A1:A3)". An empty result clears both the formula and the shown
    // text. Otherwise the text is left for recalculation to fill.
    const QString trimmed = formula.trimmed();
    const QString normalized = trimmed.isEmpty() || trimmed.startsWith(u'=') ? trimmed : u'=' + trimmed;
    return editCells(sheet, CellRange(col, row), u"公式"_s, [&](Cell &c) {
        c.formula = normalized;
        if (normalized.isEmpty())
            c.text.clear();
    });
}

bool Workbook::setInputKind(int sheet, const CellRange &range, int kind)
{
    return editCells(sheet, range, u"只读"_s, [&](Cell &c) { c.inputKind = kind; });
}

bool Workbook::setControlKind(int sheet, const CellRange &range, int kind)
{
    return editCells(sheet, range, u"单元格类型"_s, [&](Cell &c) { c.controlKind = kind; });
}

bool Workbook::setTextColor(int sheet, const CellRange &range, int colorIndex)
{
    // -1 is accepted along with any existing palette index. Anything else is refused before the
    // range is checked.
    if (colorIndex < -1 || colorIndex >= m_data.palette.size())
        return false;
    return editCells(sheet, range, u"字体颜色"_s, [&](Cell &c) { c.format.textColor = colorIndex; });
}

bool Workbook::setBackColor(int sheet, const CellRange &range, int colorIndex)
{
    if (colorIndex < -1 || colorIndex >= m_data.palette.size())
        return false;
    return editCells(sheet, range, u"背景色"_s, [&](Cell &c) { c.format.backColor = colorIndex; });
}

bool Workbook::setFont(int sheet, const CellRange &range, int fontIndex)
{
    if (fontIndex < -1 || fontIndex >= m_data.fonts.size())
        return false;
    return editCells(sheet, range, u"字体"_s, [&](Cell &c) { c.format.font = fontIndex; });
}

bool Workbook::setFontSize(int sheet, const CellRange &range, double size)
{
    // Written as a negated test so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(size >= 0 && size <= 10000))
        return false;
    return editCells(sheet, range, u"字号"_s, [&](Cell &c) { c.format.fontSize = size; });
}

bool Workbook::setFontStyle(int sheet, const CellRange &range, int styleBits)
{
    return editCells(sheet, range, u"字形"_s, [&](Cell &c) { c.format.fontStyle = styleBits; });
}

bool Workbook::setAlignment(int sheet, const CellRange &range, int alignmentBits)
{
    return editCells(sheet, range, u"对齐"_s, [&](Cell &c) { c.format.alignment = alignmentBits; });
}

bool Workbook::setWrap(int sheet, const CellRange &range, bool wrap)
{
    return editCells(sheet, range, u"自动折行"_s, [&](Cell &c) { c.format.wrap = wrap; });
}

bool Workbook::setShrinkToFit(int sheet, const CellRange &range, bool shrink)
{
    return editCells(sheet, range, u"自动缩放"_s, [&](Cell &c) { c.format.shrinkToFit = shrink; });
}

bool Workbook::setFormatCode(int sheet, const CellRange &range, int code)
{
    return editCells(sheet, range, u"数字格式"_s, [&](Cell &c) { c.format.formatCode = code; });
}

bool Workbook::setBorder(int sheet, const CellRange &range, BorderSide side, const CellBorder &border)
{
    // The side and the border colour are checked here, and the range is checked in editCells().
    if (!isValidBorderSide(side) || border.color < -1 || border.color >= m_data.palette.size())
        return false;
    return editCells(sheet, range, u"框线"_s, [&](Cell &c) { c.format.border(side) = border; });
}

bool Workbook::clearContents(int sheet, const CellRange &range)
{
    // Format, input kind and control kind are kept. Only text, formula, note, tip and picture are
    // removed.
    return editCells(sheet, range, u"清除内容"_s, [](Cell &c) {
        c.text.clear();
        c.formula.clear();
        c.note.clear();
        c.tip.clear();
        c.image = CellImage();
    });
}

QRgb Workbook::color(int index, QRgb fallback) const
{
    return index >= 0 && index < m_data.palette.size() ? m_data.palette[index] : fallback;
}

QString Workbook::fontName(int index) const
{
    return index >= 0 && index < m_data.fonts.size() ? m_data.fonts[index] : QString();
}

// ---- Images --------------------------------------------------------------------------------

int Workbook::addImageFile(const QString &path)
{
    QByteArray bytes;
    // Returns -1 when the file cannot be opened, is too large or is not a readable picture.
    return readPictureFile(path, &bytes) ? addImage(bytes) : -1;
}

int Workbook::addImage(const QByteArray &bytes)
{
    if (!isPicture(bytes))
        return -1;
    // Appends a new slot at imageCount(). Returns its index, or -1 once MaxImages slots exist.
    return fillImageSlot(imageCount(), bytes, u"添加图片"_s);
}

QByteArray Workbook::imageBytes(int index) const
{
    return hasImage(index) ? m_data.images[index] : QByteArray();
}

QImage Workbook::image(int index) const
{
    // Decoding happens on first request and is kept in the mutable cache until imageSlotChanged()
    // removes it. Bytes that fail to decode are cached as a null image.
    if (!hasImage(index))
        return {};
    auto it = m_imageCache.constFind(index);
    if (it == m_imageCache.constEnd())
        it = m_imageCache.insert(index, QImage::fromData(m_data.images[index]));
    return *it;
}

bool Workbook::setCellImage(int sheet, int col, int row, const CellImage &image)
{
    // Only a picture already in the slot list can be placed in a cell.
    if (!hasImage(image.index))
        return false;
    return editCells(sheet, CellRange(col, row), u"插入图片"_s, [&](Cell &c) { c.image = image; });
}

bool Workbook::clearCellImage(int sheet, int col, int row)
{
    return editCells(sheet, CellRange(col, row), u"清除图片"_s, [](Cell &c) { c.image = CellImage(); });
}

bool Workbook::replaceImageFromFile(int index, const QString &path)
{
    QByteArray bytes;
    // Only an existing slot can be replaced, and the file must hold a valid picture of allowed
    // size.
    if (index < 0 || index >= imageCount() || !readPictureFile(path, &bytes))
        return false;
    return fillImageSlot(index, bytes, u"替换图片"_s) >= 0;
}

bool Workbook::saveImageToFile(int index, const QString &path, QString *error) const
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!hasImage(index))
        return failed(u"no picture at index %1"_s.arg(index));
    const QByteArray &bytes = m_data.images[index];
    // The suffix picks the output format. "x.JPG" gives "jpeg". An empty suffix, or one that
    // matches the stored format, writes the stored bytes unchanged through QSaveFile, which
    // replaces the target only on commit(). A stored PNG saved as "a.jpg" differs, so it is
    // decoded and re-encoded as JPEG.
    QByteArray wanted = QFileInfo(path).suffix().toLower().toLatin1();
    if (wanted == "jpg")
        wanted = "jpeg";
    if (wanted.isEmpty() || wanted == pictureFormat(bytes)) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return failed(u"cannot write "_s + path + u": "_s + file.errorString());
        return true;
    }
    const QImage picture = image(index);
    if (picture.isNull())
        return failed(u"the picture at index %1 cannot be decoded"_s.arg(index));
    if (!picture.save(path, wanted.constData()))
        return failed(u"cannot write "_s + path);
    return true;
}

bool Workbook::deleteImage(int index)
{
    if (!hasImage(index))
        return false;
    // The slot's bytes are emptied rather than removed, so the indexes of later slots, which cells
    // refer to, do not shift.
    return fillImageSlot(index, QByteArray(), u"删除图片"_s) >= 0;
}

// An index equal to imageCount() appends a slot, and a smaller one replaces a slot. The previous
// bytes, empty for a new slot, go into the command so undo can restore them. The index is returned
// once the command is pushed, or -1 past MaxImages.
int Workbook::fillImageSlot(int index, const QByteArray &bytes, const QString &undoText)
{
    if (index >= WorkbookData::MaxImages)
        return -1;
    const QByteArray before = index < imageCount() ? m_data.images[index] : QByteArray();
    m_undo.push(new SetImageCommand(this, index, before, bytes, undoText));
    return index;
}

// ---- Floating images -----------------------------------------------------------------------

bool Workbook::addFloatingImage(int sheet, const FloatingImage &image)
{
    // The picture must exist and the anchor cell must lie on the sheet. Adding is then left to
    // Sheet.
    if (!hasImage(image.imageIndex))
        return false;
    return changeSheet(sheet, u"插入浮动图片"_s, [&](Sheet &s) {
        return s.isValidCell(image.col, image.row) && s.addFloatingImage(image);
    });
}

bool Workbook::moveFloatingImage(int sheet, const QString &name, int col, int row, int x, int y, int width,
                                 int height)
{
    // Only anchor, offset and size are replaced. Name, picture index and every other field come
    // from the existing entry. Negative sizes are refused, and offsets are not checked.
    return changeSheet(sheet, u"移动浮动图片"_s, [&](Sheet &s) {
        const FloatingImage *existing = s.floatingImage(name);
        if (!existing || !s.isValidCell(col, row) || width < 0 || height < 0)
            return false;
        FloatingImage moved = *existing;
        moved.col = col;
        moved.row = row;
        moved.x = x;
        moved.y = y;
        moved.width = width;
        moved.height = height;
        return s.updateFloatingImage(moved);
    });
}

bool Workbook::deleteFloatingImage(int sheet, const QString &name)
{
    return changeSheet(sheet, u"清除浮动图片"_s, [&](Sheet &s) { return s.removeFloatingImage(name); });
}

QStringList Workbook::floatingImageNames(int sheet) const
{
    QStringList names;
    // A bad sheet index reads the shared empty sheet and gives an empty list.
    for (const FloatingImage &image : this->sheet(sheet).floatingImages())
        names << image.name;
    return names;
}

// ---- Edit ----------------------------------------------------------------------------------

CellBlock Workbook::copy(int sheet, const CellRange &range) const
{
    // Positions in the block are relative to the range's top-left corner, and only non-empty cells
    // are stored. The bytes of each referenced picture travel along so another workbook can adopt
    // them. Only merges lying wholly inside the range are kept. The origin and the source id let
    // paste() shift formulas and detect a foreign block.
    CellBlock block;
    if (!isValidRange(sheet, range))
        return block;
    const Sheet &s = this->sheet(sheet);
    block.m_colCount = range.columnCount();
    block.m_rowCount = range.rowCount();
    block.m_origin = range.topLeft();
    block.m_sourceId = m_id;
    for (const CellPos &pos : positionsOf(range)) {
        const Cell &cell = s.cell(pos.col, pos.row);
        if (cell.isEmpty())
            continue;
        block.m_cells.insert(Sheet::key(pos.col - range.col1, pos.row - range.row1), cell);
        if (hasImage(cell.image.index))
            block.m_images.insert(cell.image.index, m_data.images[cell.image.index]);
    }
    for (const CellRange &m : s.merges())
        if (range.contains(m))
            block.m_merges.append(m.translated(-range.col1, -range.row1));
    return block;
}

CellBlock Workbook::cut(int sheet, const CellRange &range)
{
    // Clearing the cells and splitting the copied merges happen in one changeSheet(), so the cut
    // is a single undo step. An empty copy leaves the sheet alone.
    CellBlock block = copy(sheet, range);
    if (block.isEmpty())
        return block;
    changeSheet(sheet, u"剪切"_s, [&](Sheet &s) {
        for (const CellPos &pos : positionsOf(range))
            s.setCell(pos.col, pos.row, Cell());
        for (const CellRange &m : block.merges())
            s.unmerge(m.col1 + range.col1, m.row1 + range.row1);
        return true;
    });
    return block;
}

bool Workbook::paste(int sheet, int col, int row, const CellBlock &block)
{
    if (block.isEmpty() || !isValidSheet(sheet) || !this->sheet(sheet).isValidCell(col, row))
        return false;
    const Sheet &target = this->sheet(sheet);
    // The target area is clipped at the sheet's edge. A 5×5 block pasted at column 8 of a
    // 10-column sheet fills columns 8–9 only.
    const CellRange area(col, row, std::min(col + block.columnCount() - 1, target.colCount() - 1),
                         std::min(row + block.rowCount() - 1, target.rowCount() - 1));
    // Formulas shift by the distance from the block's origin. Copying from (1,1) and pasting at
    // (3,4) shifts them by 2 columns and 3 rows.
    const int dCol = col - block.origin().col;
    const int dRow = row - block.origin().row;
    const bool foreign = block.sourceId() != m_id;

    // One macro makes the added picture slots and the sheet change undo together.
    m_undo.beginMacro(u"粘贴"_s);
    // Pictures from another workbook join this one's list first.
    QHash<int, int> imageMap;
    // A foreign block's pictures are appended to this workbook first, and their old indexes are
    // mapped to the new slots. Within the same workbook, cell picture indexes are kept as they
    // are.
    if (foreign)
        for (auto it = block.images().cbegin(); it != block.images().cend(); ++it)
            imageMap.insert(it.key(), fillImageSlot(imageCount(), it.value(), u"添加图片"_s));
    const bool ok = changeSheet(sheet, u"粘贴"_s, [&](Sheet &s) {
        // Iterates over a copy because unmerge() changes the sheet's merge list. Every merge
        // touching the area is split so that no pasted cell lands inside an old merge.
        for (const CellRange &m : QList<CellRange>(s.merges()))
            if (m.intersects(area))
                s.unmerge(m.col1, m.row1);
        for (const CellPos &pos : positionsOf(area)) {
            Cell cell = block.cell(pos.col - col, pos.row - row);
            if (cell.hasFormula())
                cell.formula = FormulaRewriter::shifted(cell.formula, dCol, dRow);
            if (foreign && cell.image.isSet())
                cell.image.index = imageMap.value(cell.image.index, -1);
            s.setCell(pos.col, pos.row, cell);
        }
        // A copied merge is restored only if it still fits inside the clipped area.
        for (const CellRange &m : block.merges()) {
            const CellRange placed = m.translated(col, row);
            if (area.contains(placed))
                s.merge(placed);
        }
        return true;
    });
    m_undo.endMacro();
    return ok;
}

// Searches only the current sheet for a cell whose text equals the given text exactly, with a
// case-sensitive whole-string compare. Empty text finds nothing.
bool Workbook::find(const QString &text)
{
    const int index = currentSheet();
    const Sheet &s = sheet(index);
    if (text.isEmpty())
        return false;
    const QList<CellPos> used = s.usedCells();
    const quint32 start = Sheet::key(s.currentCell().col, s.currentCell().row);
    // Row by row after the current cell, then from the top up to and including it.
    const auto firstAfter = std::find_if(used.begin(), used.end(),
                                         [&](const CellPos &p) { return Sheet::key(p.col, p.row) > start; });
    auto matches = [&](const CellPos &p) { return s.cell(p.col, p.row).text == text; };
    auto hit = std::find_if(firstAfter, used.end(), matches);
    if (hit == used.end()) {
        // The wrap-around half ends at firstAfter, so it includes the current cell. A match in the
        // current cell alone is found again.
        hit = std::find_if(used.begin(), firstAfter, matches);
        if (hit == firstAfter)
            return false;
    }
    setCurrentCell(index, hit->col, hit->row);
    // The selection covers the whole merged range that contains the hit.
    setSelection(index, s.mergeRange(hit->col, hit->row));
    return true;
}

// The source cell is removed from the targets. Each target gets the source formula shifted by its
// own offset from the source. For example, a source at (2,1) and a target at (2,3) give a shift of
// 0 columns and 2 rows. All targets change in one undo step.
bool Workbook::fillFormula(int sheet, int col, int row, const CellRange &target)
{
    const QString formula = cell(sheet, col, row).formula;
    if (formula.isEmpty() || !isValidRange(sheet, target))
        return false;
    QList<CellPos> positions = positionsOf(target);
    positions.removeIf([&](const CellPos &p) { return p.col == col && p.row == row; });
    return changeCells(sheet, positions, u"填充公式"_s, [&](CellPos p, Cell &c) {
        c.formula = FormulaRewriter::shifted(formula, p.col - col, p.row - row);
    });
}

// ---- Print settings ------------------------------------------------------------------------

bool Workbook::setPrintSettings(int sheet, const PrintSettings &settings)
{
    // Orientation must be Portrait or Landscape, scale must lie in (0, 100], and paper size and
    // every margin must not be negative.
    const bool valid =
        (settings.orientation == PrintSettings::Portrait ||
         settings.orientation == PrintSettings::Landscape) &&
        settings.scale > 0 && settings.scale <= 100 && settings.paperSize >= 0 &&
        std::all_of(settings.margins.begin(), settings.margins.end(), [](int m) { return m >= 0; });
    if (!valid)
        return false;
    return changeSheet(sheet, u"打印设置"_s, [&](Sheet &s) {
        s.setPrintSettings(settings);
        return true;
    });
}

// ---- Command builders ----------------------------------------------------------------------

bool Workbook::isValidRange(int sheet, const CellRange &range) const
{
    const Sheet &s = this->sheet(sheet);
    // Both corners must be cells of a valid sheet, and the corners must be ordered.
    return isValidSheet(sheet) && s.isValidCell(range.col1, range.row1) &&
           s.isValidCell(range.col2, range.row2) && range.col1 <= range.col2 && range.row1 <= range.row2;
}

// The change runs on a copy of the sheet. A false result pushes nothing. An unchanged copy returns
// true without an undo step, so no-op edits neither add history nor mark the workbook modified.
// QUndoStack::push() runs the command's redo(), so the command is what installs the new sheet.
bool Workbook::changeSheet(int sheet, const QString &undoText, const std::function<bool(Sheet &)> &change)
{
    if (!isValidSheet(sheet))
        return false;
    Sheet after = m_data.sheets[sheet];
    if (!change(after))
        return false;
    if (after == m_data.sheets[sheet])
        return true;
    m_undo.push(new ReplaceSheetCommand(this, sheet, m_data.sheets[sheet], after, undoText));
    return true;
}

// Only cells whose value differs are recorded, each with its before and after value, in one
// command. The method returns true even when nothing changed and nothing was pushed.
bool Workbook::changeCells(int sheet, const QList<CellPos> &positions, const QString &undoText,
                           const std::function<void(CellPos, Cell &)> &fn)
{
    if (!isValidSheet(sheet))
        return false;
    const Sheet &s = m_data.sheets[sheet];
    QList<SetCellsCommand::Change> changes;
    for (const CellPos &pos : positions) {
        const Cell &before = s.cell(pos.col, pos.row);
        Cell after = before;
        fn(pos, after);
        if (after != before)
            changes.append({pos, before, after});
    }
    if (!changes.isEmpty())
        m_undo.push(new SetCellsCommand(this, sheet, std::move(changes), undoText));
    return true;
}

bool Workbook::changeSheetList(const QList<Sheet> &after, int currentAfter, const QString &undoText)
{
    // Pushed unconditionally, even when the list is unchanged.
    m_undo.push(
        new ReplaceSheetListCommand(this, m_data.sheets, m_data.currentSheet, after, currentAfter, undoText));
    return true;
}

// ---- After a command -----------------------------------------------------------------------

void Workbook::cellsEdited(int sheet, const CellRange &bounds)
{
    // The edit is announced before recalculation. recalculate() then sends its own cellsChanged
    // for formula cells whose shown text changed.
    emit cellsChanged(sheet, bounds);
    recalculate(sheet);
}

void Workbook::sheetReplaced(int sheet, bool relabelled)
{
    // Results are recalculated before structureChanged, so listeners read current values. std::max
    // keeps the announced range from ending before it starts: a sheet with colCount() 1 still gets
    // column 1.
    recalculate(sheet);
    emit structureChanged(sheet);
    const Sheet &s = m_data.sheets[sheet];
    emit cellsChanged(sheet, CellRange(1, 1, std::max(1, s.colCount() - 1), std::max(1, s.rowCount() - 1)));
    if (relabelled)
        emit sheetsChanged();
}

void Workbook::sheetListReplaced()
{
    // Every sheet is recalculated because inserting, deleting or restoring sheets can change all
    // of them.
    for (int i = 0; i < sheetCount(); ++i)
        recalculate(i);
    emit sheetsChanged();
    emit currentSheetChanged(m_data.currentSheet);
}

void Workbook::imageSlotChanged(int index)
{
    // The cached decoding is dropped so the next image() call decodes the slot's new bytes.
    m_imageCache.remove(index);
    emit imagesChanged();
}

void Workbook::recalculate(int sheet)
{
    // Results are keyed by Sheet::key. Only cells whose shown text differs are rewritten, directly
    // and without an undo command. The changed positions are united into one range so a single
    // cellsChanged covers them, and nothing is emitted when no text changed.
    Sheet &s = m_data.sheets[sheet];
    const QHash<quint32, FormulaValue> results = m_engine->calculate(s);
    std::optional<CellRange> changed;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const CellPos pos = Sheet::position(it.key());
        const QString text = it.value().displayText();
        if (s.cell(pos.col, pos.row).text == text)
            continue;
        Cell cell = s.cell(pos.col, pos.row);
        cell.text = text;
        s.setCell(pos.col, pos.row, cell);
        changed = changed ? changed->united(CellRange(pos)) : CellRange(pos);
    }
    if (changed)
        emit cellsChanged(sheet, *changed);
}

} // namespace tessel
