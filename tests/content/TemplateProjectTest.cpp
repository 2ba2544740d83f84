// Every template project the build lays out: it opens like a user's project, its workbooks decode
// and print, and every row that points into a sheet points at the cell it means.
#include "BuiltContent.h"

#include "core/shell/Prompter.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectSchema.h"
#include "core/store/ProjectSession.h"
#include "core/store/TemplateTypes.h"
#include "core/workbook/PdfExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

namespace {

// Parameterized by the project's path below the template folder (UTF-8, so gtest prints it).
class TemplateProjectTest : public ::testing::TestWithParam<std::string>
{
protected:
    // Joins the parameter, a path relative to the template folder, back onto that folder.
    QString projectPath() const
    {
        return QDir(BuiltContent::templateDir()).filePath(QString::fromStdString(GetParam()));
    }
    void SetUp() override
    {
        // Each test opens the project straight through DbConnection and loads its template nodes
        // once, so every check on that project shares m_templates.
        ASSERT_TRUE(m_db.open(projectPath(), true)) << qPrintable(m_db.lastError());
        m_templates = BuiltContent::templates(m_db);
    }
    // Returns the first sheet of the template node with this id. An id that belongs to no
    // template, or a template whose decoded data has no sheets, gives nullptr.
    const Sheet *sheetOf(const QString &nodeId) const
    {
        for (const auto &node : m_templates)
            if (node.id == nodeId && !node.data.sheets.isEmpty())
                return &node.data.sheets.first();
        return nullptr;
    }

    DbConnection m_db;
    QList<BuiltContent::TemplateNode> m_templates;
};

// Test names use the parameter index (project0, project1, and so on) rather than the path.
std::string displayName(const ::testing::TestParamInfo<std::string> &info)
{
    return "project" + std::to_string(info.index);
}

// Paths are stored relative to the template folder to keep parameters short. projectPath rebuilds
// the full path.
std::vector<std::string> projectNames()
{
    std::vector<std::string> names;
    for (const QString &file : BuiltContent::templateProjects())
        names.push_back(QDir(BuiltContent::templateDir()).relativeFilePath(file).toStdString());
    return names;
}

} // namespace

TEST(TemplateProjects, TheTemplateFolderHoldsTheCivilFullAndEmptyTemplatesAndASecondSpecialty)
{
    const QStringList files = BuiltContent::templateProjects();
    EXPECT_TRUE(files.contains(BuiltContent::civilTemplate()));
    EXPECT_TRUE(files.contains(BuiltContent::emptyCivilTemplate()));
    QSet<QString> specialties;
    QSet<int> types;
    for (const QString &file : files) {
        // Projects placed directly in the template folder are skipped. Only those in a subfolder
        // count, and the subfolder's name is taken as the specialty.
        if (QFileInfo(file).absolutePath() == QDir(BuiltContent::templateDir()).absolutePath())
            continue;
        specialties << QFileInfo(file).dir().dirName();
        DbConnection db;
        ASSERT_TRUE(db.open(file, true));
        // Each specialty project's type is read from its zl_TemplateInfo row, and at least two
        // distinct types must appear across them.
        types << db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt();
    }
    EXPECT_TRUE(specialties.contains(u"土建"_s));
    EXPECT_GE(specialties.size(), 2);
    EXPECT_GE(types.size(), 2) << "the second specialty must be of another template type";
}

TEST_P(TemplateProjectTest, OpensThroughTheProjectLifecycle)
{
    QTemporaryDir temp;
    const QString copy = temp.filePath(u"project.zlpk"_s);
    // The session works on a copy, so opening and closing never touch the shipped file.
    ASSERT_TRUE(QFile::copy(projectPath(), copy));
    SilentPrompter prompter;
    ProjectSession session(temp.filePath(u"work"_s));
    // The work directory is created before open is called.
    QDir().mkpath(temp.filePath(u"work"_s));
    ASSERT_EQ(session.open(copy, prompter), ProjectSession::OpenStatus::Opened)
        << qPrintable(prompter.messages().join(u'\n'));
    // upgradedFrom must already equal the current schema version.
    EXPECT_EQ(session.upgradedFrom(), ProjectSchema::FileVersion) << "shipped at the current schema version";
    EXPECT_FALSE(session.templateTypeName().isEmpty());
    // The type name the session reports must match the name TemplateTypes gives for the session's
    // type.
    EXPECT_EQ(session.templateTypeName(), TemplateTypes::name(session.templateType()));
    session.close();
}

TEST_P(TemplateProjectTest, ConfigAndTemplateRowsAreFixedOnes)
{
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_config"_s).toInt(), 1);
    EXPECT_EQ(m_db.scalar(u"select conf_FileVer from zl_config"_s).toInt(), ProjectSchema::FileVersion);
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_TemplateInfo"_s).toInt(), 1);
    const QString configId = m_db.scalar(u"select conf_NodeID from zl_config"_s).toString();
    // The config row's node id must be 36 characters long and contain no lower-case letters.
    EXPECT_EQ(configId.size(), 36);
    EXPECT_EQ(configId, configId.toUpper());
}

TEST_P(TemplateProjectTest, EveryTemplateDecodesAndRendersToPdf)
{
    QTemporaryDir temp;
    for (const auto &node : m_templates) {
        SCOPED_TRACE(qPrintable(node.name));
        ASSERT_TRUE(node.decodeError.isEmpty()) << qPrintable(node.decodeError);
        // Each template holds exactly one sheet, which the later tests read through
        // sheets.first().
        ASSERT_EQ(node.data.sheets.size(), 1);
        // Each PDF is named after its node id, so every template writes its own file in the
        // temporary directory.
        const PdfExporter::Result result = PdfExporter::write(temp.filePath(node.id + u".pdf"_s), node.data);
        EXPECT_TRUE(result.ok) << qPrintable(result.error);
        // Every form is printed on one A4 sheet, as the paper forms are.
        EXPECT_EQ(result.pageCount, 1);
        EXPECT_EQ(node.data.sheets.first().printSettings().paperSize, 0) << "A4";
    }
}

TEST_P(TemplateProjectTest, StandardSetRowsPointInsideTheirSheet)
{
    QSqlQuery query;
    // Columns by index: 0 is the node id, 1 the sheet, 2 the row, 3 and 4 the measured column
    // range, 5 and 6 the verdict row and column, 7 and 8 the group-switch row and column, 9 to 12
    // the GB and QB upper and lower bounds, 13 and 14 the rates, 15 the unit and 16 the set's own
    // id.
    ASSERT_TRUE(m_db.select(
        query, u"select stse_ManagerInfoID, stse_SheetIndex, stse_Row, stse_StartCol, stse_EndCol, "
               "stse_PDRow, stse_PDCol, stse_GroupRow, stse_GroupCol, stse_GBHyper, stse_GBUnder, "
               "stse_QBHyper, stse_QBUnder, stse_GBRate, stse_QBRate, stse_Unit, stse_StandardSetID "
               "from zl_StandardSet"_s));
    QSet<QString> ids;
    while (query.next()) {
        const Sheet *sheet = sheetOf(query.value(0).toString());
        ASSERT_NE(sheet, nullptr) << "a standard set of a node that is no template";
        SCOPED_TRACE(query.value(2).toInt());
        // Only sheet index 0 is allowed, matching the single-sheet templates.
        EXPECT_EQ(query.value(1).toInt(), 0);
        const int row = query.value(2).toInt();
        const int start = query.value(3).toInt();
        const int end = query.value(4).toInt();
        EXPECT_LE(start, end);
        // Every column from start to end on the row must lie inside the sheet and must not be part
        // of a merged range.
        for (int col = start; col <= end; ++col) {
            EXPECT_TRUE(BuiltContent::inside(*sheet, col, row));
            EXPECT_TRUE(sheet->mergeRange(col, row).isSingleCell())
                << "a measured cell must be a cell of its own";
        }
        EXPECT_TRUE(BuiltContent::inside(*sheet, query.value(6).toInt(), query.value(5).toInt()))
            << "verdict cell";
        EXPECT_FALSE(sheet->cell(query.value(6).toInt(), query.value(5).toInt()).isReadOnly());
        // A group row of 0 or less means there is no group switch. Otherwise the cell it names
        // must be a checkbox.
        if (query.value(7).toInt() > 0) {
            const Cell &group = sheet->cell(query.value(8).toInt(), query.value(7).toInt());
            EXPECT_EQ(group.controlKind, Cell::ControlCheckBox) << "a group switch is a tick box";
        }
        EXPECT_LE(query.value(10).toDouble(), query.value(9).toDouble()) << "GB lower above upper";
        EXPECT_LE(query.value(12).toDouble(), query.value(11).toDouble()) << "QB lower above upper";
        // The QB bounds must lie within the GB bounds. With GB 10 to -5, QB 8 to -3 passes all
        // four checks, while a QB upper bound of 12 fails the first.
        EXPECT_LE(query.value(11).toDouble(), query.value(9).toDouble()) << "QB must not be looser than GB";
        EXPECT_GE(query.value(12).toDouble(), query.value(10).toDouble()) << "QB must not be looser than GB";
        // Indices 13 and 14 are the GB and QB rates, each of which must lie in the range (0, 100].
        for (int rate : {13, 14}) {
            EXPECT_GT(query.value(rate).toDouble(), 0);
            EXPECT_LE(query.value(rate).toDouble(), 100);
        }
        // stse_Unit may only be 0 or 1.
        EXPECT_TRUE(query.value(15).toInt() == 0 || query.value(15).toInt() == 1);
        // Set ids must be unique across every row of the table, not only within one node.
        EXPECT_FALSE(ids.contains(query.value(16).toString())) << "duplicate standard-set id";
        ids << query.value(16).toString();
    }
}

TEST_P(TemplateProjectTest, NumberingRunsAreBhCellsInsideTheirSheet)
{
    QSqlQuery query;
    // The columns are the node id, sheet, row, first column, run length (cbse_BhNum) and
    // cbse_BhLen. cbse_BhLen only needs to be at least 1.
    ASSERT_TRUE(m_db.select(query,
                            u"select cbse_ManagerInfoID, cbse_Sheet, cbse_Row, cbse_StartCol, cbse_BhNum, "
                            "cbse_BhLen from zl_CellBhSet"_s));
    while (query.next()) {
        const Sheet *sheet = sheetOf(query.value(0).toString());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(query.value(1).toInt(), 0);
        EXPECT_GE(query.value(4).toInt(), 1);
        EXPECT_GE(query.value(5).toInt(), 1);
        // A run covers cbse_BhNum consecutive cells from the start column. For example, start 3
        // with 4 cells means columns 3 to 6, and each must be noted BH.
        for (int i = 0; i < query.value(4).toInt(); ++i) {
            const int col = query.value(3).toInt() + i;
            EXPECT_TRUE(BuiltContent::inside(*sheet, col, query.value(2).toInt()));
            EXPECT_EQ(sheet->cell(col, query.value(2).toInt()).note, u"BH"_s);
        }
    }
}

TEST_P(TemplateProjectTest, EveryBindingIsANotedCellThatNamesALibraryItem)
{
    DbConnection library;
    ASSERT_TRUE(LibraryDatabase::open(library, BuiltContent::programDir()));
    QSqlQuery query;
    ASSERT_TRUE(m_db.select(query,
                            u"select clif_ManagerInfoID, clif_ContentInfoID, clif_Sheet, clif_Row, clif_Col, "
                            "clif_Type, clif_CodeName from zl_CellInfo"_s));
    QSet<QString> cells;
    while (query.next()) {
        const Sheet *sheet = sheetOf(query.value(0).toString());
        ASSERT_NE(sheet, nullptr);
        const int row = query.value(3).toInt();
        const int col = query.value(4).toInt();
        const QString name = query.value(6).toString();
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(query.value(2).toInt(), 0);
        EXPECT_TRUE(BuiltContent::inside(*sheet, col, row));
        // Every binding has type 4, the same type the library lookups here filter on.
        EXPECT_EQ(query.value(5).toInt(), 4);
        EXPECT_EQ(sheet->cell(col, row).note, name);
        // The binding's content id must equal the id of the type-4 library item with the same
        // name. The project info row with that id must carry the same name too.
        EXPECT_EQ(
            library
                .scalar(
                    u"select coin_ContentInfoID from zl_ContentInfo where coin_Type = 4 and coin_Name = ?"_s,
                    {name})
                .toString(),
            query.value(1).toString());
        EXPECT_EQ(m_db.scalar(u"select prin_Name from zl_ProjectInfo where prin_ProjectInfoID = ?"_s,
                              {query.value(1)})
                      .toString(),
                  name)
            << "the project information must hold the bound item";
        // The node/col/row key detects two bindings on one cell. It is also the form the reverse
        // check below looks up.
        const QString key =
            query.value(0).toString() + u'/' + QString::number(col) + u'/' + QString::number(row);
        EXPECT_FALSE(cells.contains(key)) << "one binding per cell";
        cells << key;
    }
    // And the other way round: a cell noted with an item name is bound.
    QSet<QString> items;
    QSqlQuery names;
    ASSERT_TRUE(library.select(names, u"select coin_Name from zl_ContentInfo where coin_Type = 4"_s));
    while (names.next())
        items << names.value(0).toString();
    // Any used cell whose note equals the name of a type-4 library item must have a binding
    // recorded in cells.
    for (const auto &node : m_templates) {
        for (const CellPos pos : node.data.sheets.first().usedCells()) {
            const QString note = node.data.sheets.first().cell(pos.col, pos.row).note;
            if (items.contains(note))
                EXPECT_TRUE(cells.contains(node.id + u'/' + QString::number(pos.col) + u'/' +
                                           QString::number(pos.row)))
                    << qPrintable(node.name + u": "_s + note);
        }
    }
}

TEST_P(TemplateProjectTest, EveryTemplateCodeHasItsCatalogRows)
{
    for (const auto &node : m_templates) {
        // Templates without a code are not checked.
        if (node.code.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(node.name));
        // A code must be six characters long. It needs one row in zl_FbThiName for the whole code,
        // one in zl_FbSubName for its first four characters and one in zl_FbFirName for its first
        // two. For example, code 010203 needs 010203, 0102 and 01.
        EXPECT_EQ(node.code.size(), 6) << "a template carries a sub-item code";
        EXPECT_EQ(
            m_db.scalar(u"select count(*) from zl_FbThiName where ftna_Code = ?"_s, {node.code}).toInt(), 1);
        EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbSubName where fsna_Code = ?"_s, {node.code.left(4)})
                      .toInt(),
                  1);
        EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbFirName where fbna_Code = ?"_s, {node.code.left(2)})
                      .toInt(),
                  1);
    }
}

TEST_P(TemplateProjectTest, LotTemplatesSitInLotDirectoriesWithCapacityLocationAndBothParties)
{
    for (const auto &node : m_templates) {
        // Only nodes with flag 0 and a code are checked here.
        if (node.flag != 0 || node.code.isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(node.name));
        EXPECT_TRUE(node.parentName.contains(u"检验批"_s))
            << "batch creation must ask for inspection locations";
        EXPECT_TRUE(node.isGB);
        const Sheet &sheet = node.data.sheets.first();
        // Each label must exist, and the cell to its right must lie inside the sheet and still be
        // empty in the template.
        for (const QString &label : {u"检验批容量"_s, u"验收部位"_s}) {
            const auto pos = BuiltContent::find(sheet, label);
            ASSERT_TRUE(pos.has_value()) << qPrintable(label);
            const CellPos value = BuiltContent::rightOf(sheet, *pos);
            EXPECT_TRUE(BuiltContent::inside(sheet, value.col, value.row));
            EXPECT_TRUE(sheet.cell(value.col, value.row).text.isEmpty());
        }
        // Every allowance is checked by both parties; a lot without one (all its items are
        // judged, not measured) has no row for either.
        EXPECT_EQ(m_db.scalar(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ? and "
                              "stse_Unit = 0"_s,
                              {node.id})
                      .toInt(),
                  m_db.scalar(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ? and "
                              "stse_Unit = 1"_s,
                              {node.id})
                      .toInt());
        for (const QString &label : {u"施工单位检查结果"_s, u"监理单位验收结论"_s})
            EXPECT_TRUE(BuiltContent::find(sheet, label).has_value()) << qPrintable(label);
    }
}

// The cells of a node that a user (or the program for him) fills: bound cells, measured runs
// and verdict cells.
static QSet<std::pair<int, int>> filledCells(const DbConnection &db, const QString &nodeId)
{
    // Cells are (column, row) pairs, and the set keeps one entry per cell however many rows name
    // it.
    QSet<std::pair<int, int>> cells;
    QSqlQuery query;
    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // that return void.
    EXPECT_TRUE(db.select(query, u"select clif_Col, clif_Row from zl_CellInfo where clif_ManagerInfoID = ?"_s,
                          {nodeId}));
    while (query.next())
        cells.insert({query.value(0).toInt(), query.value(1).toInt()});
    EXPECT_TRUE(db.select(query,
                          u"select stse_StartCol, stse_EndCol, stse_Row, stse_PDCol, stse_PDRow from "
                          "zl_StandardSet where stse_ManagerInfoID = ?"_s,
                          {nodeId}));
    while (query.next()) {
        for (int col = query.value(0).toInt(); col <= query.value(1).toInt(); ++col)
            cells.insert({col, query.value(2).toInt()});
        // The verdict cell of each standard set is added alongside its measured run.
        cells.insert({query.value(3).toInt(), query.value(4).toInt()});
    }
    return cells;
}

TEST_P(TemplateProjectTest, NoLabelOfAFormIsEditable)
{
    for (const auto &node : m_templates) {
        SCOPED_TRACE(qPrintable(node.name));
        const QSet<std::pair<int, int>> filled = filledCells(m_db, node.id);
        // The predicate tells editableLabels which cells are filled. Any label it returns fails
        // the test, and the labels are printed joined by semicolons.
        const QStringList labels =
            BuiltContent::editableLabels(node.data.sheets.first(), [&](int col, int row) {
                return filled.contains({col, row});
            });
        EXPECT_TRUE(labels.isEmpty()) << qPrintable(labels.join(u"; "_s));
    }
}

TEST_P(TemplateProjectTest, TheCellsAUserFillsStayOpen)
{
    for (const auto &node : m_templates) {
        SCOPED_TRACE(qPrintable(node.name));
        const Sheet &sheet = node.data.sheets.first();
        QList<CellPos> open;
        for (const auto &[col, row] : filledCells(m_db, node.id))
            open << CellPos{col, row};
        for (const CellPos pos : sheet.usedCells()) {
            const Cell &cell = sheet.cell(pos.col, pos.row);
            // Date cells, numbering cells and cells carrying a control also count as cells the
            // user fills.
            if (cell.note == u"date"_s || cell.note == u"BH"_s || cell.controlKind != Cell::ControlNone)
                open << pos;
        }
        // A lot's capacity and location are typed beside their labels.
        if (node.flag == 0 && node.parentName.contains(u"检验批"_s))
            for (const QString &label : {u"检验批容量"_s, u"验收部位"_s})
                if (const auto at = BuiltContent::find(sheet, label))
                    open << BuiltContent::rightOf(sheet, *at);
        // std::as_const keeps the range loop from detaching the implicitly shared list.
        for (const CellPos pos : std::as_const(open))
            EXPECT_FALSE(sheet.cell(pos.col, pos.row).isReadOnly())
                << qPrintable(CellName::name(pos.col, pos.row));
    }
}

// Creates one instance per project that projectNames finds, named by displayName.
INSTANTIATE_TEST_SUITE_P(Built, TemplateProjectTest, ::testing::ValuesIn(projectNames()), displayName);
// If the build lays out no template projects the suite has no instances, and this macro keeps
// gtest from reporting that as an error.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TemplateProjectTest);
