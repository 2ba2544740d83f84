/*
 * Lists the project's whole document tree with a tick box on the rows that can be exported and
 * exports the ticked ones as Excel or PDF files into a folder the user picks. ExportChecks holds
 * the tick states and decides what a click, select-all, select-none or invert does. Tree items
 * only mirror it through syncChecks, and m_syncing stops those programmatic changes from being
 * read back as clicks. fill() must run before OK does anything, since exportTables returns early
 * while m_items is empty. The export itself is ExportJob::run, which drives the dialog's own
 * progress bar; its result is reported and the dialog then accepts.
 */
#include "gui/exchange/TExportExcelDlg.h"

#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/tree/DocumentTreeLoader.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellServices.h"

#include <QApplication>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Index of the row in the loaded list, which is also its index in m_items and in m_checks.
constexpr int RowRole = Qt::UserRole;
// The node id handed to ExportJob for a ticked row.
constexpr int IdRole = Qt::UserRole + 1;

// The dialog's own progress bar; the run is not cancellable from here, as before.
class BarProgress : public Progress
{
public:
    explicit BarProgress(QProgressBar *bar) : m_bar(bar) {}
    void begin(const QString &, int maximum) override
    {
        // A maximum of 0 would give the range 0–0, which QProgressBar draws as a busy indicator;
        // clamping to 1 keeps it a plain bar.
        m_bar->setRange(0, std::max(1, maximum));
        m_bar->setValue(0);
    }
    void step(const QString & = {}) override
    {
        m_bar->setValue(m_bar->value() + 1);
        // Lets the bar repaint while the export blocks the event loop, without letting clicks or
        // keys reach the disabled dialog.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void end() override { m_bar->setValue(0); }

private:
    QProgressBar *m_bar;
};

} // namespace

TExportExcelDlg::TExportExcelDlg(ProjectSession &session, Format format, const QString &userDir,
                                 Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_session(session), m_format(format), m_userDir(userDir), m_prompter(prompter),
      m_pickFolder([](QWidget *owner, const QString &title, const QString &start) {
          return ShellServices::pickFolder(title, start, owner);
      })
{
    const bool excel = format == Format::Excel;
    setObjectName(u"TExportExcelDlg"_s);
    setWindowTitle(excel ? u"导出Excel"_s : u"导出PDF"_s);
    setHeaderTitle(excel ? u"导出Excel"_s : u"双击修改保存的文件名称："_s);
    m_jobs = ExportJob::defaultJobs();

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"lstTables"_s);
    m_tree->setHeaderLabels({u"名称"_s});
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_tree->header()->setStretchLastSection(true);
    contentLayout()->addWidget(m_tree, 1);

    auto *buttons = new QHBoxLayout;
    m_all = new QCheckBox(u"全选"_s, this);
    m_none = new QCheckBox(u"全不选"_s, this);
    m_invert = new QCheckBox(u"反选"_s, this);
    m_all->setObjectName(u"chkAll"_s);
    m_none->setObjectName(u"chkNull"_s);
    m_invert->setObjectName(u"chkRev"_s);
    for (QCheckBox *box : {m_all, m_none, m_invert}) {
        buttons->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { selectionBoxToggled(box, on); });
    }
    buttons->addStretch();
    m_ok = new QPushButton(u"确定"_s, this);
    m_cancel = new QPushButton(u"取消"_s, this);
    m_ok->setObjectName(u"btnOk"_s);
    m_cancel->setObjectName(u"btnCancel"_s);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    contentLayout()->addLayout(buttons);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"cxProgressBar1"_s);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    contentLayout()->addWidget(m_progress);

    connect(m_ok, &QPushButton::clicked, this, &TExportExcelDlg::exportTables);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Renaming a row also fires itemChanged, so a click is passed to ExportChecks only when the
    // item's tick disagrees with the stored state; a rename of a ticked row sees Checked against
    // state 1 and does nothing.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *changed, int) {
        if (m_syncing)
            return;
        const int row = changed->data(0, RowRole).toInt();
        const bool ticked = changed->checkState(0) == Qt::Checked;
        if (ticked != (m_checks.state(row) == 1))
            clickBox(row);
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TExportExcelDlg::rowExpanded);
    resize(520, 600); // room for the long names of lot forms
}

void TExportExcelDlg::setCurrentNodeColor(const QColor &color)
{
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Highlight, color);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    m_tree->setPalette(palette);
}

void TExportExcelDlg::fill()
{
    m_tree->clear();
    m_items.clear();
    QList<NodeRow> rows;
    {
        ProgressWindow progress(this);
        progress.begin(u"正在装载项目结构..."_s, 0);
        // On failure the list is emptied, so the tree stays empty and exportTables later returns
        // without exporting.
        const bool loaded = DocumentTreeLoader::loadWhole(m_session.connection(), rows, &progress);
        progress.end();
        if (!loaded) {
            m_prompter.warn(u"无法读取工程的结构，请检查工程文件。"_s);
            rows.clear();
        }
    }
    m_checks = ExportChecks(rows);
    m_topLevelName = rows.isEmpty() ? QString() : rows.first().name;
    // Set during the build so setCheckState below is not taken for a user click.
    m_syncing = true;
    for (int i = 0; i < rows.size(); ++i) {
        const NodeRow &row = rows.at(i);
        // A parent must come earlier in the list; otherwise value() gives nullptr and the row
        // becomes top-level.
        QTreeWidgetItem *parent = row.parent >= 0 ? m_items.value(row.parent) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, row.name);
        item->setData(0, RowRole, i);
        item->setData(0, IdRole, row.id);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_checks.hasBox(i)) {
            // Editable so a double click renames the row; exportTables passes the item's current
            // text as the file name.
            flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
            item->setCheckState(0, Qt::Unchecked);
        }
        item->setFlags(flags);
        m_items << item;
    }
    m_syncing = false;
    if (!m_items.isEmpty())
        m_items.first()->setExpanded(true);
    // Expands every ancestor of the first tickable row so at least one box is visible on opening.
    const int first = m_checks.firstBox();
    if (first >= 0)
        for (QTreeWidgetItem *up = m_items[first]->parent(); up; up = up->parent())
            up->setExpanded(true);
}

void TExportExcelDlg::clickBox(int row)
{
    m_checks.click(row);
    syncChecks();
}

// State 1 is shown as Checked and every other state as Unchecked; only rows with a box are
// touched.
void TExportExcelDlg::syncChecks()
{
    m_syncing = true;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_checks.hasBox(i))
            m_items[i]->setCheckState(0, m_checks.state(i) == 1 ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void TExportExcelDlg::selectionBoxToggled(QCheckBox *box, bool checked)
{
    // Unticking the other two boxes below fires toggled again; the flag ignores those calls.
    if (m_syncing)
        return;
    // The action runs whether the box was ticked or unticked: clicking a ticked 全选 unticks it yet
    // still selects all.
    if (box == m_all)
        m_checks.selectAll();
    else if (box == m_none)
        m_checks.selectNone();
    else
        m_checks.invert();
    if (checked) {
        // The three boxes act like buttons that show the last choice.
        m_syncing = true;
        for (QCheckBox *other : {m_all, m_none, m_invert})
            if (other != box)
                other->setChecked(false);
        m_syncing = false;
    }
    syncChecks();
}

void TExportExcelDlg::rowExpanded(QTreeWidgetItem *expanded)
{
    // Opening one part of the first top-level node closes its other parts, so the tree stays short.
    QTreeWidgetItem *top = m_tree->topLevelItem(0);
    // Only direct children of the first top-level item collapse their siblings; deeper rows expand
    // freely.
    if (!top || expanded->parent() != top)
        return;
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i) != expanded)
            top->child(i)->setExpanded(false);
    m_tree->scrollToItem(expanded);
}

void TExportExcelDlg::exportTables()
{
    // An empty path means the picker was cancelled.
    const QString chosen = m_pickFolder(this, u"选择文件夹"_s, m_userDir);
    if (chosen.isEmpty())
        return;
    if (m_items.isEmpty())
        return;
    // The controls stay disabled because the dialog accepts, and so closes, as soon as the run
    // ends.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    m_tree->setEnabled(false);
    QList<ExportJob::Item> items;
    // Each ticked row gives its node id and its displayed, possibly renamed, text.
    for (int row : m_checks.tickedRows())
        items.append({m_items[row]->data(0, IdRole).toString(), m_items[row]->text(0)});
    ExportJob::Options options;
    options.format = m_format;
    options.chosenFolder = chosen;
    options.topLevelName = m_topLevelName;
    options.jobs = m_jobs;
    BarProgress progress(m_progress);
    m_result = ExportJob::run(m_session, items, options, m_prompter, &progress);
    ExportJob::report(m_result, m_prompter);
    accept();
}

} // namespace tessel
