#pragma once

#include "gui/shell/TBaseDlg.h"

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;
class QTreeView;

namespace tessel {

/**
 * The viewer of a technical briefing document: its PDF shown read-only, with the document map
 * (the PDF's outline, made from the document's headings) beside it; clicking an entry of the map
 * goes to its page. Sizeable, opened maximised, the caption is the document's full path. The
 * conversion to PDF happens before (TechPdfConverter); this window only shows the result.
 */
class TTechTestsFileDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TTechTestsFileDlg(const QString &documentPath, const QString &pdfPath, QWidget *parent = nullptr);

    // False when the PDF could not be read (the window then says so).
    bool isLoaded() const;
    int pageCount() const;
    int currentPage() const;
    QTreeView *documentMap() const { return m_map; }
    QPdfBookmarkModel *outline() const { return m_outline; }
    QPdfView *view() const { return m_view; }
    // Shows the page of the map entry at index, scrolled to its heading.
    void goToEntry(const QModelIndex &index);

private:
    void scrollToHeading(int page, qreal y);

    QPdfDocument *m_document = nullptr;
    QPdfBookmarkModel *m_outline = nullptr;
    QPdfView *m_view = nullptr;
    QTreeView *m_map = nullptr;
};

} // namespace tessel
