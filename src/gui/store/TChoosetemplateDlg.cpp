/*
 * Runs the three-page new-project wizard over a ProjectWizard, with a TickTree holding the tick
 * state of page 1. Page 0 lists specialty folders and their templates. Page 1 shows the template's
 * node tree. Page 2 edits information rows from the library database. Pages sit in a tab widget
 * whose tab bar is hidden, so only showPage moves between them and keeps the header and buttons in
 * step. Starting a template loads its structure, Finish hands the ticks to the wizard and accepts
 * with the created path, and m_syncing mutes the change handlers while the code itself fills the
 * views.
 */
#include "gui/store/TChoosetemplateDlg.h"

#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectFileName.h"
#include "core/store/TemplateCatalog.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"
#include "gui/store/TZlOpenDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace tessel {

namespace {

// Serves both as the specialty list's highlight colour and as the current item's background, so
// the focused specialty looks the same whether or not it is selected.
const QColor FocusedSpecialty(206, 239, 250);
// Indexed by Page: the constructor adds one tab per title and showPage reads the header from here,
// so the order must match the enum.
const QStringList PageTitles = {QStringLiteral("选择模板"), QStringLiteral("选择目录"),
                                QStringLiteral("填写工程信息")};
// Holds each structure item's index into the wizard's nodes, which also indexes m_structureItems
// and the TickTree; the tick and expand handlers use it to map an item back to its row.
constexpr int NodeRole = Qt::UserRole + 1;
// The only editable column of the information table; column 0 holds the read-only name.
constexpr int ValueColumn = 1;

// The value column: a drop-down of the row's suggested values that also takes any typed text.
class ValueDelegate : public QStyledItemDelegate
{
public:
    // The callback is asked with the row each time an editor opens, so it sees suggestions cached
    // after the delegate was created.
    ValueDelegate(std::function<QStringList(int)> options, QObject *parent)
        : QStyledItemDelegate(parent), m_options(std::move(options))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // NoInsert keeps typed text out of the drop-down list; the typed text still reaches the
        // model through currentText.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(m_options(index.row()));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // For an editable combo, currentText is the edit text, so a value that is not in the list
        // is stored exactly as typed.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    std::function<QStringList(int)> m_options;
};

// A template as a large icon: a form sheet with a coloured title band and ruled rows.
QIcon templatePicture()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x6b, 0x7f, 0x99));
    p.setBrush(Qt::white);
    // The half-pixel offsets put the one-pixel outline on pixel centres, so it stays sharp under
    // antialiasing.
    p.drawRect(QRectF(8.5, 3.5, 31, 41));
    p.fillRect(QRectF(9, 4, 30, 8), QColor(0x2f, 0x6f, 0xb5));
    p.setPen(QColor(0xa8, 0xb8, 0xcc));
    // Draws ruled lines at y = 17, 22, 27, 32 and 37, five lines that stop above the sheet's
    // bottom edge at 44.5.
    for (int y = 17; y < 42; y += 5)
        p.drawLine(12, y, 36, y);
    p.drawLine(20, 14, 20, 42);
    return QIcon(pixmap);
}

} // namespace

TChoosetemplateDlg::TChoosetemplateDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_settings(settings), m_prompter(prompter),
      m_wizard(settings.tempDir(), settings.userDir())
{
    setObjectName(QStringLiteral("TChoosetemplateDlg"));
    setWindowTitle(QStringLiteral("新建工程"));
    resize(760, 500);

    m_pages = new QTabWidget(this);
    // With the tab bar hidden, pages change only through showPage.
    m_pages->tabBar()->hide();
    for (int i = 0; i < PageTitles.size(); ++i)
        m_pages->addTab(new QWidget(m_pages), PageTitles.at(i));
    buildTemplatePage(m_pages->widget(ChooseTemplate));
    buildStructurePage(m_pages->widget(ChooseStructure));
    buildInformationPage(m_pages->widget(FillInformation));
    contentLayout()->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("打开其他模板"), this);
    m_back = new QPushButton(QStringLiteral("上一步"), this);
    m_next = new QPushButton(QStringLiteral("下一步"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_finish = new QPushButton(QStringLiteral("完成"), this);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    // With auto-default off, none of these buttons becomes the dialog's default, so Enter pressed
    // in a list or table cell does not press Next or Finish.
    for (QPushButton *button : {m_back, m_next, m_cancel, m_finish}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_open->setAutoDefault(false);
    contentLayout()->addLayout(buttons);
    connect(m_open, &QPushButton::clicked, this, &TChoosetemplateDlg::openOtherTemplate);
    connect(m_back, &QPushButton::clicked, this, &TChoosetemplateDlg::goBack);
    connect(m_next, &QPushButton::clicked, this, &TChoosetemplateDlg::goNext);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_finish, &QPushButton::clicked, this, &TChoosetemplateDlg::finishWizard);

    // Shown before the lists are filled, so the header and buttons are correct even when no
    // specialty exists.
    showPage(ChooseTemplate);
    // The library connection opened here is reused later for value suggestions; if it does not
    // open, the wizard's information is shown without loading it.
    loadInformation();
    m_specialties->addItems(TemplateCatalog::specialties(m_settings.templateDir()));
    for (int i = 0; i < m_specialties->count(); ++i)
        m_specialties->item(i)->setIcon(ShellPictures::nodeIcon(ShellPictures::Node::FolderClosed));
    // Making row 0 current fires currentItemChanged, which lists that folder's templates; with no
    // specialties the empty list and its notice are shown directly.
    if (m_specialties->count() > 0)
        m_specialties->setCurrentRow(0);
    else
        listTemplates({});
}

TChoosetemplateDlg::~TChoosetemplateDlg() = default;

// finishWizard stores the path before it accepts, so an accepted dialog returns that path;
// cancelling yields an empty string.
QString TChoosetemplateDlg::run(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
{
    TChoosetemplateDlg dialog(settings, prompter, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.createdPath() : QString();
}

void TChoosetemplateDlg::buildTemplatePage(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(page);
    m_specialties = new QListWidget(splitter);
    m_specialties->setObjectName(QStringLiteral("lstSpecialty"));
    m_specialties->setIconSize(QSize(24, 24));
    // The focused specialty is shown light blue, selected or not.
    QPalette focused = m_specialties->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        focused.setColor(group, QPalette::Highlight, FocusedSpecialty);
        focused.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    m_specialties->setPalette(focused);
    m_templates = new QListWidget(splitter);
    m_templates->setObjectName(QStringLiteral("lstTemplate"));
    m_templates->setViewMode(QListView::IconMode);
    m_templates->setIconSize(QSize(48, 48));
    m_templates->setGridSize(QSize(150, 96));
    m_templates->setResizeMode(QListView::Adjust);
    m_templates->setMovement(QListView::Static);
    m_templates->setWordWrap(true);
    m_templates->setSelectionMode(QAbstractItemView::SingleSelection);
    // The notice is a child of the viewport with its own layout, so it sits centred over the empty
    // grid instead of being a list item.
    m_emptyNotice = new QLabel(QStringLiteral("不存在该专业的模板!"), m_templates->viewport());
    m_emptyNotice->setAlignment(Qt::AlignCenter);
    auto *over = new QVBoxLayout(m_templates->viewport());
    over->addWidget(m_emptyNotice);
    m_emptyNotice->hide();
    splitter->addWidget(m_specialties);
    splitter->addWidget(m_templates);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 540});
    layout->addWidget(splitter);
    // The signal also fires for keyboard moves, so every change of the current specialty lists the
    // templates again.
    connect(m_specialties, &QListWidget::currentItemChanged, this, &TChoosetemplateDlg::specialtyChanged);
    // A double-click runs the same checks as the Next button.
    connect(m_templates, &QListWidget::itemDoubleClicked, this, &TChoosetemplateDlg::goNext);
}

void TChoosetemplateDlg::buildStructurePage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_structure = new QTreeView(page);
    m_structure->setObjectName(QStringLiteral("tvStructure"));
    m_structure->setHeaderHidden(true);
    // Names cannot be edited; only the check boxes change, and they report through itemChanged.
    m_structure->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_structureModel = new QStandardItemModel(this);
    m_structure->setModel(m_structureModel);
    layout->addWidget(m_structure);
    connect(m_structureModel, &QStandardItemModel::itemChanged, this,
            &TChoosetemplateDlg::structureItemChanged);
    // Expanding a level-1 node closes its open siblings (see collapseExpandedSiblings).
    connect(m_structure, &QTreeView::expanded, this, &TChoosetemplateDlg::collapseExpandedSiblings);
}

void TChoosetemplateDlg::buildInformationPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_information = new QTableWidget(0, 2, page);
    m_information->setObjectName(QStringLiteral("lstInfo"));
    m_information->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    m_information->verticalHeader()->hide();
    m_information->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_information->setSelectionMode(QAbstractItemView::SingleSelection);
    m_information->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_information->horizontalHeader()->setStretchLastSection(true);
    m_information->setColumnWidth(0, 220);
    // These triggers apply to every cell, but the name cells lack ItemIsEditable, so only the
    // value column opens an editor.
    m_information->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_information->setItemDelegateForColumn(
        ValueColumn, new ValueDelegate([this](int row) { return m_options.value(row); }, m_information));
    layout->addWidget(m_information);
    connect(m_information, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow)
                    informationRowChanged(row);
            });
    connect(m_information, &QTableWidget::itemChanged, this, &TChoosetemplateDlg::informationEdited);
}

int TChoosetemplateDlg::page() const
{
    return m_pages->currentIndex();
}

void TChoosetemplateDlg::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // An out-of-range page gets an empty title from value() instead of failing.
    setHeaderTitle(PageTitles.value(page));
    updateButtons();
}

void TChoosetemplateDlg::updateButtons()
{
    const int current = page();
    m_open->setEnabled(current == ChooseTemplate);
    // Back is enabled on pages 1 and 2, Next on pages 0 and 1, and Finish on page 2 only.
    m_back->setEnabled(current > ChooseTemplate);
    m_next->setEnabled(current < FillInformation);
    m_finish->setEnabled(current == FillInformation);
}

// --- page 0 --------------------------------------------------------------------------------

void TChoosetemplateDlg::specialtyChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    // Clearing the previous item's background leaves only the current specialty coloured.
    if (previous)
        previous->setBackground(QBrush());
    if (!current) {
        listTemplates({});
        return;
    }
    current->setBackground(FocusedSpecialty);
    // The folder is the specialty's name under the template directory.
    listTemplates(QDir(m_settings.templateDir()).filePath(current->text()));
}

void TChoosetemplateDlg::listTemplates(const QString &folder)
{
    m_templates->clear();
    // The folder is kept on the list as a property so goNext can later build the chosen template's
    // path from it.
    m_templates->setProperty("folder", folder);
    const QStringList captions = TemplateCatalog::templates(folder);
    // Each template gets its own freshly drawn icon.
    for (const QString &caption : captions)
        new QListWidgetItem(templatePicture(), caption, m_templates);
    // The first template is made current so that Next can work without a click; goNext still
    // requires the item to be selected.
    if (m_templates->count() > 0)
        m_templates->setCurrentRow(0);
    m_emptyNotice->setVisible(captions.isEmpty());
}

bool TChoosetemplateDlg::startFrom(const QString &templatePath)
{
    // A failed start shows a message and returns false, leaving the page and the previous
    // structure as they were; only Started goes on to rebuild the tree.
    switch (m_wizard.start(templatePath)) {
    case ProjectWizard::StartStatus::Started:
        break;
    case ProjectWizard::StartStatus::TemplateMissing:
        m_prompter.error(QStringLiteral("找不到模板文件"));
        return false;
    case ProjectWizard::StartStatus::CopyFailed:
    case ProjectWizard::StartStatus::BadFormat:
        m_prompter.warn(QStringLiteral("文件格式不正确"));
        return false;
    }
    loadStructure();
    return true;
}

bool TChoosetemplateDlg::openTemplateFile(const QString &path)
{
    // A missing file gets the same message that page 0 gives, before the wizard is asked to start.
    if (!QFileInfo(path).isFile()) {
        m_prompter.error(QStringLiteral("找不到模板文件"));
        return false;
    }
    if (!startFrom(path))
        return false;
    showPage(ChooseStructure);
    return true;
}

void TChoosetemplateDlg::openOtherTemplate()
{
    TZlOpenDialog dialog(this);
    dialog.setFilterText(ProjectFileName::Filter);
    dialog.setShortcutFolders({{QStringLiteral("用户工程"), m_settings.userDir()},
                               {QStringLiteral("模板"), m_settings.templateDir()}});
    dialog.setDirectory(m_settings.templateDir());
    const QString path = dialog.chooseFile();
    // An empty path means the file dialog was dismissed without a choice.
    if (!path.isEmpty())
        openTemplateFile(path);
}

// --- page 1 --------------------------------------------------------------------------------

void TChoosetemplateDlg::loadStructure()
{
    // The flag stays raised for the whole rebuild, so setting the check states below does not
    // reach structureItemChanged.
    m_syncing = true;
    m_structureModel->clear();
    m_structureItems.clear();
    ProgressWindow progress(this);
    m_wizard.loadStructure(&progress);
    const QList<NodeRow> &nodes = m_wizard.nodes();
    // The TickTree is rebuilt from the wizard's parent indices with every node ticked, which
    // matches the Checked state given to each item.
    m_ticks = TickTree(m_wizard.parents());
    m_ticks.setAll(true);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const NodeRow &node = nodes.at(i);
        auto *item = new QStandardItem(node.name);
        item->setEditable(false);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        item->setData(int(i), NodeRole);
        item->setIcon(ShellPictures::nodeIcon(node.kind == NodeKind::Table ? ShellPictures::Node::Table
                                              : node.kind == NodeKind::Template
                                                  ? ShellPictures::Node::Template
                                                  : ShellPictures::Node::FolderClosed));
        // Relies on each node's parent appearing earlier in nodes, so its item is already in
        // m_structureItems; a negative parent makes a top-level row.
        if (node.parent < 0)
            m_structureModel->appendRow(item);
        else
            m_structureItems.at(node.parent)->appendRow(item);
        // Appended in node order, so m_structureItems has the same indices as nodes and the
        // NodeRole values.
        m_structureItems << item;
    }
    m_syncing = false;
    if (!m_structureItems.isEmpty()) {
        const QModelIndex first = m_structureItems.constFirst()->index();
        m_structure->setCurrentIndex(first);
        m_structure->expand(first);
    }
}

void TChoosetemplateDlg::structureItemChanged(QStandardItem *item)
{
    if (m_syncing)
        return;
    const int row = item->data(NodeRole).toInt();
    // Returns when the item and the TickTree already agree, so repeated or echoed signals change
    // nothing.
    if ((item->checkState() == Qt::Checked) == m_ticks.isTicked(row))
        return;
    // click returns the rows whose state it changed; showTicks copies just those rows to their
    // items.
    showTicks(m_ticks.click(row));
}

void TChoosetemplateDlg::showTicks(const QList<int> &rows)
{
    // Guarded so that the setCheckState calls do not re-enter structureItemChanged for each row
    // they touch.
    m_syncing = true;
    for (int row : rows)
        m_structureItems.at(row)->setCheckState(m_ticks.isTicked(row) ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void TChoosetemplateDlg::collapseExpandedSiblings(const QModelIndex &index)
{
    const int row = index.data(NodeRole).toInt();
    // Only level-1 nodes close their open siblings, so one level-1 branch is open at a time under
    // a parent; other levels expand freely.
    if (row < 0 || row >= m_wizard.nodes().size() || m_wizard.nodes().at(row).level != 1)
        return;
    const QModelIndex parent = index.parent();
    for (int i = 0; i < m_structureModel->rowCount(parent); ++i) {
        const QModelIndex sibling = m_structureModel->index(i, 0, parent);
        if (sibling != index && m_structure->isExpanded(sibling))
            m_structure->collapse(sibling);
    }
}

QList<bool> TChoosetemplateDlg::tickStates() const
{
    QList<bool> states;
    // Ordered by row, so entry i is the tick of node i, as finish expects.
    for (int i = 0; i < m_ticks.size(); ++i)
        states << m_ticks.isTicked(i);
    return states;
}

// --- page 2 --------------------------------------------------------------------------------

void TChoosetemplateDlg::loadInformation()
{
    if (LibraryDatabase::open(m_library, m_settings.programDir()))
        m_wizard.loadInformation(m_library);
    showInformation();
}

void TChoosetemplateDlg::showInformation()
{
    // Guarded so that filling the cells does not go through informationEdited and back into the
    // wizard.
    m_syncing = true;
    const QList<ProjectInfoItem> &items = m_wizard.information();
    m_information->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        auto *name = new QTableWidgetItem(items.at(row).name);
        // No ItemIsEditable flag, so the name stays read-only under any edit trigger.
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_information->setItem(row, 0, name);
        m_information->setItem(row, ValueColumn, new QTableWidgetItem(items.at(row).value));
    }
    m_syncing = false;
}

void TChoosetemplateDlg::informationRowChanged(int row)
{
    // Suggestions are fetched once per row and cached; a row out of range or already cached is
    // left alone.
    if (row < 0 || row >= m_wizard.information().size() || m_options.contains(row))
        return;
    // Looked up in the library by the row's item id.
    m_options.insert(row, ProjectWizard::valueOptions(m_library, m_wizard.information().at(row).id));
}

void TChoosetemplateDlg::informationEdited(QTableWidgetItem *item)
{
    if (m_syncing || item->column() != ValueColumn)
        return;
    const QString value = item->text();
    // An unchanged value, for example after an editor is closed without changes, is not sent to
    // the wizard.
    if (value == m_wizard.information().value(item->row()).value)
        return;
    // A refused value is reported only once a template has been started; before that the refusal
    // passes silently.
    if (!m_wizard.setValue(item->row(), value) && m_wizard.isStarted())
        m_prompter.error(QStringLiteral("填写值不符合：") + value);
}

void TChoosetemplateDlg::commitInformationEditor()
{
    // An open drop-down keeps its text to itself until it closes; close it so the value counts.
    QWidget *editor = m_information->indexWidget(m_information->currentIndex());
    // Without an open editor on the current cell there is nothing pending.
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = m_information->itemDelegateForColumn(ValueColumn);
    // commitData goes through setModelData, which fires itemChanged and so informationEdited,
    // before the editor is closed.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TChoosetemplateDlg::saveInformation()
{
    // The open editor is committed first so that its text is part of what is saved.
    commitInformationEditor();
    ProgressWindow progress(this);
    // Called when going back from page 2, so the values edited there are handed to the wizard
    // before the page is left.
    m_wizard.saveInformation(&progress);
}

// --- buttons -------------------------------------------------------------------------------

void TChoosetemplateDlg::goNext()
{
    switch (page()) {
    case ChooseTemplate: {
        QListWidgetItem *chosen = m_templates->currentItem();
        // An item can be current without being selected, so both are required before a template
        // counts as chosen.
        if (!chosen || !chosen->isSelected()) {
            m_prompter.warn(QStringLiteral("请选择模板"));
            return;
        }
        const QString path =
            TemplateCatalog::templatePath(m_templates->property("folder").toString(), chosen->text());
        if (!QFileInfo(path).isFile()) {
            m_prompter.error(QStringLiteral("找不到模板文件"));
            return;
        }
        // startFrom reports its own failures; the page changes only when it succeeds.
        if (startFrom(path))
            showPage(ChooseStructure);
        return;
    }
    // Page 1 has no checks of its own; the ticks are read only at Finish.
    case ChooseStructure:
        showPage(FillInformation);
        return;
    default:
        return;
    }
}

void TChoosetemplateDlg::goBack()
{
    // Going back from page 2 saves its values first; going back from page 1 keeps the started
    // template and its ticks until another template is started.
    if (page() == FillInformation)
        saveInformation();
    if (page() > ChooseTemplate)
        showPage(page() - 1);
}

void TChoosetemplateDlg::finishWizard()
{
    // Without this, a value still in an open drop-down would be left out of finish.
    commitInformationEditor();
    ProgressWindow progress(this);
    // The wizard gets the ticks in node order and the prompter for any messages or questions it
    // raises during creation.
    const ProjectWizard::FinishResult result = m_wizard.finish(tickStates(), m_prompter, &progress);
    // The progress window is ended before the dialog is accepted or the information is shown
    // again.
    progress.end();
    // Any other status keeps the dialog open on page 2.
    if (result.status == ProjectWizard::FinishStatus::Created) {
        m_createdPath = result.path;
        accept();
        return;
    }
    // The name rule and the save dialog may have changed the first row.
    showInformation();
}

} // namespace tessel
