// The archive PDF: all chosen tables in one file, bookmarks following the tree.
#include "core/exchange/ArchivePdf.h"
#include "ExchangeProject.h"
#include "core/tree/DocumentTreeLoader.h"

#include <QPdfBookmarkModel>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture reusing ExchangeProject's project builder and session, adding a reader for the bookmark
// tree of a written PDF so tests can compare the outline as plain lines.
class ArchivePdfTest : public ExchangeProject
{
protected:
    // "level title page" of every bookmark, depth first.
    static QStringList outline(const QString &pdf)
    {
        QPdfDocument doc;
        // A file that fails to load yields one marker line rather than an empty list, so the
        // outline comparison fails visibly instead of matching nothing.
        if (doc.load(pdf) != QPdfDocument::Error::None)
            return {u"<unreadable>"_s};
        QPdfBookmarkModel model;
        model.setDocument(&doc);
        QStringList lines;
        // std::function rather than a plain lambda because the walk calls itself; each bookmark is
        // recorded before its children, giving the depth-first pre-order the expected list is
        // written in.
        const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                lines << u"%1 %2 %3"_s.arg(index.data(int(QPdfBookmarkModel::Role::Level)).toInt())
                             .arg(index.data(int(QPdfBookmarkModel::Role::Title)).toString())
                             .arg(index.data(int(QPdfBookmarkModel::Role::Page)).toInt());
                walk(index);
            }
        };
        // An invalid QModelIndex addresses the model's top level, so the walk starts at the root
        // bookmarks.
        walk({});
        return lines;
    }
};

TEST_F(ArchivePdfTest, BookmarksFollowTheTreeAndLeadToEachTablesFirstPage)
{
    // Under 土方检验批 are a three-sheet table, a one-sheet table and one whose bytes are not a
    // workbook; 钢筋 1 sits under a second directory and 未选 under a third.
    open({{u"001"_s, u"样板工程"_s, 0},
          {u"001001"_s, u"地基与基础"_s, 0},
          {u"001001001"_s, u"土方检验批"_s, 1, true, {}, document({u"T"_s})},
          {u"001001001001"_s, u"土方 1"_s, 2, true, {}, document({u"PAGE-A"_s, u"PAGE-A"_s, u"PAGE-A"_s})},
          {u"001001001002"_s, u"土方 2"_s, 2, true, {}, document({u"PAGE-B"_s})},
          {u"001001001003"_s, u"土方 3"_s, 2, true, {}, QByteArray("damaged")},
          {u"001002"_s, u"主体结构"_s, 0},
          {u"001002001"_s, u"钢筋 1"_s, 2, true, {}, document({u"PAGE-C"_s})},
          {u"001003"_s, u"装饰"_s, 0},
          {u"001003001"_s, u"未选"_s, 2, true, {}, document({u"PAGE-D"_s})}});
    QList<NodeRow> rows;
    ASSERT_TRUE(DocumentTreeLoader::loadWhole(session->connection(), rows));
    QList<int> tables;
    // Every table row except 未选 is chosen, so the 装饰 directory has no chosen table below it and is
    // missing from the expected outline.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].kind == NodeKind::Table && rows[i].name != u"未选"_s)
            tables << i;
    const QString pdf = dir.filePath(u"档案.pdf"_s);
    const ArchivePdf::Result result = ArchivePdf::write(*session, rows, tables, pdf);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // 土方 1, 土方 2 and 钢筋 1 are written: 3 + 1 + 1 = 5 pages; the damaged table lands in failed and
    // adds no pages.
    EXPECT_EQ(result.tables, 3);
    EXPECT_EQ(result.pageCount, 5);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].name, u"土方 3"_s);
    // The root is named after the project file when it is opened.
    EXPECT_EQ(outline(pdf),
              (QStringList{u"0 p 0"_s, u"1 地基与基础 0"_s, u"2 土方检验批 0"_s, u"3 土方 1 0"_s,
                           u"3 土方 2 3"_s, u"1 主体结构 4"_s, u"2 钢筋 1 4"_s}));
    // Bookmark pages are zero-based: 土方 1 fills pages 0 to 2, so 土方 2 opens page 3 and 钢筋 1 page
    // 4, as the outline above expects.
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 5);
    EXPECT_TRUE(pages[3].contains(u"PAGE-B"_s)) << pages.join(u" | "_s).toStdString();
    EXPECT_TRUE(pages[4].contains(u"PAGE-C"_s));
}

} // namespace
