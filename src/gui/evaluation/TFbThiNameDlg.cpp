/*
 * Editor for the sub-item level of the division catalog. m_entries holds the catalog rows, and
 * grid line i shows m_entries[i] as code and name. Each add, delete or cell edit goes straight to
 * the database through CatalogEditor, and m_entries and the grid change only after that write
 * succeeds. Programmatic grid changes are wrapped in QSignalBlocker, so only user edits reach
 * onItemChanged(). The context menu runs Excel and .zlsi imports, each followed by reload(), which
 * rebuilds the list and the grid from the catalog when the import reports success.
 */
#include "gui/evaluation/TFbThiNameDlg.h"

#include "core/evaluation/CatalogEditor.h"
#include "core/evaluation/CatalogExchange.h"
#include "core/evaluation/SubItemNameImport.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "gui/shell/OpenCellEdit.h"
#include "gui/workbook/ButtonRow.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

const QString StructureFilter = QStringLiteral("结构信息|*.zlsi");
const QString ExcelFilter = QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx");

} // namespace

TFbThiNameDlg::TFbThiNameDlg(DbConnection &db, Prompter &prompter, const QColor &focusColour, QWidget *parent)
    : TBaseDlg(parent), m_db(db), m_prompter(prompter), m_progress(this)
{
    setObjectName(QStringLiteral("TFbThiNameDlg"));
    setWindowTitle(QStringLiteral("分项名称编辑"));
    setHeaderTitle(QStringLiteral("分项名称编辑"));

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("lstThi"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start an edit, in addition to double-click and
    // the edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // An invalid colour keeps the style's highlight. Otherwise the highlight uses the given
    // colour, and highlighted text takes the normal text colour.
    if (focusColour.isValid()) {
        QPalette palette = m_grid->palette();
        palette.setColor(QPalette::Highlight, focusColour);
        palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
        m_grid->setPalette(palette);
    }
    // itemChanged also fires for programmatic setItem, which is why every fill below runs under a
    // signal blocker.
    connect(m_grid, &QTableWidget::itemChanged, this, &TFbThiNameDlg::onItemChanged);
    contentLayout()->addWidget(m_grid, 1);

    m_menu = new QMenu(this);
    // Helper that adds a named menu entry wired to a member slot of this dialog.
    auto menuAction = [this](const QString &name, const QString &caption, void (TFbThiNameDlg::*slot)()) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
    };
    menuAction(QStringLiteral("act_ImportExcel"), QStringLiteral("导入Excel"), &TFbThiNameDlg::importExcel);
    menuAction(QStringLiteral("act_ExportStruct"), QStringLiteral("导出结构信息"),
               &TFbThiNameDlg::exportStructure);
    menuAction(QStringLiteral("act_ImportStruct"), QStringLiteral("导入结构信息"),
               &TFbThiNameDlg::importStructure);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport to place
    // the menu.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    ButtonRow buttons(this, contentLayout());
    m_add = buttons.add(QStringLiteral("btnAdd"), QStringLiteral("添加"), [this] { addLine(); });
    m_remove = buttons.add(QStringLiteral("btnDelete"), QStringLiteral("删除"), [this] { removeLine(); });
    buttons.addStretch();
    buttons.add(QStringLiteral("btnOK"), QStringLiteral("确定"), [this] { accept(); });
    buttons.add(QStringLiteral("btnCancel"), QStringLiteral("取消"), [this] { reject(); });

    reload();
    resize(520, 480);
}

void TFbThiNameDlg::reload()
{
    // Adding and deleting need the list; a project without it offers neither.
    const bool loaded = m_db.hasTable(DivisionCatalog::table(CatalogLevel::SubItem));
    // Both buttons follow the presence of the sub-item table; entries are still read and shown
    // either way.
    m_add->setEnabled(loaded);
    m_remove->setEnabled(loaded);
    m_entries = DivisionCatalog(m_db).entries(CatalogLevel::SubItem);
    {
        // Blocked so that resizing the grid sends no item signals while m_entries already holds
        // the new list.
        const QSignalBlocker blocker(m_grid);
        m_grid->setRowCount(int(m_entries.size()));
    }
    for (int line = 0; line < m_entries.size(); ++line)
        setLineItems(line);
    // The first line becomes current only when there is one.
    if (!m_entries.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

void TFbThiNameDlg::setLineItems(int line)
{
    // Without the blocker, replacing the items would emit itemChanged, and onItemChanged would
    // write the same text back to the database.
    const QSignalBlocker blocker(m_grid);
    m_grid->setItem(line, 0, new QTableWidgetItem(m_entries.at(line).code));
    m_grid->setItem(line, 1, new QTableWidgetItem(m_entries.at(line).name));
}

void TFbThiNameDlg::addLine()
{
    // The row is created in the database first. No id means nothing was added, and the list and
    // grid stay as they are.
    const std::optional<QString> id = CatalogEditor(m_db).add(CatalogLevel::SubItem);
    if (!id)
        return;
    const int line = int(m_entries.size());
    // The cached entry takes the new id and line + 1 (the third line gets 3), with both texts
    // empty until edited.
    m_entries.append({*id, line + 1, QString(), QString()});
    {
        const QSignalBlocker blocker(m_grid);
        m_grid->insertRow(line);
    }
    setLineItems(line);
    m_grid->setCurrentCell(line, 0);
}

void TFbThiNameDlg::removeLine()
{
    // currentRow() is -1 when no line is current, so the guard covers both an empty grid and no
    // selection.
    const int line = m_grid->currentRow();
    if (line < 0 || line >= m_entries.size())
        return;
    // The database delete comes first; if it fails, both m_entries and the grid keep the line.
    if (!CatalogEditor(m_db).remove(CatalogLevel::SubItem, m_entries.at(line).id))
        return;
    m_entries.removeAt(line);
    {
        const QSignalBlocker blocker(m_grid);
        m_grid->removeRow(line);
    }
    if (!m_entries.isEmpty())
        m_grid->setCurrentCell(std::min(line, int(m_entries.size()) - 1), 0);
}

void TFbThiNameDlg::onItemChanged(QTableWidgetItem *item)
{
    // Ignores items outside the cached list, since m_entries indexes must match grid lines.
    const int line = item->row();
    if (line < 0 || line >= m_entries.size())
        return;
    CatalogEditor editor(m_db);
    CatalogEntry &entry = m_entries[line];
    const bool code = item->column() == 0;
    // Column 0 holds the code and any other column the name; each is written with its own editor
    // call.
    const bool stored = code ? editor.setCode(CatalogLevel::SubItem, entry.id, item->text())
                             : editor.setName(CatalogLevel::SubItem, entry.id, item->text());
    // A rejected write redraws the line from m_entries, undoing the typed text, and setLineItems'
    // blocker keeps this from re-entering. A stored value is then copied into the cached entry.
    if (!stored) {
        setLineItems(line);
        return;
    }
    (code ? entry.code : entry.name) = item->text();
}

void TFbThiNameDlg::importExcel()
{
    // An empty path ends the action without importing.
    const QString path = m_prompter.pickOpenFile(QStringLiteral("导入Excel"), QString(), ExcelFilter);
    if (path.isEmpty())
        return;
    // The grid is rebuilt only when the import reports success.
    if (SubItemNameImport::run(m_db, path, m_prompter, m_progress))
        reload();
}

void TFbThiNameDlg::exportStructure()
{
    QString path = m_prompter.pickSaveFile(QStringLiteral("导出结构信息"), QString(), StructureFilter);
    if (path.isEmpty())
        return;
    // A name with no extension gets .zlsi, so items becomes items.zlsi; a name with any extension
    // keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".zlsi");
    // Exports the cached m_entries, the lines the grid shows, rather than a fresh read.
    CatalogExchange(m_db, m_prompter).exportSubItems(path, m_entries);
}

void TFbThiNameDlg::importStructure()
{
    const QString path = m_prompter.pickOpenFile(QStringLiteral("导入结构信息"), QString(), StructureFilter);
    if (path.isEmpty())
        return;
    // A picked path that is not an existing file is reported and nothing is imported.
    if (!QFileInfo(path).isFile()) {
        m_prompter.error(QStringLiteral("此文件不存在！"));
        return;
    }
    if (CatalogExchange(m_db, m_prompter).importSubItems(path, m_progress))
        reload();
}

void TFbThiNameDlg::done(int result)
{
    // Runs for every close, accepted or rejected, before the base class finishes the dialog, while
    // the grid still exists.
    OpenCellEdit::commit(m_grid);
    TBaseDlg::done(result);
}

} // namespace tessel
