#include "gui/table/TEditCellDlg.h"

#include "core/seals/SealStamp.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"
#include "core/table/CellBindings.h"
#include "core/table/CellPictures.h"
#include "core/table/ConcreteEvaluator.h"
#include "core/table/GridEdits.h"
#include "core/table/ProjectDocument.h"
#include "core/table/SheetCleanup.h"
#include "core/workbook/FloatingPictures.h"
#include "core/workbook/SheetPrinter.h"
#include "core/workbook/UndoGroup.h"
#include "core/workbook/Workbook.h"
#include "gui/seals/TLoadSealMgrDlg.h"
#include "gui/shell/ProgramWaitDialog.h"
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
#include "gui/table/TableBindingCommands.h"
#include "gui/workbook/CellGridView.h"
#include "gui/workbook/CellPropertiesDialog.h"
#include "gui/workbook/FindReplaceDialog.h"
#include "gui/workbook/FormulaDialog.h"
#include "gui/workbook/PrintMarginsDialog.h"
#include "gui/workbook/PrinterOutput.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace tessel {

// Drives one table editor: a CellGridView over the ProjectDocument's workbook, a context menu with
// a named set of QActions, and the handlers behind them. Grid signals go through CellEditRules,
// which decides how typing, double clicks and finished edits are handled. Most commands pass the
// current sheet, cell and selection on to Workbook, FormatCommands, SheetCleanup, CellPictures or
// a dialog. Edit tracking (the cell and text when editing began, and m_valuePicked) is reset
// whenever the document shows another node. External programs run through runProgram, which marks
// the document busy around m_runner; picture commands that add something end in picturesAdded.
TEditCellDlg::TEditCellDlg(ProjectDocument &document, const TSysSettingConfig &settings, Prompter &prompter,
                           QWidget *gridParent, QObject *parent)
    : QObject(parent), m_document(document), m_settings(settings), m_prompter(prompter),
      m_tools(QDir(settings.programDir()).filePath(QStringLiteral("Setting.ini"))),
      m_drawings(document.session().connection(), m_tools, settings.tempDir(), prompter,
                 [this](const QString &program, const QStringList &arguments) {
                     return runProgram(program, arguments);
                 })
{
    setObjectName(QStringLiteral("TEditCellDlg"));
    // The wait dialog is parented to the grid's top level window, so it opens over the project
    // window.
    m_runner = [this](const QString &program, const QStringList &arguments) {
        return ProgramWaitDialog::run(program, arguments, dialogParent());
    };
    m_grid = new CellGridView(gridParent);
    m_grid->setObjectName(QStringLiteral("Cell"));
    // The grid shows the document's own workbook; the destructor detaches it again.
    m_grid->setWorkbook(&m_document.workbook());

    // The menu and every command exist before TableBindingCommands is created, since it binds and
    // captions those actions.
    buildMenu();
    new TableBindingCommands(*this, settings, prompter);

    connect(&m_document, &ProjectDocument::shownChanged, this, &TEditCellDlg::onShownChanged);
    connect(&m_document, &ProjectDocument::editabilityChanged, this, &TEditCellDlg::onEditabilityChanged);
    connect(m_grid, &CellGridView::OnMouseDClick, this, &TEditCellDlg::onDoubleClick);
    connect(m_grid, &CellGridView::OnAllowEditCell, this, &TEditCellDlg::onAllowEdit);
    connect(m_grid, &CellGridView::OnEditFinish, this, &TEditCellDlg::onEditFinished);
    connect(m_grid, &CellGridView::OnMouseLClick, this, &TEditCellDlg::onLeftClick);
    connect(m_grid, &CellGridView::OnMouseRClick, this, &TEditCellDlg::onRightClick);
    connect(m_grid, &CellGridView::imagePasted, this, &TEditCellDlg::onImagePasted);
    // Edits reported by the grid are re-emitted together with the sheet they happened on.
    connect(m_grid, &CellGridView::OnValuesEdited, this,
            [this](const CellRange &range) { emit valuesEdited(m_grid->sheet(), range); });
    // A dragged column width leaves the current cell at the top left, as the grid always did.
    connect(m_grid, &CellGridView::OnEndSizeCol, this, [this] { m_grid->setCurrentCell(1, 1); });
    connect(m_grid, &CellGridView::OnKeyDown, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        // Printable ASCII without Ctrl or Alt counts as typing: Shift+A does, while Ctrl+C and F2
        // do not. Here the key only triggers the refusal message; the edit itself is blocked in
        // onAllowEdit.
        const bool typing = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde &&
                            !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
        if (typing && !mayUserEdit())
            refuseTemplateEdit();
    });
    // Called once so that the visibility of the template commands matches the document from the
    // start.
    onEditabilityChanged();
}

// The grid goes before the workbook it shows.
TEditCellDlg::~TEditCellDlg()
{
    m_grid->setWorkbook(nullptr);
}

Workbook *TEditCellDlg::workbook() const
{
    return &m_document.workbook();
}

QAction *TEditCellDlg::addCommand(const QString &name, const QString &caption, void (TEditCellDlg::*slot)())
{
    // Each command is parented to this object and recorded both in m_commands, for the shortcut
    // context, and in m_byName, for lookup through command().
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setStatusTip(caption);
    // A null slot leaves the action unconnected, for other code to bind.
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
    // The library bindings; TableBindingCommands runs them and sets their captions.
    QMenu *library = m_menu->addMenu(QStringLiteral("引用信息库"));
    library->setObjectName(QStringLiteral("LibraryMenu"));
    // One action per binding kind, captioned by CellBindings and left unconnected here.
    for (const auto &[name, kind] : TableBindingCommands::actions())
        library->addAction(addCommand(name, CellBindings::caption(kind), nullptr));
    add(QStringLiteral("actFindReplace"), QStringLiteral("查找替换"), &TEditCellDlg::findReplace);
    add(QStringLiteral("actBatchInput"), QStringLiteral("施工规范"), &TEditCellDlg::batchInput);
    add(QStringLiteral("actInsertBImg"), QStringLiteral("插入图片"), &TEditCellDlg::insertPicture);
    add(QStringLiteral("actClearBImg"), QStringLiteral("清除图片"), &TEditCellDlg::removeCellPicture);
    add(QStringLiteral("actInsertFImg"), QStringLiteral("插入浮动图片"),
        &TEditCellDlg::insertFloatingPicture);
    add(QStringLiteral("actClearFImg"), QStringLiteral("清除浮动图片"), &TEditCellDlg::clearFloatingPictures);
    // Bound by TableBindingCommands, which also runs the library group's actions.
    QAction *labels = addCommand(QStringLiteral("actAutoPrjInfo"), QStringLiteral("加载工程信息"), nullptr);
    labels->setToolTip(QStringLiteral("去除单元格中的空格匹配"));
    m_menu->addAction(labels);
    m_menu->addAction(addCommand(QStringLiteral("actReFill"), QStringLiteral("重填表格"), nullptr));
    // Triggering 重填表格 only re-emits refillRequested; the work is done by whatever is connected to
    // that signal.
    connect(command(QStringLiteral("actReFill")), &QAction::triggered, this, &TEditCellDlg::refillRequested);
    // Run by the main window's generation handler: values only into the selected cells.
    m_menu->addAction(addCommand(QStringLiteral("actShowData"), QStringLiteral("生成选中学习数据"), nullptr));
    m_menu->addAction(
        addCommand(QStringLiteral("actClearGenerated"), QStringLiteral("清除生成标记"), nullptr));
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
    // Kept as a member because onEditabilityChanged switches its visibility; it starts hidden.
    m_autoLoad = addCommand(QStringLiteral("actAutoLoad"), QStringLiteral("加载工程信息"), nullptr);
    m_autoLoad->setVisible(false);
    // Find and replace is the only command given a standard shortcut here.
    command(QStringLiteral("actFindReplace"))->setShortcut(QKeySequence::Find);
    // The command set's shortcuts work while the project window has the focus.
    for (QAction *action : std::as_const(m_commands))
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

// ---- Shown node and who may type ---------------------------------------------------------------

void TEditCellDlg::onShownChanged()
{
    // A newly shown node forgets any edit in progress, so onEditFinished never pairs a new edit
    // with text from the previous node.
    m_editCell = {0, 0};
    m_textBeforeEdit.clear();
    m_valuePicked = true;
    onEditabilityChanged();
}

void TEditCellDlg::onEditabilityChanged()
{
    // "清除空白行" is offered from the start and follows the template-editing mode once it changes.
    if (m_document.templateMode() != m_lastTemplateMode) {
        m_lastTemplateMode = m_document.templateMode();
        command(QStringLiteral("actClearBlankRows"))->setVisible(m_lastTemplateMode);
    }
    // "加载工程信息" belongs to template maintenance.
    m_autoLoad->setVisible(m_document.templateMode() && m_document.kind() == NodeKind::Template &&
                           m_document.isShown());
}

bool TEditCellDlg::mayUserEdit() const
{
    // With no node shown typing is allowed; with a node shown, only when the document reports it
    // editable.
    return !m_document.isShown() || m_document.isEditable();
}

void TEditCellDlg::refuseTemplateEdit()
{
    m_prompter.inform(CellEditRules::TemplateRefusal);
}

bool TEditCellDlg::saveNow()
{
    // With no node shown there is nothing to write, and that counts as failure.
    if (!m_document.isShown())
        return false;
    const ProjectDocument::WriteBack result = m_document.writeBack();
    // Only Failed and NodeGone count as failures; any other writeBack result returns true.
    if (result == ProjectDocument::WriteBack::Failed || result == ProjectDocument::WriteBack::NodeGone) {
        m_prompter.error(QStringLiteral("表格保存失败：") + m_document.error());
        return false;
    }
    return true;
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
    // The temp directory is created on each call so callers can write to the returned path at
    // once; programFile creates nothing.
    QDir().mkpath(m_settings.tempDir());
    return QDir(m_settings.tempDir()).filePath(name);
}

QString TEditCellDlg::programFile(const QString &name) const
{
    return QDir(m_settings.programDir()).filePath(name);
}

bool TEditCellDlg::runProgram(const QString &program, const QStringList &arguments)
{
    // The busy flag is set only while the program runs and is cleared again whatever m_runner
    // returns.
    m_document.setBusy(true);
    const bool ran = m_runner(program, arguments);
    m_document.setBusy(false);
    return ran;
}

bool TEditCellDlg::floatPicture(const QImage &image, int grow)
{
    const CellPos at = current();
    // The picture is anchored at the current cell; a negative index from addImage means it was not
    // added.
    return FloatingPictures::addImage(*workbook(), sheet(), at.col, at.row, image, grow) >= 0;
}

void TEditCellDlg::afterPictures(bool added)
{
    if (added)
        emit picturesAdded();
}

// ---- Grid events -------------------------------------------------------------------------------

void TEditCellDlg::onDoubleClick(int col, int row)
{
    // CellEditRules picks one of four outcomes from the document and the clicked cell.
    switch (CellEditRules::doubleClick(m_document, workbook()->cell(sheet(), col, row))) {
    case CellEditRules::DoubleClick::RefuseTemplate:
        refuseTemplateEdit();
        break;
    case CellEditRules::DoubleClick::AskUnlock:
        // The cursor moves onto the cell only when unlocking succeeded.
        if (CellEditRules::unlock(m_document, sheet(), col, row, m_prompter))
            m_grid->setCurrentCell(col, row);
        break;
    case CellEditRules::DoubleClick::Bound:
        emit boundCellDoubleClicked(col, row);
        break;
    case CellEditRules::DoubleClick::Nothing:
        break;
    }
}

void TEditCellDlg::onAllowEdit(int col, int row, bool &allow)
{
    // Refusing here keeps the grid from opening its editor, and the tracked cell and text keep
    // their earlier values.
    if (!mayUserEdit()) {
        allow = false;
        return;
    }
    m_editCell = {col, row};
    // The text before editing is kept for onEditFinished, which hands it to
    // CellEditRules::finishEdit together with the new text.
    m_textBeforeEdit = workbook()->cell(sheet(), col, row).text;
}

void TEditCellDlg::onEditFinished(int col, int row, const QString &text)
{
    CellEditRules::finishEdit(m_document, sheet(), col, row, m_textBeforeEdit, text, m_valuePicked,
                              m_prompter);
    // m_valuePicked goes back to true after every finished edit, whatever its value was before.
    m_valuePicked = true;
}

void TEditCellDlg::onLeftClick(int col, int row)
{
    // A read-only workbook reports no cell look.
    if (workbook()->isReadOnly())
        return;
    emit cellLookShown(CellEditRules::look(m_document, workbook()->cell(sheet(), col, row)));
}

void TEditCellDlg::onRightClick()
{
    if (workbook()->isReadOnly() || !m_document.isShown())
        return;
    // Emitted before the popup, so connected code can update the actions before the menu appears.
    emit contextMenuAboutToShow();
    m_menu->popup(QCursor::pos());
}

void TEditCellDlg::onImagePasted(const QImage &image)
{
    if (workbook()->isReadOnly())
        return;
    afterPictures(floatPicture(image));
}

// ---- Ribbon formatting -------------------------------------------------------------------------

void TEditCellDlg::alignHorizontally(int tag)
{
    FormatCommands::alignHorizontally(*workbook(), sheet(), selection(), tag);
}

void TEditCellDlg::alignVertically(int tag)
{
    FormatCommands::alignVertically(*workbook(), sheet(), selection(), tag);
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
    FormatCommands::setFontStyle(*workbook(), sheet(), selection(),
                                 FormatCommands::styleBits(m_bold, m_italic, m_underline, false));
}

void TEditCellDlg::setFontName(const QString &name)
{
    // A blank name is ignored; otherwise the trimmed name is turned into a font index for the
    // selection.
    if (name.trimmed().isEmpty())
        return;
    workbook()->setFont(sheet(), selection(), workbook()->fontIndex(name.trimmed()));
}

void TEditCellDlg::setFontSize(const QString &size)
{
    bool ok = false;
    const double value = size.trimmed().toDouble(&ok);
    // Text that does not parse sets size 0: "12" and " 12 " give 12, while "abc" gives 0.
    workbook()->setFontSize(sheet(), selection(), ok ? value : 0);
}

void TEditCellDlg::drawLines(FormatCommands::DrawKind kind)
{
    FormatCommands::drawLines(*workbook(), sheet(), selection(), kind);
}

void TEditCellDlg::clearLines(FormatCommands::ClearKind kind)
{
    FormatCommands::clearLines(*workbook(), sheet(), selection(), kind);
}

void TEditCellDlg::mergeSelection()
{
    FormatCommands::merge(*workbook(), sheet(), selection());
}

void TEditCellDlg::unmergeSelection()
{
    FormatCommands::unmerge(*workbook(), sheet(), selection());
}

void TEditCellDlg::toggleReadOnly()
{
    FormatCommands::toggleReadOnly(*workbook(), sheet(), selection());
}

bool TEditCellDlg::toggleWrap()
{
    const CellPos at = current();
    // The wrap flag of the cell under the cursor is passed along with the whole selection.
    return FormatCommands::toggleWrap(*workbook(), sheet(), selection(),
                                      workbook()->cell(sheet(), at.col, at.row).format.wrap);
}

void TEditCellDlg::toggleShrink()
{
    FormatCommands::toggleShrink(*workbook(), sheet(), selection());
}

void TEditCellDlg::strikeThrough()
{
    FormatCommands::addStrikeThrough(*workbook(), sheet(), selection());
}

bool TEditCellDlg::setSymbolPicture(const QString &path)
{
    // The symbol goes into the current cell, and picturesAdded fires only when it was placed.
    const bool placed = CellPictures::setSymbol(*workbook(), sheet(), current(), path);
    afterPictures(placed);
    return placed;
}

void TEditCellDlg::appendSpecialCharacter()
{
    if (!m_document.isShown())
        return;
    const CellPos at = current();
    // A read-only current cell gets nothing, and the picker is not opened.
    if (workbook()->cell(sheet(), at.col, at.row).isReadOnly())
        return;
    const QString settingIni = programFile(QStringLiteral("Setting.ini"));
    // The chosen symbol is appended to the cell's existing text; cancelling the picker leaves the
    // cell unchanged.
    if (const auto symbol = TSpecialCharDlg::getSymbol(dialogParent(), settingIni))
        workbook()->setCellText(sheet(), at.col, at.row,
                                workbook()->cell(sheet(), at.col, at.row).text + *symbol);
}

void TEditCellDlg::undo()
{
    workbook()->undo();
    // Both states are sent again after each step, so listeners can follow the undo stack.
    emit undoStateChanged(canUndo(), canRedo());
}

void TEditCellDlg::redo()
{
    workbook()->redo();
    emit undoStateChanged(canUndo(), canRedo());
}

bool TEditCellDlg::canUndo() const
{
    return workbook()->undoStack()->canUndo();
}

bool TEditCellDlg::canRedo() const
{
    return workbook()->undoStack()->canRedo();
}

void TEditCellDlg::editFormula()
{
    // Both formula commands open the same dialog on the grid, and differ only in mode.
    FormulaDialog(m_grid, FormulaDialog::Mode::Edit, dialogParent()).exec();
}

void TEditCellDlg::fillFormula()
{
    FormulaDialog(m_grid, FormulaDialog::Mode::Fill, dialogParent()).exec();
}

int TEditCellDlg::clearAllCellPictures()
{
    // Works on the whole workbook and returns the count that SheetCleanup reports.
    return SheetCleanup::clearCellImages(*workbook());
}

void TEditCellDlg::removeCellPicture()
{
    const CellPos at = current();
    workbook()->clearCellImage(sheet(), at.col, at.row);
}

void TEditCellDlg::cutScreen()
{
    const QString file = tempFile(QStringLiteral("TempCutScreen.bmp"));
    // Any old file is removed first, so a leftover shot cannot be taken for a new one.
    QFile::remove(file);
    // The grid is disabled only for the duration of the capture.
    m_grid->setEnabled(false);
    ScreenRegionDlg::capture(file, dialogParent());
    m_grid->setEnabled(true);
    const QImage shot(file);
    // The file is deleted once loaded, and the picture is added from the image in memory.
    QFile::remove(file);
    // The floating picture is one pixel larger than the shot, as the grabbed frame was.
    afterPictures(floatPicture(shot, 1));
}

void TEditCellDlg::drawStrikeLine(int lineWidth)
{
    const CellPos at = current();
    const QString file = tempFile(QStringLiteral("TempCutScreen2.bmp"));
    QFile::remove(file);
    // The rendered cell and its screen rectangle go to the line dialog, which writes its result to
    // the temp file; a false return leaves the cell untouched.
    if (!StrikeLineDlg::draw(CellPictures::renderCell(*workbook(), sheet(), at),
                             m_grid->cellScreenRect(at.col, at.row), lineWidth, file, dialogParent()))
        return;
    const QImage drawn(file);
    QFile::remove(file);
    afterPictures(CellPictures::setStrikeLine(*workbook(), sheet(), at, drawn));
}

void TEditCellDlg::evaluateConcrete()
{
    if (!m_document.isShown())
        return;
    const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(*workbook(), sheet());
    // Any status other than Evaluated shows the evaluator's message.
    if (result.status != ConcreteEvaluator::Result::Status::Evaluated)
        m_prompter.warn(result.message);
}

// ---- Printing ----------------------------------------------------------------------------------

bool TEditCellDlg::print(QPrinter *printer, bool withDialog)
{
    if (!m_document.isShown())
        return false;
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        // Without a given printer, a high resolution one is made for this call and freed on
        // return.
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = own.get();
    }
    if (withDialog) {
        QPrintDialog dialog(printer, dialogParent());
        // Cancelling the print dialog returns false, with no printing and no message.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // Only the current sheet is printed.
    const SheetPrinter::Result result = PrinterOutput::printSheets(printer, workbook()->data(), {sheet()});
    // A failure with an empty error text stays silent.
    if (!result.ok && !result.error.isEmpty())
        m_prompter.error(result.error);
    return result.ok;
}

void TEditCellDlg::preview()
{
    if (!m_document.isShown())
        return;
    QPrintPreviewDialog dialog(dialogParent());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { SheetPrinter::print(printer, workbook()->data(), {sheet()}); });
    dialog.exec();
}

void TEditCellDlg::setOrientation(int orientation)
{
    PrintSettings settings = workbook()->printSettings(sheet());
    settings.orientation = orientation;
    workbook()->setPrintSettings(sheet(), settings);
}

void TEditCellDlg::editMargins()
{
    PrintSettings settings = workbook()->printSettings(sheet());
    // The margins remembered from the last edit are written into the sheet before the dialog
    // opens, and whatever the dialog leaves is remembered afterwards. Margins set on one sheet
    // therefore become the starting margins for the next sheet edited here.
    settings.margins = m_margins;
    workbook()->setPrintSettings(sheet(), settings);
    PrintMarginsDialog(*workbook(), sheet(), dialogParent()).exec();
    m_margins = workbook()->printSettings(sheet()).margins;
}

void TEditCellDlg::editPrintScale()
{
    if (const auto scale = TPrintScaleDlg::getScale(dialogParent())) {
        PrintSettings settings = workbook()->printSettings(sheet());
        // Cancelling leaves the sheet's print settings untouched.
        settings.scale = *scale;
        workbook()->setPrintSettings(sheet(), settings);
    }
}

// ---- Context menu ------------------------------------------------------------------------------

void TEditCellDlg::findReplace()
{
    FindReplaceDialog(m_grid, dialogParent()).exec();
}

void TEditCellDlg::batchInput()
{
    const auto text = TInputDlg::getText(dialogParent(), programFile(QStringLiteral("ParamSet.ini")));
    // valuesEdited fires only when the dialog gave text and fillRange returned true.
    if (text && SheetCleanup::fillRange(*workbook(), sheet(), selection(), *text))
        emit valuesEdited(sheet(), selection());
}

void TEditCellDlg::insertPicture()
{
    const QString path = m_prompter.pickOpenFile(QStringLiteral("插入图片"), QString(),
                                                 QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif"));
    // An empty path means the file picker was cancelled.
    if (!path.isEmpty())
        afterPictures(CellPictures::insertFitted(*workbook(), sheet(), selection(), path));
}

void TEditCellDlg::insertFloatingPicture()
{
    const QString path = m_prompter.pickOpenFile(QStringLiteral("插入浮动图片"), QString(),
                                                 QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif"));
    if (!path.isEmpty())
        afterPictures(floatPicture(QImage(path)));
}

void TEditCellDlg::clearFloatingPictures()
{
    CellPictures::clearFloating(*workbook(), sheet());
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
    // Rows are inserted relative to the current row, with the count and placement chosen in the
    // dialog.
    GridEdits::insertRows(*workbook(), sheet(), current().row, choice.count, choice.place);
}

void TEditCellDlg::insertColumns()
{
    TInsertColDlg dialog(dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TInsertLinesDlg::Choice choice = dialog.choice();
    GridEdits::insertColumns(*workbook(), sheet(), current().col, choice.count, choice.place);
}

void TEditCellDlg::deleteRows()
{
    const CellRange range = selection();
    // Deletes as many rows as the selection spans, starting at its row1; for a selection of rows 3
    // to 5, three rows from row 3 on.
    workbook()->deleteRows(sheet(), range.row1, range.rowCount());
}

void TEditCellDlg::deleteColumns()
{
    const CellRange range = selection();
    workbook()->deleteColumns(sheet(), range.col1, range.columnCount());
}

void TEditCellDlg::appendSheet()
{
    // Using sheetCount as the index puts the new sheet after the last one.
    const int index = workbook()->sheetCount();
    bool added = false;
    {
        // The insert and the setup of the new sheet form one undo step; the braces close it before
        // the cursor moves.
        UndoGroup step(*workbook(), QStringLiteral("追加表页"));
        added = workbook()->insertSheets(index, 1);
        if (added) {
            workbook()->setCurrentSheet(index);
            // The new sheet becomes current and starts at 3 columns by 3 rows.
            workbook()->setColCount(index, 3);
            workbook()->setRowCount(index, 3);
        }
    }
    // The cursor moves to the first cell only if the sheet was added.
    if (added)
        m_grid->setCurrentCell(1, 1);
}

void TEditCellDlg::deleteSheet()
{
    workbook()->deleteSheets(sheet(), 1);
}

void TEditCellDlg::insertSheet(bool after)
{
    // Before uses the current sheet's index and after uses that index plus one; on sheet 2, for
    // example, they insert at 2 and 3.
    workbook()->insertSheets(sheet() + (after ? 1 : 0), 1);
}

void TEditCellDlg::runPaintProgram()
{
    bool added = false;
    // editInPaintProgram sets added, which decides whether picturesAdded fires.
    CellPictures::editInPaintProgram(
        *workbook(), sheet(), current(), tempFile(QStringLiteral("TempBmp.bmp")), m_tools,
        [this](const QString &program, const QStringList &arguments) {
            return runProgram(program, arguments);
        },
        m_prompter, &added);
    afterPictures(added);
}

void TEditCellDlg::clearBackColours()
{
    SheetCleanup::clearBackColours(*workbook(), sheet());
}

void TEditCellDlg::clearBlankLines()
{
    SheetCleanup::trimBlankLines(*workbook(), sheet());
}

void TEditCellDlg::clearTexts()
{
    SheetCleanup::clearTexts(*workbook(), sheet());
}

void TEditCellDlg::clearTips()
{
    SheetCleanup::clearTips(*workbook(), sheet());
}

void TEditCellDlg::setNote()
{
    if (const auto note = TSetNoteDlg::getNote(dialogParent())) {
        const CellPos at = current();
        workbook()->setCellNote(sheet(), at.col, at.row, *note);
    }
}

void TEditCellDlg::showNote()
{
    const CellPos at = current();
    m_prompter.inform(workbook()->cell(sheet(), at.col, at.row).note);
}

void TEditCellDlg::toggleRuler()
{
    // The column header's state decides for both headers, so a sheet showing only one of them ends
    // with both hidden or both shown.
    const bool shown = workbook()->sheet(sheet()).columnHeaderVisible();
    workbook()->setHeadersVisible(sheet(), !shown, !shown);
}

// ---- Drawings ----------------------------------------------------------------------------------

DrawingWorkflow::Cell TEditCellDlg::drawingCell()
{
    // Bundles the workbook, the shown node's id, the sheet and the current cell for the drawing
    // workflow.
    return {*workbook(), m_document.nodeId(), sheet(), current()};
}

void TEditCellDlg::blankDrawing()
{
    if (!m_document.isShown())
        return;
    // Each drawing command does nothing while no node is shown.
    m_drawings.blank(drawingCell(), m_settings.specialPicturePath(QStringLiteral("BackDwg.dwg")));
    afterPictures(m_drawings.pictureAdded());
}

void TEditCellDlg::importDrawing()
{
    if (!m_document.isShown())
        return;
    m_drawings.import(drawingCell(), programFile(m_settings.specPictureDir()));
    afterPictures(m_drawings.pictureAdded());
}

void TEditCellDlg::editDrawing()
{
    if (m_document.isShown())
        m_drawings.edit(drawingCell());
}

void TEditCellDlg::exportDrawing()
{
    if (m_document.isShown())
        m_drawings.exportTo(drawingCell(), programFile(QStringLiteral("Image")));
}

// The seal chooser's picture floats at the current cell.
void TEditCellDlg::stampSeal()
{
    if (workbook()->isReadOnly() || !m_document.isShown())
        return;
    const QString picture = TLoadSealMgrDlg::choose(m_settings.programDir(), m_prompter, dialogParent());
    // A cancelled chooser, or a picture file that no longer exists, stops here without a message.
    if (picture.isEmpty() || !QFile::exists(picture))
        return;
    const CellPos at = current();
    QString error;
    // A failed stamp shows its error and adds nothing.
    if (!SealStamp::stamp(*workbook(), sheet(), at.col, at.row, picture, &error)) {
        m_prompter.warn(error);
        return;
    }
    emit picturesAdded();
}

} // namespace tessel
