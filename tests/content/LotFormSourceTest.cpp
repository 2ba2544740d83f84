// Every placement of a lot form in a template project, compared with its form source: the look of
// the inspection-lot record, the bound header and signature cells, and every allowance of the
// source as standard-set rows of both parties that point at the measured cells of its item and at
// the party's verdict cell. The numbers come from the sources themselves, never from a copy here.
#include "BuiltContent.h"

#include "core/shell/Prompter.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectWizard.h"
#include "core/store/TemplateCatalog.h"
#include "core/table/ProjectInfoFill.h"
#include "core/workbook/PdfExporter.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace tessel;
using namespace tessel::test;

namespace {

// The content folder is fixed at build time by the TESSEL_CONTENT_DIR definition.
QString contentDir()
{
    return QStringLiteral(TESSEL_CONTENT_DIR);
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    // A failed open is only reported, so an unreadable file, or one whose top level is not an
    // object, yields an empty object.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The bounds a printed requirement states, by the encoding rules of the tolerance tables:
// ±a → a/−a; +a,−b → a/−b; +a,0 → a/0; 0,−a and −a alone → 0/−a; +a alone and a bare a → a/0;
// a~b (a range of actual values) → b/a; ≤a → a/0; ≥a% → 100/a. A unit after the number is
// ignored. Anything else states no bounds.
std::optional<std::pair<double, double>> statedBounds(const QString &requirement)
{
    QString text = requirement;
    // Spaces are dropped and the typographic minus is turned into ASCII '-', so "± 5" and "+3,−2"
    // reach the patterns as "±5" and "+3,-2".
    text.remove(u' ').replace(u'−', u'-');
    // The percent sign is noted before the unit is stripped, because only "≥a%" maps to 100/a.
    const bool percent = text.endsWith(u'%');
    // Only one trailing unit is stripped, e.g. "±5mm" → "±5" → bounds 5/−5.
    text.remove(QRegularExpression(u"(mm|μm|%|′|°|N|s|m)$"_s));
    const QString number = u"(\\d+(?:\\.\\d+)?)"_s;
    auto match = [&](const QString &pattern) {
        return QRegularExpression(u"^"_s + pattern + u"$"_s).match(text);
    };
    auto value = [](const QRegularExpressionMatch &m, int i) { return m.captured(i).toDouble(); };
    QRegularExpressionMatch m;
    // The patterns are tried in order and each is anchored at both ends: "+5,0" is taken by the
    // a,0 rule before the bare-number rule, and "2~8" gives 8/2.
    if ((m = match(u"±"_s + number)).hasMatch())
        return std::pair{value(m, 1), -value(m, 1)};
    if ((m = match(u"\\+"_s + number + u",-"_s + number)).hasMatch())
        return std::pair{value(m, 1), -value(m, 2)};
    if ((m = match(u"\\+?"_s + number + u",0(?:\\.0)?"_s)).hasMatch())
        return std::pair{value(m, 1), 0.0};
    // The || stops at the first match, so m holds whichever of the two patterns matched.
    if ((m = match(u"0(?:\\.0)?,-"_s + number)).hasMatch() || (m = match(u"-"_s + number)).hasMatch())
        return std::pair{0.0, -value(m, 1)};
    if ((m = match(number + u"~\\+?"_s + number)).hasMatch())
        return std::pair{value(m, 2), value(m, 1)};
    // A "≥" bound without a percent sign falls through, and the last pattern does not accept "≥",
    // so it gives no bounds.
    if ((m = match(u"≥"_s + number)).hasMatch() && percent)
        return std::pair{100.0, value(m, 1)};
    if ((m = match(u"(?:\\+|≤)?"_s + number)).hasMatch())
        return std::pair{value(m, 1), 0.0};
    return std::nullopt;
}

// One printed row of a lot form's item table as its source describes it.
struct SourceRow
{
    // Item name, printed under every part of the item.
    QString name;
    // Empty when the item has no parts.
    QString part;
    // The requirement text as the source has it, with '/' between switch columns.
    QString requirement;
    // Raw bound pairs, or one pair or null per switch column; qb falls back to gb when it is not a
    // pair.
    QJsonValue gb;
    QJsonValue qb;
    // Always set by sourceRows: part rate, then item rate, then 100 for main and 80 for general
    // items.
    double rate = 0;
    // The first numeric "over" of the part, the item or the form, and absent when none gives one,
    // in which case the standard-set over columns must be null.
    std::optional<double> over;
    // Set when the form has switches and gb is an array that is not itself a numeric pair, e.g.
    // [[5,-5],null].
    bool perColumn = false;
};

struct Placement
{
    // Path of the built template project.
    QString project; // the built template project
    // Node id of the placement in that project.
    QString nodeId;
    QString label;    // form file and sub-item, for messages
    // Overrides replace whole top-level keys, as done in collectPlacements.
    QJsonObject form; // the form source with the placement's overrides applied
};

QList<SourceRow> sourceRows(const QJsonObject &form)
{
    QList<SourceRow> rows;
    const bool switches = !form.value("switches"_L1).toArray().isEmpty();
    // Main items come before general ones, which fixes the order in which the rows are searched in
    // the sheet.
    const std::pair<const char *, double> sections[] = {{"main", 100}, {"general", 80}};
    for (const auto &[section, defaultRate] : sections) {
        for (const QJsonValue &i : form.value(QLatin1StringView(section)).toArray()) {
            const QJsonObject item = i.toObject();
            QJsonArray parts = item.value("parts"_L1).toArray();
            const bool hasParts = !parts.isEmpty();
            // An item without parts stands in as its own single part, so it yields exactly one row
            // with an empty part.
            if (!hasParts)
                parts.append(item);
            for (const QJsonValue &p : std::as_const(parts)) {
                const QJsonObject part = p.toObject();
                SourceRow row;
                row.name = item.value("name"_L1).toString();
                row.part = hasParts ? part.value("part"_L1).toString() : QString();
                row.requirement = part.value("req"_L1).toString();
                row.gb = part.value("gb"_L1);
                row.qb = part.value("qb"_L1);
                row.rate = part.value("rate"_L1).toDouble(item.value("rate"_L1).toDouble(defaultRate));
                // The first numeric value wins, searched from the most specific level outward.
                for (const QJsonValue &over :
                     {part.value("over"_L1), item.value("over"_L1), form.value("over"_L1)})
                    if (!row.over && over.isDouble())
                        row.over = over.toDouble();
                const QJsonArray gb = row.gb.toArray();
                // Example: gb [3,-3] is one allowance even when the form has switches, while
                // [[3,-3],[5,-5]] gives one allowance per switch column.
                row.perColumn = switches && row.gb.isArray() && !(gb.size() == 2 && gb.at(0).isDouble());
                rows << row;
            }
        }
    }
    return rows;
}

// Walks the source tree depth first, collecting an entry's children before the entry itself, and
// keeps only entries whose form source has the "lot" layout.
void collectPlacements(const QJsonArray &entries, const QString &project, QList<Placement> &out)
{
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        collectPlacements(entry.value("children"_L1).toArray(), project, out);
        if (!entry.contains("form"_L1))
            continue;
        QJsonObject form = readJson(QDir(contentDir()).filePath(entry.value("form"_L1).toString()));
        if (form.value("layout"_L1).toString() != "lot"_L1)
            continue;
        const QJsonObject overrides = entry.value("override"_L1).toObject();
        // Overrides are applied shallowly, replacing each named top-level key of the form source.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            form.insert(it.key(), it.value());
        out << Placement{
            project, entry.value("id"_L1).toString(),
            entry.value("form"_L1).toString() + u" under "_s + entry.value("under"_L1).toString(), form};
    }
}

// Every lot placement of every template source, with the built project it lands in.
const QList<Placement> &placements()
{
    // Built once per test process on first call, then shared by every test.
    static const QList<Placement> all = [] {
        QList<Placement> found;
        const QDir sources(QDir(contentDir()).filePath(u"templates"_s));
        QDirIterator it(sources.path(), {u"*.json"_s}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Sorting keeps the placement order, and so the failure order, the same from run to run.
        files.sort();
        for (const QString &file : std::as_const(files)) {
            QString relative = sources.relativeFilePath(file);
            // chop(5) removes ".json", so a source at x/y.json maps to the built project x/y.zlpk
            // under the template folder.
            relative.chop(5);
            const QString project = QDir(BuiltContent::templateDir()).filePath(relative + u".zlpk"_s);
            const QJsonObject source = readJson(file);
            collectPlacements(source.value("tree"_L1).toArray(), project, found);
            // Placements can come from both the "tree" and the "forms" arrays of a source.
            collectPlacements(source.value("forms"_L1).toArray(), project, found);
        }
        return found;
    }();
    return all;
}

class LotFormSourceTest : public ::testing::Test
{
protected:
    struct Built
    {
        // Owned here, so the connection lives as long as the fixture that caches it.
        std::unique_ptr<DbConnection> db;
        QList<BuiltContent::TemplateNode> nodes;
    };

    // The built template project of a placement, opened once per test.
    Built &project(const QString &path)
    {
        // Each project path is opened once per test and then reused, since many placements share
        // one project.
        auto it = m_projects.find(path);
        if (it == m_projects.end()) {
            Built built;
            built.db = std::make_unique<DbConnection>();
            EXPECT_TRUE(built.db->open(path, true)) << qPrintable(path);
            built.nodes = BuiltContent::templates(*built.db);
            // std::map never moves its elements, so the Built here and the node pointers handed
            // out by node() stay valid as more projects are added.
            it = m_projects.emplace(path, std::move(built)).first;
        }
        return it->second;
    }
    const BuiltContent::TemplateNode *node(const Placement &placement)
    {
        // A linear search that returns null when the placement's node is not in the built project.
        for (const auto &n : project(placement.project).nodes)
            if (n.id == placement.nodeId)
                return &n;
        return nullptr;
    }
    bool isBound(const Placement &placement, CellPos pos, const QString &item)
    {
        // Exactly one matching zl_CellInfo row counts as bound, so both a missing binding and a
        // duplicate one fail.
        return project(placement.project)
                   .db
                   ->scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Col = ? "
                            "and clif_Row = ? and clif_CodeName = ?"_s,
                            {placement.nodeId, pos.col, pos.row, item})
                   .toInt() == 1;
    }

    std::map<QString, Built> m_projects;
};

} // namespace

TEST_F(LotFormSourceTest, EveryLotFormNamesItsSourceAndIsPlaced)
{
    // A floor on the number of placements, so a collection that finds too few sources fails
    // instead of passing vacuously.
    ASSERT_GE(placements().size(), 50);
    QSet<QString> placed;
    for (const Placement &placement : placements()) {
        SCOPED_TRACE(qPrintable(placement.label));
        // The label's first word is the form path, and its file name records that the form was
        // placed.
        placed << QFileInfo(placement.label.section(u' ', 0, 0)).fileName();
        EXPECT_FALSE(placement.form.value("source"_L1).toString().trimmed().isEmpty());
        const auto *built = node(placement);
        // An ASSERT returns from the whole test body, so placements after a missing node are not
        // checked in this run.
        ASSERT_NE(built, nullptr) << "the placement's node is not in " << qPrintable(placement.project);
        EXPECT_EQ(built->name, placement.form.value("name"_L1).toString());
        EXPECT_EQ(built->code, placement.form.value("code"_L1).toString());
        // The parent's name must begin with the code and a space.
        EXPECT_TRUE(built->parentName.startsWith(built->code + u' ')) << qPrintable(built->parentName);
        EXPECT_TRUE(placement.form.value("formCode"_L1).toString().startsWith(built->code));
    }
    // A form source that no template places never reaches a user.
    for (const QString &file : QDir(QDir(contentDir()).filePath(u"forms/lot"_s)).entryList({u"*.json"_s}))
        EXPECT_TRUE(placed.contains(file)) << qPrintable(file);
}

// The 2013 record: title over the whole width, the header bound to project information, one
// table with its outline, both parties' blocks with bound signatures and a date each.
TEST_F(LotFormSourceTest, EveryLotFormLooksLikeTheRecordOfTheStandard)
{
    for (const Placement &placement : placements()) {
        SCOPED_TRACE(qPrintable(placement.label));
        const auto *built = node(placement);
        ASSERT_NE(built, nullptr);
        // Only the first sheet is checked.
        const Sheet &sheet = built->data.sheets.first();
        // Columns are addressed from 1 here, and colCount() − 1 is used as the rightmost column of
        // the form.
        const int lastCol = sheet.colCount() - 1;
        EXPECT_EQ(sheet.cell(1, 1).text, placement.form.value("title"_L1).toString());
        EXPECT_EQ(sheet.mergeRange(1, 1), CellRange(1, 1, lastCol, 1));
        for (const QString &label : {u"单位（子单位）工程名称"_s, u"施工单位"_s, u"项目负责人"_s,
                                     u"分包单位"_s, u"分包单位项目负责人"_s}) {
            const auto at = BuiltContent::find(sheet, label);
            ASSERT_TRUE(at.has_value()) << qPrintable(label);
            const CellPos value = BuiltContent::rightOf(sheet, *at);
            EXPECT_EQ(sheet.cell(value.col, value.row).note, label);
            EXPECT_TRUE(isBound(placement, value, label)) << qPrintable(label);
        }
        // The division and sub-item cells hold the source's text directly rather than a binding.
        for (const auto &[label, key] : {std::pair{u"分部（子分部）工程名称"_s, "division"_L1},
                                         std::pair{u"分项工程名称"_s, "subItem"_L1}}) {
            const auto at = BuiltContent::find(sheet, label);
            ASSERT_TRUE(at.has_value()) << qPrintable(label);
            const CellPos value = BuiltContent::rightOf(sheet, *at);
            EXPECT_EQ(sheet.cell(value.col, value.row).text, placement.form.value(key).toString());
        }
        for (const QString &signature : {u"专业工长："_s, u"项目专业质量检查员："_s, u"专业监理工程师："_s}) {
            const auto at = BuiltContent::find(sheet, signature);
            ASSERT_TRUE(at.has_value()) << qPrintable(signature);
            QString item = signature;
            // The printed signature labels end with a full-width colon, and dropping it gives the
            // bound item name, e.g. "专业工长：" → "专业工长".
            item.chop(1);
            EXPECT_TRUE(isBound(placement, BuiltContent::rightOf(sheet, *at), item)) << qPrintable(signature);
        }
        int dates = 0;
        // Exactly two used cells may carry the "date" note.
        for (const CellPos pos : sheet.usedCells())
            dates += sheet.cell(pos.col, pos.row).note == u"date"_s;
        EXPECT_EQ(dates, 2) << "one date per party";

        // The item table has its outline on every row, from the column titles to the last item.
        const auto header = BuiltContent::find(sheet, u"验收项目"_s);
        const auto parties = BuiltContent::find(sheet, u"施工单位检查结果"_s);
        ASSERT_TRUE(header && parties);
        // The rows run from the column-title row down to the row just above the parties' block,
        // each with a left border in column 1 and a right border in the last column.
        for (int row = header->row; row < parties->row; ++row) {
            EXPECT_TRUE(sheet.cell(1, row).format.border(BorderSide::Left).isVisible()) << row;
            EXPECT_TRUE(sheet.cell(lastCol, row).format.border(BorderSide::Right).isVisible()) << row;
        }
        // Across the full width, the title row needs a top border and the last item row needs a
        // bottom border.
        for (int col = 1; col <= lastCol; ++col) {
            EXPECT_TRUE(sheet.cell(col, header->row).format.border(BorderSide::Top).isVisible()) << col;
            EXPECT_TRUE(sheet.cell(col, parties->row - 1).format.border(BorderSide::Bottom).isVisible())
                << col;
        }
    }
}

TEST_F(LotFormSourceTest, AllowancesAreStandardSetRowsOfBothPartiesAtTheirItem)
{
    for (const Placement &placement : placements()) {
        SCOPED_TRACE(qPrintable(placement.label));
        const auto *built = node(placement);
        ASSERT_NE(built, nullptr);
        DbConnection &db = *project(placement.project).db;
        const Sheet &sheet = built->data.sheets.first();

        // Where the layout put the columns, found through their printed titles.
        const auto reqTitle = BuiltContent::find(sheet, u"设计要求及规范规定"_s);
        const auto measuredTitle = BuiltContent::find(sheet, u"检查记录"_s);
        const auto sgTitle = BuiltContent::find(sheet, u"施工单位检查结果"_s);
        const auto jlTitle = BuiltContent::find(sheet, u"监理单位验收结论"_s);
        ASSERT_TRUE(reqTitle && measuredTitle && sgTitle && jlTitle);
        const int reqCol = reqTitle->col;
        // Every standard-set row must span exactly the columns merged under the "检查记录" title.
        const CellRange measured = sheet.mergeRange(measuredTitle->col, measuredTitle->row);
        // Index 0 is the cell right of the construction title and index 1 the cell right of the
        // supervision title, matching stse_Unit 0 and 1 in the query below.
        const CellPos verdict[2] = {BuiltContent::rightOf(sheet, *sgTitle),
                                    BuiltContent::rightOf(sheet, *jlTitle)};

        // The tick box of each switch column sits right of its title in the switch row.
        const QJsonArray switches = placement.form.value("switches"_L1).toArray();
        QList<CellPos> ticks;
        if (!switches.isEmpty()) {
            const auto switchTitle = BuiltContent::find(sheet, u"适用类别（在选用项打√）"_s);
            ASSERT_TRUE(switchTitle.has_value());
            for (const QJsonValue &title : switches) {
                int found = 0;
                for (int col = 1; col < sheet.colCount(); ++col) {
                    if (sheet.cell(col, switchTitle->row).text == title.toString()) {
                        // The tick box is the first column after the merged switch title, so a
                        // title that is not found leaves 0 and fails.
                        found = sheet.mergeRange(col, switchTitle->row).col2 + 1;
                        break;
                    }
                }
                ASSERT_GT(found, 0) << qPrintable(title.toString());
                ticks << CellPos{found, switchTitle->row};
                EXPECT_EQ(sheet.cell(found, switchTitle->row).controlKind, Cell::ControlCheckBox);
            }
            // Without "ticked", the first switch column is the ticked one, and only the tick box
            // at that index may show "√".
            const int ticked = placement.form.value("ticked"_L1).toInt(0);
            for (int g = 0; g < ticks.size(); ++g)
                EXPECT_EQ(sheet.cell(ticks.at(g).col, ticks.at(g).row).text == u"√"_s, g == ticked) << g;
        }

        // Accumulates two standard-set rows per allowance, one per party, for the total checked at
        // the end.
        int expectedRows = 0;
        // Items are searched in source order, each below the previous match, so repeated names
        // match successive rows.
        int searchFrom = reqTitle->row + 1;
        for (const SourceRow &source : sourceRows(placement.form)) {
            SCOPED_TRACE(qPrintable(source.name + u' ' + source.part));
            QString printed = source.requirement;
            // A per-column requirement is printed one line per switch column, so "±5/±8" appears
            // in the sheet as "±5\n±8".
            if (source.perColumn)
                printed.replace(u'/', u'\n');
            // The sheet row of the item: its requirement, name and part as the source has them.
            int row = 0;
            for (int r = searchFrom; r < sgTitle->row && row == 0; ++r) {
                // The item name is read from the merge at column 3, and the part from the cell
                // just right of that merge.
                const CellRange name = sheet.mergeRange(3, r);
                const QString partText = sheet.cell(name.col2 + 1, r).text;
                if (sheet.cell(reqCol, r).text == printed &&
                    sheet.cell(name.col1, name.row1).text == source.name &&
                    (source.part.isEmpty() ? name.col2 >= reqCol - 1 : partText == source.part))
                    row = r;
            }
            ASSERT_GT(row, 0) << "item not found in the sheet";
            searchFrom = row + 1;

            // What the source asks for: one allowance, or one per switch column.
            struct Expected
            {
                double gbUpper, gbLower, qbUpper, qbLower;
                CellPos group;
            };
            QList<Expected> expected;
            // A gb that is not an array means no allowance, and the item is judged by eye.
            if (source.gb.isArray()) {
                const QJsonArray gb = source.gb.toArray();
                const int groups = source.perColumn ? int(switches.size()) : 1;
                const QStringList lines =
                    source.perColumn ? source.requirement.split(u'/') : QStringList{printed};
                for (int g = 0; g < groups; ++g) {
                    const QJsonArray pair = source.perColumn ? gb.at(g).toArray() : gb;
                    // A null entry gives that switch column no allowance, but its requirement line
                    // keeps its index g.
                    if (source.perColumn && gb.at(g).isNull())
                        continue;
                    ASSERT_EQ(pair.size(), 2);
                    QJsonArray qb =
                        source.perColumn ? source.qb.toArray().at(g).toArray() : source.qb.toArray();
                    if (qb.size() != 2)
                        qb = pair;
                    expected << Expected{pair.at(0).toDouble(), pair.at(1).toDouble(), qb.at(0).toDouble(),
                                         qb.at(1).toDouble(), source.perColumn ? ticks.at(g) : CellPos{0, 0}};
                    // The printed requirement states the same bounds.
                    ASSERT_LT(g, lines.size());
                    // The printed text must state the same bounds as gb, e.g. "±5mm" against gb
                    // [5,-5].
                    const auto stated = statedBounds(lines.at(g));
                    ASSERT_TRUE(stated.has_value()) << "unreadable requirement " << qPrintable(lines.at(g));
                    EXPECT_DOUBLE_EQ(stated->first, pair.at(0).toDouble()) << qPrintable(lines.at(g));
                    EXPECT_DOUBLE_EQ(stated->second, pair.at(1).toDouble()) << qPrintable(lines.at(g));
                }
            }
            expectedRows += 2 * int(expected.size());
            if (expected.isEmpty()) {
                // A judged item: its check column is one empty cell to write in.
                EXPECT_EQ(sheet.mergeRange(measured.col1, row),
                          CellRange(measured.col1, row, measured.col2, row));
                EXPECT_TRUE(sheet.cell(measured.col1, row).text.isEmpty());
            }
            for (int unit : {0, 1}) {
                SCOPED_TRACE(unit);
                QSqlQuery query;
                ASSERT_TRUE(
                    db.select(query,
                              u"select stse_StartCol, stse_EndCol, stse_PDCol, stse_PDRow, stse_GroupCol, "
                              "stse_GroupRow, stse_GBHyper, stse_GBUnder, stse_QBHyper, stse_QBUnder, "
                              "stse_GBRate, stse_QBRate, stse_GBOver, stse_QBOver from zl_StandardSet "
                              "where stse_ManagerInfoID = ? and stse_Row = ? and stse_Unit = ? "
                              "order by stse_Iorder"_s,
                              {placement.nodeId, row, unit}));
                int index = 0;
                while (query.next()) {
                    ASSERT_LT(index, expected.size()) << "more standard-set rows than allowances";
                    const Expected &e = expected.at(index++);
                    EXPECT_EQ(query.value(0).toInt(), measured.col1);
                    EXPECT_EQ(query.value(1).toInt(), measured.col2);
                    // The verdict cell is the one right of the party's own result title.
                    EXPECT_EQ(CellPos(query.value(2).toInt(), query.value(3).toInt()), verdict[unit]);
                    EXPECT_EQ(CellPos(query.value(4).toInt(), query.value(5).toInt()), e.group);
                    EXPECT_DOUBLE_EQ(query.value(6).toDouble(), e.gbUpper);
                    EXPECT_DOUBLE_EQ(query.value(7).toDouble(), e.gbLower);
                    EXPECT_DOUBLE_EQ(query.value(8).toDouble(), e.qbUpper);
                    EXPECT_DOUBLE_EQ(query.value(9).toDouble(), e.qbLower);
                    // Both rates must equal the source rate.
                    EXPECT_DOUBLE_EQ(query.value(10).toDouble(), source.rate);
                    EXPECT_DOUBLE_EQ(query.value(11).toDouble(), source.rate);
                    for (int over : {12, 13}) {
                        // The over columns are null exactly when the source gives no over value.
                        EXPECT_EQ(query.value(over).isNull(), !source.over.has_value());
                        if (source.over)
                            EXPECT_DOUBLE_EQ(query.value(over).toDouble(), *source.over);
                    }
                }
                EXPECT_EQ(index, expected.size()) << "allowances without a standard-set row";
            }
        }
        // No row of the set points anywhere else.
        EXPECT_EQ(db.scalar(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ?"_s,
                            {placement.nodeId})
                      .toInt(),
                  expectedRows);
    }
}

// A site engineer starts a project from each specialty template with the new-project wizard and
// types the project's information: every lot form of the new project shows it in its bound
// header and signature cells, on screen and on the printed page.
TEST_F(LotFormSourceTest, ANewProjectShowsItsInformationInTheHeaderOfEveryLotForm)
{
    // The item the wizard asks for, the label the form prints it beside, the value typed.
    struct Typed
    {
        // The wizard item, the label printed beside its value on the form, and the text typed for
        // it.
        QString item, label, value;
    };
    const QList<Typed> typed = {
        {u"单位（子单位）工程名称"_s, u"单位（子单位）工程名称"_s, u"滨江花园三号楼"_s},
        {u"施工单位"_s, u"施工单位"_s, u"第三建筑工程公司"_s},
        {u"项目负责人"_s, u"项目负责人"_s, u"项目负责人甲"_s},
        {u"分包单位"_s, u"分包单位"_s, u"装饰分包公司乙"_s},
        {u"分包单位项目负责人"_s, u"分包单位项目负责人"_s, u"分包负责人丙"_s},
        {u"专业工长"_s, u"专业工长："_s, u"工长丁"_s},
        {u"项目专业质量检查员"_s, u"项目专业质量检查员："_s, u"质检员戊"_s},
        {u"专业监理工程师"_s, u"专业监理工程师："_s, u"监理己"_s}};
    DbConnection library;
    // The wizard's information items come from the library database in the program folder.
    ASSERT_TRUE(LibraryDatabase::open(library, BuiltContent::programDir()));

    QMap<QString, QList<Placement>> byProject;
    // Grouping by absolute project path lets the wizard build each template project once for all
    // its placements.
    for (const Placement &placement : placements())
        byProject[QFileInfo(placement.project).absoluteFilePath()] << placement;
    // Each template holding lot forms is offered by the wizard: a specialty folder and a caption.
    QStringList offered;
    // Every project that holds lot forms must be offered by the wizard's catalog, under some
    // specialty and caption.
    for (const QString &specialty : TemplateCatalog::specialties(BuiltContent::templateDir())) {
        const QString folder = QDir(BuiltContent::templateDir()).filePath(specialty);
        for (const QString &caption : TemplateCatalog::templates(folder))
            offered << QFileInfo(TemplateCatalog::templatePath(folder, caption)).absoluteFilePath();
    }
    for (const QString &project : byProject.keys())
        EXPECT_TRUE(offered.contains(project)) << "the wizard does not offer " << qPrintable(project);
    ASSERT_GE(byProject.size(), 2) << "the civil and the decoration specialty";
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        // Each project gets a fresh temporary directory, with temp and user folders created before
        // the wizard is given them.
        QTemporaryDir temp;
        QDir().mkpath(temp.filePath(u"temp"_s));
        QDir().mkpath(temp.filePath(u"user"_s));
        ProjectWizard wizard(temp.filePath(u"temp"_s), temp.filePath(u"user"_s));
        // The wizard is driven in this order: start from the template, load its structure, load
        // the library information, then set values.
        ASSERT_EQ(wizard.start(it.key()), ProjectWizard::StartStatus::Started);
        ASSERT_TRUE(wizard.loadStructure());
        ASSERT_TRUE(wizard.loadInformation(library));
        for (const Typed &t : typed) {
            const int row = wizard.findItem(t.item);
            // A negative row means the library has no such item.
            ASSERT_GE(row, 0) << "the library offers no item " << qPrintable(t.item);
            ASSERT_TRUE(wizard.setValue(row, t.value));
        }
        wizard.setResultPath(temp.filePath(u"user/new.zlpk"_s));
        SilentPrompter prompter;
        // Every node of the structure is selected, so every lot form reaches the new project.
        const auto finished = wizard.finish(QList<bool>(wizard.nodes().size(), true), prompter);
        ASSERT_EQ(finished.status, ProjectWizard::FinishStatus::Created) << qPrintable(finished.error);

        DbConnection project;
        ASSERT_TRUE(project.open(finished.path, true));
        // The values are read back from the created project, so what is shown comes from the
        // stored information rather than from the typed list.
        const ProjectInfoFill::Values values = ProjectInfoFill::values(project);
        QHash<QString, BuiltContent::TemplateNode> nodes;
        for (const auto &node : BuiltContent::templates(project))
            nodes.insert(node.id, node);
        for (const Placement &placement : it.value()) {
            SCOPED_TRACE(qPrintable(placement.label));
            ASSERT_TRUE(nodes.contains(placement.nodeId)) << "the lot form is missing from the new project";
            Workbook workbook;
            workbook.load(nodes.value(placement.nodeId).data);
            // At least one cell must have been filled.
            EXPECT_GT(ProjectInfoFill::apply(workbook, values), 0);
            const Sheet &sheet = workbook.sheet(0);
            for (const Typed &t : typed) {
                const auto at = BuiltContent::find(sheet, t.label);
                ASSERT_TRUE(at.has_value()) << qPrintable(t.label);
                const CellPos cell = BuiltContent::rightOf(sheet, *at);
                // The value is read from the cell right of each label, the same cell the binding
                // checks used.
                EXPECT_EQ(sheet.cell(cell.col, cell.row).text, t.value) << qPrintable(t.label);
            }
            // The printed page carries the project's name and the contractor.
            const QString pdfPath = temp.filePath(placement.nodeId + u".pdf"_s);
            const PdfExporter::Result printed = PdfExporter::write(pdfPath, workbook.data());
            ASSERT_TRUE(printed.ok) << qPrintable(printed.error);
            // Each lot form must print on a single page.
            EXPECT_EQ(printed.pageCount, 1);
            QPdfDocument pdf;
            ASSERT_EQ(pdf.load(pdfPath), QPdfDocument::Error::None);
            // The text layer names some ideographs by their radical code points (⼯ for 工): compare
            // in compatibility form.
            const QString text = pdf.getAllText(0)
                                     .text()
                                     .normalized(QString::NormalizationForm_KC)
                                     .remove(QRegularExpression(u"\\s"_s));
            // Only the project name and the contractor, the first two typed values, are checked on
            // the page.
            for (const Typed &t : typed.mid(0, 2))
                EXPECT_TRUE(text.contains(t.value)) << qPrintable(text.left(200));
        }
    }
}
