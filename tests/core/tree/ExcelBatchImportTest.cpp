/*
 * Tests the batch import of Excel files into a directory of a built project. Each readable file
 * becomes a new node of type 1 under the directory, named after the file without its extension,
 * with the decoded workbook stored as its document. Every file gets an outcome of imported, failed
 * or pending. A Progress subclass logs the begin, step and end calls and can report cancelling
 * after a set number of steps, which exercises the stop path.
 */
#include "TreeProject.h"

#include "core/shell/Progress.h"
#include "core/store/NodeStore.h"
#include "core/tree/ExcelBatchImport.h"
#include "core/workbook/WorkbookCodec.h"

#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using State = ExcelBatchImport::Outcome::State;

namespace {

// Builds a path in the shared test-data folder, whose location is fixed at compile time by
// TESSEL_SHARED_DIR.
QString corpus(const char *name)
{
    return QStringLiteral(TESSEL_SHARED_DIR "/testdata/") + QString::fromUtf8(name);
}

class ExcelBatchImportTest : public TreeProject
{
protected:
    // Directory 001001 already holds two templates, so imports should continue at code 001001003
    // and order 3. Rows 001 and 001002 serve as refused targets.
    void SetUp() override
    {
        build({{u"001"_s, u"工程"_s, 0},
               {u"001001"_s, u"资料"_s, 0},
               {u"001001001"_s, u"甲"_s, 1},
               {u"001001002"_s, u"乙"_s, 1},
               {u"001002"_s, u"模板目录"_s, 1}});
        directory = id(u"001001"_s);
    }
    // A copy of a corpus file under another name in the test's folder.
    QString copy(const char *name, const QString &as)
    {
        // The node name is taken from the copy's file name, so each test picks the names it
        // checks.
        const QString target = dir.filePath(as);
        EXPECT_TRUE(QFile::copy(corpus(name), target)) << name;
        return target;
    }
    // Id of 001001, the import target in most tests.
    QString directory;
};

class StepLog : public Progress
{
public:
    void begin(const QString &text, int maximum) override { log << u"begin %1 %2"_s.arg(text).arg(maximum); }
    void step(const QString &text) override
    {
        log << text;
        ++steps;
    }
    void end() override { log << u"end"_s; }
    // Reports cancelled once step has been called stopAfter times. The default of -1 never
    // cancels.
    bool cancelled() const override { return stopAfter >= 0 && steps >= stopAfter; }
    QStringList log;
    int steps = 0;
    int stopAfter = -1;
};

} // namespace

// Only the text after the last dot of the file name is removed, even when a folder name holds a
// dot.
TEST(ExcelBatchImportName, cutsAtTheLastDot)
{
    EXPECT_EQ(ExcelBatchImport::nodeName(u"/a/b.c/资产.负债表.xls"_s), u"资产.负债表"_s);
    EXPECT_EQ(ExcelBatchImport::nodeName(u"/a/b/表格.xlsx"_s), u"表格"_s);
    EXPECT_EQ(ExcelBatchImport::nodeName(u"/a/b/无扩展名"_s), u"无扩展名"_s);
}

TEST_F(ExcelBatchImportTest, appendsTemplatesAfterTheLastChildAndReportsTheUnreadableOne)
{
    // Writes a file with an .xls name but no workbook content.
    QFile junk(dir.filePath(u"坏文件.xls"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no workbook at all");
    junk.close();
    const QStringList files = {copy("xls/poi-61287.xls", u"资产.负债表.xls"_s), junk.fileName(),
                               copy("xlsx/calamine-merged_range.xlsx", u"合并.xlsx"_s),
                               copy("xls/calamine-merged_range.xls", u"合并97.xls"_s)};
    StepLog progress;
    const QList<ExcelBatchImport::Outcome> outcomes =
        ExcelBatchImport::importFiles(db, directory, files, &progress);
    // There is one outcome per input file, in input order.
    ASSERT_EQ(outcomes.size(), 4);

    // The damaged file is listed as failed with the reader's reason; the others came in.
    EXPECT_EQ(outcomes[1].state, State::Failed);
    EXPECT_TRUE(outcomes[1].reason.contains(u"工作簿"_s)) << outcomes[1].reason.toStdString(); // the user's language
    // The three good files get the next codes and orders after 甲 and 乙, skipping the failed file.
    // That gives codes 003 to 005 and orders 3 to 5.
    const QList<int> imported = {0, 2, 3};
    const QStringList codes = {u"001001003"_s, u"001001004"_s, u"001001005"_s};
    const QStringList names = {u"资产.负债表"_s, u"合并"_s, u"合并97"_s};
    for (int i = 0; i < imported.size(); ++i) {
        const ExcelBatchImport::Outcome &outcome = outcomes[imported[i]];
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_EQ(outcome.state, State::Imported) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.node.idxCode, codes[i]);
        EXPECT_EQ(code(outcome.node.id), codes[i]);
        EXPECT_EQ(column(outcome.node.id, u"main_Iorder"_s).toInt(), i + 3);
        EXPECT_EQ(column(outcome.node.id, u"main_Name"_s).toString(), names[i]);
        EXPECT_EQ(column(outcome.node.id, u"main_Type"_s).toInt(), 1);
        EXPECT_EQ(column(outcome.node.id, u"main_ParentID"_s).toString(), directory);
        EXPECT_TRUE(isShown(outcome.node.id));
    }
    // The count is the five built rows plus three imports, so the damaged file added nothing.
    EXPECT_EQ(nodeCount(), 8); // nothing of the damaged file was stored

    // The stored document is the workbook as the reader gave it.
    WorkbookData stored;
    QString error;
    // Reads the stored document back through the codec, treating a missing document as empty
    // bytes.
    ASSERT_TRUE(WorkbookCodec::decode(NodeStore(db).document(outcomes[0].node.id).value_or(QByteArray()),
                                      &stored, &error))
        << error.toStdString();
    ASSERT_EQ(stored.sheets.size(), 1);
    EXPECT_EQ(stored.sheets[0].label(), u"第一页"_s);
    EXPECT_EQ(stored.sheets[0].cell(1, 1).text, u"资产负债表"_s);

    // begin carries the title and the file count of 4, and each step names its file in corner
    // quotes.
    EXPECT_EQ(progress.log.first(), u"begin 正在导入Excel文件中... 4"_s);
    EXPECT_EQ(progress.log.at(1), u"正在导入“资产.负债表”"_s);
    EXPECT_EQ(progress.log.last(), u"end"_s);
}

TEST_F(ExcelBatchImportTest, refusesTargetsOtherThanADirectoryBelowTheTop)
{
    EXPECT_TRUE(ExcelBatchImport::canImportInto(db, directory));
    // The top row, a template and the type-1 row 001002 are all refused by canImportInto.
    // importFile fails on each of them as well.
    for (const QString &target : {u"001"_s, u"001001001"_s, u"001002"_s}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(ExcelBatchImport::canImportInto(db, id(target)));
        const ExcelBatchImport::Outcome outcome = ExcelBatchImport::importFile(
            db, id(target), copy("xlsx/calamine-merged_range.xlsx", target + u".xlsx"_s));
        EXPECT_EQ(outcome.state, State::Failed);
    }
    // Only the five built rows remain.
    EXPECT_EQ(nodeCount(), 5);
}

TEST_F(ExcelBatchImportTest, cancelLeavesTheRestPending)
{
    const QStringList files = {copy("xlsx/calamine-merged_range.xlsx", u"一.xlsx"_s),
                               copy("xlsx/calamine-merged_range.xlsx", u"二.xlsx"_s)};
    StepLog progress;
    // Cancels after the first step, so the second file is left pending and never stored.
    progress.stopAfter = 1;
    const QList<ExcelBatchImport::Outcome> outcomes =
        ExcelBatchImport::importFiles(db, directory, files, &progress);
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].state, State::Imported);
    EXPECT_EQ(outcomes[1].state, State::Pending);
    EXPECT_EQ(nodeCount(), 6);
}
