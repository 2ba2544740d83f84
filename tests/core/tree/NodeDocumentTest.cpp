// The document of the shown node: load through a document file, store back, keep what the user did.
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/tree/NodeDocument.h"
#include "core/workbook/Workbook.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Id given to the table node built in SetUp; column() and the hide query look up that row by it.
const QString TableId = u"B0000000-0000-0000-0000-000000000001"_s;

// Saves a one-sheet workbook with text in cell (1, 1) and the given margins into a temporary
// folder and returns the file's bytes; they are read before returning because the folder and its
// file are removed when folder leaves scope.
QByteArray documentBytes(const QString &text, const std::array<int, 4> &margins)
{
    QTemporaryDir folder;
    Workbook workbook;
    workbook.setCellText(0, 1, 1, text);
    PrintSettings settings = workbook.printSettings(0);
    settings.margins = margins;
    workbook.setPrintSettings(0, settings);
    const QString path = folder.filePath(u"d.cll"_s);
    EXPECT_TRUE(workbook.save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class NodeDocumentTest : public ::testing::Test
{
protected:
    // Builds a project whose table node at 001001001 carries a document with margins {230, 250,
    // 230, 250}, which the load test expects back as {150, 200, 150, 200}. Today is fixed so the
    // stored edit date can be checked as 2026-12-13.
    void SetUp() override
    {
        const QString path = dir.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"模板"_s, 1},
                                                 {u"001001001"_s, u"表"_s, 2, true, TableId,
                                                  documentBytes(u"原文"_s, {230, 250, 230, 250})}}));
        ASSERT_EQ(session.open(path, prompter), ProjectSession::OpenStatus::Opened);
        document.setToday([] { return QDate(2026, 12, 13); });
    }

    // The column name is put into the SQL text, while the node id is bound as a parameter.
    QString column(const QString &name) const
    {
        return session.connection()
            .scalar(u"select %1 from zl_ManagerInfo where main_ManagerInfoID = ?"_s.arg(name), {TableId})
            .toString();
    }

    // Members are built in the order declared: session takes a folder inside dir and document
    // takes session, so this order must stay.
    TempProgramDir dir;
    SilentPrompter prompter;
    ProjectSession session{dir.filePath(u"Temp"_s)};
    NodeDocument document{session};
    Workbook workbook;
};

TEST_F(NodeDocumentTest, LoadingReplacesOldDefaultMarginsAndLooksUnchanged)
{
    ASSERT_TRUE(document.load(TableId, workbook));
    EXPECT_TRUE(document.isLoaded());
    EXPECT_EQ(workbook.cell(0, 1, 1).text, u"原文"_s);
    EXPECT_EQ(workbook.printSettings(0).margins, (std::array<int, 4>{150, 200, 150, 200}));
    EXPECT_FALSE(workbook.isModified());
    EXPECT_EQ(workbook.currentCell(0), (CellPos{1, 1}));
    EXPECT_EQ(workbook.selection(0), CellRange(1, 1));

    // Only looking at a table is no change of the project.
    EXPECT_EQ(document.writeBack(workbook), NodeDocument::WriteBack::Unchanged);
    EXPECT_FALSE(session.isModified());
    EXPECT_FALSE(document.isLoaded());
}

TEST_F(NodeDocumentTest, WritingBackAnEditMarksTheProjectAndDatesTheNode)
{
    ASSERT_TRUE(document.load(TableId, workbook));
    const QString file = document.filePath();
    workbook.setCellText(0, 2, 2, u"新值"_s);
    workbook.setCurrentCell(0, 2, 3);
    workbook.setSelection(0, CellRange(2, 3));
    // Writing back deletes the working file whose path was taken after load, and stamps the node
    // with the injected date.
    EXPECT_EQ(document.writeBack(workbook), NodeDocument::WriteBack::Changed);
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(column(u"main_EditDate"_s), u"2026-12-13"_s);
    EXPECT_FALSE(QFile::exists(file));

    Workbook again;
    ASSERT_TRUE(document.load(TableId, again));
    EXPECT_EQ(again.cell(0, 2, 2).text, u"新值"_s);
    EXPECT_EQ(again.selection(0), CellRange(1, 1)) << "a shown table starts at its first cell";
}

TEST_F(NodeDocumentTest, ANodeDeletedMeanwhileStoresNothingAndAMissingNodeLoadsEmpty)
{
    ASSERT_TRUE(document.load(TableId, workbook));
    workbook.setCellText(0, 1, 1, u"丢弃"_s);
    // The node is hidden straight in the database while its document is loaded, so writeBack finds
    // its node gone.
    ASSERT_TRUE(session.connection().execute(u"update zl_ManagerInfo set main_IsShow = 0 where main_ManagerInfoID = ?"_s,
                                             {TableId}));
    EXPECT_EQ(document.writeBack(workbook), NodeDocument::WriteBack::NodeGone);
    EXPECT_TRUE(document.isLoaded()); // the file stays until the next load

    // Loading a hidden node fails and leaves the workbook empty, and with nothing loaded writeBack
    // reports NotLoaded.
    EXPECT_FALSE(document.load(TableId, workbook));
    EXPECT_EQ(workbook.cell(0, 1, 1).text, QString());
    EXPECT_EQ(document.writeBack(workbook), NodeDocument::WriteBack::NotLoaded);
}

TEST_F(NodeDocumentTest, StoreKeepsTheDocumentShown)
{
    ASSERT_TRUE(document.load(TableId, workbook));
    workbook.setCellText(0, 1, 1, u"保存前"_s);
    // store saves but keeps the document loaded, so a later writeBack still stores and the reload
    // shows the last edit.
    EXPECT_EQ(document.store(workbook), NodeDocument::WriteBack::Changed);
    EXPECT_TRUE(document.isLoaded());
    workbook.setCellText(0, 1, 1, u"再改"_s);
    EXPECT_EQ(document.writeBack(workbook), NodeDocument::WriteBack::Changed);
    Workbook again;
    ASSERT_TRUE(document.load(TableId, again));
    EXPECT_EQ(again.cell(0, 1, 1).text, u"再改"_s);
}

} // namespace
