// The shown document of a project window: shown and stored in memory, edits never lost, unreadable
// tables never overwritten.
#include "core/table/ProjectDocument.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// One template and three tables under it. The last table's stream holds the Damaged bytes.
const QString TemplateId = u"B0000000-0000-0000-0000-000000000000"_s;
const QString TableId = u"B0000000-0000-0000-0000-000000000001"_s;
const QString OtherId = u"B0000000-0000-0000-0000-000000000002"_s;
const QString DamagedId = u"B0000000-0000-0000-0000-000000000003"_s;
// The length is given so the array holds exactly these 34 bytes, including the byte \x01.
const QByteArray Damaged = QByteArray("TCLL\x01 this is no workbook any more", 34);

// Builds the stored bytes of a one-sheet workbook with the text in cell (1,1) and the given print
// margins. The default margins are the ones the test at TableId expects to see after showing.
QByteArray documentBytes(const QString &text, const std::array<int, 4> &margins = {150, 200, 150, 200})
{
    Workbook workbook;
    workbook.setCellText(0, 1, 1, text);
    PrintSettings settings = workbook.printSettings(0);
    settings.margins = margins;
    workbook.setPrintSettings(0, settings);
    return WorkbookCodec::encode(workbook.data());
}

// The fixture builds a project with a root, a template and three tables, opens it in a session,
// and pins the document's clock to one fixed day so main_EditDate can be compared.
class ProjectDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(u"p.zlpk"_s);
        // The table TableId is stored with margins 230/250, which differ from the 150/200 that
        // showing it produces. Showing it therefore gives a change that was not typed by a user.
        ASSERT_TRUE(ProjectBuilder::build(
            path,
            {{u"001"_s, u"工程"_s, 0},
             {u"001001"_s, u"模板"_s, 1, true, TemplateId, documentBytes(u"模板"_s)},
             {u"001001001"_s, u"表"_s, 2, true, TableId, documentBytes(u"原文"_s, {230, 250, 230, 250})},
             {u"001001002"_s, u"另一张"_s, 2, true, OtherId, documentBytes(u"另一张"_s)},
             {u"001001003"_s, u"损坏"_s, 2, true, DamagedId, Damaged}}));
        ASSERT_EQ(session.open(path, prompter), ProjectSession::OpenStatus::Opened);
        document.setToday([] { return QDate(2026, 12, 13); });
    }

    // Reads one column of zl_ManagerInfo for a node. The column name is put into the SQL text with
    // arg, so only column names written in these tests are passed.
    QVariant column(const QString &name, const QString &id = TableId) const
    {
        return session.connection().scalar(
            u"select %1 from zl_ManagerInfo where main_ManagerInfoID = ?"_s.arg(name), {id});
    }

    // Lists the session's temp directory, so a test can show that showing a node writes no file
    // there.
    QStringList tempFiles() const
    {
        return QDir(session.tempDir()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Members are built in declaration order: dir first, then session using dir's path, then
    // document bound to session. They are destroyed in reverse order.
    TempProgramDir dir;
    SilentPrompter prompter;
    ProjectSession session{dir.filePath(u"Temp"_s)};
    ProjectDocument document{session};
};

TEST_F(ProjectDocumentTest, LookingAtATableChangesNothingAndGoesThroughNoFile)
{
    const QStringList before = tempFiles();
    // Showing the table replaces its stored margins 230/250 with 150/200 and selects cell (1,1),
    // yet the workbook reports no modification.
    ASSERT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
    const Workbook &workbook = document.workbook();
    EXPECT_EQ(workbook.cell(0, 1, 1).text, u"原文"_s);
    EXPECT_EQ(workbook.printSettings(0).margins, (std::array<int, 4>{150, 200, 150, 200}))
        << "old default margins";
    EXPECT_EQ(workbook.selection(0), CellRange(1, 1));
    EXPECT_FALSE(workbook.isModified());
    EXPECT_EQ(document.kind(), NodeKind::Table);
    EXPECT_EQ(document.nodeName(), u"表"_s);
    EXPECT_EQ(document.sequenceNumber(), 1);

    // That margin change is an unstored change, so moving to another node is refused until
    // writeBack stores it.
    ASSERT_EQ(document.show(OtherId), ProjectDocument::Show::Refused) << "the margin change is stored first";
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    // Storing a change the user did not make must neither mark the session modified nor stamp the
    // fixed day into main_EditDate.
    EXPECT_FALSE(session.isModified()) << "only looking is no change of the project";
    EXPECT_FALSE(column(u"main_EditDate"_s).toString().startsWith(u"2026-12-13"_s));
    ASSERT_EQ(document.show(OtherId), ProjectDocument::Show::Shown);
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Unchanged);
    // Two shows decode two streams, and only the margin change was stored. Showing OtherId stored
    // nothing because its margins already match the defaults.
    EXPECT_EQ(document.decodeCount(), 2);
    EXPECT_EQ(document.storeCount(), 1);
    EXPECT_EQ(tempFiles(), before) << "a focus change never writes the workbook to a file";
}

// The first writeBack stores the automatic margin change. Clearing the modified flag afterwards
// means the next check sees only the typed edit.
TEST_F(ProjectDocumentTest, AnEditMarksTheProjectAtOnceAndIsStoredWithItsDate)
{
    ASSERT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
    ASSERT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    session.setModified(false);
    document.workbook().setCellText(0, 2, 2, u"新值"_s);
    EXPECT_TRUE(session.isModified()) << "保存 is offered as soon as the user types";
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    // A user edit is stored with the pinned day as its edit date.
    EXPECT_EQ(column(u"main_EditDate"_s).toString(), u"2026-12-13"_s);
    ASSERT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
    EXPECT_EQ(document.workbook().cell(0, 2, 2).text, u"新值"_s);
}

TEST_F(ProjectDocumentTest, AFailedWriteBackKeepsTheEditsAndARetrySucceeds)
{
    ASSERT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
    document.workbook().setCellText(0, 1, 1, u"用户的修改"_s);
    ASSERT_TRUE(session.connection().execute(u"pragma query_only = 1"_s));
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Failed);
    EXPECT_FALSE(document.error().isEmpty());
    EXPECT_EQ(document.show(OtherId), ProjectDocument::Show::Refused);
    EXPECT_EQ(document.nodeId(), TableId);
    EXPECT_EQ(document.workbook().cell(0, 1, 1).text, u"用户的修改"_s);

    ASSERT_TRUE(session.connection().execute(u"pragma query_only = 0"_s));
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    Workbook stored;
    WorkbookData data;
    QString error;
    // The stored stream is decoded directly, not through the document, to prove the retry really
    // reached main_FileStream.
    ASSERT_TRUE(WorkbookCodec::decode(column(u"main_FileStream"_s).toByteArray(), &data, &error));
    stored.load(data);
    EXPECT_EQ(stored.cell(0, 1, 1).text, u"用户的修改"_s);
}

// Setting main_IsShow to 0 behind the document's back hides the node. writeBack then reports
// NodeGone, and the edits block every move until discardEdits drops them.
TEST_F(ProjectDocumentTest, ANodeDeletedMeanwhileKeepsTheEditsUntilTheUserDropsThem)
{
    ASSERT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
    document.workbook().setCellText(0, 1, 1, u"未保存"_s);
    ASSERT_TRUE(session.connection().execute(
        u"update zl_ManagerInfo set main_IsShow = 0 where main_ManagerInfoID = ?"_s, {TableId}));
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::NodeGone);
    EXPECT_EQ(document.show(OtherId), ProjectDocument::Show::Refused);
    document.discardEdits();
    EXPECT_EQ(document.show(OtherId), ProjectDocument::Show::Shown);
    EXPECT_EQ(document.show(TableId), ProjectDocument::Show::Nothing) << "a hidden node shows nothing";
}

// The Damaged stream is shown read-only. Even after a cell change, writeBack reports NothingShown,
// and the bytes in main_FileStream stay exactly as they were.
TEST_F(ProjectDocumentTest, AnUnreadableTableIsShownReadOnlyAndItsBytesAreNeverReplaced)
{
    ASSERT_EQ(document.show(DamagedId), ProjectDocument::Show::Unreadable);
    EXPECT_FALSE(document.decodeError().isEmpty());
    EXPECT_TRUE(document.workbook().isReadOnly());
    EXPECT_FALSE(document.isEditable());
    document.workbook().setCellText(0, 1, 1, u"不应写回"_s); // an automatic fill must not reach the store
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::NothingShown);
    EXPECT_EQ(document.show(OtherId), ProjectDocument::Show::Shown);
    EXPECT_EQ(column(u"main_FileStream"_s, DamagedId).toByteArray(), Damaged);

    DbConnection &db = session.connection();
    // Refilling the damaged table from its template fails with UnreadableTable. Cloning it copies
    // the unreadable bytes unchanged into the new node and leaves the source unchanged too.
    const TreeEditResult refill = TableMaker::refillFromTemplate(db, DamagedId);
    EXPECT_EQ(refill.status, TreeEditResult::Status::Failed);
    EXPECT_EQ(refill.error, TableMaker::UnreadableTable);
    const TreeEditResult clone = TableMaker::cloneTable(db, DamagedId, {u"副本"_s});
    ASSERT_TRUE(clone.ok());
    EXPECT_EQ(column(u"main_FileStream"_s, clone.nodes.first().id).toByteArray(), Damaged);
    EXPECT_EQ(column(u"main_FileStream"_s, DamagedId).toByteArray(), Damaged);
}

// While busy, both show and clear are refused, and the shown node stays until busy is turned off.
TEST_F(ProjectDocumentTest, WhileBusyTheShownNodeStays)
{
    ASSERT_EQ(document.show(OtherId), ProjectDocument::Show::Shown);
    document.setBusy(true);
    EXPECT_EQ(document.show(TableId), ProjectDocument::Show::Refused);
    EXPECT_FALSE(document.clear());
    document.setBusy(false);
    EXPECT_EQ(document.show(TableId), ProjectDocument::Show::Shown);
}

// A template opens read-only. Either the template toggle or template mode makes it editable, and
// the workbook's read-only state follows.
TEST_F(ProjectDocumentTest, TemplatesAreEditableOnlyWithASwitchAndTheWorkbookFollows)
{
    ASSERT_EQ(document.show(TemplateId), ProjectDocument::Show::Shown);
    EXPECT_FALSE(document.isEditable());
    EXPECT_TRUE(document.workbook().isReadOnly());
    document.setTemplateToggle(true);
    EXPECT_TRUE(document.isEditable());
    EXPECT_FALSE(document.workbook().isReadOnly());
    document.setTemplateToggle(false);
    document.setTemplateMode(true);
    EXPECT_TRUE(document.isEditable());
    EXPECT_EQ(document.sequenceNumber(), -1) << "templates carry no number";
}

} // namespace

// Streams of another package (enciphered with its cipher, or a workbook format the engine does
// not know) must survive every path that writes a document back, down to the saved file.
TEST(ForeignStream, SurvivesShowLeaveSaveAndCloseByteForByte)
{
    // Lengths are passed because both byte arrays hold zero bytes, which would otherwise end the
    // data early.
    const QByteArray enciphered =
        QByteArray("CjFile.\0\0\0", 10) + QByteArray("\x93\xfa\x00\x01 cipher text", 16);
    const QByteArray foreignBook = QByteArray("\xd0\xcf\x11\xe0 another package's workbook \x00\xff", 34);
    const QString foreignA = u"F0000000-0000-0000-0000-00000000000A"_s;
    const QString foreignB = u"F0000000-0000-0000-0000-00000000000B"_s;
    TempProgramDir dir;
    const QString path = dir.filePath(u"imported.zlpk"_s);
    ASSERT_TRUE(
        ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                     {u"001001"_s, u"模板"_s, 1, true, TemplateId, documentBytes(u"模板"_s)},
                                     {u"001001001"_s, u"甲"_s, 2, true, foreignA, enciphered},
                                     {u"001001002"_s, u"乙"_s, 2, true, foreignB, foreignBook}}));
    SilentPrompter prompter;
    {
        ProjectSession session(dir.filePath(u"Temp"_s));
        ASSERT_EQ(session.open(path, prompter), ProjectSession::OpenStatus::Opened);
        ProjectDocument document(session);
        // For each foreign node: a cell edit, a rename, a writeBack and a reload must all leave it
        // unreadable with no unstored changes. Showing the template then moves away with nothing
        // to store.
        for (const QString &id : {foreignA, foreignB}) {
            ASSERT_EQ(document.show(id), ProjectDocument::Show::Unreadable);
            document.workbook().setCellText(0, 1, 1, u"不应写回"_s);
            document.nodeRenamed(u"新名"_s);
            EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::NothingShown);
            EXPECT_EQ(document.reload(), ProjectDocument::Show::Unreadable);
            EXPECT_FALSE(document.hasUnstoredChanges());
            ASSERT_EQ(document.show(TemplateId), ProjectDocument::Show::Shown); // leave it
            EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Unchanged);
        }
        // clear succeeds while foreignA is unreadable. foreignB is left shown, so the save and
        // close below run with an unreadable node shown.
        ASSERT_EQ(document.show(foreignA), ProjectDocument::Show::Unreadable);
        EXPECT_TRUE(document.clear());
        ASSERT_EQ(document.show(foreignB), ProjectDocument::Show::Unreadable);
        // Something else changes, so the save really writes the file.
        ASSERT_TRUE(session.connection().execute(
            u"update zl_ManagerInfo set main_Name = '工程二' where main_IdxCode = '001'"_s));
        // The session's save and close run while foreignB is still the shown node.
        ASSERT_TRUE(session.save(prompter));
        session.close();
    }
    // The saved project file is opened with a fresh connection, apart from the closed session.
    DbConnection saved;
    ASSERT_TRUE(saved.open(path, true));
    EXPECT_EQ(saved.scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001'"_s).toString(),
              u"工程二"_s);
    const QString sql = u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s;
    // Both foreign streams must come back byte for byte after the save.
    EXPECT_EQ(saved.scalar(sql, {foreignA}).toByteArray(), enciphered);
    EXPECT_EQ(saved.scalar(sql, {foreignB}).toByteArray(), foreignBook);
}
