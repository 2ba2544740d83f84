/*
 * Shows another project's nodes, already opened by ProjectMerge, as a tickable tree and merges the
 * ticked ones below a target node. Tick state lives in the TickTree m_ticks, indexed by the flat
 * row order that m_items and merge.nodes() share. Every change goes to m_ticks first, and
 * syncTicks copies it onto the items while m_syncing keeps the resulting itemChanged signals from
 * coming back as clicks. Match mode replaces the ticks with ProjectMerge::matchTicks and freezes
 * them. run drives the file picker, opening the source and showing the dialog.
 */
#include "gui/exchange/TLoadProjectDlg.h"

#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"
#include "gui/workbook/DialogButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

// Directory, and any kind the switch does not list, falls through to the closed-folder picture.
ShellPictures::Node pictureOf(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Template:
        return ShellPictures::Node::Template;
    case NodeKind::Table:
        return ShellPictures::Node::Table;
    case NodeKind::Directory:
        break;
    }
    return ShellPictures::Node::FolderClosed;
}

} // namespace

TLoadProjectDlg::TLoadProjectDlg(ProjectMerge &merge, DbConnection &project, const QString &targetId,
                                 Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_merge(merge), m_project(project), m_targetId(targetId), m_prompter(prompter),
      m_ticks(merge.parents())
{
    setObjectName(QStringLiteral("TLoadProjectDlg"));
    setWindowTitle(QStringLiteral("导入信息选择窗"));
    setHeaderTitle(QStringLiteral("导入用户工程"));
    // Rows are picked on their own: a ticked table in an unticked folder comes without the folder.
    m_ticks.setTicksAncestors(false);
    // Every row starts ticked.
    m_ticks.setAll(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("lstManagerInfo"));
    m_tree->setHeaderHidden(true);
    contentLayout()->addWidget(m_tree, 1);
    for (const NodeRow &row : merge.nodes()) {
        QTreeWidgetItem *parentItem =
            row.parent >= 0 && row.parent < m_items.size() ? m_items.at(row.parent) : nullptr;
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, row.name);
        item->setIcon(0, ShellPictures::nodeIcon(pictureOf(row.kind)));
        // No auto-tristate flag, so Qt propagates nothing between parent and child; all tick rules
        // come from TickTree.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        m_items << item;
    }

    auto *boxes = new QHBoxLayout;
    const auto addBox = [this, boxes](const QString &caption, const QString &name) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        boxes->addWidget(box);
        return box;
    };
    m_all = addBox(QStringLiteral("全选"), QStringLiteral("chkAll"));
    m_none = addBox(QStringLiteral("全不选"), QStringLiteral("chkNone"));
    m_invert = addBox(QStringLiteral("反选"), QStringLiteral("chkInvert"));
    boxes->addStretch(1);
    m_match = addBox(QStringLiteral("匹配导入"), QStringLiteral("chkMatch"));
    m_match->setToolTip(QStringLiteral("把表格导入到本工程中ID相同的模板下（两个工程须由同类模板创建）"));
    // Match mode is offered only when merge.canMatch accepts this project.
    m_match->setEnabled(merge.canMatch(project));
    contentLayout()->addLayout(boxes);
    DialogButtons::add(this, contentLayout());

    // clicked, not toggled, so the setChecked calls in pickSelection do not fire these again.
    connect(m_all, &QCheckBox::clicked, this, [this] { pickSelection(m_all); });
    connect(m_none, &QCheckBox::clicked, this, [this] { pickSelection(m_none); });
    connect(m_invert, &QCheckBox::clicked, this, [this] { pickSelection(m_invert); });
    // toggled also fires on programmatic changes, which setMatchMode relies on when it sets the
    // box itself.
    connect(m_match, &QCheckBox::toggled, this, &TLoadProjectDlg::setMatchMode);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_syncing)
            clickRow(int(m_items.indexOf(item)));
    });
    // Pushes the all-ticked start state onto the items under m_syncing.
    syncTicks();
    if (!m_items.isEmpty()) {
        m_tree->setCurrentItem(m_items.first());
        m_items.first()->setExpanded(true);
    }
    resize(480, 580);
}

void TLoadProjectDlg::syncTicks()
{
    // While true, the itemChanged handler ignores the setCheckState calls below instead of
    // treating them as clicks.
    m_syncing = true;
    for (int row = 0; row < m_items.size(); ++row)
        m_items.at(row)->setCheckState(0, m_ticks.isTicked(row) ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void TLoadProjectDlg::clickRow(int row)
{
    if (!m_match->isChecked())
        m_ticks.click(row);
    syncTicks(); // in match mode this puts a clicked box back
}

void TLoadProjectDlg::pickSelection(QCheckBox *box)
{
    // The three boxes act as one choice: the one clicked stays ticked and applies again.
    for (QCheckBox *other : {m_all, m_none, m_invert})
        other->setChecked(other == box);
    if (box == m_all)
        selectAll();
    else if (box == m_none)
        selectNone();
    else
        invert();
}

void TLoadProjectDlg::selectAll()
{
    m_ticks.setAll(true);
    syncTicks();
}

void TLoadProjectDlg::selectNone()
{
    m_ticks.setAll(false);
    syncTicks();
}

void TLoadProjectDlg::invert()
{
    m_ticks.invert();
    syncTicks();
}

void TLoadProjectDlg::setMatchMode(bool on)
{
    // A call whose value differs from the box, such as a direct call, only sets the box; toggled
    // then re-enters with matching values and does the work.
    if (m_match->isChecked() != on) {
        m_match->setChecked(on); // comes back here through toggled
        return;
    }
    for (QCheckBox *box : {m_all, m_none, m_invert})
        box->setEnabled(!on);
    if (!on)
        return; // the states stay as they are
    // Ticks come from matching against the ids of the target node's subtree in this project; rows
    // beyond the returned list keep their tick.
    const QList<bool> states = m_merge.matchTicks(ProjectMerge::subtreeIds(m_project, m_targetId));
    for (int row = 0; row < states.size(); ++row)
        m_ticks.setTicked(row, states.at(row));
    syncTicks();
}

void TLoadProjectDlg::accept()
{
    // Snapshot of the ticks in row order, the form merge takes.
    QList<bool> ticked;
    for (int row = 0; row < m_ticks.size(); ++row)
        ticked << m_ticks.isTicked(row);
    {
        // The block closes the progress window before any message appears.
        ProgressWindow progress(this);
        m_result = m_merge.merge(m_project, m_targetId, ticked, m_match->isChecked(), &progress);
    }
    // On failure the dialog stays open so the user can retry or cancel.
    if (!m_result.merged) {
        m_prompter.error(QStringLiteral("导入用户工程失败，本工程没有改变。\n") + m_result.error);
        return; // the dialog stays, nothing was changed
    }
    QStringList notes;
    if (!m_result.incomplete.isEmpty())
        notes << QStringLiteral("以下节点的附属数据（绑定、评定或标准设置等）未能全部导入：\n") +
                     m_result.incomplete.join(u'\n');
    if (!m_result.skipped.isEmpty())
        notes << QStringLiteral("以下表格在本工程中没有对应的模板，未导入：\n") +
                     m_result.skipped.join(u'\n');
    // Warnings about incomplete or skipped nodes do not stop the dialog from accepting.
    if (!notes.isEmpty())
        m_prompter.warn(notes.join(QStringLiteral("\n\n")));
    TBaseDlg::accept();
}

bool TLoadProjectDlg::run(DbConnection &project, const QString &targetId, const TSysSettingConfig &settings,
                          Prompter &prompter, QWidget *parent)
{
    const QString path = prompter.pickOpenFile(QStringLiteral("选择用户工程"), settings.userDir(),
                                               QStringLiteral("用户工程 (*.zlpk)"));
    if (path.isEmpty())
        return false;
    // Lives on this stack for the whole command; the dialog only holds a reference to it.
    ProjectMerge merge(settings.tempDir());
    {
        ProgressWindow progress(parent);
        if (merge.open(path, &progress) != ProjectMerge::OpenStatus::Opened) {
            prompter.warn(QStringLiteral("无法打开用户工程：") + path);
            return false;
        }
    }
    TLoadProjectDlg dialog(merge, project, targetId, prompter, parent);
    // True only when accept got through, since a failed merge returns before TBaseDlg::accept.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessel
