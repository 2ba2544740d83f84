/*
 * Builds the 生成报验表 picker as three catalog lists chained left to right: the chosen entry of one
 * list is the parent code whose children fill the next list, and a radio group says which list's
 * entry is the answer. fill walks rightwards after every load or click, so a list never shows the
 * children of an entry that is no longer chosen. m_entries and m_chosen hold each list's entries
 * and chosen row alongside the widgets. ask runs the dialog modally and turns the chosen entry and
 * kind into the picked name.
 */
#include "gui/evaluation/TMakeBybDlg.h"

#include "core/evaluation/ReportFormGeneration.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessel {

TMakeBybDlg::TMakeBybDlg(const DbConnection &db, QWidget *parent) : TBaseDlg(parent), m_db(db)
{
    setObjectName(QStringLiteral("TMakeBybDlg"));
    const QString title = QStringLiteral("生成报验表");
    setWindowTitle(title);
    setHeaderTitle(title);

    auto *lists = new QHBoxLayout;
    const QStringList captions = {QStringLiteral("选择分部"), QStringLiteral("选择子分部"),
                                  QStringLiteral("选择分项")};
    // Each list's click handler captures its own index i, so a click in list 1 calls choose(1,
    // row) and refills only list 2.
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(captions.at(i), this);
        auto *layout = new QVBoxLayout(box);
        m_lists[i] = new QListWidget(box);
        m_lists[i]->setObjectName(QStringLiteral("lst%1").arg(i));
        m_lists[i]->setMinimumSize(180, 260);
        layout->addWidget(m_lists[i]);
        lists->addWidget(box);
        connect(m_lists[i], &QListWidget::itemClicked, this,
                [this, i](QListWidgetItem *item) { choose(i, m_lists[i]->row(item)); });
    }
    contentLayout()->addLayout(lists);

    auto *kinds = new QGroupBox(QStringLiteral("分部（子分部）选择"), this);
    auto *kindRow = new QHBoxLayout(kinds);
    m_kinds = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(
            QStringList{QStringLiteral("分部"), QStringLiteral("子分部"), QStringLiteral("分项")}.at(i),
            kinds);
        m_kinds->addButton(radio, i);
        kindRow->addWidget(radio);
    }
    kindRow->addStretch(1);
    // The dialog starts on 分项 (id 2) before the user chooses.
    setKind(2);
    contentLayout()->addWidget(kinds);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const QString &text : {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("编辑")}) {
        auto *b = new QPushButton(text, this);
        // button() finds these by the object name "btn" plus the caption, so the captions in this
        // row must stay distinct.
        b->setObjectName(QStringLiteral("btn") + text);
        buttons->addWidget(b);
    }
    contentLayout()->addLayout(buttons);
    connect(button(QStringLiteral("确定")), &QPushButton::clicked, this, &QDialog::accept);
    connect(button(QStringLiteral("取消")), &QPushButton::clicked, this, &QDialog::reject);
    // Once the catalog editor has run, the lists are rebuilt from the database and every choice
    // goes back to the first entry.
    connect(button(QStringLiteral("编辑")), &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor();
        reload();
    });
    button(QStringLiteral("编辑"))->setEnabled(false);
    reload();
}

void TMakeBybDlg::setCatalogEditor(std::function<void()> editor)
{
    m_editor = std::move(editor);
    button(QStringLiteral("编辑"))->setEnabled(bool(m_editor));
}

QPushButton *TMakeBybDlg::button(const QString &text) const
{
    return findChild<QPushButton *>(QStringLiteral("btn") + text);
}

void TMakeBybDlg::reload()
{
    // Refilling list 0 carries on through fill into lists 1 and 2.
    m_chosen[0] = 0;
    fill(0);
}

// Fills list `index` from the entry chosen to its left, ticks its first entry, and goes on right.
void TMakeBybDlg::fill(int index)
{
    const DivisionCatalog catalog(m_db);
    if (index == 0) {
        m_entries[0] = catalog.entries(CatalogLevel::Division);
    } else {
        const QString parent = chosen(index - 1).code;
        const CatalogLevel level = index == 1 ? CatalogLevel::SubDivision : CatalogLevel::SubItem;
        // An empty parent code means the list to the left is empty and chosen returned an empty
        // entry. This list is then left empty too, and the emptiness carries on to the right.
        m_entries[index] = parent.isEmpty() ? QList<CatalogEntry>() : catalog.entriesUnder(level, parent);
        // Sub-items are listed in their own order, as the catalog editor numbered them.
        if (index == 2)
            std::stable_sort(m_entries[2].begin(), m_entries[2].end(),
                             [](const CatalogEntry &a, const CatalogEntry &b) { return a.order < b.order; });
    }
    QListWidget *list = m_lists[index];
    list->clear();
    for (const CatalogEntry &entry : std::as_const(m_entries[index])) {
        auto *item = new QListWidgetItem(entry.name, list);
        // The item can be ticked but not selected. The tick is set only by fill and choose and
        // marks the choice, and m_chosen mirrors it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(entry.code + QLatin1Char(' ') + entry.name);
    }
    // Row 0 is chosen even when the list is empty; chosen() then finds row 0 out of range and
    // gives an empty entry.
    m_chosen[index] = 0;
    if (list->count() > 0)
        list->item(0)->setCheckState(Qt::Checked);
    if (index < 2)
        fill(index + 1);
}

void TMakeBybDlg::choose(int index, int row)
{
    QListWidget *list = m_lists[index];
    // A row outside the list, such as the -1 that row() gives for an item not in it, changes
    // nothing.
    if (row < 0 || row >= list->count())
        return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
    m_chosen[index] = row;
    if (index < 2)
        fill(index + 1);
}

int TMakeBybDlg::kind() const
{
    // checkedId is -1 when no radio is checked; pickedName clamps that to 0.
    return m_kinds->checkedId();
}

void TMakeBybDlg::setKind(int kind)
{
    if (QAbstractButton *radio = m_kinds->button(kind))
        radio->setChecked(true);
}

CatalogEntry TMakeBybDlg::chosen(int list) const
{
    const QList<CatalogEntry> &entries = m_entries[list];
    const int row = m_chosen[list];
    return row >= 0 && row < entries.size() ? entries.at(row) : CatalogEntry();
}

QString TMakeBybDlg::pickedName() const
{
    // Example: kind 1 (子分部) reads the chosen entry of the middle list. An id outside 0..2, such as
    // -1, is clamped to 0 and reads the first list.
    const CatalogEntry entry = chosen(std::clamp(kind(), 0, 2));
    // An empty name, which comes from an empty list, gives an empty result with no suffix.
    if (entry.name.isEmpty())
        return QString();
    const ReportFormGeneration::Kind kinds[] = {ReportFormGeneration::Kind::Division,
                                                ReportFormGeneration::Kind::SubDivision,
                                                ReportFormGeneration::Kind::SubItem};
    return ReportFormGeneration::pickedName(entry.name, kinds[std::clamp(kind(), 0, 2)]);
}

std::optional<QString> TMakeBybDlg::ask(const DbConnection &db, std::function<void()> editor, QWidget *parent)
{
    TMakeBybDlg dialog(db, parent);
    dialog.setCatalogEditor(std::move(editor));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting with an empty list still returns a value, an empty string, rather than nothing.
    return dialog.pickedName();
}

} // namespace tessel
