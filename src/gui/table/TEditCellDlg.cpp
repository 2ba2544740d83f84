#include "gui/table/TEditCellDlg.h"

#include "core/seals/SealStamp.h"
#include "core/shell/ProcessRunner.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"
#include "core/table/CellBindings.h"
#include "core/table/ConcreteEvaluator.h"
#include "core/table/DrawingStore.h"
#include "core/table/ExternalTools.h"
#include "core/tree/DocumentAccess.h"
#include "core/table/FormatCommands.h"
#include "core/table/GridEdits.h"
#include "core/table/SheetCleanup.h"
#include "core/tree/NodeDocument.h"
#include "core/workbook/FloatingPictures.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/SheetPrinter.h"
#include "core/workbook/Workbook.h"
#include "gui/seals/TLoadSealMgrDlg.h"
#include "gui/table/ScreenRegionDlg.h"
#include "gui/table/StrikeLineDlg.h"
#include "gui/table/TColWidthDlg.h"
#include "gui/table/TInputDlg.h"
#include "gui/table/TInsertColDlg.h"
#include "gui/table/TInsertRowDlg.h"
#include "gui/table/TPrintScaleDlg.h"
#include "gui/table/TRowHeightDlg.h"
#include "gui/table/TSetNoteDlg.h"
#include "gui/table/TSpecialCharDlg.h"
#include "gui/workbook/CellGridView.h"
#include "gui/workbook/CellPropertiesDialog.h"
#include "gui/workbook/FindReplaceDialog.h"
#include "gui/workbook/FormulaDialog.h"
#include "gui/workbook/PrintMarginsDialog.h"

#include <QAction>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace tessel {

namespace {

const QString DrawingFilter = QStringLiteral("AutoCAD 图形文件 *.dwg|*.dwg");
const QString DrawingFailed = QStringLiteral("无法启动AutoCAD!");

// The size a drawing is rendered at: the pixel size of the cell's merged range, plus the frame
// the CAD window adds.
QSize drawingSize(const Workbook &workbook, int sheet, const CellRange &range)
{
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

TEditCellDlg::TEditCellDlg(Prompter &prompter, QWidget *gridParent, QObject *parent)
    : QObject(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TEditCellDlg"));
    m_workbook = new Workbook(this);
    m_grid = new CellGridView(gridParent);
    m_grid->setObjectName(QStringLiteral("Cell"));
    m_grid->setWorkbook(m_workbook);

    buildMenu();

    connect(m_grid, &CellGridView::OnMouseDClick, this, &TEditCellDlg::onDoubleClick);
    connect(m_grid, &CellGridView::OnAllowEditCell, this, &TEditCellDlg::onAllowEdit);
    connect(m_grid, &CellGridView::OnEditFinish, this, &TEditCellDlg::onEditFinished);
    connect(m_grid, &CellGridView::OnMouseLClick, this, &TEditCellDlg::onLeftClick);
    connect(m_grid, &CellGridView::OnMouseRClick, this, &TEditCellDlg::onRightClick);
    connect(m_grid, &CellGridView::imagePasted, this, &TEditCellDlg::onImagePasted);
    // A dragged column width leaves the current cell at the top left, as the grid always did.
    connect(m_grid, &CellGridView::OnEndSizeCol, this, [this] { m_grid->setCurrentCell(1, 1); });
    connect(m_grid, &CellGridView::OnKeyDown, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        const bool typing = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde &&
                            !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
        if (typing && !mayUserEdit())
            refuseTemplateEdit();
    });
}

TEditCellDlg::~TEditCellDlg() = default;

void TEditCellDlg::attach(ProjectSession &session, NodeDocument &document, const TSysSettingConfig &settings)
{
    m_session = &session;
    m_document = &document;
    m_settings = &settings;
}

QAction *TEditCellDlg::addCommand(const QString &name, const QString &caption, void (TEditCellDlg::*slot)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setStatusTip(caption);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    m_commands << action;
    m_byName.insert(name, action);
    return action;
}

void TEditCellDlg::buildMenu()
{
    m_menu = new QMenu(m_grid);
    m_menu->setObjectName(QStringLiteral("CellMenu"));
    auto add = [this](const QString &name, const QString &caption, void (TEditCellDlg::*slot)()) {
        m_menu->addAction(addCommand(name, caption, slot));
    };
    add(QStringLiteral("actFindReplace"), QStringLiteral("查找替换"), &TEditCellDlg::findReplace);
    add(QStringLiteral("actBatchInput"), QStringLiteral("施工规范"), &TEditCellDlg::batchInput);
    add(QStringLiteral("actInsertBImg"), QStringLiteral("插入图片"), &TEditCellDlg::insertPicture);
    add(QStringLiteral("actClearBImg"), QStringLiteral("清除图片"), &TEditCellDlg::removeCellPicture);
    add(QStringLiteral("actInsertFImg"), QStringLiteral("插入浮动图片"),
        &TEditCellDlg::insertFloatingPicture);
    add(QStringLiteral("actClearFImg"), QStringLiteral("清除浮动图片"), &TEditCellDlg::clearFloatingPictures);
    m_menu->addAction(addCommand(QStringLiteral("actReFill"), QStringLiteral("重填表格"), nullptr));
    connect(command(QStringLiteral("actReFill")), &QAction::triggered, this, &TEditCellDlg::refillRequested);
    m_menu->addSeparator();
    add(QStringLiteral("actCopy"), QStringLiteral("复制"), &TEditCellDlg::copy);
    add(QStringLiteral("actCut"), QStringLiteral("剪切"), &TEditCellDlg::cut);
    add(QStringLiteral("actPaste"), QStringLiteral("粘贴"), &TEditCellDlg::paste);
    add(QStringLiteral("actCellProperty"), QStringLiteral("单元格属性"), &TEditCellDlg::cellProperties);
    add(QStringLiteral("actRowHeight"), QStringLiteral("行高"), &TEditCellDlg::rowHeight);
    add(QStringLiteral("actColWidth"), QStringLiteral("列宽"), &TEditCellDlg::columnWidth);
    add(QStringLiteral("actInsertRow"), QStringLiteral("插入行"), &TEditCellDlg::insertRows);
    add(QStringLiteral("actInsertCol"), QStringLiteral("插入列"), &TEditCellDlg::insertColumns);
    add(QStringLiteral("actDeleteRow"), QStringLiteral("删除行"), &TEditCellDlg::deleteRows);
    add(QStringLiteral("actDeleteCol"), QStringLiteral("删除列"), &TEditCellDlg::deleteColumns);
    m_menu->addSeparator();
    QMenu *cad = m_menu->addMenu(QStringLiteral("AutoCAD"));
    cad->setObjectName(QStringLiteral("CadMenu"));
    cad->addAction(
        addCommand(QStringLiteral("actCadBlank"), QStringLiteral("空白图形"), &TEditCellDlg::blankDrawing));
    cad->addAction(
        addCommand(QStringLiteral("actCadImport"), QStringLiteral("导入图片"), &TEditCellDlg::importDrawing));
    cad->addAction(
        addCommand(QStringLiteral("actCadEdit"), QStringLiteral("编辑图片"), &TEditCellDlg::editDrawing));
    cad->addAction(
        addCommand(QStringLiteral("actCadExport"), QStringLiteral("导出图片"), &TEditCellDlg::exportDrawing));
    QMenu *sheets = m_menu->addMenu(QStringLiteral("表页"));
    sheets->setObjectName(QStringLiteral("SheetMenu"));
    sheets->addAction(
        addCommand(QStringLiteral("actSheetAppend"), QStringLiteral("追加表页"), &TEditCellDlg::appendSheet));
    sheets->addAction(
        addCommand(QStringLiteral("actSheetDelete"), QStringLiteral("删除表页"), &TEditCellDlg::deleteSheet));
    QAction *before = addCommand(QStringLiteral("actSheetBefore"), QStringLiteral("当前表页前插入"), nullptr);
    connect(before, &QAction::triggered, this, [this] { insertSheet(false); });
    QAction *after = addCommand(QStringLiteral("actSheetAfter"), QStringLiteral("当前表页后插入"), nullptr);
    connect(after, &QAction::triggered, this, [this] { insertSheet(true); });
    sheets->addAction(before);
    sheets->addAction(after);
    m_menu->addSeparator();
    add(QStringLiteral("actPaint"), QStringLiteral("画图程序"), &TEditCellDlg::runPaintProgram);
    add(QStringLiteral("actClearBackColor"), QStringLiteral("清除单元格底色"),
        &TEditCellDlg::clearBackColours);
    add(QStringLiteral("actPrintScale"), QStringLiteral("打印比例"), &TEditCellDlg::editPrintScale);
    add(QStringLiteral("actClearBlankRows"), QStringLiteral("清除空白行"), &TEditCellDlg::clearBlankLines);
    add(QStringLiteral("actClearText"), QStringLiteral("清除文字"), &TEditCellDlg::clearTexts);
    add(QStringLiteral("actSignature"), QStringLiteral("电子签名"), &TEditCellDlg::stampSeal);
    add(QStringLiteral("actClearNote"), QStringLiteral("清除注释"), &TEditCellDlg::clearTips);
    add(QStringLiteral("actSetNote"), QStringLiteral("设置Note"), &TEditCellDlg::setNote);
    add(QStringLiteral("actShowNote"), QStringLiteral("显示Note"), &TEditCellDlg::showNote);
    add(QStringLiteral("actRuler"), QStringLiteral("隐藏/打开标尺"), &TEditCellDlg::toggleRuler);

    // Commands without a menu entry: the ribbon runs them, and shortcuts of the command set.
    addCommand(QStringLiteral("actUndo"), QStringLiteral("撤销"), &TEditCellDlg::undo);
    addCommand(QStringLiteral("actRedo"), QStringLiteral("恢复"), &TEditCellDlg::redo);
    addCommand(QStringLiteral("actHntCal"), QStringLiteral("混凝土计算"), &TEditCellDlg::evaluateConcrete);
    m_autoLoad = addCommand(QStringLiteral("actAutoLoad"), QStringLiteral("加载工程信息"), nullptr);
    m_autoLoad->setVisible(false);
    // The command set's shortcuts work while the project window has the focus.
    for (QAction *action : std::as_const(m_commands))
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

// ---- Shown node and who may type ---------------------------------------------------------------

void TEditCellDlg::setNode(const QString &nodeId, int nodeType)
{
    m_nodeId = nodeId;
    m_nodeType = nodeType;
    m_editCell = {0, 0};
    m_textBeforeEdit.clear();
}

void TEditCellDlg::setTemplateMode(bool on)
{
    m_templateMode = on;
    command(QStringLiteral("actClearBlankRows"))->setVisible(on);
}

bool TEditCellDlg::mayUserEdit() const
{
    return m_nodeId.isEmpty() || DocumentAccess::isEditable(m_nodeType, m_templateMode, m_templateToggle);
}

void TEditCellDlg::refuseTemplateEdit()
{
    m_prompter.inform(QStringLiteral("不允许编辑模版，请双击左边表格树目录内的表格名称新建表格"));
}

bool TEditCellDlg::saveNow()
{
    if (!hasDocument() || !m_document || !m_document->isLoaded())
        return false;
    return m_document->saveNow(*m_workbook);
}

int TEditCellDlg::sheet() const
{
    return m_grid->sheet();
}

CellRange TEditCellDlg::selection() const
{
    return m_grid->selection();
}

CellPos TEditCellDlg::current() const
{
    return m_grid->currentCell();
}

QWidget *TEditCellDlg::dialogParent() const
{
    return m_grid->window();
}

QString TEditCellDlg::tempFile(const QString &name) const
{
    const QString folder = m_settings ? m_settings->tempDir() : QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

QString TEditCellDlg::programFile(const QString &name) const
{
    return QDir(m_settings ? m_settings->programDir() : QDir::currentPath()).filePath(name);
}

// ---- Grid events -------------------------------------------------------------------------------

void TEditCellDlg::onDoubleClick(int col, int row)
{
    if (!mayUserEdit()) {
        refuseTemplateEdit();
        return;
    }
    if (m_workbook->isReadOnly())
        return;
    const Cell &cell = m_workbook->cell(sheet(), col, row);
    const bool plainNote =
        cell.note.isEmpty() || cell.note == QLatin1String("BH") || cell.note.contains(QStringLiteral("}]"));
    if (cell.isReadOnly() && plainNote) {
        if (m_prompter.ask(QStringLiteral("当前单元格为只读单元格，是否自动取消?"),
                           Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
            m_workbook->setInputKind(sheet(), CellRange(col, row), Cell::InputNormal);
            m_grid->setCurrentCell(col, row);
        }
        return;
    }
    if (!cell.note.isEmpty())
        emit boundCellDoubleClicked(col, row);
}

void TEditCellDlg::onAllowEdit(int col, int row, bool &allow)
{
    if (!mayUserEdit()) {
        allow = false;
        return;
    }
    m_editCell = {col, row};
    m_textBeforeEdit = m_workbook->cell(sheet(), col, row).text;
}

void TEditCellDlg::onEditFinished(int col, int row, const QString &text)
{
    const QString note = m_workbook->cell(sheet(), col, row).note;
    if (SheetCleanup::isFreeNote(note) || note.contains(u'[')) {
        m_valuePicked = true;
        return;
    }
    // A bound cell: its text comes from the binding.
    if (text == m_textBeforeEdit || m_textBeforeEdit.isEmpty())
        return;
    bool restore = true;
    if (m_valuePicked && m_prompter.ask(QStringLiteral("该单元格为关联单元格，确定取消单元格关联？"),
                                        Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
        restore = !(m_session && CellBindings::remove(m_session->connection(), *m_workbook, m_nodeId, sheet(),
                                                      col, row, CellBindings::BackColour::White));
    }
    if (restore)
        m_workbook->setCellText(sheet(), col, row, m_textBeforeEdit);
    m_valuePicked = true;
}

void TEditCellDlg::onLeftClick(int col, int row)
{
    if (m_workbook->isReadOnly())
        return;
    const Cell &cell = m_workbook->cell(sheet(), col, row);
    CellLook look;
    look.fontName = m_workbook->fontName(cell.format.font);
    if (look.fontName.isEmpty())
        look.fontName = QStringLiteral("宋体");
    const double size = cell.format.fontSize > 0 ? cell.format.fontSize : SheetPainter::DefaultFontSize;
    look.fontSize = QString::number(size, 'g', 6);
    look.bold = cell.format.fontStyle & CellFormat::Bold;
    look.italic = cell.format.fontStyle & CellFormat::Italic;
    look.underline = cell.format.fontStyle & CellFormat::Underline;
    look.wrap = cell.format.wrap;
    look.readOnly = cell.isReadOnly();
    look.alignment = cell.format.alignment;
    emit cellLookShown(look);
}

void TEditCellDlg::onRightClick()
{
    if (m_workbook->isReadOnly() || !hasDocument())
        return;
    emit contextMenuAboutToShow();
    m_menu->popup(QCursor::pos());
}

void TEditCellDlg::onImagePasted(const QImage &image)
{
    if (m_workbook->isReadOnly() || image.isNull())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    addFloatingPicture(m_workbook->addImage(bytes));
}

// ---- Ribbon formatting -------------------------------------------------------------------------

void TEditCellDlg::alignHorizontally(int tag)
{
    FormatCommands::alignHorizontally(*m_workbook, sheet(), selection(), tag);
}

void TEditCellDlg::alignVertically(int tag)
{
    FormatCommands::alignVertically(*m_workbook, sheet(), selection(), tag);
}

void TEditCellDlg::toggleFontStyle(int tag)
{
    // The window's flags decide, not the cell: the pressed look of the ribbon only shows the cell.
    if (tag == 1)
        m_bold = !m_bold;
    else if (tag == 2)
        m_italic = !m_italic;
    else if (tag == 3)
        m_underline = !m_underline;
    applyFontStyle();
}

void TEditCellDlg::applyFontStyle()
{
    FormatCommands::setFontStyle(*m_workbook, sheet(), selection(),
                                 FormatCommands::styleBits(m_bold, m_italic, m_underline, false));
}

void TEditCellDlg::setFontName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    m_workbook->setFont(sheet(), selection(), m_workbook->fontIndex(name.trimmed()));
}

void TEditCellDlg::setFontSize(const QString &size)
{
    bool ok = false;
    const double value = size.trimmed().toDouble(&ok);
    m_workbook->setFontSize(sheet(), selection(), ok ? value : 0);
}

void TEditCellDlg::drawLines(int kind)
{
    FormatCommands::drawLines(*m_workbook, sheet(), selection(), FormatCommands::DrawKind(kind));
}

void TEditCellDlg::clearLines(int kind)
{
    FormatCommands::clearLines(*m_workbook, sheet(), selection(), FormatCommands::ClearKind(kind));
}

void TEditCellDlg::mergeSelection()
{
    m_workbook->mergeCells(sheet(), selection());
}

void TEditCellDlg::unmergeSelection()
{
    const CellRange range = selection();
    m_workbook->undoStack()->beginMacro(QStringLiteral("拆分单元格"));
    for (int row = range.row1; row <= range.row2; ++row)
        for (int col = range.col1; col <= range.col2; ++col)
            if (!m_workbook->mergeRange(sheet(), col, row).isSingleCell())
                m_workbook->unmergeCells(sheet(), col, row);
    m_workbook->undoStack()->endMacro();
}

void TEditCellDlg::toggleReadOnly()
{
    FormatCommands::toggleReadOnly(*m_workbook, sheet(), selection());
}

bool TEditCellDlg::toggleWrap()
{
    const CellPos at = current();
    return FormatCommands::toggleWrap(*m_workbook, sheet(), selection(),
                                      m_workbook->cell(sheet(), at.col, at.row).format.wrap);
}

void TEditCellDlg::toggleShrink()
{
    FormatCommands::toggleShrink(*m_workbook, sheet(), selection());
}

void TEditCellDlg::strikeThrough()
{
    FormatCommands::addStrikeThrough(*m_workbook, sheet(), selection());
}

bool TEditCellDlg::setSymbolPicture(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const int index = m_workbook->addImageFile(path);
    if (index < 0)
        return false;
    const CellPos at = current();
    CellImage image;
    image.index = index;
    m_workbook->setCellImage(sheet(), at.col, at.row, image);
    emit picturesAdded();
    return true;
}

void TEditCellDlg::appendSpecialCharacter()
{
    if (!hasDocument())
        return;
    const CellPos at = current();
    if (m_workbook->cell(sheet(), at.col, at.row).isReadOnly())
        return;
    const QString settingIni = programFile(QStringLiteral("Setting.ini"));
    if (const auto symbol = TSpecialCharDlg::getSymbol(dialogParent(), settingIni))
        m_workbook->setCellText(sheet(), at.col, at.row,
                                m_workbook->cell(sheet(), at.col, at.row).text + *symbol);
}

void TEditCellDlg::undo()
{
    m_workbook->undo();
    emit undoStateChanged(canUndo(), canRedo());
}

void TEditCellDlg::redo()
{
    m_workbook->redo();
    emit undoStateChanged(canUndo(), canRedo());
}

bool TEditCellDlg::canUndo() const
{
    return m_workbook->undoStack()->canUndo();
}

bool TEditCellDlg::canRedo() const
{
    return m_workbook->undoStack()->canRedo();
}

void TEditCellDlg::editFormula()
{
    FormulaDialog(m_grid, FormulaDialog::Mode::Edit, dialogParent()).exec();
}

void TEditCellDlg::fillFormula()
{
    FormulaDialog(m_grid, FormulaDialog::Mode::Fill, dialogParent()).exec();
}

int TEditCellDlg::clearAllCellPictures()
{
    return SheetCleanup::clearCellImages(*m_workbook);
}

void TEditCellDlg::removeCellPicture()
{
    const CellPos at = current();
    m_workbook->clearCellImage(sheet(), at.col, at.row);
}

void TEditCellDlg::cutScreen()
{
    const QString file = tempFile(QStringLiteral("TempCutScreen.bmp"));
    QFile::remove(file);
    m_grid->setEnabled(false);
    ScreenRegionDlg::capture(file, dialogParent());
    m_grid->setEnabled(true);
    if (!QFile::exists(file))
        return;
    const int index = m_workbook->addImageFile(file);
    if (index >= 0) {
        const QImage shot = m_workbook->image(index);
        const CellPos at = current();
        FloatingImage floating;
        floating.name = QStringLiteral("img%1").arg(index);
        floating.imageIndex = index;
        floating.col = at.col;
        floating.row = at.row;
        floating.width = shot.width() + 1;
        floating.height = shot.height() + 1;
        m_workbook->addFloatingImage(sheet(), floating);
        emit picturesAdded();
    }
    QFile::remove(file);
}

void TEditCellDlg::drawStrikeLine(int lineWidth)
{
    const CellPos at = current();
    const CellRange range = m_workbook->mergeRange(sheet(), at.col, at.row);
    // The cell as it is printed, without the grid's selection marks.
    SheetPainter painter(m_workbook->data());
    const QRect area = painter.geometry(sheet()).rangeRect(range);
    QImage cell(area.size().expandedTo(QSize(4, 4)), QImage::Format_RGB32);
    cell.fill(Qt::white);
    {
        QPainter p(&cell);
        painter.paint(&p, sheet(), range);
    }
    const QString file = tempFile(QStringLiteral("TempCutScreen2.bmp"));
    QFile::remove(file);
    if (!StrikeLineDlg::draw(cell, m_grid->cellScreenRect(at.col, at.row), lineWidth, file, dialogParent()))
        return;
    m_workbook->undoStack()->beginMacro(QStringLiteral("画删除线"));
    m_workbook->clearCellImage(sheet(), at.col, at.row);
    const int index = m_workbook->addImageFile(file);
    if (index >= 0) {
        CellImage image;
        image.index = index;
        image.style = CellImage::OriginalSize;
        image.horizontal = CellImage::Start;
        image.vertical = CellImage::Start;
        m_workbook->setCellImage(sheet(), at.col, at.row, image);
    }
    m_workbook->undoStack()->endMacro();
    QFile::remove(file);
    if (index >= 0)
        emit picturesAdded();
}

void TEditCellDlg::evaluateConcrete()
{
    if (!hasDocument())
        return;
    const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(*m_workbook, sheet());
    if (result.status != ConcreteEvaluator::Result::Status::Evaluated)
        m_prompter.warn(result.message);
}

// ---- Printing ----------------------------------------------------------------------------------

bool TEditCellDlg::print(QPrinter *printer, bool withDialog)
{
    if (!hasDocument())
        return false;
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
    }
    if (withDialog) {
        QPrintDialog dialog(printer, dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    const SheetPrinter::Result result = SheetPrinter::print(printer, m_workbook->data(), {sheet()});
    if (!result.ok && !result.error.isEmpty())
        m_prompter.error(result.error);
    return result.ok;
}

void TEditCellDlg::preview()
{
    if (!hasDocument())
        return;
    QPrintPreviewDialog dialog(dialogParent());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { SheetPrinter::print(printer, m_workbook->data(), {sheet()}); });
    dialog.exec();
}

void TEditCellDlg::setOrientation(int orientation)
{
    PrintSettings settings = m_workbook->printSettings(sheet());
    settings.orientation = orientation;
    m_workbook->setPrintSettings(sheet(), settings);
}

void TEditCellDlg::editMargins()
{
    PrintSettings settings = m_workbook->printSettings(sheet());
    settings.margins = m_margins;
    m_workbook->setPrintSettings(sheet(), settings);
    PrintMarginsDialog(*m_workbook, sheet(), dialogParent()).exec();
    m_margins = m_workbook->printSettings(sheet()).margins;
}

void TEditCellDlg::editPrintScale()
{
    if (const auto scale = TPrintScaleDlg::getScale(dialogParent())) {
        PrintSettings settings = m_workbook->printSettings(sheet());
        settings.scale = *scale;
        m_workbook->setPrintSettings(sheet(), settings);
    }
}

// ---- Context menu ------------------------------------------------------------------------------

void TEditCellDlg::findReplace()
{
    FindReplaceDialog(m_grid, dialogParent()).exec();
}

void TEditCellDlg::batchInput()
{
    if (const auto text = TInputDlg::getText(dialogParent(), programFile(QStringLiteral("ParamSet.ini"))))
        SheetCleanup::fillRange(*m_workbook, sheet(), selection(), *text);
}

void TEditCellDlg::insertPicture()
{
    const CellRange range = selection();
    m_workbook->mergeCells(sheet(), range);
    const QString path = m_prompter.pickOpenFile(QStringLiteral("插入图片"), QString(),
                                                 QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif"));
    if (path.isEmpty())
        return;
    const int index = m_workbook->addImageFile(path);
    if (index < 0)
        return;
    CellImage image;
    image.index = index;
    image.style = CellImage::Fit;
    image.horizontal = CellImage::Center;
    image.vertical = CellImage::Center;
    m_workbook->setCellImage(sheet(), range.col1, range.row1, image);
    emit picturesAdded();
}

bool TEditCellDlg::addFloatingPicture(int imageIndex)
{
    const CellPos at = current();
    if (!FloatingPictures::place(*m_workbook, sheet(), at.col, at.row, imageIndex))
        return false;
    emit picturesAdded();
    return true;
}

void TEditCellDlg::insertFloatingPicture()
{
    const QString path = m_prompter.pickOpenFile(QStringLiteral("插入浮动图片"), QString(),
                                                 QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif"));
    if (!path.isEmpty())
        addFloatingPicture(m_workbook->addImageFile(path));
}

void TEditCellDlg::clearFloatingPictures()
{
    const QStringList names = m_workbook->floatingImageNames(sheet()).split(u'|', Qt::SkipEmptyParts);
    m_workbook->undoStack()->beginMacro(QStringLiteral("清除浮动图片"));
    for (const QString &name : names)
        m_workbook->deleteFloatingImage(sheet(), name);
    m_workbook->undoStack()->endMacro();
}

void TEditCellDlg::copy()
{
    m_grid->copy();
}

void TEditCellDlg::cut()
{
    m_grid->cut();
}

void TEditCellDlg::paste()
{
    // A picture on the clipboard arrives through imagePasted and floats at the current cell.
    m_grid->paste();
}

void TEditCellDlg::cellProperties()
{
    CellPropertiesDialog::edit(m_grid, dialogParent());
}

void TEditCellDlg::rowHeight()
{
    TRowHeightDlg(m_grid, dialogParent()).exec();
}

void TEditCellDlg::columnWidth()
{
    TColWidthDlg(m_grid, dialogParent()).exec();
}

void TEditCellDlg::insertRows()
{
    TInsertRowDlg dialog(dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TInsertLinesDlg::Choice choice = dialog.choice();
    GridEdits::insertRows(*m_workbook, sheet(), current().row, choice.count, choice.place);
}

void TEditCellDlg::insertColumns()
{
    TInsertColDlg dialog(dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TInsertLinesDlg::Choice choice = dialog.choice();
    GridEdits::insertColumns(*m_workbook, sheet(), current().col, choice.count, choice.place);
}

void TEditCellDlg::deleteRows()
{
    const CellRange range = selection();
    m_workbook->deleteRows(sheet(), range.row1, range.rowCount());
}

void TEditCellDlg::deleteColumns()
{
    const CellRange range = selection();
    m_workbook->deleteColumns(sheet(), range.col1, range.columnCount());
}

void TEditCellDlg::appendSheet()
{
    const int index = m_workbook->sheetCount();
    m_workbook->undoStack()->beginMacro(QStringLiteral("追加表页"));
    const bool added = m_workbook->insertSheets(index, 1);
    if (added) {
        m_workbook->setCurrentSheet(index);
        m_workbook->setColCount(index, 3);
        m_workbook->setRowCount(index, 3);
    }
    m_workbook->undoStack()->endMacro();
    if (added)
        m_grid->setCurrentCell(1, 1);
}

void TEditCellDlg::deleteSheet()
{
    m_workbook->deleteSheets(sheet(), 1);
}

void TEditCellDlg::insertSheet(bool after)
{
    m_workbook->insertSheets(sheet() + (after ? 1 : 0), 1);
}

bool TEditCellDlg::runAndWait(const QString &program, const QStringList &arguments)
{
    m_grid->setEnabled(false);
    const bool ran = ProcessRunner::runAndWait(program, arguments);
    m_grid->setEnabled(true);
    return ran;
}

void TEditCellDlg::runPaintProgram()
{
    const CellPos at = current();
    const QString file = tempFile(QStringLiteral("TempBmp.bmp"));
    int index = m_workbook->cell(sheet(), at.col, at.row).image.index;
    if (index < 0 || !m_workbook->hasImage(index)) {
        QImage blank(350, 170, QImage::Format_RGB32);
        blank.fill(Qt::white);
        if (!blank.save(file, "BMP"))
            return;
        index = m_workbook->addImageFile(file);
        if (index < 0)
            return;
        CellImage image;
        image.index = index;
        m_workbook->setCellImage(sheet(), at.col, at.row, image);
        emit picturesAdded();
    } else if (!m_workbook->saveImageToFile(index, file)) {
        return;
    }
    const ExternalTools::Command paint =
        ExternalTools(programFile(QStringLiteral("Setting.ini"))).paintProgram(file);
    if (!paint.isValid()) {
        m_prompter.warn(QStringLiteral("未找到画图程序"));
        return;
    }
    if (!runAndWait(paint.program, paint.arguments))
        return;
    if (m_workbook->replaceImageFromFile(index, file))
        m_workbook->setCellText(sheet(), at.col, at.row, QStringLiteral(" "));
    QFile::remove(file);
}

void TEditCellDlg::clearBackColours()
{
    SheetCleanup::clearBackColours(*m_workbook, sheet());
}

void TEditCellDlg::clearBlankLines()
{
    SheetCleanup::trimBlankLines(*m_workbook, sheet());
}

void TEditCellDlg::clearTexts()
{
    SheetCleanup::clearTexts(*m_workbook, sheet());
}

void TEditCellDlg::clearTips()
{
    SheetCleanup::clearTips(*m_workbook, sheet());
}

void TEditCellDlg::setNote()
{
    if (const auto note = TSetNoteDlg::getNote(dialogParent())) {
        const CellPos at = current();
        m_workbook->setCellNote(sheet(), at.col, at.row, *note);
    }
}

void TEditCellDlg::showNote()
{
    const CellPos at = current();
    m_prompter.inform(m_workbook->cell(sheet(), at.col, at.row).note);
}

void TEditCellDlg::toggleRuler()
{
    const bool shown = m_workbook->sheet(sheet()).columnHeaderVisible();
    m_workbook->setHeadersVisible(sheet(), !shown, !shown);
}

// ---- Drawings ----------------------------------------------------------------------------------

bool TEditCellDlg::cadReady()
{
    if (!hasDocument() || !m_session)
        return false;
    const ExternalTools::CadCheck check =
        ExternalTools(programFile(QStringLiteral("Setting.ini"))).checkCad();
    if (!check.ok)
        m_prompter.inform(check.message);
    return check.ok;
}

void TEditCellDlg::drawingFailed()
{
    m_prompter.warn(DrawingFailed);
}

QString TEditCellDlg::renderDrawing(const QString &drawing)
{
    const CellPos at = current();
    const QString image = tempFile(QStringLiteral("Temp.bmp"));
    QFile::remove(image);
    const ExternalTools::Command renderer =
        ExternalTools(programFile(QStringLiteral("Setting.ini")))
            .cadRenderer(drawing, image,
                         drawingSize(*m_workbook, sheet(), m_workbook->mergeRange(sheet(), at.col, at.row)));
    if (!renderer.isValid() || !runAndWait(renderer.program, renderer.arguments) || QImage(image).isNull())
        return {};
    return image;
}

bool TEditCellDlg::placeDrawing(const QString &image, bool replace)
{
    const CellPos at = current();
    const int existing = m_workbook->cell(sheet(), at.col, at.row).image.index;
    if (replace && existing >= 0 && m_workbook->hasImage(existing)) {
        m_drawingImageIndex = existing;
        return m_workbook->replaceImageFromFile(existing, image);
    }
    const int index = m_workbook->addImageFile(image);
    if (index < 0)
        return false;
    CellImage cellImage;
    cellImage.index = index;
    m_workbook->setCellImage(sheet(), at.col, at.row, cellImage);
    m_drawingImageIndex = index;
    emit picturesAdded();
    return true;
}

bool TEditCellDlg::storeDrawing(const QString &drawing)
{
    const CellPos at = current();
    bool created = false;
    if (!DrawingStore(m_session->connection())
             .store({m_nodeId, sheet(), at.col, at.row}, fileBytes(drawing), &created))
        return false;
    if (created)
        m_newDrawings << QStringLiteral("%1,%2,%3").arg(sheet()).arg(at.col).arg(at.row);
    return true;
}

void TEditCellDlg::blankDrawing()
{
    if (!cadReady() || !m_settings)
        return;
    const CellPos at = current();
    const QString source = m_settings->specialPicturePath(QStringLiteral("BackDwg.dwg"));
    const DrawingStore store(m_session->connection());
    const bool hasRecord = store.exists({m_nodeId, sheet(), at.col, at.row});
    if (!hasRecord || m_workbook->cell(sheet(), at.col, at.row).image.index < 0) {
        const QString image = renderDrawing(source);
        if (image.isEmpty() || !placeDrawing(image, false))
            return drawingFailed();
    }
    const QString copy = tempFile(QStringLiteral("CTempDwg.dwg"));
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        return drawingFailed();
    const ExternalTools::Command editor =
        ExternalTools(programFile(QStringLiteral("Setting.ini"))).cadEditor(copy);
    if (!runAndWait(editor.program, editor.arguments))
        return drawingFailed();
    const QString image = renderDrawing(copy);
    if (image.isEmpty() || !placeDrawing(image, true))
        return drawingFailed();
    storeDrawing(copy);
}

void TEditCellDlg::importDrawing()
{
    if (!cadReady() || !m_settings)
        return;
    const QString drawing = m_prompter.pickOpenFile(QStringLiteral("导入图片"),
                                                    programFile(m_settings->specPictureDir()), DrawingFilter);
    if (drawing.isEmpty())
        return;
    const CellPos at = current();
    const bool hasRecord = DrawingStore(m_session->connection()).exists({m_nodeId, sheet(), at.col, at.row});
    const QString image = renderDrawing(drawing);
    if (image.isEmpty() || !placeDrawing(image, hasRecord))
        return drawingFailed();
    storeDrawing(drawing);
}

void TEditCellDlg::editDrawing()
{
    if (!cadReady())
        return;
    const CellPos at = current();
    const std::optional<QByteArray> content =
        DrawingStore(m_session->connection()).content({m_nodeId, sheet(), at.col, at.row});
    if (!content || m_workbook->cell(sheet(), at.col, at.row).image.index < 0)
        return;
    const QString saved = tempFile(QStringLiteral("Tempdwg.dwg"));
    const QString copy = tempFile(QStringLiteral("CTempDwg.dwg"));
    QFile::remove(copy);
    if (!writeFile(saved, *content) || !QFile::copy(saved, copy))
        return drawingFailed();
    const ExternalTools::Command editor =
        ExternalTools(programFile(QStringLiteral("Setting.ini"))).cadEditor(copy);
    if (!runAndWait(editor.program, editor.arguments))
        return drawingFailed();
    const QString image = renderDrawing(copy);
    if (image.isEmpty() || !placeDrawing(image, true))
        return drawingFailed();
    if (storeDrawing(copy))
        m_workbook->setCellText(sheet(), at.col, at.row, QStringLiteral(" "));
}

void TEditCellDlg::exportDrawing()
{
    if (!cadReady())
        return;
    const CellPos at = current();
    const std::optional<QByteArray> content =
        DrawingStore(m_session->connection()).content({m_nodeId, sheet(), at.col, at.row});
    if (!content)
        return;
    QString target = m_prompter.pickSaveFile(QStringLiteral("导出图片"), programFile(QStringLiteral("Image")),
                                             DrawingFilter);
    if (target.isEmpty())
        return;
    const QFileInfo info(target);
    target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".dwg"));
    if (!writeFile(target, *content)) {
        m_prompter.error(QStringLiteral("导出失败"));
        return;
    }
    m_prompter.inform(QStringLiteral("导出成功"));
}

// The seal chooser's picture floats at the current cell.
void TEditCellDlg::stampSeal()
{
    if (m_workbook->isReadOnly())
        return;
    const QString picture =
        TLoadSealMgrDlg::choose(m_settings ? m_settings->programDir() : QDir::currentPath(), m_prompter, dialogParent());
    if (picture.isEmpty() || !QFile::exists(picture))
        return;
    const CellPos at = current();
    QString error;
    if (!SealStamp::stamp(*m_workbook, sheet(), at.col, at.row, picture, &error)) {
        m_prompter.warn(error);
        return;
    }
    emit picturesAdded();
}

} // namespace tessel
