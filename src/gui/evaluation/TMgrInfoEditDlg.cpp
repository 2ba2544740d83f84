/*
 * Edits the project's node codes and standard switches in a tree that mirrors NodeCodeSheet's
 * lines. Each line's parent index places it under an earlier item; m_items maps a line number to
 * its tree item, and each item carries its line number in the code column's UserRole. Edits flow
 * from tree to sheet through onItemChanged. Every write from sheet to tree goes through showLine
 * with m_filling set, so it is not taken as an edit. The sheet is loaded in the constructor and
 * stored only by done on acceptance.
 */
#include "gui/evaluation/TMgrInfoEditDlg.h"

#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "gui/evaluation/TFbThiNameDlg.h"
#include "gui/shell/OpenCellEdit.h"
#include "gui/workbook/ButtonRow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

// The code cell's editor: a drop-down of the sub-items ("code name"); picking one puts its code
// into the cell, a typed text is taken as it stands.
class SubItemCodeDelegate : public QStyledItemDelegate
{
public:
    SubItemCodeDelegate(const QList<CatalogEntry> &subItems, QObject *parent)
        : QStyledItemDelegate(parent), m_subItems(subItems)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cboSubItemCode"));
        // The box is editable so that a code not in the catalog can be typed, and NoInsert keeps
        // typed text out of the choices.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // Each choice shows "code name" and carries the bare code as its data, which setEditorData
        // and setModelData match on.
        for (const CatalogEntry &entry : m_subItems)
            box->addItem(entry.code + QLatin1Char(' ') + entry.name, entry.code);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const QString code = index.data(Qt::EditRole).toString();
        const int found = box->findData(code);
        // A code not among the choices gives index -1, an empty selection, so the cell's text is
        // put back as edit text instead.
        box->setCurrentIndex(found);
        if (found < 0)
            box->setEditText(code);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const auto *box = static_cast<QComboBox *>(editor);
        const int current = box->currentIndex();
        const QString text = box->currentText().trimmed();
        // A choice counts as picked only while the shown text is still exactly that item's text.
        // Example: picking "0101 name" stores "0101", but editing it to "0101 namex" stores the
        // whole trimmed text.
        const bool picked = current >= 0 && box->itemText(current) == box->currentText();
        model->setData(index, picked ? box->itemData(current).toString() : text, Qt::EditRole);
    }

private:
    // This is a reference to the dialog's m_subItems, so after 編辑 runs reloadSubItems, editors
    // opened later show the new choices without a new delegate.
    const QList<CatalogEntry> &m_subItems;
};

// Columns shown but not typed into: the name, and the check column (ticked, not edited).
class NoEditorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Returning no editor makes the cell read-only although the item flags say editable. The
        // check column still toggles through its check box.
        return nullptr;
    }
};

} // namespace

TMgrInfoEditDlg::TMgrInfoEditDlg(DbConnection &db, Prompter &prompter, const QColor &focusColour,
                                 QWidget *parent)
    : TBaseDlg(parent), m_db(db), m_prompter(prompter), m_focusColour(focusColour), m_progress(this)
{
    setObjectName(QStringLiteral("TMgrInfoEditDlg"));
    setWindowTitle(QStringLiteral("项目信息编辑窗"));
    setHeaderTitle(QStringLiteral("项目信息编辑"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("lstMgrInfo"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("是否国标")});
    m_tree->header()->setSectionResizeMode(CodeColumn, QHeaderView::Interactive);
    m_tree->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(NationalColumn, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setColumnWidth(CodeColumn, 200);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // The delegate is built on m_subItems before reloadSubItems fills it; it reads the list only
    // when an editor opens.
    m_tree->setItemDelegateForColumn(CodeColumn, new SubItemCodeDelegate(m_subItems, m_tree));
    auto *noEditor = new NoEditorDelegate(m_tree);
    m_tree->setItemDelegateForColumn(NameColumn, noEditor);
    m_tree->setItemDelegateForColumn(NationalColumn, noEditor);
    // itemChanged also fires for setText and setCheckState, which is why m_filling guards
    // onItemChanged.
    connect(m_tree, &QTreeWidget::itemChanged, this, &TMgrInfoEditDlg::onItemChanged);
    contentLayout()->addWidget(m_tree, 1);

    ButtonRow buttons(this, contentLayout());
    buttons.add(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { editSubItems(); });
    buttons.add(QStringLiteral("btnGBSet"), QStringLiteral("国标设置"), [this] { setAllNational(); });
    buttons.add(QStringLiteral("btnRefreshLot"), QStringLiteral("刷新检验批编号"),
                [this] { refreshLotCodes(); });
    buttons.addStretch();
    buttons.add(QStringLiteral("btnOK"), QStringLiteral("确定"), [this] { accept(); });
    buttons.add(QStringLiteral("btnCancel"), QStringLiteral("取消"), [this] { reject(); });

    // Sub-items load first, then the sheet, then the tree. A failed sheet load is reported, but
    // the dialog still opens.
    reloadSubItems();
    if (!m_sheet.load(m_db, &m_progress))
        m_prompter.error(m_sheet.lastError());
    fillTree();
    resize(720, 560);
}

void TMgrInfoEditDlg::reloadSubItems()
{
    m_subItems = DivisionCatalog(m_db).entries(CatalogLevel::SubItem);
}

void TMgrInfoEditDlg::fillTree()
{
    // m_filling stays set for the whole rebuild, so the items created and filled here produce no
    // edits.
    m_filling = true;
    m_tree->clear();
    m_items.clear();
    const QList<NodeCodeSheet::Line> &lines = m_sheet.lines();
    m_items.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const int parent = lines.at(i).parent;
        // A parent index must point to an earlier line. Any other value, such as -1 or the line's
        // own or a later index, makes the item top-level. Example: parents -1, 0, 1 give a root,
        // its child and a grandchild.
        auto *item =
            parent >= 0 && parent < i ? new QTreeWidgetItem(m_items.at(parent)) : new QTreeWidgetItem(m_tree);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable);
        // This line number lets onItemChanged find the sheet line without searching m_items.
        item->setData(CodeColumn, Qt::UserRole, i);
        m_items.append(item);
        showLine(i);
    }
    m_tree->expandAll();
    m_filling = false;
}

void TMgrInfoEditDlg::showLine(int line)
{
    // The flag is saved and restored, so showLine can run inside fillTree without ending that
    // guard early.
    const bool filling = m_filling;
    m_filling = true;
    const NodeCodeSheet::Line &l = m_sheet.lines().at(line);
    QTreeWidgetItem *item = m_items.at(line);
    item->setText(CodeColumn, l.code);
    item->setText(NameColumn, l.name);
    item->setCheckState(NationalColumn, l.national ? Qt::Checked : Qt::Unchecked);
    m_filling = filling;
}

void TMgrInfoEditDlg::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling)
        return;
    const int line = item->data(CodeColumn, Qt::UserRole).toInt();
    // An item whose stored line is outside the sheet is ignored.
    if (line < 0 || line >= m_sheet.lines().size())
        return;
    NodeCodeSheet::Line &l = m_sheet.lines()[line];
    // A changed name is not copied; showLine below writes the sheet's name back over the cell.
    if (column == CodeColumn)
        l.code = item->text(CodeColumn);
    else if (column == NationalColumn)
        l.national = item->checkState(NationalColumn) == Qt::Checked;
    // The name is not the editor's to change.
    showLine(line);
}

void TMgrInfoEditDlg::editSubItems()
{
    TFbThiNameDlg editor(m_db, m_prompter, m_focusColour, this);
    // Only an accepted edit reloads the drop-down's choices; codes already in the tree are left as
    // they are.
    if (editor.exec() == QDialog::Accepted)
        reloadSubItems();
}

void TMgrInfoEditDlg::setAllNational()
{
    // The change is made in the sheet without passing through onItemChanged, so the tree is
    // redrawn line by line.
    m_sheet.setAllNational();
    for (int i = 0; i < m_items.size(); ++i)
        showLine(i);
}

void TMgrInfoEditDlg::refreshLotCodes()
{
    // Any open cell edit is committed before the sheet refreshes its lot codes. The tree is then
    // redrawn from the sheet.
    OpenCellEdit::commit(m_tree);
    m_sheet.refreshLotCodes(m_db, &m_progress);
    for (int i = 0; i < m_items.size(); ++i)
        showLine(i);
}

void TMgrInfoEditDlg::done(int result)
{
    OpenCellEdit::commit(m_tree);
    // A failed store returns before TBaseDlg::done, so the dialog stays open to retry or cancel.
    // Cancelling commits the open edit but never stores.
    if (result == QDialog::Accepted && !m_sheet.store(m_db, &m_progress)) {
        m_prompter.error(m_sheet.lastError());
        return;
    }
    TBaseDlg::done(result);
}

} // namespace tessel
