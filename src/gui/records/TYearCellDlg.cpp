/*
 * Edits a yearly weather table in a grid backed by a workbook the dialog owns. YearTable::open
 * either reads the file at the path or builds a new table for the given date and weather folder. A
 * right click on a body cell pops up a menu that is rebuilt for that cell. Its actions change the
 * workbook through YearTable on the grid's current sheet. confirm() commits the grid, writes the
 * workbook back to the same path and closes with Accepted. The export, print and preview actions
 * also commit first, so pending typing is included.
 */
#include "gui/records/TYearCellDlg.h"

#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/records/YearTable.h"
#include "core/shell/Prompter.h"
#include "core/workbook/Workbook.h"
#include "gui/records/SheetOutput.h"
#include "gui/workbook/CellGridView.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TYearCellDlg::TYearCellDlg(const QString &path, bool isNew, const WeatherFolder &folder,
                           const QString &userDir, Prompter &prompter, QWidget *parent, const QDate &today)
    : TBaseDlg(parent), m_path(path), m_userDir(userDir), m_prompter(prompter),
      m_workbook(std::make_unique<Workbook>())
{
    setObjectName(QStringLiteral("TYearCellDlg"));
    setWindowTitle(QStringLiteral("施工晴雨表"));
    setHeaderVisible(false);
    setSizeGripEnabled(true);
    QString error;
    // When reading fails, m_loaded stays false and "确定" is disabled below, so the unread file is
    // not overwritten from the button.
    m_loaded = YearTable::open(*m_workbook, path, isNew, today, folder, &error);
    if (!m_loaded)
        m_prompter.error(QStringLiteral("不能打开“%1”：%2").arg(QFileInfo(path).fileName(), error));

    m_grid = new CellGridView(this);
    m_grid->setObjectName(QStringLiteral("Cell1"));
    m_grid->setWorkbook(m_workbook.get());
    // Column 0 and row 0 are excluded, so no menu opens on them.
    connect(m_grid, &CellGridView::OnMouseRClick, this, [this](int col, int row) {
        if (col > 0 && row > 0)
            menuFor(col, row)->popup(QCursor::pos());
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_grid, 1);
    auto *buttons = new QVBoxLayout;
    // Each caption is paired with its slot here; the array order is the top-to-bottom button
    // order.
    const std::pair<QString, void (TYearCellDlg::*)()> actions[] = {
        {QStringLiteral("导出Excel文件"), &TYearCellDlg::exportExcel},
        {QStringLiteral("打印"), &TYearCellDlg::print},
        {QStringLiteral("预览"), &TYearCellDlg::preview},
        {QStringLiteral("确定"), &TYearCellDlg::confirm},
        {QStringLiteral("取消"), &TYearCellDlg::reject}};
    for (const auto &[caption, slot] : actions) {
        auto *button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        m_buttons << button;
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    contentLayout()->addLayout(row, 1);
    button(QStringLiteral("确定"))->setEnabled(m_loaded);
    resize(1100, 700);
    setWindowState(Qt::WindowMaximized);
}

TYearCellDlg::~TYearCellDlg()
{
    // Members are destroyed after this body and the child grid only later, so the grid is detached
    // first to avoid pointing at a freed workbook.
    m_grid->setWorkbook(nullptr);
}

QPushButton *TYearCellDlg::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QMenu *TYearCellDlg::menuFor(int col, int row)
{
    // Only one menu exists at a time. The previous one is deleted because its actions captured the
    // old cell's coordinates.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("WeatherMenu"));
    // Kinds follow WeatherKind::menuOrder(); an icon is added only when the workbook holds a
    // picture for that kind.
    for (int kind : WeatherKind::menuOrder()) {
        QAction *action = m_menu->addAction(WeatherKind::name(kind));
        if (m_workbook->hasImage(kind))
            action->setIcon(QIcon(QPixmap::fromImage(m_workbook->image(kind))));
        // The lambda copies col, row and kind, so each action acts on the cell that was
        // right-clicked when the menu was built.
        connect(action, &QAction::triggered, this, [this, col, row, kind] { chooseKind(col, row, kind); });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("取消")), &QAction::triggered, this,
            [this, col, row] { cancelKind(col, row); });
    connect(m_menu->addAction(QStringLiteral("统计")), &QAction::triggered, this,
            [this, col, row] { count(col, row); });
    return m_menu;
}

void TYearCellDlg::chooseKind(int col, int row, int kind)
{
    // The kind is written to the sheet the grid currently shows, not to a fixed sheet.
    YearTable::setKind(*m_workbook, m_grid->sheet(), col, row, kind);
}

void TYearCellDlg::cancelKind(int col, int row)
{
    YearTable::clearKind(*m_workbook, m_grid->sheet(), col, row);
}

void TYearCellDlg::count(int col, int row)
{
    // The statistics cover the whole clicked row, and the result text lands in the clicked cell
    // itself.
    m_workbook->setCellText(m_grid->sheet(), col, row,
                            YearTable::statistics(*m_workbook, m_grid->sheet(), row));
}

void TYearCellDlg::confirm()
{
    m_grid->commitEdit();
    QString error;
    // A failed write keeps the dialog open and leaves the history untouched.
    if (!m_workbook->save(m_path, &error)) {
        m_prompter.error(QStringLiteral("保存失败：") + error);
        return;
    }
    // The history is reset only after the file is written.
    m_workbook->resetHistory();
    accept();
}

void TYearCellDlg::exportExcel()
{
    m_grid->commitEdit();
    // completeBaseName drops only the last suffix, so for example a table at /data/a.b.cell
    // exports to userDir/a.b.xlsx.
    SheetOutput::exportExcel(
        *m_workbook, QDir(m_userDir).filePath(QFileInfo(m_path).completeBaseName() + QStringLiteral(".xlsx")),
        m_prompter);
}

void TYearCellDlg::print()
{
    m_grid->commitEdit();
    SheetOutput::printCurrentSheet(*m_workbook, m_prompter);
}

void TYearCellDlg::preview()
{
    m_grid->commitEdit();
    SheetOutput::previewCurrentSheet(*m_workbook, this);
}

} // namespace tessel
