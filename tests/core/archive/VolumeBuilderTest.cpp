// The volume files: stamped page numbers agreeing with the contents, PDF/A, bookmarks, the index.
#include "core/archive/VolumeBuilder.h"
#include "../exchange/ExchangeProject.h"
#include "core/archive/ArchiveIndex.h"
#include "core/archive/ArchivePlanner.h"
#include "core/archive/VolumeStore.h"
#include "core/workbook/PdfTextLayer.h"

#include <QPdfBookmarkModel>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture on ExchangeProject: openSample fills the project, build plans and writes both volumes
// under dir's "out" folder, and stampSides reports where each page of a written PDF carries its
// page number.
class VolumeBuilderTest : public ExchangeProject
{
protected:
    // Small templates of the shape the bundled ones have.
    static VolumeSheets::Templates templates()
    {
        // Builds a one-sheet workbook of 8 columns by 6 rows, with the given texts at the given
        // cells, and returns its data. Each template below is one such sheet.
        const auto sheet = [](const QList<QPair<CellPos, QString>> &cells) {
            Workbook book;
            book.setColCount(0, 8);
            book.setRowCount(0, 6);
            for (const auto &cell : cells)
                book.setCellText(0, cell.first.col, cell.first.row, cell.second);
            return book.data();
        };
        VolumeSheets::Templates t;
        // The last test reads this page back as "COVER 主体结构 2/2", so the three placeholders come
        // out as the volume title, its number and the volume count.
        t.cover = sheet({{{1, 1}, u"COVER {{案卷题名}} {{卷次}}/{{卷数}}"_s}});
        // Row 1 is a fixed heading, which the "starts with CONTENTS" checks rely on. Row 2 holds
        // one placeholder per column for the documents.
        t.contents = sheet({{{1, 1}, u"CONTENTS"_s},
                            {{1, 2}, u"{{序号}}"_s},
                            {{2, 2}, u"{{文件题名}}"_s},
                            {{3, 2}, u"P{{页次}}"_s}});
        // A single line of text, so the closing page's text starts with "CLOSING" whatever the
        // placeholders become.
        t.closing = sheet({{{1, 1}, u"CLOSING {{件数}} 件 {{页数}} 页 {{立卷人}}"_s}});
        return t;
    }

    void openSample()
    {
        // The root 001 has two directories. The one-, two- and three-page tables (one text per
        // page) make volume 1 with 6 document pages. The two-page table under 主体结构 makes volume 2.
        open({{u"001"_s, u"样板工程"_s, 0},
              {u"001001"_s, u"地基与基础"_s, 0},
              {u"001001001"_s, u"一页"_s, 2, true, {}, document({u"A1"_s})},
              {u"001001002"_s, u"两页"_s, 2, true, {}, document({u"B1"_s, u"B2"_s})},
              {u"001001003"_s, u"三页"_s, 2, true, {}, document({u"C1"_s, u"C2"_s, u"C3"_s})},
              {u"001002"_s, u"主体结构"_s, 0},
              {u"001002001"_s, u"钢筋"_s, 2, true, {}, document({u"D1"_s, u"D2"_s})}});
    }

    // Uses EXPECT rather than ASSERT, so a failed plan or build still returns its result. The
    // calling tests then ASSERT on the files they need.
    VolumeBuilder::Result build(bool duplex)
    {
        ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
        EXPECT_TRUE(plan.ok) << plan.error.toStdString();
        EXPECT_EQ(plan.volumes.size(), 2);
        // Only the first volume gets a filer. The print test sets the same filer so that its pages
        // match these.
        plan.volumes[0].filer = u"张三"_s;
        VolumeBuilder::Options options;
        options.outDir = dir.filePath(u"out"_s);
        options.duplex = duplex;
        const VolumeBuilder::Result result =
            VolumeBuilder::build(*session, plan.volumes, u"甲建设"_s, templates(), options);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result;
    }

    // Where each page carries ink in its bottom 20 mm: "" none, "R" right half only, "L" left
    // half only, "LR" both. Read from the rendered page, as the text layer of the painted
    // output does not give digits back reliably.
    static QStringList stampSides(const QString &pdf)
    {
        QPdfDocument doc;
        QStringList sides;
        // One marker entry instead of a list, so any comparison with an expected list fails and
        // shows why.
        if (doc.load(pdf) != QPdfDocument::Error::None)
            return {u"<unreadable>"_s};
        for (int page = 0; page < doc.pageCount(); ++page) {
            const QSizeF points = doc.pagePointSize(page);
            // The page is rendered at its size in points, one pixel per point. The 57 rows scanned
            // below are then 20 mm: 20 / 25.4 × 72 ≈ 56.7.
            const QSize size(int(points.width()), int(points.height())); // 72 dpi: 1 px = 1 pt
            const QImage image = doc.render(page, size).convertToFormat(QImage::Format_ARGB32);
            bool left = false;
            bool right = false;
            for (int y = size.height() - 57; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
                        (x < size.width() / 2 ? left : right) = true;
            sides << (left ? u"L"_s : QString()) + (right ? u"R"_s : QString());
        }
        return sides;
    }
};

} // namespace

TEST_F(VolumeBuilderTest, StampedNumbersAgreeWithTheContentsAndRestartPerVolume)
{
    openSample();
    const VolumeBuilder::Result result = build(false);
    // Pages counts document pages only, which is what the stamps number. The full file has 9
    // pages.
    ASSERT_EQ(result.files.size(), 2);
    EXPECT_EQ(result.files[0].pages, 6);
    EXPECT_EQ(result.files[0].documents, 3);
    // The volume number in the file name is padded to three digits.
    EXPECT_TRUE(result.files[0].path.contains(u"第001卷"_s));

    // cover, contents, 1 + 2 + 3 document pages, closing sheet
    const QStringList texts = pageTexts(result.files[0].path);
    ASSERT_EQ(texts.size(), 9);
    EXPECT_TRUE(texts[0].startsWith(u"COVER"_s)) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(u"CONTENTS"_s));
    // Indexes 2 to 7 hold A1, B1, B2, C1, C2 and C3, so index 3 is the first B page and index 5
    // the first C page.
    EXPECT_TRUE(texts[2].contains(u"A"_s) && texts[3].contains(u"B"_s) && texts[5].contains(u"C"_s));
    EXPECT_TRUE(texts[8].startsWith(u"CLOSING"_s));
    // The stamps: on the document pages only (the contents' pages 1 to 6), bottom right.
    EXPECT_EQ(stampSides(result.files[0].path),
              (QStringList{u""_s, u""_s, u"R"_s, u"R"_s, u"R"_s, u"R"_s, u"R"_s, u"R"_s, u""_s}));
    // Every volume numbers its own pages: the second holds one two-page document.
    EXPECT_EQ(stampSides(result.files[1].path), (QStringList{u""_s, u""_s, u"R"_s, u"R"_s, u""_s}));
    // The second file has 5 PDF pages (cover, contents, two document pages, closing) but only 2
    // numbered pages.
    EXPECT_EQ(result.files[1].pages, 2);
}

TEST_F(VolumeBuilderTest, DuplexPutsBackPageNumbersBottomLeftAndStartsOnAFrontSide)
{
    openSample();
    // In duplex, odd page numbers sit bottom right (fronts) and even page numbers sit bottom left
    // (backs).
    const VolumeBuilder::Result result = build(true);
    ASSERT_FALSE(result.files.isEmpty());
    // cover and contents fill one sheet, so page 1 is the front of the next: R, L, R ...
    EXPECT_EQ(stampSides(result.files[0].path),
              (QStringList{u""_s, u""_s, u"R"_s, u"L"_s, u"R"_s, u"L"_s, u"R"_s, u"L"_s, u""_s}));
    // The second volume: a two-page cover and one contents page put a blank page before page 1,
    // so it stays a front.
    ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok);
    // A second cover sheet gives 2 cover pages plus 1 contents page, 3 in all. Without a blank,
    // page 1 would fall on a back. The expected 7 entries are cover, cover, contents, blank, 1, 2
    // and closing.
    VolumeSheets::Templates t = templates();
    t.cover.sheets.append(t.cover.sheets.first());
    VolumeBuilder::Options options;
    options.outDir = dir.filePath(u"out2"_s);
    options.duplex = true;
    // Only the second volume is built here, with an empty company name.
    const VolumeBuilder::Result padded = VolumeBuilder::build(*session, {plan.volumes[1]}, {}, t, options);
    ASSERT_TRUE(padded.ok) << padded.error.toStdString();
    EXPECT_EQ(stampSides(padded.files[0].path),
              (QStringList{u""_s, u""_s, u""_s, u""_s, u"R"_s, u"L"_s, u""_s}));
}

TEST_F(VolumeBuilderTest, VolumeIsPdfAWithEmbeddedFontsAndBookmarks)
{
    openSample();
    const VolumeBuilder::Result result = build(false);
    ASSERT_FALSE(result.files.isEmpty());
    QFile file(result.files[0].path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The checks below search the raw bytes. Both spellings of the metadata type are accepted,
    // since they differ only by the space before the name.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/Type /Metadata") || bytes.contains("/Type/Metadata"))
        << "XMP metadata stream";
    EXPECT_TRUE(bytes.contains("pdfaid:part")) << "PDF/A identification in the XMP";
    // Matches the part number written either as element text (">1") or as an attribute value
    // ("=\"1").
    const QRegularExpression part(u"pdfaid:part(>|=\")1"_s);
    EXPECT_TRUE(part.match(QString::fromLatin1(bytes)).hasMatch());
    EXPECT_TRUE(bytes.contains("pdfaid:conformance"));
    EXPECT_TRUE(bytes.contains("/OutputIntents"));
    // Any one of the three embedded font stream kinds counts.
    EXPECT_TRUE(bytes.contains("/FontFile2") || bytes.contains("/FontFile3") || bytes.contains("/FontFile "))
        << "fonts embedded";
    EXPECT_FALSE(bytes.contains("/Encrypt"));

    QPdfDocument doc;
    ASSERT_EQ(doc.load(result.files[0].path), QPdfDocument::Error::None);
    QPdfBookmarkModel model;
    model.setDocument(&doc);
    QStringList marks;
    // Only top-level bookmarks are read (the parent index is empty).
    for (int row = 0; row < model.rowCount({}); ++row) {
        const QModelIndex index = model.index(row, 0, {});
        marks << u"%1@%2"_s.arg(index.data(int(QPdfBookmarkModel::Role::Title)).toString())
                     .arg(index.data(int(QPdfBookmarkModel::Role::Page)).toInt());
    }
    // Page numbers are zero-based PDF page indexes in the 9-page file: cover 0, contents 1,
    // documents at 2, 3 and 5, closing 8.
    EXPECT_EQ(marks, (QStringList{u"案卷封面@0"_s, u"卷内目录@1"_s, u"一页@2"_s, u"两页@3"_s, u"三页@5"_s,
                                  u"备考表@8"_s}));
}

TEST_F(VolumeBuilderTest, IndexListsEveryDocumentOnceInUtf8WithBom)
{
    openSample();
    const VolumeBuilder::Result result = build(false);
    QFile index(result.index);
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray bytes = index.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The BOM is cut off before decoding. Lines end in CRLF, and empty lines, such as after the
    // last CRLF, are dropped.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // One header plus the four documents of both volumes: each document appears once across the
    // whole index.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"卷号,案卷题名,档号,文件,序号,文件编号,责任者,文件题名,日期,页次,备注"_s);
    QStringList titles;
    for (int i = 1; i < lines.size(); ++i)
        titles << lines[i].split(u',').value(7);
    EXPECT_EQ(titles, (QStringList{u"一页"_s, u"两页"_s, u"三页"_s, u"钢筋"_s}));
    // 三页 follows 一页 (page 1) and 两页 (pages 2–3), so it spans pages 4 to 6. The trailing comma
    // leaves the last column empty.
    EXPECT_TRUE(lines[3].endsWith(u",4-6,"_s)) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(u"2,"_s));
    // A leading "=" gets an apostrophe before it.
    EXPECT_EQ(ArchiveIndex::field(u"=cmd|x"_s), u"'=cmd|x"_s) << "no formula reaches a spreadsheet";
    // A value with a comma or quote is wrapped in quotes, and each inner quote is doubled.
    EXPECT_EQ(ArchiveIndex::field(u"a,\"b\""_s), u"\"a,\"\"b\"\"\""_s);
}

TEST_F(VolumeBuilderTest, ADocumentThatNoLongerMatchesItsMeasuredPagesFailsItsVolume)
{
    openSample();
    ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok);
    // 两页 still renders 2 pages but the plan says 1, so the build must detect the mismatch.
    plan.volumes[0].documents[1].pages = 1; // measured before the table grew
    VolumeBuilder::Options options;
    options.outDir = dir.filePath(u"out"_s);
    const VolumeBuilder::Result result =
        VolumeBuilder::build(*session, plan.volumes, {}, templates(), options);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(u"两页"_s)) << result.error.toStdString();
    // No file is reported for either volume, and no index is left in out.
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"out/"_s) + VolumeBuilder::IndexName));
}

TEST_F(VolumeBuilderTest, PrintingLaysOutTheSamePagesAsTheBuildOnePrintJobForAllVolumes)
{
    openSample();
    const VolumeBuilder::Result built = build(false);
    ASSERT_EQ(built.files.size(), 2);
    ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    // The filer must match build() so that the printed pages equal the built ones.
    plan.volumes[0].filer = u"张三"_s; // as build() has it
    const QString pdf = dir.filePath(u"printed.pdf"_s);
    VolumeBuilder::PrintResult printed;
    {
        QPdfWriter writer(pdf);
        printed = VolumeBuilder::print(*session, plan.volumes, u"甲建设"_s, templates(), &writer, false);
    }
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_TRUE(printed.failed.isEmpty());
    // Printed counts documents: three in volume 1 plus one in volume 2.
    EXPECT_EQ(printed.printed, 4);
    QString error;
    // Passes the drawn record from print to the repair step, so the text comparisons below can run
    // on the printed file.
    ASSERT_TRUE(PdfTextLayer::repairFile(pdf, printed.drawn, &error)) << error.toStdString();

    // pdfPages counts every page of a file, 9 + 5 = 14, unlike pages, which counts only document
    // pages.
    EXPECT_EQ(printed.pageCount, built.files[0].pdfPages + built.files[1].pdfPages);
    const QStringList texts = pageTexts(pdf);
    EXPECT_EQ(texts, pageTexts(built.files[0].path) + pageTexts(built.files[1].path));
    // The stamps in the text layer: each volume's documents numbered from 1, nothing else.
    QStringList stamped;
    // Document pages begin with 验收部位. Their last space-separated word is the stamp. Every other
    // page becomes "-".
    for (const QString &page : texts)
        stamped << (page.startsWith(u"验收部位"_s) ? page.section(u' ', -1) : u"-"_s);
    EXPECT_EQ(stamped.join(u' '), u"- - 1 2 3 4 5 6 - - - 1 2 -"_s);
    EXPECT_EQ(stampSides(pdf), stampSides(built.files[0].path) + stampSides(built.files[1].path));
}

TEST_F(VolumeBuilderTest, DuplexPrintStartsEveryVolumeOnAFrontSideWithBackNumbersBottomLeft)
{
    openSample();
    // No filer is set and the company is empty: this test checks only page placement.
    const ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    const QString pdf = dir.filePath(u"duplex.pdf"_s);
    VolumeBuilder::PrintResult printed;
    {
        QPdfWriter writer(pdf);
        // With duplex on, each volume must start on a front side.
        printed = VolumeBuilder::print(*session, plan.volumes, {}, templates(), &writer, true);
    }
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    // The first volume ends on a front (9 pages): a blank back keeps the second cover a front.
    EXPECT_EQ(stampSides(pdf), (QStringList{u""_s, u""_s, u"R"_s, u"L"_s, u"R"_s, u"L"_s, u"R"_s, u"L"_s,
                                            u""_s, u""_s, u""_s, u""_s, u"R"_s, u"L"_s, u""_s}));
}

TEST_F(VolumeBuilderTest, PrintLeavesOutAVolumeWhoseDocumentNoLongerMatchesAndNamesIt)
{
    openSample();
    ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    // Same mismatch as in the build test, here in the first of the two volumes.
    plan.volumes[0].documents[1].pages = 1; // measured before the table grew
    const QString pdf = dir.filePath(u"printed.pdf"_s);
    VolumeBuilder::PrintResult printed;
    {
        QPdfWriter writer(pdf);
        printed = VolumeBuilder::print(*session, plan.volumes, {}, templates(), &writer, false);
    }
    EXPECT_TRUE(printed.ok) << "the job itself completed";
    ASSERT_EQ(printed.failed.size(), 1);
    // The failure names the document and says which volume was left out.
    EXPECT_EQ(printed.failed[0].name, u"两页"_s);
    EXPECT_TRUE(printed.failed[0].reason.contains(u"第 1 卷未打印"_s))
        << printed.failed[0].reason.toStdString();
    // Only 钢筋 is printed, in volume 2.
    EXPECT_EQ(printed.printed, 1);
    // Not one page of the first volume: the second alone, cover to closing sheet.
    EXPECT_EQ(printed.pageCount, 5);
    EXPECT_TRUE(pageTexts(pdf).first().startsWith(u"COVER 主体结构"_s));
    EXPECT_TRUE(BatchPrint::failureText(printed).contains(u"两页"_s));
}

TEST_F(VolumeBuilderTest, AVolumePrintedAloneKeepsItsNumberOnTheCover)
{
    openSample();
    const ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_EQ(plan.volumes.size(), 2);
    const QString pdf = dir.filePath(u"second.pdf"_s);
    VolumeBuilder::PrintResult printed;
    {
        QPdfWriter writer(pdf);
        // The last argument selects volume index 1 alone. The other volumes still set the count
        // shown on the cover.
        printed = VolumeBuilder::print(*session, plan.volumes, {}, templates(), &writer, false, nullptr, {1});
    }
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    EXPECT_EQ(printed.printed, 1);
    const QStringList texts = pageTexts(pdf);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), u"COVER 主体结构 2/2"_s) << "volume 2 of 2, not 1 of 1";
}
