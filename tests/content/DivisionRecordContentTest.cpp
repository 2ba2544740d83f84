// A project made from the bundled civil template evaluates up to its division records without any
// set-up: lot tables under a few sub-items, then 统计 of the division 地基与基础 and of the
// sub-division 土方, and a report form, each checked cell by cell against the bundled forms.
#include "BuiltContent.h"

#include "core/evaluation/DivisionStatistics.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/ReportFormGeneration.h"
#include "core/evaluation/StatisticsSettings.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture: each test gets its own copy of the bundled civil template in a fresh temporary
// directory, opens it through a project session, and indexes the template nodes by code so that
// lot tables can be made under sub-items by code.
class DivisionRecordContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A temporary directory that could not be created would make every later path invalid, so
        // the test stops here.
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath(u"工程.zlpk"_s);
        ASSERT_TRUE(QFile::copy(BuiltContent::civilTemplate(), m_project));
        // The copy can carry the read-only permissions of the bundled file, so owner write is
        // added before the session opens the project and writes tables and records into it.
        QFile::setPermissions(m_project, QFile::permissions(m_project) | QFileDevice::WriteOwner);
        ASSERT_EQ(m_session.open(m_project, m_prompter), ProjectSession::OpenStatus::Opened);
        QList<NodeRow> rows;
        // Only visible rows are read, and of those only Template rows with flag 0 are kept.
        ASSERT_TRUE(NodeStore(db()).rows(NodeStore::Selection::Visible, rows));
        for (const NodeRow &row : std::as_const(rows))
            if (row.kind == NodeKind::Template && row.flag == 0)
                m_templates.insert(row.code, row.id);
    }

    // Every store and statistics call goes through the session's single connection, so all of them
    // see the same project database.
    DbConnection &db() { return m_session.connection(); }

    // Tables made from the lot template of a sub-item; returns their ids.
    QStringList lots(const QString &code, const QStringList &names)
    {
        // EXPECT rather than ASSERT lets a missing code be reported while the call still runs with
        // the empty id that value() returns.
        EXPECT_TRUE(m_templates.contains(code)) << qPrintable(code);
        // One table is made per name under the template, and their ids come back in the order of
        // made.nodes.
        const TreeEditResult made = TableMaker::createTables(db(), m_templates.value(code), names);
        EXPECT_TRUE(made.ok()) << qPrintable(made.error);
        QStringList ids;
        for (const NodeRow &row : made.nodes)
            ids << row.id;
        return ids;
    }

    WorkbookData document(const QString &id)
    {
        WorkbookData data;
        QString error;
        // value_or avoids dereferencing an empty optional when the node has no stored document,
        // and the decode expectation then reports the problem.
        EXPECT_TRUE(WorkbookCodec::decode(NodeStore(db()).document(id).value_or(QByteArray()), &data, &error))
            << qPrintable(error);
        return data;
    }

    static QString at(const WorkbookData &workbook, const QString &cell, int sheet = 0)
    {
        // The parse result is dereferenced unchecked, so only well-formed cell names such as "B7"
        // may be passed.
        const CellPos pos = *CellName::parse(cell);
        // QList::value yields a default sheet for an out-of-range index, so a wrong sheet index
        // reads as empty text instead of crashing.
        return workbook.sheets.value(sheet).cell(pos.col, pos.row).text;
    }

    QTemporaryDir m_dir;
    QString m_project;
    SilentPrompter m_prompter;
    // The session is given its own folder under the system temp path.
    ProjectSession m_session{QDir::tempPath() + u"/tessel-division-content"_s};
    QMultiHash<QString, QString> m_templates; // code -> lot template
};

TEST_F(DivisionRecordContentTest, LotTablesRollUpIntoTheDivisionAndSubDivisionRecords)
{
    // Worked setup: 010101 gets one lot, 010501 gets two, and 010502 gets one, so the division
    // lists 地基 with 1 sub-item and 土方 with 2 (010501 and 010502), while the sub-division lists 2
    // lots and 1 lot.
    lots(u"010101"_s, {u"1#楼基底"_s});
    const QStringList excavation = lots(u"010501"_s, {u"一段"_s, u"二段"_s});
    lots(u"010502"_s, {u"一段"_s});
    // The construction party fails the second excavation lot, and that single result must reach
    // both records.
    ASSERT_TRUE(PdResultStore::record(db(), excavation.at(1), Party::Construction, u"不合格"_s, QString()));
    NullProgress progress;

    // The same statistics object runs twice, first for the division and then for the sub-division.
    DivisionStatistics statistics(db(), m_session.evaluationMethod(), m_prompter, progress);
    const DivisionStatistics::Result division = statistics.run({0, u"01"_s, u"地基与基础"_s});
    // The prompter's messages are added to the failure text because a failed run may only explain
    // itself there.
    ASSERT_TRUE(division.done) << qPrintable(division.error) << qPrintable(m_prompter.messages().join(u'|'));
    WorkbookData record = document(division.nodeId);
    EXPECT_EQ(at(record, u"A1"_s), u"地基与基础"_s);
    EXPECT_EQ(at(record, u"E1"_s), u"分部（子分部）工程质量验收记录"_s);
    // The division code is spread over two cells and G2 stays empty; the sub-division's
    // four-character code below uses four cells.
    EXPECT_EQ(at(record, u"E2"_s) + at(record, u"F2"_s), u"01"_s);
    EXPECT_EQ(at(record, u"G2"_s), QString());
    EXPECT_EQ(at(record, u"B6"_s), u"子分部（分项）工程名称"_s);
    EXPECT_EQ((QStringList{at(record, u"A7"_s), at(record, u"B7"_s), at(record, u"E7"_s), at(record, u"F7"_s),
                           at(record, u"H7"_s)}),
              (QStringList{u"1"_s, u"地基"_s, u"1"_s, u"合格"_s, u"合格"_s}));
    EXPECT_EQ(
        (QStringList{at(record, u"B8"_s), at(record, u"E8"_s), at(record, u"F8"_s), at(record, u"H8"_s)}),
        (QStringList{u"土方"_s, u"2"_s, u"不合格"_s, u"合格"_s}));
    // An empty B9 shows that only the two sub-divisions with lots were listed.
    EXPECT_EQ(at(record, u"B9"_s), QString());
    // The template's own label further down is not overwritten by the listed rows.
    EXPECT_EQ(at(record, u"A22"_s), u"质量控制资料"_s);
    // One failed lot makes the construction verdict 不合格 while supervision, which recorded nothing
    // against it, stays 合格.
    EXPECT_EQ(division.construction, u"不合格"_s);
    EXPECT_EQ(division.supervision, u"合格"_s);

    const DivisionStatistics::Result earthwork = statistics.run({1, u"0105"_s, u"土方"_s});
    ASSERT_TRUE(earthwork.done) << qPrintable(earthwork.error);
    record = document(earthwork.nodeId);
    // The record's node is named after the sub-division.
    EXPECT_EQ(NodeStore(db()).row(earthwork.nodeId)->name, u"土方子分部工程验收记录"_s);
    EXPECT_EQ(at(record, u"E2"_s) + at(record, u"F2"_s) + at(record, u"G2"_s) + at(record, u"H2"_s),
              u"0105"_s);
    EXPECT_EQ(
        (QStringList{at(record, u"B7"_s), at(record, u"E7"_s), at(record, u"B8"_s), at(record, u"E8"_s)}),
        (QStringList{u"土方开挖"_s, u"2"_s, u"土方回填"_s, u"1"_s}));
    // The records are tables of the statistics template, with the template's bound header.
    const std::optional<NodeRow> source = NodeStore(db()).markedTemplate(NodeStore::Statistics);
    // The statistics template must be marked in the bundled project; the checks below compare the
    // record against it.
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(NodeStore(db()).row(earthwork.nodeId)->parentId, source->id);
    // Equal counts of zl_CellInfo rows show the record kept every bound cell of its template.
    EXPECT_EQ(
        db().scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {earthwork.nodeId})
            .toInt(),
        db().scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {source->id})
            .toInt());
}

TEST_F(DivisionRecordContentTest, TheSamplingVariantListsSubItemsBesideTheirSubDivision)
{
    // One lot in each sub-item is enough for the variant to list both sub-divisions.
    lots(u"010501"_s, {u"一段"_s});
    lots(u"010101"_s, {u"基底"_s});
    // Marking the variant with the columns its source names, as a user does in the dialog.
    QList<NodeRow> rows;
    ASSERT_TRUE(NodeStore(db()).rows(NodeStore::Selection::Visible, rows));
    // The variant is found by its exact name among the visible rows.
    const auto variant = std::find_if(rows.cbegin(), rows.cend(), [](const NodeRow &row) {
        return row.name == u"分部工程质量验收记录（抽样检查）"_s;
    });
    ASSERT_NE(variant, rows.cend());
    const WorkbookData form = document(variant->id);
    // These titles are checked first because the settings saved below name exactly these columns
    // (B, D, F, G, H).
    EXPECT_EQ(at(form, u"B6"_s), u"子分部工程名称"_s);
    EXPECT_EQ(at(form, u"D6"_s), u"分项工程名称"_s);
    EXPECT_EQ(at(form, u"F6"_s), u"检验批数量"_s);
    EXPECT_EQ(at(form, u"G6"_s), u"施工单位检查结果"_s);
    EXPECT_EQ(at(form, u"H6"_s), u"监理单位验收结论"_s);
    QString error;
    // The settings are saved against the variant's id with the value 1, and the run below is built
    // with 1 as well instead of the session's evaluation method.
    ASSERT_TRUE(StatisticsSettings(db()).save({u"1"_s, u"A"_s, u"2"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"7"_s,
                                               u"21"_s, u"D"_s, u"F"_s, u"G"_s, u"H"_s, u"B"_s},
                                              variant->id, 1, &error))
        << qPrintable(error);

    NullProgress progress;
    const DivisionStatistics::Result result =
        DivisionStatistics(db(), 1, m_prompter, progress).run({0, u"01"_s, u"地基与基础"_s});
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    const WorkbookData record = document(result.nodeId);
    // Row 7 holds the sub-division, its sub-item, the lot count and both verdicts, and the
    // construction verdict is worded 符合要求 here.
    EXPECT_EQ((QStringList{at(record, u"B7"_s), at(record, u"D7"_s), at(record, u"F7"_s), at(record, u"G7"_s),
                           at(record, u"H7"_s)}),
              (QStringList{u"地基"_s, u"素土、灰土地基"_s, u"1"_s, u"符合要求"_s, u"合格"_s}));
    EXPECT_EQ(at(record, u"B8"_s), u"土方"_s);
    // The sub-item on row 8 sits beside its sub-division name, one row per sub-item.
    EXPECT_EQ(at(record, u"D8"_s), u"土方开挖"_s);
    EXPECT_EQ(result.construction, u"符合要求"_s);
}

TEST_F(DivisionRecordContentTest, TheBundledReportFormIsFilledAtItsCells)
{
    // This is the lot template of the excavation sub-item itself, not a table made from it.
    const QString excavation = m_templates.value(u"010501"_s);
    const ReportFormGeneration::Result result =
        ReportFormGeneration::run(db(), u"土方开挖分项"_s, excavation, m_session.templateType(), m_prompter);
    ASSERT_TRUE(result.done) << qPrintable(result.error) << qPrintable(m_prompter.messages().join(u'|'));
    // The node name is the given name followed by the form's own title.
    EXPECT_EQ(result.nodeName, u"土方开挖分项工程报验申请表"_s);
    const WorkbookData form = document(result.nodeId);
    EXPECT_EQ(at(form, u"A1"_s), u"土方开挖分项"_s);
    EXPECT_EQ(at(form, u"E1"_s), u"工程报验申请表"_s);
    EXPECT_EQ(at(form, u"C4"_s), u"土方开挖分项"_s);
    EXPECT_EQ(at(form, u"B6"_s), u"土方开挖分项工程验收记录"_s);
    // The generated form is placed directly under the template it was asked for.
    EXPECT_EQ(NodeStore(db()).row(result.nodeId)->parentId, excavation);
}

} // namespace
