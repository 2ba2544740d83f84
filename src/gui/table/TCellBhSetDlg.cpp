/*
 * Lists and edits the numbering runs of the node that an attached table editor shows, as five text
 * columns per run, and writes the whole list back through NumberingStore. setEditor wires the
 * editor's shownChanged and destroyed signals to reload. reload rebuilds the table from the store
 * and enables Save only for a shown template or table. takePosition copies the editor grid's sheet
 * and selection start into the focused row. A successful save remembers the last run's cell count
 * and width in file-level statics, which reload offers for a node that has no runs.
 */
#include "gui/table/TCellBhSetDlg.h"

#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/table/NumberingStore.h"
#include "core/table/ProjectDocument.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/workbook/ButtonRow.h"
#include "gui/workbook/CellGridView.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace tessel {

namespace {

// Remembered while the program runs, as the defaults for a node without runs.
int s_lastCells = 3;
// Both values change only in a save that stores at least one run; until then a node without runs
// is offered 3 cells and width 0.
int s_lastWidth = 0;

} // namespace

int TCellBhSetDlg::lastCells()
{
    return s_lastCells;
}

int TCellBhSetDlg::lastWidth()
{
    return s_lastWidth;
}

TCellBhSetDlg::TCellBhSetDlg(Prompter &prompter, QWidget *parent) : TBaseDlg(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TCellBhSetDlg"));
    setWindowTitle(QStringLiteral("表格编号设置"));
    setHeaderTitle(QStringLiteral("表格编号设置"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("lstBh"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("表页序号"), QStringLiteral("行"),
                                       QStringLiteral("起始列"), QStringLiteral("编号个数"),
                                       QStringLiteral("编号长度")});
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->verticalHeader()->setVisible(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    contentLayout()->addWidget(m_list, 1);

    ButtonRow buttons(this, contentLayout());
    buttons.add(QStringLiteral("btnAdd"), QStringLiteral("新增"), [this] { addRow(); });
    buttons.add(QStringLiteral("btnDelete"), QStringLiteral("删除"), [this] { removeFocusedRow(); });
    buttons.add(QStringLiteral("btnPosition"), QStringLiteral("编号位置"), [this] { takePosition(); });
    buttons.addStretch();
    m_save = buttons.add(QStringLiteral("btnSave"), QStringLiteral("保存"), [this] { save(); });
    buttons.add(QStringLiteral("btnClose"), QStringLiteral("关闭"), [this] { reject(); });
    resize(520, 300);
}

void TCellBhSetDlg::setEditor(TEditCellDlg *editor)
{
    // Dropping both old connections first keeps a previously attached editor from triggering
    // reload after the switch.
    disconnect(m_shownConnection);
    disconnect(m_destroyedConnection);
    m_editor = editor;
    if (editor) {
        m_shownConnection =
            connect(&editor->document(), &ProjectDocument::shownChanged, this, &TCellBhSetDlg::reload);
        // The project window closed: nothing is left to number.
        m_destroyedConnection = connect(editor, &QObject::destroyed, this, [this] {
            m_editor = nullptr;
            reload();
        });
    }
    // Reloading with a null editor as well empties the list and disables Save.
    reload();
}

void TCellBhSetDlg::reload()
{
    // Everything is cleared first, so an early return below leaves an empty list and an empty node
    // id, which takePosition and save treat as nothing to number.
    m_list->setRowCount(0);
    m_nodeId.clear();
    const ProjectDocument *document = m_editor ? &m_editor->document() : nullptr;
    const bool numbered = document && document->isShown() &&
                          (document->kind() == NodeKind::Template || document->kind() == NodeKind::Table);
    m_save->setEnabled(numbered);
    if (!numbered)
        return;
    m_nodeId = document->nodeId();
    QList<NumberingRun> runs;
    // A failed read is treated as no runs, so the list falls back to the single placeholder row
    // below.
    if (!NumberingStore::runs(m_editor->document().session().connection(), m_nodeId, runs))
        runs.clear();
    for (const NumberingRun &run : std::as_const(runs))
        appendRow({QString::number(run.sheet), QString::number(run.row), QString::number(run.startCol),
                   QString::number(run.cells), QString::number(run.width)});
    // For a node without runs, one row is offered with its position blank and its cells and width
    // taken from the last save.
    if (runs.isEmpty())
        appendRow(
            {QString(), QString(), QString(), QString::number(s_lastCells), QString::number(s_lastWidth)});
    // When this line is reached there is at least one row, either a stored run or the placeholder,
    // so row 0 exists.
    m_list->setCurrentCell(0, SheetColumn);
}

void TCellBhSetDlg::appendRow(const QStringList &texts)
{
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    // texts.value gives an empty string past the list's end, so a shorter list leaves the
    // remaining columns blank.
    for (int col = 0; col < m_list->columnCount(); ++col)
        m_list->setItem(row, col, new QTableWidgetItem(texts.value(col)));
}

QStringList TCellBhSetDlg::rowTexts(int row) const
{
    QStringList texts;
    for (int col = 0; col < m_list->columnCount(); ++col) {
        const QTableWidgetItem *item = m_list->item(row, col);
        // A missing item counts as empty text, so the list always has one entry per column.
        texts << (item ? item->text() : QString());
    }
    return texts;
}

void TCellBhSetDlg::addRow()
{
    // New rows offer 3 cells and width 1, unlike the placeholder row in reload, which uses the
    // remembered values.
    appendRow({QString(), QString(), QString(), QStringLiteral("3"), QStringLiteral("1")});
    m_list->setCurrentCell(m_list->rowCount() - 1, SheetColumn);
}

void TCellBhSetDlg::removeFocusedRow()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        m_list->removeRow(row);
}

void TCellBhSetDlg::takePosition()
{
    const int row = m_list->currentRow();
    // Nothing happens without a focused row, an attached editor or a numbered node.
    if (row < 0 || !m_editor || m_nodeId.isEmpty())
        return;
    const CellGridView *grid = m_editor->grid();
    const CellRange selection = grid->selection();
    m_list->item(row, SheetColumn)->setText(QString::number(grid->sheet()));
    // Row and start column come from row1 and col1 of the editor's selection; the sheet comes from
    // the grid's current sheet.
    m_list->item(row, RowColumn)->setText(QString::number(selection.row1));
    m_list->item(row, StartColumn)->setText(QString::number(selection.col1));
}

bool TCellBhSetDlg::save()
{
    if (!m_editor || m_nodeId.isEmpty())
        return false;
    QList<NumberingRun> runs;
    for (int row = 0; row < m_list->rowCount(); ++row)
        runs << NumberingRun::fromTexts(rowTexts(row));
    QString error;
    if (!NumberingStore::replace(m_editor->document().session().connection(), m_nodeId, runs, &error)) {
        m_prompter.warn(QStringLiteral("保存编号设置失败：") + error);
        // On failure the dialog stays open with its rows intact.
        return false;
    }
    // An empty list leaves the remembered defaults unchanged.
    if (!runs.isEmpty()) {
        s_lastCells = runs.last().cells;
        s_lastWidth = runs.last().width;
    }
    accept();
    return true;
}

} // namespace tessel
