/*
 * Lists a technical briefing library: the folder tree is filled recursively from TechLibrary,
 * focusing a folder lists its documents, and the search page lists the keyword matches. Every row
 * keeps its full path in a hidden column, column 1 in the tree and column 2 in both lists.
 * Double-clicking a row converts the document to PDF through WorkerTask and opens it in
 * TTechTestsFileDlg, either modally or through the viewer hook.
 */
#include "gui/services/TTechTestsDlg.h"

#include "core/shell/Prompter.h"
#include "gui/services/TTechTestsFileDlg.h"
#include "gui/shell/ShellPictures.h"
#include "gui/shell/WorkerTask.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

// The hidden column of every list and of the tree holds the full path.
constexpr int TreePathColumn = 1;

// A function-local static, so one hook is shared by every dialog and stays set until it is
// replaced.
TTechTestsDlg::ViewerHook &viewerHook()
{
    static TTechTestsDlg::ViewerHook hook;
    return hook;
}

// Flat, single-selection lists; the caller's third label is the column that holds the path.
QTreeWidget *makeList(QWidget *parent, const QString &name, const QStringList &labels)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(labels);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

QString pathOf(const QTreeWidgetItem *item, int column)
{
    return item ? item->text(column) : QString();
}

} // namespace

TTechTestsDlg::TTechTestsDlg(const TechLibrary &library, const TechPdfConverter &converter,
                             Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_library(library), m_converter(converter), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TTechTestsDlg"));
    setWindowTitle(QStringLiteral("技术交底"));
    setHeaderTitle(QStringLiteral("技术交底"));
    setSizeGripEnabled(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));

    auto *libraryPage = new QSplitter(Qt::Horizontal, m_pages);
    libraryPage->setObjectName(QStringLiteral("tsTech"));
    m_folders = new QTreeWidget(libraryPage);
    m_folders->setObjectName(QStringLiteral("lstML"));
    m_folders->setHeaderHidden(true);
    m_folders->setColumnCount(2);
    m_folders->setHeaderLabels({QStringLiteral("目录"), QString()});
    m_folders->setColumnHidden(TreePathColumn, true);
    m_documents = makeList(libraryPage, QStringLiteral("lstContent"),
                           {QStringLiteral("序号"), QStringLiteral("文件"), QString()});
    // fillList later shows or hides this column again, depending on withPath.
    m_documents->setColumnHidden(2, true);
    libraryPage->addWidget(m_folders);
    libraryPage->addWidget(m_documents);
    libraryPage->setStretchFactor(1, 1);
    m_pages->addTab(libraryPage, QStringLiteral("技术交底"));

    auto *searchPage = new QWidget(m_pages);
    searchPage->setObjectName(QStringLiteral("tsSearch"));
    auto *searchColumn = new QVBoxLayout(searchPage);
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("关键字： "), searchPage));
    m_keyword = new QLineEdit(searchPage);
    m_keyword->setObjectName(QStringLiteral("edtKey"));
    searchLine->addWidget(m_keyword, 1);
    auto *find = new QPushButton(QStringLiteral("查询"), searchPage);
    find->setObjectName(QStringLiteral("btnSearch"));
    // Not auto-default, so Enter in the keyword field runs search once through returnPressed
    // rather than also pressing this button.
    find->setAutoDefault(false);
    searchLine->addWidget(find);
    searchColumn->addLayout(searchLine);
    m_results = makeList(searchPage, QStringLiteral("lstSelect"),
                         {QStringLiteral("序号"), QStringLiteral("文件"), QStringLiteral("路径")});
    searchColumn->addWidget(m_results, 1);
    m_pages->addTab(searchPage, QStringLiteral("搜索"));
    contentLayout()->addWidget(m_pages, 1);

    // A null item, as when the tree is cleared, gives an empty path, and showFolder then empties
    // the document list.
    connect(m_folders, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showFolder(pathOf(item, TreePathColumn)); });
    connect(m_folders, &QTreeWidget::itemExpanded, this, &TTechTestsDlg::updateFolderIcon);
    connect(m_folders, &QTreeWidget::itemCollapsed, this, &TTechTestsDlg::updateFolderIcon);
    connect(m_documents, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openDocument(pathOf(item, 2)); });
    connect(m_results, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openDocument(pathOf(item, 2)); });
    connect(find, &QPushButton::clicked, this, &TTechTestsDlg::search);
    connect(m_keyword, &QLineEdit::returnPressed, this, &TTechTestsDlg::search);

    resize(820, 560);
    // Called after the connections, so making the first folder current also fills the document
    // list.
    fillTree();
}

void TTechTestsDlg::setViewerHook(ViewerHook hook)
{
    viewerHook() = std::move(hook);
}

void TTechTestsDlg::fillTree()
{
    // Clearing the tree changes the current item to null, which empties the document list first.
    m_folders->clear();
    const QList<TechLibrary::Folder> folders = m_library.folders();
    addFolders(m_folders->invisibleRootItem(), folders);
    m_folders->resizeColumnToContents(0);
    if (m_folders->topLevelItemCount() > 0)
        m_folders->setCurrentItem(m_folders->topLevelItem(0));
}

void TTechTestsDlg::addFolders(QTreeWidgetItem *parent, const QList<TechLibrary::Folder> &folders)
{
    for (const TechLibrary::Folder &folder : folders) {
        auto *item = new QTreeWidgetItem(parent, {folder.name, folder.path});
        // Children are added before the icon is chosen, so childCount() is already final.
        addFolders(item, folder.children);
        updateFolderIcon(item);
    }
}

void TTechTestsDlg::updateFolderIcon(QTreeWidgetItem *item)
{
    // A folder without subfolders always gets the FolderWithTables icon, whether expanded or not.
    const ShellPictures::Node kind = item->childCount() == 0 ? ShellPictures::Node::FolderWithTables
                                     : item->isExpanded()    ? ShellPictures::Node::FolderOpen
                                                             : ShellPictures::Node::FolderClosed;
    item->setIcon(0, ShellPictures::nodeIcon(kind));
}

void TTechTestsDlg::fillList(QTreeWidget *list, const QStringList &paths, bool withPath)
{
    list->clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        // Rows are numbered from 1 and show the file name only: the path "a/b/c.doc" at index 0
        // gives "1" and "c.doc", with the full path in column 2.
        new QTreeWidgetItem(list, {QString::number(i + 1), QFileInfo(path).fileName(), path});
    }
    list->setColumnHidden(2, !withPath);
    list->resizeColumnToContents(0);
    list->resizeColumnToContents(1);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void TTechTestsDlg::showFolder(const QString &folder)
{
    // An empty folder path empties the list without asking the library.
    fillList(m_documents, folder.isEmpty() ? QStringList() : TechLibrary::documents(folder), false);
}

void TTechTestsDlg::search()
{
    // A whitespace-only keyword is ignored, but a valid keyword is passed to the library
    // untrimmed.
    if (m_keyword->text().trimmed().isEmpty())
        return;
    fillList(m_results, m_library.search(m_keyword->text()), true);
}

bool TTechTestsDlg::openDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    TechPdfConverter::Result result;
    // result is read only after WorkerTask::run returns, and path is captured by value for the
    // worker.
    WorkerTask::run(this, QStringLiteral("正在打开技术交底文档……"),
                    [this, &result, path] { result = m_converter.convertTech(path); });
    if (!result.ok) {
        m_prompter.error(result.error);
        return false;
    }
    // The viewer gets both the original path and the converted PDF.
    TTechTestsFileDlg viewer(path, result.pdf, this);
    if (!viewer.isLoaded()) {
        m_prompter.error(QStringLiteral("无法显示技术交底文档：%1").arg(path));
        return false;
    }
    // The viewer lives on the stack, so a hook must not keep the reference after it returns.
    if (viewerHook())
        viewerHook()(viewer);
    else
        viewer.exec();
    return true;
}

} // namespace tessel
