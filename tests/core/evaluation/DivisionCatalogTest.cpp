/*
 * Checks the division catalog and the code built on it: prefix lookup and exact sub-item names in
 * DivisionCatalog, template marks in NodeStore, line editing through CatalogEditor, XML exchange
 * files through CatalogExchange, Excel name imports through SubItemNameImport, and node codes
 * through NodeCodeSheet. Each test builds a fresh project file in a temporary directory with
 * ProjectBuilder and opens it with DbConnection. It then empties or seeds the catalog tables,
 * drives one class, and reads the rows back through a new DivisionCatalog. Failure cases check two
 * things: exactly one error reaches the prompter, and the stored rows stay as seeded.
 */
#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/CatalogEditor.h"
#include "core/evaluation/CatalogExchange.h"
#include "core/evaluation/NodeCodeSheet.h"
#include "core/evaluation/SubItemNameImport.h"
#include "core/shell/FileLock.h"
#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/WorkbookData.h"
#include "core/workbook/XlsxExporter.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Collects the texts a loop begins with.
class RecordingProgress : public Progress
{
public:
    // Only the loop titles are kept; the step count and the step and end calls are ignored, so a
    // test can check which loops ran.
    void begin(const QString &text, int) override { texts << text; }
    void step(const QString & = {}) override {}
    void end() override {}
    QStringList texts;
};

// Keeps the order the catalog returned, so comparisons with this list also check ordering.
QStringList codes(const QList<CatalogEntry> &entries)
{
    QStringList list;
    for (const CatalogEntry &entry : entries)
        list.append(entry.code);
    return list;
}
} // namespace

TEST(DivisionCatalog, MembershipIsATextPrefixWithoutWildcardsOrCaseFolding)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // Emptying the table leaves only the seven rows below, so the count and the prefix results
    // depend on nothing ProjectBuilder put there.
    ASSERT_TRUE(db.execute(u"delete from zl_FbSubName"_s));
    // The codes include a longer code under the prefix, an upper and a lower case letter, and an
    // underscore, which SQL LIKE would treat as a one-character wildcard; each row's id equals its
    // code.
    for (const QString &code : {u"0102"_s, u"0101"_s, u"010"_s, u"01A"_s, u"02"_s, u"0_1"_s, u"01a"_s})
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Code, fsna_Name) values (?, ?, ?)"_s,
                       {code, code, u"名称"_s + code}));

    const DivisionCatalog catalog(db);
    // Five of the seven start with "01"; "02" and "0_1" do not. The expected list is in ascending
    // code order (digits, then upper case, then lower case), not in insertion order.
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"01"_s)),
              (QStringList{u"010"_s, u"0101"_s, u"0102"_s, u"01A"_s, u"01a"_s}));
    // A prefix equal to a whole code matches that code, and "01a" is left out, so the comparison
    // is case-sensitive.
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"01A"_s)), QStringList{u"01A"_s});
    // As a LIKE wildcard, "0_" would also match "010", "0101", "02" and the rest; only the literal
    // underscore matches here.
    EXPECT_EQ(codes(catalog.entriesUnder(CatalogLevel::SubDivision, u"0_"_s)), QStringList{u"0_1"_s});
    EXPECT_EQ(catalog.entries(CatalogLevel::SubDivision).size(), 7);
    // The entry carries the name stored in that row, not just its code.
    EXPECT_EQ(catalog.entriesUnder(CatalogLevel::SubDivision, u"0101"_s).first().name, u"名称0101"_s);
}

TEST(DivisionCatalog, SubItemNameIsTheRowOfExactlyThatCode)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.execute(u"delete from zl_FbThiName"_s));
    ASSERT_TRUE(db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Code, ftna_Name) values "
                           "('a', '010101', '土方开挖'), ('b', '0101010', '其他')"_s));
    const DivisionCatalog catalog(db);
    // The longer code "0101010" also starts with "010101", yet only the exact row's name is
    // returned.
    EXPECT_EQ(catalog.subItemName(u"010101"_s), u"土方开挖"_s);
    // "0101" is a prefix of both stored codes but equals neither, so the result is an empty text.
    EXPECT_EQ(catalog.subItemName(u"0101"_s), QString());
    // An empty code matches no row and also yields an empty text.
    EXPECT_EQ(catalog.subItemName(QString()), QString());
}

TEST(NodeStore, ATemplateMarkMovesWithoutTouchingTheOtherMarks)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    // A directory with three child nodes; the last field of each spec is the node id the marks are
    // set on below.
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"目录"_s, 0, true, u"D"_s},
                                             {u"001001"_s, u"记录甲"_s, 1, true, u"A"_s},
                                             {u"001002"_s, u"记录乙"_s, 1, true, u"B"_s},
                                             {u"001003"_s, u"报验"_s, 1, true, u"C"_s}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    NodeStore nodes(db);
    ASSERT_TRUE(nodes.markTemplate(u"C"_s, NodeStore::ReportForm));
    // Marking B next for the same kind moves that mark off A: the same kind can be held by one
    // node only.
    ASSERT_TRUE(nodes.markTemplate(u"A"_s, NodeStore::SubItemRecord));
    ASSERT_TRUE(nodes.markTemplate(u"B"_s, NodeStore::SubItemRecord));

    ASSERT_TRUE(nodes.markedTemplate(NodeStore::SubItemRecord));
    EXPECT_EQ(nodes.markedTemplate(NodeStore::SubItemRecord)->id, u"B"_s);
    // A's flag returns to 0 once the mark moves away.
    EXPECT_EQ(nodes.row(u"A"_s)->flag, 0);
    // Moving the sub-item mark must leave the report-form mark on C.
    ASSERT_TRUE(nodes.markedTemplate(NodeStore::ReportForm)) << "moving mark 1 keeps mark 3";
    EXPECT_EQ(nodes.markedTemplate(NodeStore::ReportForm)->id, u"C"_s);
    EXPECT_FALSE(nodes.markedTemplate(NodeStore::Statistics));

    ASSERT_TRUE(nodes.clearTemplateMark(NodeStore::ReportForm));
    EXPECT_FALSE(nodes.markedTemplate(NodeStore::ReportForm));
    // B still holds the flag value 1 that the sub-item mark gave it; clearing one kind touches no
    // other.
    EXPECT_EQ(nodes.row(u"B"_s)->flag, 1);
}

// ---- Editing and exchange -------------------------------------------------------------------------

namespace {

using Lines = QList<QPair<QString, QString>>; // code, name

// Each test gets a new project whose three catalog tables are emptied, so seed sets exactly the
// rows the test expects.
class CatalogEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {}));
        ASSERT_TRUE(db.open(path));
        for (CatalogLevel level : {CatalogLevel::Division, CatalogLevel::SubDivision, CatalogLevel::SubItem})
            ASSERT_TRUE(db.execute(u"delete from "_s + DivisionCatalog::table(level)));
    }

    // Rows with order numbers 1..n in the order given.
    void seed(CatalogLevel level, const Lines &lines)
    {
        // The insert is built from DivisionCatalog's table and column names, so one helper serves
        // all three levels.
        const QString sql = u"insert into %1(%2, %3, %4, %5) values (?, ?, ?, ?)"_s.arg(
            DivisionCatalog::table(level), DivisionCatalog::idColumn(level),
            DivisionCatalog::orderColumn(level), DivisionCatalog::codeColumn(level),
            DivisionCatalog::nameColumn(level));
        int order = 0;
        for (const auto &[code, name] : lines) {
            ++order;
            // Each id is "ID-" plus the code, so a test can address a seeded row by its code;
            // orders count up from 1.
            ASSERT_TRUE(db.execute(sql, {u"ID-"_s + code, order, code, name}));
        }
    }

    // A new DivisionCatalog on each call, so every read reflects the rows as they are now.
    QList<CatalogEntry> entries(CatalogLevel level) const { return DivisionCatalog(db).entries(level); }

    // Drops ids and orders, so two lists compare by code and name only.
    static Lines lines(const QList<CatalogEntry> &entries)
    {
        Lines list;
        for (const CatalogEntry &entry : entries)
            list.append({entry.code, entry.name});
        return list;
    }
    // Picks out the order numbers, to check renumbering apart from the texts.
    static QList<int> orders(const QList<CatalogEntry> &entries)
    {
        QList<int> list;
        for (const CatalogEntry &entry : entries)
            list.append(entry.order);
        return list;
    }

    // Members are destroyed in reverse order, so the connection closes before the temporary
    // directory is removed.
    TempProgramDir dir;
    QString path;
    DbConnection db;
    // Records the information and error messages the code shows, for the tests to compare.
    ScriptedPrompter prompter;
};

const Lines Divisions = {{u"01"_s, u"地基与基础"_s}, {u"02"_s, u"主体结构"_s}, {u"03"_s, u"建筑装饰装修"_s}};
// Two sub-divisions sit under "01" and one under "02".
const Lines SubDivisions = {{u"0101"_s, u"土方"_s}, {u"0102"_s, u"基坑支护"_s}, {u"0201"_s, u"混凝土结构"_s}};

} // namespace

TEST_F(CatalogEditing, AddTakesTheNextOrderAndDeleteRenumbersTheLinesAfterIt)
{
    seed(CatalogLevel::Division,
         {{u"01"_s, u"甲"_s}, {u"02"_s, u"乙"_s}, {u"03"_s, u"丙"_s}, {u"04"_s, u"丁"_s}});
    CatalogEditor editor(db);
    // add appends a line and returns its new id.
    const std::optional<QString> added = editor.add(CatalogLevel::Division);
    ASSERT_TRUE(added);
    // The test pins only the id's length (36) and that it is all upper case.
    EXPECT_EQ(added->size(), 36);
    EXPECT_EQ(*added, added->toUpper());
    // The added line has order 5, one past the four seeded lines.
    ASSERT_TRUE(editor.setLine(CatalogLevel::Division, *added, u"05"_s, u"戊"_s));
    EXPECT_EQ(orders(entries(CatalogLevel::Division)), (QList<int>{1, 2, 3, 4, 5}));

    // "02" is shown at position 1: the lines after it move down, the one before keeps its number.
    ASSERT_TRUE(editor.removeAndRenumber(CatalogLevel::Division, u"ID-02"_s, 1));
    // Before the delete, orders ran 1 to 5; after "02" (order 2) is removed, "03", "04" and "05"
    // become 2, 3 and 4.
    EXPECT_EQ(lines(entries(CatalogLevel::Division)),
              (Lines{{u"01"_s, u"甲"_s}, {u"03"_s, u"丙"_s}, {u"04"_s, u"丁"_s}, {u"05"_s, u"戊"_s}}));
    EXPECT_EQ(orders(entries(CatalogLevel::Division)), (QList<int>{1, 2, 3, 4}));

    // Sub-items: code and name are written one at a time; their delete keeps the others' numbers.
    seed(CatalogLevel::SubItem, {{u"010101"_s, u"土方开挖"_s}, {u"010102"_s, u"土方回填"_s}});
    // The row keeps its id "ID-010102" after its code changes, so identity does not follow the
    // code.
    ASSERT_TRUE(editor.setCode(CatalogLevel::SubItem, u"ID-010102"_s, u"010103"_s));
    ASSERT_TRUE(editor.setName(CatalogLevel::SubItem, u"ID-010102"_s, u"场地平整"_s));
    ASSERT_TRUE(editor.remove(CatalogLevel::SubItem, u"ID-010101"_s));
    EXPECT_EQ(lines(entries(CatalogLevel::SubItem)), (Lines{{u"010103"_s, u"场地平整"_s}}));
    EXPECT_EQ(orders(entries(CatalogLevel::SubItem)), QList<int>{2});
}

TEST_F(CatalogEditing, DivisionFileRoundTripsInGb2312)
{
    // 𠀀 is outside GB2312: it travels as a character reference.
    const Lines divisions = {{u"01"_s, u"地基与基础"_s}, {u"02"_s, u"主体<结构>&\"𠀀\""_s}};
    // The second name holds <, >, & and a double quote, which must be escaped inside an attribute
    // to survive the round trip.
    seed(CatalogLevel::Division, divisions);
    seed(CatalogLevel::SubDivision, SubDivisions);
    const QString file = dir.filePath(u"分部.zlfb"_s);
    CatalogExchange exchange(db, prompter);
    // Export writes the lists it is given, not what the tables hold at that moment.
    ASSERT_TRUE(
        exchange.exportDivisions(file, entries(CatalogLevel::Division), entries(CatalogLevel::SubDivision)));
    // Success is reported through the prompter's information messages.
    EXPECT_EQ(prompter.informed(), QStringList{u"保存分部信息成功！"_s});

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.left(60).constData();
    // Only the XML declaration is searched, up to the first "?>", so the encoding must be declared
    // there.
    EXPECT_TRUE(bytes.left(bytes.indexOf("?>")).contains("GB2312"));
    QStringDecoder decoder("GB2312");
    const QString text = decoder.decode(bytes);
    // A strict GB2312 decode with no error means every byte is valid GB2312, so the character
    // outside it went as a reference.
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(u"<BaseInfo>"_s));
    EXPECT_TRUE(text.contains(u"<FBNode Code=\"01\" Name=\"地基与基础\""_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"<SubNode Code=\"0101\" Name=\"土方\""_s));
    // The division section must come before the sub-division section.
    EXPECT_LT(text.indexOf(u"<FBInfo"_s), text.indexOf(u"<SubInfo"_s));

    // Into an empty catalog: the lines come back in file order with new identities.
    ASSERT_TRUE(db.execute(u"delete from zl_FbFirName"_s));
    ASSERT_TRUE(db.execute(u"delete from zl_FbSubName"_s));
    // Empty current lists: nothing is kept from the tables, and the file's lines are written as
    // they are.
    ASSERT_TRUE(exchange.importDivisions(file, {}, {}));
    EXPECT_EQ(prompter.informed().last(), u"导入分部信息成功！"_s);
    // The names with markup characters and the reference come back unchanged.
    EXPECT_EQ(lines(entries(CatalogLevel::Division)), divisions);
    EXPECT_EQ(lines(entries(CatalogLevel::SubDivision)), SubDivisions);
    // Sub-divisions are numbered 1, 2, 3 in file order.
    EXPECT_EQ(orders(entries(CatalogLevel::SubDivision)), (QList<int>{1, 2, 3}));
    // Imported rows get fresh ids, not the ones they had when exported.
    EXPECT_NE(entries(CatalogLevel::SubDivision).first().id, u"ID-0101"_s);
}

TEST_F(CatalogEditing, DivisionFileWithOnlySubInfoKeepsTheDivisionsButRenumbersThem)
{
    seed(CatalogLevel::Division, Divisions);
    seed(CatalogLevel::SubDivision, SubDivisions);
    // Orders out of step, as years of editing leave them.
    ASSERT_TRUE(db.execute(u"update zl_FbFirName set fbna_Iorder = fbna_Iorder * 10"_s));
    // The file has only a sub-division list: one SubNode with a GB2312 name, and an element of
    // another name that has no Name attribute.
    const QString file =
        dir.write(u"sub.zlfb"_s, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                                 "<BaseInfo><SubInfo><SubNode Code=\"0301\" Name=\"\xb5\xd8\xc3\xe6\"/>"
                                 "<Other Code=\"0302\"/></SubInfo></BaseInfo>");
    // Kept so the division ids before and after the import can be compared.
    const QList<CatalogEntry> before = entries(CatalogLevel::Division);
    ASSERT_TRUE(
        CatalogExchange(db, prompter).importDivisions(file, before, entries(CatalogLevel::SubDivision)));
    const QList<CatalogEntry> after = entries(CatalogLevel::Division);
    EXPECT_EQ(lines(after), Divisions);
    // The stored orders 10, 20, 30 become 1, 2, 3.
    EXPECT_EQ(orders(after), (QList<int>{1, 2, 3}));
    EXPECT_NE(after.first().id, before.first().id) << "rewritten with new identities";
    // Any element inside the list is a line; a missing attribute is an empty text.
    EXPECT_EQ(lines(entries(CatalogLevel::SubDivision)),
              (Lines{{u"0301"_s, u"地面"_s}, {u"0302"_s, QString()}}));
}

// Each case feeds one bad file to an import and then checks that all three tables, ids included,
// are exactly as seeded.
TEST_F(CatalogEditing, UnreadableExchangeFilesChangeNothing)
{
    seed(CatalogLevel::Division, Divisions);
    seed(CatalogLevel::SubDivision, SubDivisions);
    seed(CatalogLevel::SubItem, {{u"010101"_s, u"土方开挖"_s}});
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool divisionFile;
        QString message; // empty: the XML reader's own text
    };
    // Cases: unclosed elements in both file kinds, a structure file with no nodes, nodes under the
    // wrong section, and a structure file given to the division import.
    const QList<Case> cases = {
        {"malformed .zlfb",
         "<?xml version=\"1.0\"?><BaseInfo><FBInfo><FBNode Code=\"9\"></BaseInfo>",
         true,
         {}},
        {"malformed .zlsi", "<StructInfo><FBInfo><FBNode Code=\"9\"/>", false, {}},
        {".zlsi without nodes", "<StructInfo><FBInfo/></StructInfo>", false,
         CatalogExchange::noStructureMessage()},
        {".zlsi without FBInfo", "<StructInfo><SubInfo><FBNode/></SubInfo></StructInfo>", false,
         CatalogExchange::noStructureMessage()},
        {".zlsi read as .zlfb", "<StructInfo><FBInfo><FBNode Code=\"9\"/></FBInfo></StructInfo>", true,
         CatalogExchange::noStructureMessage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is rewritten for every case; a parser error must name it.
        const QString file = dir.write(u"bad.xml"_s, c.bytes);
        // A new prompter for each case, so the message counts belong to that case alone.
        ScriptedPrompter errors;
        CatalogExchange exchange(db, errors);
        NullProgress progress;
        const bool ok = c.divisionFile ? exchange.importDivisions(file, entries(CatalogLevel::Division),
                                                                  entries(CatalogLevel::SubDivision))
                                       : exchange.importSubItems(file, progress);
        EXPECT_FALSE(ok);
        // A failed import shows no success message.
        EXPECT_TRUE(errors.informed().isEmpty());
        ASSERT_EQ(errors.errors().size(), 1);
        if (c.message.isEmpty())
            EXPECT_TRUE(errors.errors().first().contains(u"bad.xml"_s))
                << qPrintable(errors.errors().first());
        else
            EXPECT_EQ(errors.errors().first(), c.message);
        EXPECT_EQ(lines(entries(CatalogLevel::Division)), Divisions);
        // The first division still has its seeded id, so the table was not rewritten.
        EXPECT_EQ(entries(CatalogLevel::Division).first().id, u"ID-01"_s);
        EXPECT_EQ(lines(entries(CatalogLevel::SubDivision)), SubDivisions);
        EXPECT_EQ(lines(entries(CatalogLevel::SubItem)), (Lines{{u"010101"_s, u"土方开挖"_s}}));
    }
}

TEST_F(CatalogEditing, SubItemFileReplacesTheListInOneTransaction)
{
    seed(CatalogLevel::SubItem, {{u"9"_s, u"旧"_s}});
    const QString file = dir.filePath(u"s.zlsi"_s);
    const Lines subItems = {{u"010101"_s, u"土方开挖"_s}, {u"010102"_s, u"土方回填"_s}};
    // The file is written from the given entries alone: empty ids and orders 1 and 2.
    ASSERT_TRUE(CatalogExchange::writeSubItems(
        file,
        {{{}, 1, subItems[0].first, subItems[0].second}, {{}, 2, subItems[1].first, subItems[1].second}},
        nullptr));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Sub-item files use GB2312 as well.
    const QString text = QStringDecoder("GB2312").decode(raw.readAll());
    // The root is StructInfo, and the sub-items are written as FBNode elements.
    EXPECT_TRUE(text.contains(u"<StructInfo>"_s));
    EXPECT_TRUE(text.contains(u"<FBNode Code=\"010101\" Name=\"土方开挖\""_s)) << qPrintable(text);

    NullProgress progress;
    ASSERT_TRUE(CatalogExchange(db, prompter).importSubItems(file, progress));
    EXPECT_EQ(prompter.informed(), QStringList{u"导入结构信息成功！"_s});
    // The seeded "9" line is gone: the import replaces the whole list.
    EXPECT_EQ(lines(entries(CatalogLevel::SubItem)), subItems);

    // A write that fails half-way leaves the old list whole.
    ASSERT_TRUE(
        db.execute(u"create trigger refuse before insert on zl_FbThiName when new.ftna_Code = '010102' "
                   "begin select raise(abort, 'refused'); end"_s));
    // Writing the file does not touch the database; only the import meets the trigger.
    ASSERT_TRUE(CatalogExchange::writeSubItems(
        file, {{{}, 1, u"02"_s, u"新"_s}, {{}, 2, u"010102"_s, u"x"_s}}, nullptr));
    ScriptedPrompter errors;
    EXPECT_FALSE(CatalogExchange(db, errors).importSubItems(file, progress));
    EXPECT_EQ(errors.errors().size(), 1);
    // Neither the delete of the old list nor the first insert survives, so the import runs as one
    // transaction.
    EXPECT_EQ(lines(entries(CatalogLevel::SubItem)), subItems);
}

// ---- Excel import of sub-item names ---------------------------------------------------------------

namespace {

// Writes the given texts to the first sheet as an .xlsx and returns the path, so the call can be
// used as an argument.
QString writeBook(const QString &path, const QList<QPair<CellPos, QString>> &cells)
{
    WorkbookData data = WorkbookData::newWorkbook();
    for (const auto &[pos, text] : cells) {
        Cell cell;
        cell.text = text;
        // setCell takes the column first, then the row.
        data.sheets[0].setCell(pos.col, pos.row, cell);
    }
    QString error;
    EXPECT_TRUE(XlsxExporter::write(path, data, &error)) << qPrintable(error);
    return path;
}

} // namespace

TEST_F(CatalogEditing, ExcelNamesSplitAtTheFirstUnderscoreWithTheRowAsOrder)
{
    seed(CatalogLevel::SubItem, {{u"9"_s, u"旧"_s}});
    // Row 1 holds a code_name text with a second column beside it, row 2 a text without an
    // underscore, and row 4 a text with outer spaces and a second underscore.
    const QString book = writeBook(dir.filePath(u"分项.xlsx"_s), {{{1, 1}, u"010101_土方开挖"_s},
                                                                  {{2, 1}, u"备注"_s},
                                                                  {{1, 2}, u"分项名称"_s},
                                                                  {{1, 4}, u"  010102_土方_回填 "_s}});
    RecordingProgress progress;
    int count = -1;
    // The out-parameter receives the number of lines imported.
    ASSERT_TRUE(SubItemNameImport::run(db, book, prompter, progress, &count));
    EXPECT_EQ(count, 2);
    const QList<CatalogEntry> list = entries(CatalogLevel::SubItem);
    // "  010102_土方_回填 " is trimmed and split at its first underscore only, so the name keeps its
    // own underscore.
    EXPECT_EQ(lines(list), (Lines{{u"010101"_s, u"土方开挖"_s}, {u"010102"_s, u"土方_回填"_s}}));
    // The orders are the sheet rows 1 and 4, gap included; the old "9" line has been replaced.
    EXPECT_EQ(orders(list), (QList<int>{1, 4}));
    // The import opens a single progress loop.
    EXPECT_EQ(progress.texts, QStringList{u"正在加载结构信息..."_s});
    EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST_F(CatalogEditing, ExcelFilesThatCannotBeReadChangeNothing)
{
    seed(CatalogLevel::SubItem, {{u"010101"_s, u"土方开挖"_s}});
    const QString locked = writeBook(dir.filePath(u"locked.xlsx"_s), {{{1, 1}, u"020101_模板"_s}});
    FileLock lock;
    // The lock is held while the cases run, so the importer finds the file in use.
    ASSERT_TRUE(lock.acquire(locked));
    const QString noCodes = writeBook(dir.filePath(u"nocodes.xlsx"_s), {{{1, 1}, u"名称"_s}});
    struct Case
    {
        const char *name;
        QString path;
        QString message; // empty: the reader's reason, which names no success
    };
    const QList<Case> cases = {
        {"missing", dir.filePath(u"none.xlsx"_s), u"此文件不存在！"_s},
        {"held by the program", locked, u"文件被占用，请先关闭文件"_s},
        {"not a workbook", dir.write(u"bad.xlsx"_s, "PK\x03\x04 broken"), {}},
        {"no code_name text", noCodes, SubItemNameImport::noLinesMessage()},
        {"an .xls without code_name texts", QStringLiteral(TESSEL_SHARED_DIR "/testdata/xls/poi-61287.xls"),
         SubItemNameImport::noLinesMessage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter errors;
        NullProgress progress;
        // Run without a count pointer.
        EXPECT_FALSE(SubItemNameImport::run(db, c.path, errors, progress));
        ASSERT_EQ(errors.errors().size(), 1);
        if (c.message.isEmpty())
            EXPECT_FALSE(errors.errors().first().isEmpty());
        else
            EXPECT_EQ(errors.errors().first(), c.message);
        // No failing case changes the stored sub-item list.
        EXPECT_EQ(lines(entries(CatalogLevel::SubItem)), (Lines{{u"010101"_s, u"土方开挖"_s}}));
    }
}

// ---- Node codes -----------------------------------------------------------------------------------

TEST_F(CatalogEditing, LotCodesComeFromNamesBelowALotDirectory)
{
    // The fixture already opened the project; it is closed before the file is rebuilt with a node
    // tree.
    db.close();
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"地基与基础"_s, 0, true, u"D1"_s},
                                             {u"001001"_s, u"土方开挖检验批"_s, 1, true, u"T1"_s},
                                             {u"001001001"_s, u"010101_土方开挖记录"_s, 2, true, u"A"_s},
                                             {u"001001002"_s, u"010199_其他"_s, 2, true, u"B"_s},
                                             {u"001001003"_s, u"  010102_回填"_s, 2, true, u"C"_s},
                                             {u"001001004"_s, u"010101_已有编号"_s, 2, true, u"E"_s},
                                             {u"001001005"_s, u"010101"_s, 2, true, u"F"_s},
                                             {u"002"_s, u"检验批"_s, 0, true, u"D2"_s},
                                             {u"002001"_s, u"010101_有下级"_s, 1, true, u"G"_s},
                                             {u"002001001"_s, u"表"_s, 2, true, u"H"_s},
                                             {u"003"_s, u"主体"_s, 0, true, u"D3"_s},
                                             {u"003001"_s, u"010101_不在检验批下"_s, 1, true, u"I"_s}}));
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.execute(u"delete from zl_FbThiName"_s));
    seed(CatalogLevel::SubItem, {{u"010101"_s, u"土方开挖"_s}, {u"010102"_s, u"土方回填"_s}});
    // C's code is blank and E already has code "X".
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_Code = '  ' where main_ManagerInfoID = 'C'"_s));
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_Code = 'X' where main_ManagerInfoID = 'E'"_s));

    NodeCodeSheet sheet;
    ASSERT_TRUE(sheet.load(db));
    ASSERT_EQ(sheet.lines().size(), 12);
    // Lines follow tree order; parent is the index of the parent line, so A (index 2) points to T1
    // (index 1).
    EXPECT_EQ(sheet.lines().at(2).parent, 1);
    EXPECT_EQ(sheet.refreshLotCodes(db), 2);
    QStringList codes;
    for (const NodeCodeSheet::Line &line : sheet.lines())
        codes << line.id + u'=' + line.code;
    // C's leading spaces are ignored and its blank code counts as empty.
    EXPECT_EQ(codes, (QStringList{u"D1="_s, u"T1="_s, u"A=010101"_s, u"B="_s, u"C=010102"_s, u"E=X"_s,
                                  u"F="_s, u"D2="_s, u"G="_s, u"H="_s, u"D3="_s, u"I="_s}));
}

TEST_F(CatalogEditing, NodeCodesAreStoredForTemplatesOnlyInOneTransaction)
{
    db.close();
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"目录"_s, 0, true, u"D"_s},
                                             {u"001001"_s, u"模板甲"_s, 1, true, u"T1"_s},
                                             {u"001001001"_s, u"表格"_s, 2, true, u"A"_s},
                                             {u"001002"_s, u"模板乙"_s, 1, true, u"T2"_s}}));
    ASSERT_TRUE(db.open(path));
    // Every node starts with the national switch off.
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_IsGB = 0"_s));
    int changes = 0;
    // Counts modified signals, to show that a store marks the project as changed.
    QObject::connect(&db, &DbConnection::modified, [&changes] { ++changes; });
    NodeCodeSheet sheet;
    ASSERT_TRUE(sheet.load(db));
    for (NodeCodeSheet::Line &line : sheet.lines())
        line.code = u"C-"_s + line.id;
    sheet.setAllNational();
    ASSERT_TRUE(sheet.store(db));
    EXPECT_GT(changes, 0) << "the project is marked changed";
    NodeStore nodes(db);
    EXPECT_EQ(nodes.row(u"T1"_s)->code, u"C-T1"_s);
    EXPECT_EQ(nodes.row(u"T2"_s)->code, u"C-T2"_s);
    EXPECT_EQ(nodes.row(u"A"_s)->code, QString()) << "tables are shown, not stored";
    EXPECT_EQ(nodes.row(u"D"_s)->code, QString());
    // setAllNational switched on the template T1, but table A stayed off.
    EXPECT_TRUE(nodes.nationalSwitches()->value(u"T1"_s));
    EXPECT_FALSE(nodes.nationalSwitches()->value(u"A"_s));

    // A failing write on the second template leaves the first as it was too.
    ASSERT_TRUE(db.execute(u"create trigger refuse before update on zl_ManagerInfo when "
                           "new.main_ManagerInfoID = 'T2' begin select raise(abort, 'refused'); end"_s));
    for (NodeCodeSheet::Line &line : sheet.lines())
        line.code = u"new"_s;
    EXPECT_FALSE(sheet.store(db));
    // The failure reason is kept for the caller.
    EXPECT_FALSE(sheet.lastError().isEmpty());
    EXPECT_EQ(nodes.row(u"T1"_s)->code, u"C-T1"_s);
}
