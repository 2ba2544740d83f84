/*
 * Runs the table editor's cell-drawing actions: create from a blank drawing, import, edit and
 * export. Each action starts with ready, which checks the CAD tool and clears m_pictureAdded.
 * Editing works on a scratch copy: the editor command runs on the copy, and the renderer turns it
 * into a bitmap sized to the cell's merged range. place then puts that bitmap into the cell's
 * image, and storeDrawing saves the copy's bytes through DrawingStore. m_imageIndex,
 * m_pictureAdded and m_created record the image used, whether a new picture was added, and which
 * cells got a new record.
 */
#include "core/table/DrawingWorkflow.h"

#include "core/shell/Prompter.h"
#include "core/table/DrawingStore.h"
#include "core/workbook/UndoGroup.h"
#include "core/workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace tessel {

namespace {

const QString DrawingFilter = QStringLiteral("AutoCAD 图形文件 *.dwg|*.dwg");

// The size a drawing is rendered at: the pixel size of the cell's merged range, plus the frame
// the CAD window adds.
QSize drawingSize(const Workbook &workbook, int sheet, CellPos at)
{
    // Width and height add up every column and row of the range. For example, two columns of 64
    // pixels and one row of 20 give 128 by 20, which is rendered at 146 by 63.
    const CellRange range = workbook.mergeRange(sheet, at.col, at.row);
    const Sheet &s = workbook.sheet(sheet);
    int width = 0;
    int height = 0;
    for (int col = range.col1; col <= range.col2; ++col)
        width += s.columnWidth(col);
    for (int row = range.row1; row <= range.row2; ++row)
        height += s.rowHeight(row);
    return {width + 18, height + 43};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, and storeDrawing would then store them as the drawing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns true only when every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

DrawingStore::Key keyOf(const DrawingWorkflow::Cell &cell)
{
    return {cell.nodeId, cell.sheet, cell.at.col, cell.at.row};
}

} // namespace

DrawingWorkflow::DrawingWorkflow(DbConnection &db, const ExternalTools &tools, QString tempDir,
                                 Prompter &prompter, ProgramRunner run)
    : m_db(db), m_tools(tools), m_tempDir(std::move(tempDir)), m_prompter(prompter), m_run(std::move(run))
{}

bool DrawingWorkflow::ready()
{
    // This is reset on every action, so it only reflects whether the current action added a new
    // picture.
    m_pictureAdded = false;
    const ExternalTools::CadCheck check = m_tools.checkCad();
    if (!check.ok)
        m_prompter.inform(check.message);
    return check.ok;
}

bool DrawingWorkflow::failed()
{
    // It always returns false, so callers can write return failed().
    m_prompter.warn(QStringLiteral("无法启动AutoCAD!"));
    return false;
}

QString DrawingWorkflow::scratch(const QString &name) const
{
    // The temp folder is created on each use in case it is missing.
    QDir().mkpath(m_tempDir);
    return QDir(m_tempDir).filePath(name);
}

QString DrawingWorkflow::render(const Cell &cell, const QString &drawing)
{
    const QString image = scratch(QStringLiteral("Temp.bmp"));
    // Any old bitmap is removed first, so a renderer that writes nothing cannot pass the
    // null-image check with a stale file.
    QFile::remove(image);
    const ExternalTools::Command renderer =
        m_tools.cadRenderer(drawing, image, drawingSize(cell.workbook, cell.sheet, cell.at));
    if (!renderer.isValid() || !m_run(renderer.program, renderer.arguments) || QImage(image).isNull())
        return {};
    return image;
}

bool DrawingWorkflow::place(const Cell &cell, const QString &image, bool replace)
{
    Workbook &workbook = cell.workbook;
    const int existing = workbook.cell(cell.sheet, cell.at.col, cell.at.row).image.index;
    bool placed = false;
    // An existing image is replaced in place only when replace is asked and its index still names
    // an image in the workbook. Otherwise a new image is added and bound to the cell within one
    // undo step.
    if (replace && existing >= 0 && workbook.hasImage(existing)) {
        m_imageIndex = existing;
        placed = workbook.replaceImageFromFile(existing, image);
    } else {
        UndoGroup step(workbook, QStringLiteral("图形"));
        const int index = workbook.addImageFile(image);
        if (index >= 0) {
            CellImage picture;
            picture.index = index;
            placed = workbook.setCellImage(cell.sheet, cell.at.col, cell.at.row, picture);
            m_imageIndex = index;
            m_pictureAdded = placed;
        }
    }
    // The bitmap is deleted whether or not placing succeeded.
    QFile::remove(image);
    return placed;
}

bool DrawingWorkflow::storeDrawing(const Cell &cell, const QString &drawing)
{
    bool created = false;
    if (!DrawingStore(m_db).store(keyOf(cell), fileBytes(drawing), &created))
        return false;
    // New records are listed as "sheet,col,row"; for example, "0,3,5" means sheet 0, column 3, row
    // 5.
    if (created)
        m_created << QStringLiteral("%1,%2,%3").arg(cell.sheet).arg(cell.at.col).arg(cell.at.row);
    return true;
}

// Opens the copy in the CAD editor, renders it into the cell and keeps it as the cell's drawing.
bool DrawingWorkflow::editCopy(const Cell &cell, const QString &copy)
{
    const ExternalTools::Command editor = m_tools.cadEditor(copy);
    if (!m_run(editor.program, editor.arguments))
        return failed();
    const QString image = render(cell, copy);
    // The edited copy replaces the image the cell already shows.
    if (image.isEmpty() || !place(cell, image, true))
        return failed();
    const bool stored = storeDrawing(cell, copy);
    // The copy is deleted only after it was stored. After an earlier failure it stays on disk
    // until the next action removes it before reuse.
    QFile::remove(copy);
    return stored;
}

bool DrawingWorkflow::blank(const Cell &cell, const QString &blankDrawing)
{
    if (!ready())
        return false;
    const bool hasRecord = DrawingStore(m_db).exists(keyOf(cell));
    // A cell without a record or without an image first gets the blank drawing rendered as a new
    // picture, so it shows something before the editor opens.
    if (!hasRecord || cell.workbook.cell(cell.sheet, cell.at.col, cell.at.row).image.index < 0) {
        const QString image = render(cell, blankDrawing);
        if (image.isEmpty() || !place(cell, image, false))
            return failed();
    }
    const QString copy = scratch(QStringLiteral("CTempDwg.dwg"));
    QFile::remove(copy);
    if (!QFile::copy(blankDrawing, copy))
        return failed();
    return editCopy(cell, copy);
}

bool DrawingWorkflow::import(const Cell &cell, const QString &folder)
{
    if (!ready())
        return false;
    const QString drawing = m_prompter.pickOpenFile(QStringLiteral("导入图片"), folder, DrawingFilter);
    if (drawing.isEmpty())
        return false;
    const bool hasRecord = DrawingStore(m_db).exists(keyOf(cell));
    const QString image = render(cell, drawing);
    // The rendering replaces the cell's image only when the cell already had a stored drawing;
    // otherwise it is added as a new picture. The picked file itself is stored, not a copy.
    if (image.isEmpty() || !place(cell, image, hasRecord))
        return failed();
    return storeDrawing(cell, drawing);
}

bool DrawingWorkflow::edit(const Cell &cell)
{
    if (!ready())
        return false;
    const std::optional<QByteArray> content = DrawingStore(m_db).content(keyOf(cell));
    // Editing needs both a stored drawing and an image on the cell; if either is missing it
    // returns false without a message.
    if (!content || cell.workbook.cell(cell.sheet, cell.at.col, cell.at.row).image.index < 0)
        return false;
    const QString copy = scratch(QStringLiteral("CTempDwg.dwg"));
    QFile::remove(copy);
    if (!writeFile(copy, *content))
        return failed();
    if (!editCopy(cell, copy))
        return false;
    // The cell counts as filled once it shows a drawing.
    cell.workbook.setCellText(cell.sheet, cell.at.col, cell.at.row, QStringLiteral(" "));
    return true;
}

bool DrawingWorkflow::exportTo(const Cell &cell, const QString &folder)
{
    if (!ready())
        return false;
    const std::optional<QByteArray> content = DrawingStore(m_db).content(keyOf(cell));
    if (!content)
        return false;
    QString target = m_prompter.pickSaveFile(QStringLiteral("导出图片"), folder, DrawingFilter);
    if (target.isEmpty())
        return false;
    const QFileInfo info(target);
    // Whatever suffix was typed is replaced by .dwg: "plan.v2.bak" becomes "plan.v2.dwg" and
    // "plan" becomes "plan.dwg".
    target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".dwg"));
    if (!writeFile(target, *content)) {
        m_prompter.error(QStringLiteral("导出失败"));
        return false;
    }
    m_prompter.inform(QStringLiteral("导出成功"));
    return true;
}

} // namespace tessel
