/*
 * Shows a node's fill-in instructions as a workbook in a grid with two toolbars, and edits them in
 * place. The constructor loads the workbook through AttachDocument, attaches it to a CellGridView
 * and builds the toolbars, whose actions call private slots. Each slot reads the grid's sheet,
 * current cell or selection and hands them to GridEdits, FormatCommands, the Workbook or a sizing
 * dialog. Nothing is written back to the node until "保存" calls AttachDocument::store, which closes
 * the dialog only when the store succeeds.
 */
#include "gui/table/TFillCellExplainDlg.h"

#include "core/table/AttachDocument.h"
#include "core/table/FormatCommands.h"
#include "core/table/GridEdits.h"
#include "core/workbook/SheetPrinter.h"
#include "core/workbook/Workbook.h"
#include "gui/table/TColWidthDlg.h"
#include "gui/table/TRowHeightDlg.h"
#include "gui/table/TSetSizeDlg.h"
#include "gui/workbook/CellGridView.h"
#include "gui/workbook/CellPropertiesDialog.h"
#include "gui/workbook/PrinterOutput.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace tessel {

namespace {
const QStringList FontSizes = {
    QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("7"),    QStringLiteral("8"),
    QStringLiteral("9"),   QStringLiteral("10"),  QStringLiteral("11"),   QStringLiteral("12"),
    QStringLiteral("14"),  QStringLiteral("16"),  QStringLiteral("18"),   QStringLiteral("20"),
    QStringLiteral("22"),  QStringLiteral("24"),  QStringLiteral("26"),   QStringLiteral("28"),
    QStringLiteral("30"),  QStringLiteral("36"),  QStringLiteral("42"),   QStringLiteral("48"),
    QStringLiteral("72"),  QStringLiteral("100"), QStringLiteral("150"),  QStringLiteral("300"),
    QStringLiteral("500"), QStringLiteral("800"), QStringLiteral("1200"), QStringLiteral("2000")};
}

TFillCellExplainDlg::TFillCellExplainDlg(DbConnection &db, const QString &nodeId, QWidget *parent)
    : TBaseDlg(parent), m_workbook(std::make_unique<Workbook>()),
      m_document(std::make_unique<AttachDocument>(db, nodeId))
{
    setWindowTitle(QStringLiteral("填表说明"));
    setHeaderVisible(false);
    // Unreadable instructions are shown empty and read-only; the stored ones stay as they are.
    if (!m_document->load(*m_workbook, &m_error)) {
        m_workbook->clear();
        m_workbook->setReadOnly(true);
    }
    // Sheet 0 is made current before any sheet is shown, including when a failed load has just
    // cleared the workbook.
    m_workbook->setCurrentSheet(0);
    for (int i = 0; i < m_workbook->sheetCount(); ++i)
        m_workbook->setHeadersVisible(i, true, true);
    // Runs after loading and the header set-up, so those steps come before the history starts; a
    // set-up step moved below this line would land in the history.
    m_workbook->resetHistory();
    // The grid must exist before buildToolbars, which connects the cut, copy and paste actions to
    // m_grid; a null receiver would leave them unconnected.
    m_grid = new CellGridView(this);
    m_grid->setWorkbook(m_workbook.get());
    buildToolbars();
    contentLayout()->addWidget(m_grid, 1);
    resize(900, 640);
}

// The grid goes before the workbook it shows.
TFillCellExplainDlg::~TFillCellExplainDlg()
{
    // Members, m_workbook included, are destroyed after this body but before the QWidget base
    // deletes child widgets such as m_grid, so the grid is detached here while the workbook still
    // exists.
    m_grid->setWorkbook(nullptr);
}

QAction *TFillCellExplainDlg::add(QToolBar *bar, const QString &caption, void (TFillCellExplainDlg::*slot)())
{
    QAction *action = bar->addAction(caption);
    connect(action, &QAction::triggered, this, slot);
    // Only actions made here are kept in m_actions, so action() can find them by caption.
    m_actions << action;
    return action;
}

QAction *TFillCellExplainDlg::action(const QString &caption) const
{
    // Returns the first action whose text matches. Cut, copy, paste, "退出" and the second "设置表格大小"
    // are never added to m_actions, so action() gives nullptr for the first four, and "设置表格大小"
    // finds the one that calls sheetSizeToCurrent, not the one that opens the size dialog.
    for (QAction *a : m_actions) {
        if (a->text() == caption)
            return a;
    }
    return nullptr;
}

void TFillCellExplainDlg::buildToolbars()
{
    auto *first = new QToolBar(this);
    auto *second = new QToolBar(this);
    add(first, QStringLiteral("保存"), &TFillCellExplainDlg::save);
    add(first, QStringLiteral("预览"), &TFillCellExplainDlg::preview);
    add(first, QStringLiteral("打印页面"), &TFillCellExplainDlg::printSheet);
    first->addSeparator();
    connect(first->addAction(QStringLiteral("剪切")), &QAction::triggered, m_grid, &CellGridView::cut);
    connect(first->addAction(QStringLiteral("复制")), &QAction::triggered, m_grid, &CellGridView::copy);
    connect(first->addAction(QStringLiteral("粘贴")), &QAction::triggered, m_grid, &CellGridView::paste);
    first->addSeparator();
    add(first, QStringLiteral("插入列"), &TFillCellExplainDlg::insertColumn);
    add(first, QStringLiteral("插入行"), &TFillCellExplainDlg::insertRow);
    add(first, QStringLiteral("添加列"), &TFillCellExplainDlg::appendColumn);
    add(first, QStringLiteral("添加行"), &TFillCellExplainDlg::appendRow);
    add(first, QStringLiteral("删除列"), &TFillCellExplainDlg::deleteColumn);
    add(first, QStringLiteral("删除行"), &TFillCellExplainDlg::deleteRow);
    add(second, QStringLiteral("设置表格大小"), &TFillCellExplainDlg::sheetSizeToCurrent);
    add(second, QStringLiteral("合并单元格"), &TFillCellExplainDlg::merge);
    add(second, QStringLiteral("取消合并单元格"), &TFillCellExplainDlg::unmerge);
    add(second, QStringLiteral("横向组合单元格"), &TFillCellExplainDlg::mergeAcross);
    add(second, QStringLiteral("竖向组合单元格"), &TFillCellExplainDlg::mergeDown);
    add(second, QStringLiteral("设置只读"), &TFillCellExplainDlg::toggleReadOnly);

    m_fontName = new QComboBox(this);
    m_fontName->addItems(QFontDatabase::families());
    m_fontName->setCurrentText(QStringLiteral("宋体"));
    // QComboBox::activated is emitted only on a user choice, so the setCurrentText call above
    // applies nothing to the cells; a chosen family is applied to the selection through the
    // workbook's font index.
    connect(m_fontName, &QComboBox::activated, this, [this] {
        m_workbook->setFont(m_grid->sheet(), m_grid->selection(),
                            m_workbook->fontIndex(m_fontName->currentText()));
    });
    m_fontSize = new QComboBox(this);
    m_fontSize->addItems(FontSizes);
    // As with the font box, this starting text applies nothing; only a later user choice sets the
    // size of the selected cells.
    m_fontSize->setCurrentText(QStringLiteral("10"));
    connect(m_fontSize, &QComboBox::activated, this, [this] {
        m_workbook->setFontSize(m_grid->sheet(), m_grid->selection(), m_fontSize->currentText().toDouble());
    });
    second->addWidget(m_fontName);
    second->addWidget(m_fontSize);
    add(second, QStringLiteral("粗体"), &TFillCellExplainDlg::bold);
    add(second, QStringLiteral("斜体"), &TFillCellExplainDlg::italic);
    add(second, QStringLiteral("下划线"), &TFillCellExplainDlg::underline);
    add(second, QStringLiteral("背景色"), &TFillCellExplainDlg::backColor);
    add(second, QStringLiteral("字体颜色"), &TFillCellExplainDlg::textColor);
    add(second, QStringLiteral("折行显示"), &TFillCellExplainDlg::wrap);
    add(second, QStringLiteral("水平局左"), &TFillCellExplainDlg::alignLeft);
    add(second, QStringLiteral("水平居中"), &TFillCellExplainDlg::alignCentre);
    add(second, QStringLiteral("水平局右"), &TFillCellExplainDlg::alignRight);
    add(second, QStringLiteral("竖直局上"), &TFillCellExplainDlg::alignTop);
    add(second, QStringLiteral("竖直局中"), &TFillCellExplainDlg::alignMiddle);
    add(second, QStringLiteral("竖直局下"), &TFillCellExplainDlg::alignBottom);
    first->addSeparator();
    add(first, QStringLiteral("单元格设置"), &TFillCellExplainDlg::cellProperties);
    add(first, QStringLiteral("设置行高"), &TFillCellExplainDlg::rowHeight);
    add(first, QStringLiteral("设置列宽"), &TFillCellExplainDlg::columnWidth);
    // This action is made directly, not through add(), so it is missing from m_actions and
    // action() never returns it.
    QAction *size = first->addAction(QStringLiteral("设置表格大小"));
    connect(size, &QAction::triggered, this, &TFillCellExplainDlg::sheetSizeDialog);
    // Closing through reject() stores nothing; edits made since opening stay only in the in-memory
    // workbook.
    connect(first->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QDialog::reject);
    contentLayout()->addWidget(first);
    contentLayout()->addWidget(second);
}

void TFillCellExplainDlg::save()
{
    // On a failed store the warning shows m_error and the dialog stays open with the edits kept;
    // only a successful store closes it with accept().
    if (!m_document->store(*m_workbook, &m_error)) {
        QMessageBox::warning(this, QStringLiteral("错误提示"),
                             QStringLiteral("填表说明保存失败：") + m_error);
        return;
    }
    accept();
}

void TFillCellExplainDlg::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { SheetPrinter::print(p, m_workbook->data(), {m_grid->sheet()}); });
    dialog.exec();
}

void TFillCellExplainDlg::printSheet()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // A cancelled printer dialog ends the command without printing or a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SheetPrinter::Result result =
        PrinterOutput::printSheets(&printer, m_workbook->data(), {m_grid->sheet()});
    if (!result.ok)
        QMessageBox::warning(this, windowTitle(), QStringLiteral("打印失败：") + result.error);
}

void TFillCellExplainDlg::insertColumn()
{
    // Inserts one column at the current cell's column; the append commands below do not read the
    // current cell.
    GridEdits::insertColumns(*m_workbook, m_grid->sheet(), m_grid->currentCell().col, 1,
                             GridEdits::Place::AtCurrent);
}

void TFillCellExplainDlg::insertRow()
{
    GridEdits::insertRows(*m_workbook, m_grid->sheet(), m_grid->currentCell().row, 1,
                          GridEdits::Place::AtCurrent);
}

void TFillCellExplainDlg::appendColumn()
{
    GridEdits::insertColumns(*m_workbook, m_grid->sheet(), 0, 1, GridEdits::Place::AfterLast);
}

void TFillCellExplainDlg::appendRow()
{
    GridEdits::insertRows(*m_workbook, m_grid->sheet(), 0, 1, GridEdits::Place::AfterLast);
}

void TFillCellExplainDlg::deleteColumn()
{
    // Deletes through the Workbook directly, one column at the current cell, while insertion goes
    // through GridEdits.
    m_workbook->deleteColumns(m_grid->sheet(), m_grid->currentCell().col, 1);
}

void TFillCellExplainDlg::deleteRow()
{
    m_workbook->deleteRows(m_grid->sheet(), m_grid->currentCell().row, 1);
}

void TFillCellExplainDlg::merge()
{
    FormatCommands::merge(*m_workbook, m_grid->sheet(), m_grid->selection());
}

void TFillCellExplainDlg::unmerge()
{
    FormatCommands::unmerge(*m_workbook, m_grid->sheet(), m_grid->selection());
}

void TFillCellExplainDlg::mergeAcross()
{
    FormatCommands::mergeAcross(*m_workbook, m_grid->sheet(), m_grid->selection());
}

void TFillCellExplainDlg::mergeDown()
{
    FormatCommands::mergeDown(*m_workbook, m_grid->sheet(), m_grid->selection());
}

// Returns a reference into the workbook for the grid's current cell on the current sheet; it is
// read at once by the toggles below.
const Cell &TFillCellExplainDlg::currentCell() const
{
    const CellPos at = m_grid->currentCell();
    return m_workbook->cell(m_grid->sheet(), at.col, at.row);
}

void TFillCellExplainDlg::toggleReadOnly()
{
    // The whole selection is handed the current cell's read-only state; the state of the other
    // selected cells is not read.
    FormatCommands::setReadOnlyLike(*m_workbook, m_grid->sheet(), m_grid->selection(),
                                    currentCell().isReadOnly());
}

void TFillCellExplainDlg::toggleStyle(int bit)
{
    // fontStyle & bit is nonzero exactly when the current cell already has this style; for example
    // fontStyle 0b011 with bit 0b010 gives 0b010, while bit 0b100 gives 0.
    FormatCommands::toggleStyleBit(*m_workbook, m_grid->sheet(), m_grid->selection(), bit,
                                   currentCell().format.fontStyle & bit);
}

void TFillCellExplainDlg::backColor()
{
    // The dialog starts at white; a cancelled dialog returns an invalid colour, so the cells stay
    // as they are.
    const QColor colour = QColorDialog::getColor(Qt::white, this, QStringLiteral("背景色"));
    if (colour.isValid())
        m_workbook->setBackColor(m_grid->sheet(), m_grid->selection(), m_workbook->colorIndex(colour.rgb()));
}

void TFillCellExplainDlg::textColor()
{
    // Same as backColor, with black as the starting colour and the text colour as target.
    const QColor colour = QColorDialog::getColor(Qt::black, this, QStringLiteral("字体颜色"));
    if (colour.isValid())
        m_workbook->setTextColor(m_grid->sheet(), m_grid->selection(), m_workbook->colorIndex(colour.rgb()));
}

void TFillCellExplainDlg::wrap()
{
    // The current cell's wrap flag is passed as the state of the whole selection, in the same way
    // as the read-only toggle.
    FormatCommands::toggleWrap(*m_workbook, m_grid->sheet(), m_grid->selection(), currentCell().format.wrap);
}

void TFillCellExplainDlg::alignHorizontally(int tag)
{
    FormatCommands::alignHorizontally(*m_workbook, m_grid->sheet(), m_grid->selection(), tag);
}

void TFillCellExplainDlg::alignVertically(int tag)
{
    FormatCommands::alignVertically(*m_workbook, m_grid->sheet(), m_grid->selection(), tag);
}

void TFillCellExplainDlg::cellProperties()
{
    CellPropertiesDialog::edit(m_grid, this);
}

void TFillCellExplainDlg::rowHeight()
{
    // Modal; the dialog works on the grid it is given, on the current sheet.
    TRowHeightDlg(m_grid, this).exec();
}

void TFillCellExplainDlg::columnWidth()
{
    TColWidthDlg(m_grid, this).exec();
}

void TFillCellExplainDlg::sheetSizeDialog()
{
    TSetSizeDlg(m_grid, this).exec();
}

void TFillCellExplainDlg::sheetSizeToCurrent()
{
    const CellPos current = m_grid->currentCell();
    // The current cell's row is passed before its column, in that order.
    GridEdits::setSheetSize(*m_workbook, m_grid->sheet(), current.row, current.col);
}

} // namespace tessel
