/*
 * Shows a PDF in a QPdfView beside a tree of its outline, with the document loaded once in the
 * constructor. The QPdfDocument and the QPdfBookmarkModel are children of the dialog, and the tree
 * and view share a splitter. Choosing an outline entry goes through goToEntry: the navigator first
 * jumps to the entry's page, then scrollToHeading corrects the vertical scroll bar so that the
 * heading itself comes into view. isLoaded, pageCount and currentPage read back the document's and
 * the navigator's state.
 */
#include "gui/services/TTechTestsFileDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessel {

TTechTestsFileDlg::TTechTestsFileDlg(const QString &documentPath, const QString &pdfPath, QWidget *parent)
    : TBaseDlg(parent), m_document(new QPdfDocument(this)), m_outline(new QPdfBookmarkModel(this))
{
    setObjectName(QStringLiteral("TTechTestsFileDlg"));
    // The caption is the document's path, not the path of the PDF that is actually shown.
    setWindowTitle(documentPath);
    setHeaderVisible(false);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    contentLayout()->setContentsMargins(0, 0, 0, 0);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_map = new QTreeView(splitter);
    m_map->setObjectName(QStringLiteral("tvDocumentMap"));
    m_map->setHeaderHidden(true);
    m_map->setModel(m_outline);
    m_view = new QPdfView(splitter);
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    splitter->addWidget(m_map);
    splitter->addWidget(m_view);
    // The map keeps its width when the window is resized and the view takes all the growth; 240
    // and 800 are only the starting split.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 800});
    contentLayout()->addWidget(splitter, 1);

    m_document->load(pdfPath);
    // The tree is expanded after the model has been given the document, so that the rows it
    // expands exist.
    m_outline->setDocument(m_document);
    m_map->expandAll();
    // A document that reports Ready but has zero pages counts as unreadable too; the notice goes
    // at index 0, above the splitter.
    if (!isLoaded()) {
        auto *notice = new QLabel(QStringLiteral("无法读取文档的 PDF：%1").arg(pdfPath), this);
        notice->setObjectName(QStringLiteral("lblError"));
        contentLayout()->insertWidget(0, notice);
    }
    // Both signals lead to goToEntry, covering the keyboard and a single click; if both fire for
    // one click, the second jump lands at the same place.
    connect(m_map, &QTreeView::activated, this, &TTechTestsFileDlg::goToEntry);
    connect(m_map, &QTreeView::clicked, this, &TTechTestsFileDlg::goToEntry);
    // Sets the size the window returns to when it is un-maximised.
    resize(1024, 720);
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool TTechTestsFileDlg::isLoaded() const
{
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

int TTechTestsFileDlg::pageCount() const
{
    return m_document->pageCount();
}

int TTechTestsFileDlg::currentPage() const
{
    return m_view->pageNavigator()->currentPage();
}

void TTechTestsFileDlg::goToEntry(const QModelIndex &index)
{
    // A click on empty space in the tree gives an invalid index and is ignored.
    if (!index.isValid())
        return;
    const int page = index.data(int(QPdfBookmarkModel::Role::Page)).toInt();
    const QPointF location = index.data(int(QPdfBookmarkModel::Role::Location)).toPointF();
    m_view->pageNavigator()->jump(page, location, m_view->zoomFactor());
    scrollToHeading(page, location.y());
}

void TTechTestsFileDlg::scrollToHeading(int page, qreal y)
{
    // The view scrolls to the top of the page only; a heading lower down would stay out of
    // sight. Pages are stacked at one scale between the document margins, so the scale is what
    // the scroll range holds per point of page height.
    if (m_view->pageMode() != QPdfView::PageMode::MultiPage)
        return;
    const int pages = m_document->pageCount();
    // Also rejects the page of an entry whose Page role held no usable number (the toInt result
    // lies outside the document).
    if (page < 0 || page >= pages)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    const QMargins margins = m_view->documentMargins();
    const int spacing = m_view->pageSpacing();
    qreal points = 0;
    // Total height of all pages in points, whatever their individual sizes.
    for (int i = 0; i < pages; ++i)
        points += m_document->pagePointSize(i).height();
    // The whole content height is maximum plus the viewport height; subtracting both margins and
    // the gaps between pages leaves only page pixels. Example: 3 pages of 842 pt, maximum 2000,
    // viewport 700, margins 6 and 6, spacing 3 give pixels 2700 - 12 - 6 = 2682 and scale 2682 /
    // 2526 ≈ 1.062.
    const qreal pixels = bar->maximum() + m_view->viewport()->height() - margins.top() - margins.bottom() -
                         qreal(spacing) * (pages - 1);
    // Avoids dividing by zero for an empty document or a view that has not yet been laid out.
    if (points <= 0 || pixels <= 0)
        return;
    const qreal scale = pixels / points;
    qreal top = margins.top();
    // Content pixel where the page starts. Continuing the example, page 2 starts at 6 + 2 × (842 ×
    // 1.062 + 3) ≈ 1800.
    for (int i = 0; i < page; ++i)
        top += m_document->pagePointSize(i).height() * scale + spacing;
    // With y = 100 the value becomes 1800 + 106 - 6 = 1900, leaving the heading one top margin
    // below the viewport's edge; setValue clamps values past maximum, so headings near the end
    // stop at the bottom.
    bar->setValue(qRound(top + y * scale) - margins.top());
}

} // namespace tessel
