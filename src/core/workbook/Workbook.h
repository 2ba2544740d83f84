#pragma once

#include "core/shell/SafeFile.h"
#include "core/workbook/CellBlock.h"
#include "core/workbook/WorkbookData.h"

#include <QImage>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace tessel {

class FormulaEngine;

/**
 * A live workbook: the content (WorkbookData) plus its edit history, formula recalculation and
 * change signals. Every template and table of a project is one. Views (grid, painter, exports)
 * read through the const accessors and listen to the signals; every change goes through the
 * operations below, each of which pushes one command onto the workbook's QUndoStack, so undo,
 * redo and "changed since loading" are exact.
 *
 * Addresses follow the grid convention: sheets from 0, columns and rows from 1, counts include
 * the header row and column 0. Operations return false (and change nothing) for addresses or
 * arguments outside the workbook.
 *
 * Not edits, so not on the undo stack and not "changes": the current sheet, current cell and
 * selection (view state, still saved with the file), the read-only flag (a view mode the grid
 * honours; the model stays writable for automatic fills), and palette and font lookups (the
 * tables only grow; an unused entry changes no cell). Adding an image is undoable but never
 * shrinks the image list: undo empties the slot, so image numbers stay stable.
 *
 * Several operations that form one user action can be grouped into one undo step with
 * undoStack()->beginMacro() / endMacro(). Loading never creates undo entries.
 *
 * Do not mix: references from sheet() and cell() point into the live content and are valid
 * only until the next change; copy what must outlive one. Never write to a Sheet obtained from
 * data(): build a WorkbookData and load() it instead.
 */
class Workbook : public QObject
{
    Q_OBJECT

public:
    explicit Workbook(QObject *parent = nullptr);
    ~Workbook() override;

    // ---- File ------------------------------------------------------------------------------
    // Opens a .cll file; the password is accepted and ignored (files carry none). On failure the
    // workbook keeps its content and the error text says why.
    bool open(const QString &path, const QString &password = {}, QString *error = nullptr);
    // Writes a .cll file atomically; on success the workbook counts as unchanged. Scratch is for
    // documents in the temp folder that are read back into the project and deleted: it skips the
    // flush to disk (see SafeFile).
    bool save(const QString &path, QString *error = nullptr,
              SafeFile::Durability durability = SafeFile::Durable);
    // Replaces the whole content (importers, a fresh table); clears the edit history.
    void load(WorkbookData data);
    // A new empty workbook (one default sheet); clears the edit history.
    void clear();
    // Appends a copy of sheet 0 of a .cll file as a new last sheet, with the pictures, fonts
    // and colours it uses. Returns the number of sheets added: 1, or 0 on failure.
    int appendSheetFromFile(const QString &path, QString *error = nullptr);
    // The same from a workbook in memory (a record filled page by page from its template).
    int appendSheetFrom(const WorkbookData &source, QString *error = nullptr);

    const WorkbookData &data() const { return m_data; }

    // ---- Edit history ----------------------------------------------------------------------
    QUndoStack *undoStack() { return &m_undo; }
    void undo() { m_undo.undo(); }
    void redo() { m_undo.redo(); }
    // True after any change since the last open, save, load or history reset.
    bool isModified() const { return !m_undo.isClean(); }
    // Forgets the edit history and keeps the content; the workbook then counts as unchanged.
    void resetHistory();

    bool isReadOnly() const { return m_data.readOnly; }
    void setReadOnly(bool readOnly);

    // ---- Sheets ----------------------------------------------------------------------------
    int sheetCount() const { return int(m_data.sheets.size()); }
    const Sheet &sheet(int index) const; // an empty sheet for a bad index
    bool isValidSheet(int index) const { return index >= 0 && index < sheetCount(); }
    int currentSheet() const { return m_data.currentSheet; }
    void setCurrentSheet(int index);
    // Inserts count new default sheets before index (index == sheetCount() appends).
    bool insertSheets(int index, int count);
    // Deletes count sheets from index; at least one sheet always remains.
    bool deleteSheets(int index, int count);
    bool setSheetLabel(int sheet, const QString &label);

    // ---- Grid ------------------------------------------------------------------------------
    int colCount(int sheet) const { return this->sheet(sheet).colCount(); }
    int rowCount(int sheet) const { return this->sheet(sheet).rowCount(); }
    bool setColCount(int sheet, int count);
    bool setRowCount(int sheet, int count);
    bool insertRows(int sheet, int row, int count);
    bool deleteRows(int sheet, int row, int count);
    bool insertColumns(int sheet, int col, int count);
    bool deleteColumns(int sheet, int col, int count);
    // Heights and widths in pixels for rows row1..row2 (columns col1..col2), one undo step.
    bool setRowHeight(int sheet, int row1, int row2, int height);
    bool setColumnWidth(int sheet, int col1, int col2, int width);
    bool setHeadersVisible(int sheet, bool columnHeader, bool rowHeader);

    CellPos currentCell(int sheet) const { return this->sheet(sheet).currentCell(); }
    void setCurrentCell(int sheet, int col, int row);
    CellRange selection(int sheet) const { return this->sheet(sheet).selection(); }
    void setSelection(int sheet, const CellRange &range);
    bool isInSelection(int sheet, int col, int row) const { return selection(sheet).contains(col, row); }

    bool mergeCells(int sheet, const CellRange &range);
    // Splits the merged range that holds the cell; false when the cell is not merged.
    bool unmergeCells(int sheet, int col, int row);
    CellRange mergeRange(int sheet, int col, int row) const
    {
        return this->sheet(sheet).mergeRange(col, row);
    }

    // ---- Cells -----------------------------------------------------------------------------
    const Cell &cell(int sheet, int col, int row) const { return this->sheet(sheet).cell(col, row); }
    // The general edit: applies fn to every cell of the range (merged or not) as one undo step.
    // Do not change a cell's formula result through it; set the formula.
    bool editCells(int sheet, const CellRange &range, const QString &undoText,
                   const std::function<void(Cell &)> &fn);
    bool setCell(int sheet, int col, int row, const Cell &cell);
    // Writing a text removes a formula; a text starting with "=" stays plain text.
    bool setCellText(int sheet, int col, int row, const QString &text);
    bool setCellNumber(int sheet, int col, int row, double value);
    bool setCellNote(int sheet, int col, int row, const QString &note);
    bool setCellTip(int sheet, int col, int row, const QString &tip);
    bool setCellFormula(int sheet, int col, int row, const QString &formula); // "=" optional
    // The same attribute on every cell of a range, one undo step each call.
    bool setInputKind(int sheet, const CellRange &range, int kind);
    bool setControlKind(int sheet, const CellRange &range, int kind);
    bool setTextColor(int sheet, const CellRange &range, int colorIndex);
    bool setBackColor(int sheet, const CellRange &range, int colorIndex);
    bool setFont(int sheet, const CellRange &range, int fontIndex);
    bool setFontSize(int sheet, const CellRange &range, double size);
    bool setFontStyle(int sheet, const CellRange &range, int styleBits);
    bool setAlignment(int sheet, const CellRange &range, int alignmentBits);
    bool setWrap(int sheet, const CellRange &range, bool wrap);
    bool setShrinkToFit(int sheet, const CellRange &range, bool shrink);
    bool setFormatCode(int sheet, const CellRange &range, int code);
    bool setBorder(int sheet, const CellRange &range, BorderSide side, const CellBorder &border);
    // Clears the cells' content (text, formula, note, tip, picture), keeping their format.
    bool clearContents(int sheet, const CellRange &range);

    // Palette and font table; lookups add a missing entry (not an edit).
    const QList<QRgb> &palette() const { return m_data.palette; }
    const QStringList &fonts() const { return m_data.fonts; }
    int colorIndex(QRgb rgb) { return m_data.colorIndex(rgb); }
    int fontIndex(const QString &name) { return m_data.fontIndex(name); }
    // The RGB of a palette index; fallback for -1 or an unknown index.
    QRgb color(int index, QRgb fallback) const;
    // The name of a font index; empty for -1 or an unknown index.
    QString fontName(int index) const;

    // ---- Images ----------------------------------------------------------------------------
    static constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;
    // Adds a picture file or encoded bytes; the index, or -1 when unreadable or not a picture.
    int addImageFile(const QString &path);
    int addImage(const QByteArray &bytes);
    int imageCount() const { return int(m_data.images.size()); }
    bool hasImage(int index) const { return m_data.hasImage(index); }
    QByteArray imageBytes(int index) const;
    QImage image(int index) const; // null for a missing or undecodable picture
    bool setCellImage(int sheet, int col, int row, const CellImage &image);
    bool clearCellImage(int sheet, int col, int row);
    // Replaces the picture at index with a file; false when the file is not a picture.
    bool replaceImageFromFile(int index, const QString &path);
    // Writes the picture; the path's extension picks the format (the stored bytes when it matches
    // or there is none).
    bool saveImageToFile(int index, const QString &path, QString *error = nullptr) const;
    // Empties the slot; cells and floating images that show it then show nothing.
    bool deleteImage(int index);

    // ---- Floating images -------------------------------------------------------------------
    bool addFloatingImage(int sheet, const FloatingImage &image); // false when the name is taken
    // Moves and resizes the named floating image; false when it does not exist.
    bool moveFloatingImage(int sheet, const QString &name, int col, int row, int x, int y, int width,
                           int height);
    bool deleteFloatingImage(int sheet, const QString &name);
    // The names of a sheet's floating images in their order.
    QStringList floatingImageNames(int sheet) const;

    // ---- Edit ------------------------------------------------------------------------------
    CellBlock copy(int sheet, const CellRange &range) const;
    // Copies, then clears the range (content, format and merges inside it), one undo step.
    CellBlock cut(int sheet, const CellRange &range);
    // Pastes with the block's top-left at (col, row); cells beyond the grid are dropped. Relative
    // formula references shift by the paste distance. One undo step.
    bool paste(int sheet, int col, int row, const CellBlock &block);
    // Finds the next cell of the current sheet whose text equals text, searching row by row from
    // the cell after the current one and wrapping around. A hit becomes the current cell and its
    // merged range the selection.
    bool find(const QString &text);
    // Copies the formula of (col, row) into every cell of target (down or across), relative
    // references adjusted; one undo step. False when the source has no formula.
    bool fillFormula(int sheet, int col, int row, const CellRange &target);

    // ---- Print settings --------------------------------------------------------------------
    const PrintSettings &printSettings(int sheet) const { return this->sheet(sheet).printSettings(); }
    bool setPrintSettings(int sheet, const PrintSettings &settings);

signals:
    // Cell content or look changed in the range (formula results included).
    void cellsChanged(int sheet, const tessel::CellRange &range);
    // Rows, columns, sizes, merges, floating images, print settings or headers of a sheet.
    void structureChanged(int sheet);
    // Sheets inserted, deleted or relabelled.
    void sheetsChanged();
    void imagesChanged();
    // The whole content was replaced (open, load, clear).
    void reset();
    void currentSheetChanged(int sheet);
    void currentCellChanged(int sheet, int col, int row);
    void selectionChanged(int sheet, const tessel::CellRange &range);
    void modifiedChanged(bool modified);
    void readOnlyChanged(bool readOnly);

private:
    friend class SetCellsCommand;
    friend class ReplaceSheetCommand;
    friend class ReplaceSheetListCommand;
    friend class SetImageCommand;

    // Builders of the undo commands; each pushes one command, or none when nothing changes.
    bool changeSheet(int sheet, const QString &undoText, const std::function<bool(Sheet &)> &change);
    bool changeCells(int sheet, const QList<CellPos> &positions, const QString &undoText,
                     const std::function<void(CellPos, Cell &)> &fn);
    bool changeSheetList(const QList<Sheet> &after, int currentAfter, const QString &undoText);
    int fillImageSlot(int index, const QByteArray &bytes, const QString &undoText);
    // Brings a sheet of another workbook over: its fonts and colours by lookup, its pictures as
    // new images (undoable). Call inside a macro.
    Sheet adoptSheet(const Sheet &source, const QStringList &fonts, const QList<QRgb> &palette,
                     const QHash<int, QByteArray> &images);
    bool isValidRange(int sheet, const CellRange &range) const;

    // Called by the commands after they changed m_data.
    Sheet &mutableSheet(int index) { return m_data.sheets[index]; }
    void cellsEdited(int sheet, const CellRange &bounds);
    void sheetReplaced(int sheet, bool relabelled);
    void sheetListReplaced();
    void imageSlotChanged(int index);
    void recalculate(int sheet);

    WorkbookData m_data;
    QUndoStack m_undo;
    std::unique_ptr<FormulaEngine> m_engine;
    mutable QHash<int, QImage> m_imageCache;
    quint64 m_id;
};

} // namespace tessel
