// Exporting tables to files: names, the folder, the overwrite question and the failure list.
#include "core/exchange/ExportJob.h"
#include "ExchangeProject.h"
#include "core/exchange/ArchivePdf.h"
#include "core/exchange/ExportChecks.h"
#include "core/exchange/ExportNaming.h"
#include "core/store/NodeStore.h"
#include "core/tree/DocumentTreeLoader.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

using Format = ExportNaming::Format;

// The part from the last dot on is dropped (4.2 leaves 4, .xls is dropped) before the format's
// extension is added; only the last path component survives either separator; blank names,
// dot-only names and names starting with a dot give an empty string.
TEST(ExportNaming, NamesAreCutAtTheLastDotAndKeptInsideTheFolder)
{
    struct Case
    {
        QString name;
        Format format;
        QString file;
    };
    const Case cases[] = {
        {u"土方开挖检验批4.2"_s, Format::Excel, u"土方开挖检验批4.xlsx"_s},
        {u"土方开挖检验批4.2"_s, Format::Pdf, u"土方开挖检验批4.pdf"_s},
        {u"回填"_s, Format::Pdf, u"回填.pdf"_s},
        {u"旧表.xls"_s, Format::Excel, u"旧表.xlsx"_s},
        {u"C:\\表格\\一层.3"_s, Format::Pdf, u"一层.pdf"_s},
        {u"../../etc/passwd"_s, Format::Pdf, u"passwd.pdf"_s},
        {u".."_s, Format::Pdf, QString()},
        {u"  "_s, Format::Pdf, QString()},
        {u".hidden"_s, Format::Pdf, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportNaming::fileName(c.name, c.format), c.file) << c.name.toStdString();
    // exportFolder puts the top-level name under the chosen folder with ".." segments collapsed,
    // and gives an empty string when the name would climb out of it.
    EXPECT_EQ(ExportNaming::exportFolder(u"/out"_s, u"样板工程"_s), u"/out/样板工程"_s);
    EXPECT_EQ(ExportNaming::exportFolder(u"/out"_s, u"a/../b"_s), u"/out/b"_s);
    EXPECT_EQ(ExportNaming::exportFolder(u"/out"_s, u".."_s), QString());
}

class ExportJobTest : public ExchangeProject
{
protected:
    void SetUp() override
    {
        // 开挖4.2 and 开挖4.3 both cut to the file name 开挖4, which makes the duplicate case; 损坏 holds
        // bytes that are not a workbook. out is the chosen folder and folder the subfolder the job
        // makes from the top-level name.
        open({{u"001"_s, u"样板工程"_s, 0},
              {u"001001"_s, u"地基与基础"_s, 0},
              {u"001001001"_s, u"土方开挖检验批"_s, 1, true, {}, document({u"模板"_s})},
              {u"001001001001"_s, u"开挖4.2"_s, 2, true, {}, document({u"TABLE-ONE"_s})},
              {u"001001001002"_s, u"开挖4.3"_s, 2, true, {}, document({u"TABLE-TWO"_s})},
              {u"001001001003"_s, u"回填"_s, 2, true, {}, document({u"TABLE-THREE"_s})},
              {u"001001001004"_s, u"损坏"_s, 2, true, {}, QByteArray("not a workbook")}});
        out = dir.filePath(u"out"_s);
        folder = out + u"/样板工程"_s;
    }
    // Items follow the order of names; a name given twice yields its row twice, which the decline
    // test relies on.
    QList<ExportJob::Item> items(const QStringList &names) const
    {
        const NodeStore store(session->connection());
        QList<NodeRow> rows;
        store.rows(NodeStore::Selection::Visible, rows);
        QList<ExportJob::Item> list;
        for (const QString &name : names)
            for (const NodeRow &row : rows)
                if (row.name == name)
                    list.append({row.id, row.name});
        return list;
    }
    ExportJob::Result run(const QList<ExportJob::Item> &list, Format format, ScriptedPrompter &prompter,
                          int jobs = 1)
    {
        ExportJob::Options options;
        options.format = format;
        options.chosenFolder = out;
        options.topLevelName = u"样板工程"_s;
        options.jobs = jobs;
        return ExportJob::run(*session, list, options, prompter);
    }

    QString out;
    QString folder;
};

TEST_F(ExportJobTest, WritesEachTableWithTheAutomaticStepsAndAsksOnceForTheDuplicate)
{
    // Each pass clears out first, so on both one and three jobs the duplicate name is the only
    // thing that asks.
    for (int jobs : {1, 3}) {
        QDir(out).removeRecursively();
        // A single Yes: the second 开挖4.pdf asks the overwrite question once and replaces the
        // first.
        ScriptedPrompter prompter({Prompter::Answer::Yes});
        const auto result = run(items({u"开挖4.2"_s, u"开挖4.3"_s, u"回填"_s}), Format::Pdf, prompter, jobs);
        EXPECT_TRUE(result.failed.isEmpty()) << ExportJob::failureText(result).toStdString();
        // written holds one path per item, even when two items share a path.
        EXPECT_EQ(result.written,
                  (QStringList{folder + u"/开挖4.pdf"_s, folder + u"/开挖4.pdf"_s, folder + u"/回填.pdf"_s}));
        EXPECT_EQ(prompter.asked(), QStringList{ExportJob::OverwriteQuestion}) << "jobs " << jobs;
        // The later table of the name is the one on disk, with its location filled in.
        const QStringList text = pageTexts(folder + u"/开挖4.pdf"_s);
        ASSERT_EQ(text.size(), 1);
        EXPECT_TRUE(text[0].contains(u"TABLE-TWO"_s)) << text[0].toStdString();
        EXPECT_TRUE(text[0].contains(u"开挖4.3"_s)) << "the location label of the shown table";
        EXPECT_TRUE(pageTexts(folder + u"/回填.pdf"_s).value(0).contains(u"TABLE-THREE"_s));
        ExportJob::report(result, prompter);
        EXPECT_EQ(prompter.informed(), QStringList{ExportJob::DoneMessage});
        // No hidden file with ".saving" in its name is left in the folder after the run.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(u".saving"_s).isEmpty());
    }
}

TEST_F(ExportJobTest, DecliningTheOverwriteOffersTheSaveDialogOrSkips)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = dir.filePath(u"elsewhere.xls"_s);
    // Answers are used in order; only one save-dialog path is scripted, so the second ask goes to
    // it and the third ask ends in a skip.
    ScriptedPrompter prompter({Prompter::Answer::No, Prompter::Answer::No}, {other});
    const auto result = run(items({u"开挖4.2"_s, u"开挖4.3"_s, u"开挖4.2"_s}), Format::Excel, prompter);
    // First written; second asks, goes to the chosen name (as .xlsx); third asks and is skipped.
    EXPECT_EQ(result.written, (QStringList{folder + u"/开挖4.xlsx"_s, dir.filePath(u"elsewhere.xlsx"_s)}));
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(result.failed.isEmpty());
    QFile written(folder + u"/开挖4.xlsx"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A written .xlsx starts with the zip signature "PK".
    EXPECT_EQ(written.read(2), QByteArray("PK")) << "an Office Open XML package";
    // Only the .xlsx form of the chosen name is written; the .xls name itself is never created.
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(ExportJobTest, DoneIsSaidOnlyForFilesWritten)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // An empty 回填.pdf already exists, so exporting 回填 raises the overwrite question.
    QFile existing(folder + u"/回填.pdf"_s);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Not overwritten, save dialog cancelled: nothing was written, so no "导出完成".
    ScriptedPrompter skipping({Prompter::Answer::No}, {QString()});
    ExportJob::report(run(items({u"回填"_s}), Format::Pdf, skipping), skipping);
    ASSERT_EQ(skipping.informed().size(), 1);
    EXPECT_FALSE(skipping.informed()[0].contains(ExportJob::DoneMessage))
        << skipping.informed()[0].toStdString();

    // Here 回填 is skipped again while 开挖4.3 is written, so the message starts with DoneMessage and
    // counts one table.
    ScriptedPrompter some({Prompter::Answer::No}, {QString()});
    ExportJob::report(run(items({u"回填"_s, u"开挖4.3"_s}), Format::Pdf, some), some);
    ASSERT_EQ(some.informed().size(), 1);
    EXPECT_TRUE(some.informed()[0].startsWith(ExportJob::DoneMessage));
    EXPECT_TRUE(some.informed()[0].contains(u"1 个表格"_s));
}

TEST_F(ExportJobTest, AnEditedNameNamesTheFile)
{
    ScriptedPrompter prompter;
    QList<ExportJob::Item> list = items({u"回填"_s});
    // The edited name, not the node's stored name, becomes the file name.
    list[0].name = u"三层回填"_s;
    const auto result = run(list, Format::Pdf, prompter);
    EXPECT_EQ(result.written, QStringList{folder + u"/三层回填.pdf"_s});
}

TEST_F(ExportJobTest, NothingTickedStillMakesTheFolderAndSaysNothing)
{
    ScriptedPrompter prompter;
    // With nothing chosen the folder is still made, left empty, and report shows the user nothing
    // at all.
    const auto result = run({}, Format::Pdf, prompter);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).isEmpty());
    ExportJob::report(result, prompter);
    EXPECT_TRUE(prompter.all().isEmpty());
}

TEST_F(ExportJobTest, TablesThatCannotBeWrittenAreNamedAndNotReportedDone)
{
    // A folder where the file should go: nothing can be renamed over it.
    ASSERT_TRUE(QDir().mkpath(folder + u"/回填.pdf"_s));
    ScriptedPrompter prompter({Prompter::Answer::Yes});
    // On two jobs the failures still come back in item order, 回填 before 损坏.
    const auto result = run(items({u"开挖4.2"_s, u"回填"_s, u"损坏"_s}), Format::Pdf, prompter, 2);
    EXPECT_EQ(result.written, QStringList{folder + u"/开挖4.pdf"_s});
    ASSERT_EQ(result.failed.size(), 2);
    EXPECT_EQ(result.failed[0].name, u"回填"_s);
    EXPECT_EQ(result.failed[1].name, u"损坏"_s);
    // The reasons the user reads: the file by its own name (not the staging file), the damage.
    EXPECT_EQ(result.failed[0].reason,
              u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(folder + u"/回填.pdf"_s)));
    EXPECT_EQ(result.failed[1].reason, u"表格数据已损坏，无法读取"_s);
    ExportJob::report(result, prompter);
    EXPECT_TRUE(prompter.informed().isEmpty()) << "no 导出完成 when tables failed";
    ASSERT_EQ(prompter.warned().size(), 1);
    EXPECT_TRUE(prompter.warned()[0].contains(u"回填"_s));
    EXPECT_TRUE(prompter.warned()[0].contains(u"损坏"_s));
    EXPECT_TRUE(QFileInfo(folder + u"/回填.pdf"_s).isDir()) << "the obstacle is left as it was";
}

TEST_F(ExportJobTest, AFolderThatCannotBeMadeFailsTheRun)
{
    ASSERT_TRUE(QDir().mkpath(out));
    // A plain file at the folder's path keeps the folder from being made.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    ScriptedPrompter prompter;
    const auto result = run(items({u"回填"_s}), Format::Pdf, prompter);
    EXPECT_TRUE(result.written.isEmpty());
    // The run fails as a whole: folderError is set, nothing is written, and report warns once.
    EXPECT_FALSE(result.folderError.isEmpty());
    ExportJob::report(result, prompter);
    EXPECT_EQ(prompter.warned().size(), 1);
}

TEST_F(ExportJobTest, ChecksTickTablesAndTheirDescendantsOnly)
{
    QList<NodeRow> rows;
    ASSERT_TRUE(DocumentTreeLoader::loadWhole(session->connection(), rows));
    // Seven rows; the first three have no box of their own, so firstBox is 3, clicking row 0
    // changes nothing, and clicking row 4 returns just that row.
    ExportChecks checks(rows);
    ASSERT_EQ(checks.size(), 7);
    EXPECT_EQ(checks.firstBox(), 3);
    EXPECT_TRUE(checks.click(0).isEmpty()) << "a directory has no box";
    EXPECT_EQ(checks.click(4), QList<int>{4});
    EXPECT_EQ(checks.tickedRows(), QList<int>{4});
    checks.invert();
    EXPECT_EQ(checks.tickedRows(), (QList<int>{3, 5, 6}));
    checks.selectAll();
    EXPECT_EQ(checks.tickedRows(), (QList<int>{3, 4, 5, 6}));
    // With every table ticked, row 2, which has tables below it, reports state -1.
    EXPECT_EQ(checks.state(2), -1);
    checks.selectNone();
    EXPECT_TRUE(checks.tickedRows().isEmpty());
}

// The text layer of both kinds of PDF reads as the cells: Han characters that the font shares with
// radicals (一 二 土 人), digits after Latin letters, full-width punctuation, on one and two threads.
class ExportTextLayerTest : public ExchangeProject
{
protected:
    // Every line of every page, trimmed.
    static QStringList lines(const QString &pdf)
    {
        // With simplify off the line breaks survive; each page is split on runs of CR and LF,
        // empty pieces are dropped and each line is trimmed.
        QStringList all;
        for (const QString &page : pageTexts(pdf, false))
            for (const QString &line : page.split(QRegularExpression(u"[\r\n]+"_s), Qt::SkipEmptyParts))
                all << line.trimmed();
        return all;
    }
};

TEST_F(ExportTextLayerTest, OneFilePerTableAndTheArchiveReadAsTheCellTexts)
{
    // Each text is a mix of Han characters, Latin letters, digits and full-width punctuation, and
    // each is checked to read back exactly.
    const QStringList texts = {u"一层 土方 C30 2024-05-01"_s, u"二层 人工 HRB400 Φ12"_s,
                               u"偏差／mm：±5～10"_s};
    open({{u"001"_s, u"样板工程"_s, 0},
          {u"001001"_s, u"地基"_s, 0},
          {u"001001001"_s, u"一"_s, 2, true, {}, document({texts[0]})},
          {u"001001002"_s, u"二"_s, 2, true, {}, document({texts[1]})},
          {u"001001003"_s, u"三"_s, 2, true, {}, document({texts[2]})}});
    QList<NodeRow> rows;
    ASSERT_TRUE(DocumentTreeLoader::loadWhole(session->connection(), rows));
    QList<ExportJob::Item> items;
    QList<int> tables;
    // The same table rows feed both ExportJob and ArchivePdf, so the separate files and the
    // archive can be checked against the same texts.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == NodeKind::Table) {
            items.append({rows[i].id, rows[i].name});
            tables << i;
        }
    }
    ASSERT_EQ(items.size(), 3);
    // Each jobs value writes into its own folder, out1 and out2, so the two runs never meet an
    // existing file.
    for (int jobs : {1, 2}) {
        const QString out = dir.filePath(u"out%1"_s.arg(jobs));
        ExportJob::Options options;
        options.format = Format::Pdf;
        options.chosenFolder = out;
        options.topLevelName = u"样板工程"_s;
        options.jobs = jobs;
        ScriptedPrompter prompter;
        const ExportJob::Result result = ExportJob::run(*session, items, options, prompter);
        ASSERT_EQ(result.written.size(), 3) << ExportJob::failureText(result).toStdString();
        for (int t = 0; t < 3; ++t) {
            const QStringList read = lines(result.written[t]);
            // Each one-sheet PDF reads as two lines: the location label first, then the A2 text
            // unchanged.
            ASSERT_EQ(read.size(), 2) << read.join(u" | "_s).toStdString();
            EXPECT_TRUE(read[0].startsWith(u"验收部位："_s)) << read[0].toStdString();
            EXPECT_EQ(read[1], texts[t]) << "jobs " << jobs;
        }
    }
    const QString archive = dir.filePath(u"档案.pdf"_s);
    const ArchivePdf::Result single = ArchivePdf::write(*session, rows, tables, archive);
    ASSERT_TRUE(single.ok) << single.error.toStdString();
    const QStringList read = lines(archive);
    // The archive holds the three tables in tree order, two lines each; the odd lines are the cell
    // texts.
    ASSERT_EQ(read.size(), 6) << read.join(u" | "_s).toStdString();
    EXPECT_EQ((QStringList{read[1], read[3], read[5]}), texts);
}

} // namespace
