// tessel-cli archive: the plan, the volume files with their index, a print of the volumes.
#include "core/archive/VolumeSheets.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <podofo/podofo.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// A one-page template with one text.
WorkbookData sheet(const QString &text)
{
    // One sheet of 8 columns and 6 rows holding the text in one cell; VolumeSheets fills the
    // {{...}} fields in it.
    Workbook book;
    book.setColCount(0, 8);
    book.setRowCount(0, 6);
    book.setCellText(0, 1, 1, text);
    return book.data();
}

// Returns -1 when PoDoFo throws on loading, so a missing or broken file fails the page-count
// checks instead of ending the test.
int pdfPages(const QString &path)
{
    try {
        PoDoFo::PdfMemDocument pdf;
        pdf.Load(QFile::encodeName(path).constData());
        return pdf.GetPageCount();
    } catch (const PoDoFo::PdfError &) {
        return -1;
    }
}

class ArchiveVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        // Two groups, 甲 and 乙, with three tables; the tests expect 表一, 表二 and 表三 to take 1, 2 and
        // 3 pages, and each group to become one volume.
        ASSERT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"工程"_s, 0},
                   {u"001001"_s, u"甲"_s, 0},
                   {u"001001001"_s, u"表一"_s, 2, true, {}, ProjectBuilder::sheetsDocument(1)},
                   {u"001001002"_s, u"表二"_s, 2, true, {}, ProjectBuilder::sheetsDocument(2)},
                   {u"001002"_s, u"乙"_s, 0},
                   {u"001002001"_s, u"表三"_s, 2, true, {}, ProjectBuilder::sheetsDocument(3)}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Gives every type-2 row the same edit date, which the plan's JSON shows as the 日期 field
        // with its dashes removed.
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_EditDate = ? where main_Type = 2"_s,
                               {u"2024-05-02"_s}));
        db.close();
        // The three templates are written in fileNames() order; the tests read them as the cover,
        // the contents row and the closing sheet.
        const QDir folder(home.filePath(VolumeSheets::FolderName));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        const QList<WorkbookData> templates = {sheet(u"COVER {{案卷题名}}"_s),
                                               sheet(u"{{序号}} {{文件题名}} {{页次}}"_s),
                                               sheet(u"CLOSING {{件数}}"_s)};
        for (int i = 0; i < templates.size(); ++i) {
            QString error;
            ASSERT_TRUE(
                WorkbookCodec::writeFile(folder.filePath(VolumeSheets::fileNames()[i]), templates[i], &error))
                << error.toStdString();
        }
    }
    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }
    // SkipEmptyParts drops the empty piece after the final newline, so each element is one printed
    // line.
    static QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

    TempProgramDir home;
    QString path;
};

} // namespace

TEST_F(ArchiveVerbs, PlanListsVolumesWithTheirPagesAsTextAndJson)
{
    const auto text = cli({u"archive"_s, u"plan"_s, path});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // 甲 holds 表一 on page 1 and 表二 on pages 2-3, which gives 2 documents and 3 pages; each document
    // line shows its number, page range and title, separated by tabs.
    EXPECT_EQ(lines(text.out),
              (QStringList{u"第001卷 甲: 2 documents, 3 pages"_s, u"  1\t1\t表一"_s, u"  2\t2-3\t表二"_s,
                           u"第002卷 乙: 1 documents, 3 pages"_s, u"  1\t1-3\t表三"_s}));

    const auto json = cli({u"archive"_s, u"plan"_s, path, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray volumes = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(volumes.size(), 2);
    EXPECT_EQ(volumes[0][u"案卷题名"_s].toString(), u"甲"_s);
    EXPECT_EQ(volumes[1][u"页数"_s].toInt(), 3);
    const QJsonArray documents = volumes[0][u"documents"_s].toArray();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[1][u"文件题名"_s].toString(), u"表二"_s);
    EXPECT_EQ(documents[1][u"页次"_s].toString(), u"2-3"_s);
    // The date set in SetUp comes back with its dashes removed.
    EXPECT_EQ(documents[1][u"日期"_s].toString(), u"20240502"_s);
}

TEST_F(ArchiveVerbs, BuildWritesEveryVolumeAndAnIndexListingEachDocumentOnce)
{
    const QString out = home.filePath(u"out"_s);
    const auto built = cli({u"archive"_s, u"build"_s, path, u"--outdir"_s, out});
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    const QStringList listed = lines(built.out);
    // Build prints one line per volume file, then the index path: 2 + 1 = 3 lines.
    ASSERT_EQ(listed.size(), 3);
    for (int v = 0; v < 2; ++v) {
        // The first tab-separated field of a volume line is the file path.
        const QString file = listed[v].section(u'\t', 0, 0);
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        // cover, contents, three numbered pages, closing sheet
        EXPECT_EQ(pdfPages(file), 6) << file.toStdString();
    }
    // A volume line ends with its page count and then its document count.
    EXPECT_TRUE(listed[0].endsWith(u"\t3 pages\t2 documents"_s)) << listed[0].toStdString();
    QFile index(listed[2]);
    ASSERT_TRUE(index.open(QIODevice::ReadOnly)) << listed[2].toStdString();
    QStringList titles;
    // Skips three leading bytes before decoding, then splits on CRLF; row 0 is the header and
    // column 7 of each later row holds the document title.
    const QStringList rows = QString::fromUtf8(index.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (int i = 1; i < rows.size(); ++i)
        titles << rows[i].split(u',').value(7);
    // Each title appears once, in volume order, across both volumes.
    EXPECT_EQ(titles, (QStringList{u"表一"_s, u"表二"_s, u"表三"_s}));
}

TEST_F(ArchiveVerbs, BuildRefusesABadFolderOrAnUnknownFileWithAMessage)
{
    // An ordinary file at the output path, so the folder cannot be created there.
    const QString blocker = home.write(u"taken"_s, "a file, not a folder");
    const auto badDir = cli({u"archive"_s, u"build"_s, path, u"--outdir"_s, blocker});
    EXPECT_EQ(badDir.exitCode, 1);
    EXPECT_TRUE(badDir.err.contains(u"无法创建文件夹"_s)) << badDir.err.toStdString();

    const auto unknown =
        cli({u"archive"_s, u"build"_s, home.filePath(u"none.zlpk"_s), u"--outdir"_s, home.filePath(u"o"_s)});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"no such file"_s)) << unknown.err.toStdString();
    // An unknown project fails before the output folder is made.
    EXPECT_FALSE(QDir(home.filePath(u"o"_s)).exists());
}

TEST_F(ArchiveVerbs, PrintToPdfHoldsEachChosenVolumeCoverToClosingSheet)
{
    const QString pdf = home.filePath(u"volumes.pdf"_s);
    const auto all = cli({u"archive"_s, u"print"_s, path, u"--pdf"_s, pdf});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Each volume: cover + contents + 3 numbered pages + closing sheet.
    EXPECT_EQ(pdfPages(pdf), 2 * (1 + 1 + 3 + 1));
    // Both volumes together: 3 tables, and 2 × 6 = 12 pages.
    EXPECT_TRUE(all.err.contains(u"3 table(s), 12 page(s)"_s)) << all.err.toStdString();

    const auto second = cli({u"archive"_s, u"print"_s, path, u"--volume"_s, u"2"_s, u"--pdf"_s, pdf});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // Printing only volume 2 rewrites the same file, which now holds just 乙's six pages.
    EXPECT_EQ(pdfPages(pdf), 6);
    EXPECT_EQ(lines(second.out), QStringList{u"第002卷 乙\t3 pages\t1 documents"_s});

    const auto missing = cli({u"archive"_s, u"print"_s, path, u"--volume"_s, u"3"_s, u"--pdf"_s, pdf});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(u"no such volume: 3"_s)) << missing.err.toStdString();
    // A volume that does not exist fails before the PDF is opened for writing.
    EXPECT_EQ(pdfPages(pdf), 6) << "the earlier file is left whole";
    // One destination, and a volume is a number.
    EXPECT_EQ(cli({u"archive"_s, u"print"_s, path}).exitCode, 2);
    EXPECT_EQ(cli({u"archive"_s, u"print"_s, path, u"--volume"_s, u"x"_s, u"--pdf"_s, pdf}).exitCode, 2);
    EXPECT_EQ(cli({u"archive"_s, u"print"_s, path, u"--pdf"_s, pdf, u"--printer"_s, u"p"_s}).exitCode, 2);
}
