#pragma once

#include "core/services/TechLibrary.h"
#include "core/services/TechPdfConverter.h"
#include "gui/shell/TBaseDlg.h"

class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

class Prompter;

/**
 * The technical briefing library ("技术交底"): the page "技术交底" with the folder tree (lstML) and
 * the numbered documents of the focused folder (lstContent), the page "搜索" with the keyword
 * field and the numbered results (lstSelect). Double-clicking a document converts it to PDF off
 * the UI thread under the progress window and shows it in TTechTestsFileDlg; a document that
 * cannot be shown is explained through the prompter instead. A missing library gives an empty
 * window.
 */
class TTechTestsDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TTechTestsDlg(const TechLibrary &library, const TechPdfConverter &converter, Prompter &prompter,
                  QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QTreeWidget *folderTree() const { return m_folders; }
    QTreeWidget *documentList() const { return m_documents; }
    QTreeWidget *searchList() const { return m_results; }
    QLineEdit *keywordField() const { return m_keyword; }

    // Shows the documents of the folder at that full path.
    void showFolder(const QString &folder);
    // "查询": fills the search list; an empty keyword leaves it as it is.
    void search();
    // Converts and shows a document; false when it could not be shown (the prompter was told).
    bool openDocument(const QString &path);

    // Hands every opened viewer to the hook instead of running it modally (for tests; null
    // restores the modal viewer).
    using ViewerHook = std::function<void(class TTechTestsFileDlg &)>;
    static void setViewerHook(ViewerHook hook);

private:
    void fillTree();
    void addFolders(QTreeWidgetItem *parent, const QList<TechLibrary::Folder> &folders);
    void updateFolderIcon(QTreeWidgetItem *item);
    static void fillList(QTreeWidget *list, const QStringList &paths, bool withPath);

    TechLibrary m_library;
    TechPdfConverter m_converter;
    Prompter &m_prompter;
    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_folders = nullptr;
    QTreeWidget *m_documents = nullptr;
    QTreeWidget *m_results = nullptr;
    QLineEdit *m_keyword = nullptr;
};

} // namespace tessel
