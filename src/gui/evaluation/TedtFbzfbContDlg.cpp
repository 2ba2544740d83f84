/*
 * Edits two catalog levels, divisions and sub-divisions, each in its own pane: a two-column grid
 * (code, name) over a list of CatalogEntry kept in the same order as the grid lines. Each button
 * and each cell edit writes through CatalogEditor at once. The pane's entry list and grid change
 * only after that write succeeds. All programmatic grid updates run under a QSignalBlocker, so
 * refilling never reaches onItemChanged; only user edits do. The division grid's pop-up menu
 * exchanges both lists with .zlfb files through CatalogExchange, and a successful import reloads
 * both panes from the database.
 */
#include "gui/evaluation/TedtFbzfbContDlg.h"

#include "core/evaluation/CatalogEditor.h"
#include "core/evaluation/CatalogExchange.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "gui/shell/OpenCellEdit.h"
#include "gui/workbook/ButtonRow.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

// The filter is in the caption|pattern form that pickSaveFile and pickOpenFile take; Extension is
// appended on export only when the picked name has no suffix.
const QString Filter = QStringLiteral("分部信息|*.zlfb");
const QString Extension = QStringLiteral(".zlfb");

} // namespace

TedtFbzfbContDlg::TedtFbzfbContDlg(DbConnection &db, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TedtFbzfbContDlg"));
    setWindowTitle(QStringLiteral("编辑分部（子分部）内容"));
    setHeaderTitle(QStringLiteral("编辑分部（子分部）内容"));

    // A pane's level decides which catalog rows it loads and which level its add, remove and edit
    // writes go to; pane() maps a level back to index 0 or 1.
    m_panes[0].level = CatalogLevel::Division;
    m_panes[1].level = CatalogLevel::SubDivision;

    auto *columns = new QHBoxLayout;
    auto addPane = [this, columns](Pane &pane, const QString &title, const QString &gridName,
                                   const QString &codeCaption, const QString &prefix, const QString &what) {
        auto *box = new QGroupBox(title, this);
        auto *layout = new QVBoxLayout(box);
        pane.grid = makeGrid(gridName, codeCaption);
        layout->addWidget(pane.grid, 1);
        const CatalogLevel level = pane.level;
        ButtonRow buttons(this, layout);
        buttons.add(prefix + QStringLiteral("Add"), what + QStringLiteral("添加"),
                    [this, level] { addLine(level, false); });
        buttons.add(prefix + QStringLiteral("Insert"), what + QStringLiteral("插入"),
                    [this, level] { addLine(level, true); });
        buttons.add(prefix + QStringLiteral("Delete"), what + QStringLiteral("删除"),
                    [this, level] { removeLine(level); });
        buttons.addStretch();
        columns->addWidget(box, 1);
        // The lambda holds a reference to the pane, which is an element of the m_panes array
        // member, so it stays valid for the dialog's whole life.
        connect(pane.grid, &QTableWidget::itemChanged, this,
                [this, &pane](QTableWidgetItem *item) { onItemChanged(pane, item); });
    };
    addPane(m_panes[0], QStringLiteral("分部"), QStringLiteral("lstFb"), QStringLiteral("编码"),
            QStringLiteral("btnFb"), QStringLiteral("分部"));
    addPane(m_panes[1], QStringLiteral("子分部"), QStringLiteral("lstSub"), QStringLiteral("编号"),
            QStringLiteral("btnSub"), QStringLiteral("子分部"));
    contentLayout()->addLayout(columns, 1);

    m_menu = new QMenu(this);
    QAction *exportAction = m_menu->addAction(QStringLiteral("导出分部信息"));
    exportAction->setObjectName(QStringLiteral("act_ExportFb"));
    connect(exportAction, &QAction::triggered, this, &TedtFbzfbContDlg::exportDivisions);
    QAction *importAction = m_menu->addAction(QStringLiteral("导入分部信息"));
    importAction->setObjectName(QStringLiteral("act_ImportFb"));
    connect(importAction, &QAction::triggered, this, &TedtFbzfbContDlg::importDivisions);
    QTableWidget *divisions = m_panes[0].grid;
    divisions->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the division grid gets the export/import menu; the requested position is in viewport
    // coordinates, hence the mapping to global ones for popup.
    connect(divisions, &QTableWidget::customContextMenuRequested, this,
            [this, divisions](const QPoint &pos) { m_menu->popup(divisions->viewport()->mapToGlobal(pos)); });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    contentLayout()->addLayout(bottom);

    reload();
    resize(760, 480);
}

QTableWidget *TedtFbzfbContDlg::makeGrid(const QString &name, const QString &codeCaption)
{
    auto *grid = new QTableWidget(0, 2, this);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({codeCaption, QStringLiteral("名称")});
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    return grid;
}

void TedtFbzfbContDlg::reload()
{
    for (Pane &pane : m_panes) {
        // A fresh DivisionCatalog reads each level and replaces the pane's list wholesale, so a
        // reload after an import shows what the database now holds.
        pane.entries = DivisionCatalog(m_db).entries(pane.level);
        fill(pane);
        // The first line is focused so that 插入 and 删除 have a target without a click.
        if (!pane.entries.isEmpty())
            pane.grid->setCurrentCell(0, 0);
    }
}

void TedtFbzfbContDlg::fill(Pane &pane)
{
    // Without the blocker, each setItem would raise itemChanged and be written back to the catalog
    // as if the user had typed it.
    const QSignalBlocker blocker(pane.grid);
    pane.grid->setRowCount(int(pane.entries.size()));
    for (int line = 0; line < pane.entries.size(); ++line)
        setLineItems(pane, line);
}

void TedtFbzfbContDlg::setLineItems(Pane &pane, int line)
{
    const QSignalBlocker blocker(pane.grid);
    const CatalogEntry &entry = pane.entries.at(line);
    pane.grid->setItem(line, 0, new QTableWidgetItem(entry.code));
    pane.grid->setItem(line, 1, new QTableWidgetItem(entry.name));
}

void TedtFbzfbContDlg::addLine(CatalogLevel level, bool insert)
{
    Pane &p = pane(level);
    // The catalog row is created first; without an id from CatalogEditor the pane stays as it was.
    // The new entry takes that id and empty code and name.
    const std::optional<QString> id = CatalogEditor(m_db).add(level);
    if (!id)
        return;
    const int focused = p.grid->currentRow();
    const int line = insert && focused >= 0 ? focused : int(p.entries.size());
    p.entries.insert(line, {*id, int(p.entries.size()) + 1, QString(), QString()});
    {
        const QSignalBlocker blocker(p.grid);
        p.grid->insertRow(line);
    }
    setLineItems(p, line);
    p.grid->setCurrentCell(line, 0);
}

void TedtFbzfbContDlg::removeLine(CatalogLevel level)
{
    Pane &p = pane(level);
    const int line = p.grid->currentRow();
    // No focused line (-1) or a row past the entry list does nothing.
    if (line < 0 || line >= p.entries.size())
        return;
    // The store removes the row and renumbers by its line position; a refused removal leaves both
    // the list and the grid untouched.
    if (!CatalogEditor(m_db).removeAndRenumber(level, p.entries.at(line).id, line))
        return;
    p.entries.removeAt(line);
    {
        const QSignalBlocker blocker(p.grid);
        p.grid->removeRow(line);
    }
    // The next line takes the focus, else the one before.
    if (!p.entries.isEmpty())
        p.grid->setCurrentCell(std::min(line, int(p.entries.size()) - 1), 0);
}

void TedtFbzfbContDlg::onItemChanged(Pane &pane, QTableWidgetItem *item)
{
    const int line = item->row();
    if (line < 0 || line >= pane.entries.size())
        return;
    // Only the edited column changes, in a copy: column 0 is the code, column 1 the name; the held
    // entry is replaced only once setLine succeeds.
    CatalogEntry changed = pane.entries.at(line);
    (item->column() == 0 ? changed.code : changed.name) = item->text();
    if (CatalogEditor(m_db).setLine(pane.level, changed.id, changed.code, changed.name))
        pane.entries[line] = changed;
    else
        setLineItems(pane, line); // the stored texts stay on show
}

void TedtFbzfbContDlg::exportDivisions()
{
    QString path = m_prompter.pickSaveFile(QStringLiteral("导出分部信息"), QString(), Filter);
    if (path.isEmpty())
        return;
    // A picked name "fb" becomes "fb.zlfb", while "fb.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += Extension;
    // The in-memory lists are exported; they match the stored rows because every edit is written
    // at once.
    CatalogExchange(m_db, m_prompter).exportDivisions(path, m_panes[0].entries, m_panes[1].entries);
}

void TedtFbzfbContDlg::importDivisions()
{
    const QString path = m_prompter.pickOpenFile(QStringLiteral("导入分部信息"), QString(), Filter);
    if (path.isEmpty())
        return;
    // A name typed into the open picker may not exist, so it is checked before CatalogExchange
    // reads it.
    if (!QFileInfo(path).isFile()) {
        m_prompter.error(QStringLiteral("此文件不存在！"));
        return;
    }
    // On a successful import both panes are refilled from the database rather than from the lists
    // passed in.
    if (CatalogExchange(m_db, m_prompter).importDivisions(path, m_panes[0].entries, m_panes[1].entries))
        reload();
}

void TedtFbzfbContDlg::done(int result)
{
    // An open cell edit is stored before the window goes.
    for (Pane &pane : m_panes)
        OpenCellEdit::commit(pane.grid);
    TBaseDlg::done(result);
}

} // namespace tessel
