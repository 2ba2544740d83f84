// Every bundled lot form of each specialty template generates and evaluates to a sensible result:
// a table made from it gets values inside the generation bounds of each party's rows, marks
// exactly where a value lies outside the tolerance, and a verdict in the verdict cell that
// evaluating the same values again confirms. 工程自动评定 then makes each form's sub-item record.
#include "BuiltContent.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/GenerationRun.h"
#include "core/evaluation/GroupSwitch.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/ProjectEvaluation.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Each template is copied into a temporary directory and opened, and every visible template node
// with a non-empty standard set is treated as a lot form. Under each form a table is made, its
// error ratio is raised, and one seeded generation run is made per party; checkParty then
// re-derives the bounds from the same standard set rows and checks the workbook cells against
// them. An evaluate-only supervision run must repeat the stored verdict, and a final project
// evaluation must add one record per form that agrees with the lot's pass or fail.
const QStringList Verdicts = {u"合格"_s, u"不合格"_s, u"符合要求"_s, u"不符合要求"_s};

// The template projects a user can start from (the empty civil template has no forms).
std::vector<std::string> specialtyTemplates()
{
    std::vector<std::string> files;
    for (const QString &file : BuiltContent::templateProjects())
        if (file != BuiltContent::emptyCivilTemplate())
            files.push_back(file.toStdString());
    return files;
}

// Fixture parameterised by a template path; each instance works on its own copy, so the runs never
// write into the bundled template.
class LotGenerationTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath(u"工程.zlpk"_s);
        // QFile::copy does not overwrite, so the copy relies on the fresh temporary directory
        // being empty.
        ASSERT_TRUE(QFile::copy(QString::fromStdString(GetParam()), m_project));
        // Owner write permission is added so the session can write the copy back even when the
        // source file was read-only.
        QFile::setPermissions(m_project, QFile::permissions(m_project) | QFileDevice::WriteOwner);
        ASSERT_EQ(m_session.open(m_project, m_prompter), ProjectSession::OpenStatus::Opened);
    }

    // Lot templates: templates with a standard set.
    QList<NodeRow> lotTemplates()
    {
        QList<NodeRow> rows;
        QList<NodeRow> lots;
        // A failed read is recorded but does not stop the scan; whatever rows were filled are
        // still examined.
        EXPECT_TRUE(NodeStore(m_session.connection()).rows(NodeStore::Selection::Visible, rows));
        for (const NodeRow &row : std::as_const(rows)) {
            QList<StandardSetRow> set;
            // The kind test runs first so the standard set is loaded only for template nodes; a
            // set that fails to load or is empty means the node is not a lot form.
            if (row.kind == NodeKind::Template &&
                StandardSetStore(m_session.connection()).load(row.id, set) && !set.isEmpty())
                lots << row;
        }
        return lots;
    }

    QTemporaryDir m_dir;
    QString m_project;
    SilentPrompter m_prompter;
    // The session gets its own working folder under the system temp path; opening is left to
    // SetUp.
    ProjectSession m_session{QDir::tempPath() + u"/tessel-lotgen"_s};
};

// Checks one party's active rows after its generation run; returns the number of cells checked.
int checkParty(const Workbook &workbook, const QList<StandardSetRow> &rows, bool gb, const std::string &form)
{
    int checked = 0;
    for (const StandardSetRow &row : rows) {
        // Rows switched off by their group are skipped, so they neither need values nor count
        // toward the total.
        if (!GroupSwitch::isActive(workbook, row))
            continue;
        // low and high bound the generated values, while lower and upper are the tolerance; a
        // value between the two ranges is allowed but must be marked.
        const ValueGenerator::Bounds bounds =
            ValueGenerator::bounds(row.upper(gb), row.lower(gb), row.errRate.value_or(0));
        // low and high are sorted here because the check does not rely on the order they come back
        // in.
        const double low = std::min(bounds.low.toDouble(), bounds.high.toDouble());
        const double high = std::max(bounds.low.toDouble(), bounds.high.toDouble());
        // gb selects which of the row's two limit pairs applies, as isGB reported for this table.
        EXPECT_LE(row.lower(gb), row.upper(gb)) << form << " row " << row.row.value_or(0);
        EXPECT_LE(row.startCol.value_or(0), row.endCol.value_or(0)) << form;
        // Columns are inclusive: startCol 2 and endCol 6 check five cells on the row.
        for (int c = row.startCol.value_or(0); c <= row.endCol.value_or(0); ++c) {
            const Cell &cell = workbook.cell(row.sheet.value_or(0), c, row.row.value_or(0));
            bool ok = false;
            // A failed parse leaves value 0, which the range checks may then report as well.
            const double value = cell.text.toDouble(&ok);
            EXPECT_TRUE(ok) << form << " cell " << c << "," << row.row.value_or(0) << " reads "
                            << cell.text.toStdString();
            EXPECT_GE(value, low) << form;
            EXPECT_LE(value, high) << form;
            // A cell carries a mark image exactly when its value is outside the tolerance: with
            // lower -10 and upper 10, 11 must be marked and 9 must not.
            const bool outside = value > bounds.upper || value < bounds.lower;
            EXPECT_EQ(cell.image.isSet(), outside) << form << " cell " << c << "," << row.row.value_or(0);
            ++checked;
        }
    }
    // The caller only asks for a positive total, which catches a party whose rows are all
    // inactive.
    return checked;
}

TEST_P(LotGenerationTest, EveryLotFormGeneratesEvaluatesAndMakesItsSubItemRecord)
{
    const QList<NodeRow> lots = lotTemplates();
    // Each specialty template must carry at least 12 lot forms.
    ASSERT_GE(lots.size(), 12) << "the template carries the lot forms";
    const TSysSettingConfig settings(BuiltContent::programDir());
    const GenerationRun::MarkPictures pictures = GenerationRun::markPictures(settings);
    ASSERT_TRUE(QFileInfo(pictures.gb).isFile()) << pictures.gb.toStdString();
    ASSERT_TRUE(QFileInfo(pictures.qb).isFile()) << pictures.qb.toStdString();
    DbConnection &db = m_session.connection();
    NullProgress progress;
    int marks = 0;
    for (const NodeRow &lot : lots) {
        const std::string form = (lot.code + u' ' + lot.name).toStdString();
        SCOPED_TRACE(form);
        // The new table is named 一层, and the last visible child of the form is taken as that
        // table.
        ASSERT_TRUE(TableMaker::createTable(db, lot.id, u"一层"_s).ok());
        const QList<NodeRow> tables = NodeStore(db).visibleChildren(lot.id);
        ASSERT_FALSE(tables.isEmpty());
        ProjectDocument document(m_session);
        // show loads the table, and the rest of the loop works through the document's nodeId and
        // workbook.
        ASSERT_EQ(document.show(tables.last().id), ProjectDocument::Show::Shown);
        const bool gb = StandardSetStore(db).isGB(document.nodeId());
        // The forms ship with error ratio 0 (nothing outside the tolerance); this table's copy of
        // the set is stretched by 20 % so that marks and failing rows occur on the real layouts.
        ASSERT_TRUE(db.execute(u"update zl_StandardSet set stse_ErrRate = 20 where stse_ManagerInfoID = ?"_s,
                               {document.nodeId()}));

        QStringList verdicts;
        // Seed 11 makes the generated values, and so the marks, the same on every run.
        for (const Party party : {Party::Construction, Party::Supervision}) {
            QList<StandardSetRow> rows;
            ASSERT_TRUE(StandardSetStore(db).partyRows(document.nodeId(), party, rows));
            ASSERT_FALSE(rows.isEmpty()) << "both parties check every lot form";
            GenerationRun::Options options;
            // One party flag per run, so each run fills only the rows that checkParty then reads
            // for that party.
            options.construction = party == Party::Construction;
            options.supervision = party == Party::Supervision;
            const std::optional<GenerationRun::Result> result = GenerationRun::runOnDocument(
                document, pictures, options, m_prompter, progress, ValueGenerator::seeded(11));
            ASSERT_TRUE(result && result->stored);
            // One lot table gives exactly one verdict.
            ASSERT_EQ(result->verdicts.size(), 1);
            const LotVerdict &verdict = result->verdicts.first();
            EXPECT_GT(checkParty(document.workbook(), rows, gb, form), 0) << "no active measured row";
            // Marks are summed over every form and both parties; only the total is checked at the
            // end.
            marks += verdict.bad;
            EXPECT_TRUE(Verdicts.contains(verdict.verdict));
            EXPECT_EQ(document.workbook().cell(verdict.sheet, verdict.col, verdict.row).text, verdict.verdict)
                << "the verdict cell holds the verdict";
            EXPECT_GT(verdict.col, 0);
            EXPECT_GT(verdict.row, 0);
            // verdicts holds construction first and supervision last, the order the stored record
            // is compared in below.
            verdicts << verdict.verdict;
        }
        // The supervision unit's values stand now; evaluating them again gives its verdict.
        GenerationRun::Options again;
        again.mode = GenerationRun::Mode::EvaluateOnly;
        again.construction = false;
        again.supervision = true;
        const std::optional<GenerationRun::Result> evaluated =
            GenerationRun::runOnDocument(document, pictures, again, m_prompter, progress);
        ASSERT_TRUE(evaluated && evaluated->verdicts.size() == 1);
        EXPECT_EQ(evaluated->verdicts.first().verdict, verdicts.last());
        PdResult record;
        // The table's result record must keep both parties' verdicts under the matching fields.
        ASSERT_TRUE(PdResultStore::read(db, document.nodeId(), record));
        EXPECT_EQ(record.construction, verdicts.first());
        EXPECT_EQ(record.supervision, verdicts.last());
        EXPECT_TRUE(GeneratedCells::holdsGenerated(db, document.nodeId()));
        // Only Failed is rejected; any other write-back outcome passes, and the document's error
        // text becomes the message.
        EXPECT_NE(document.writeBack(), ProjectDocument::WriteBack::Failed) << document.error().toStdString();
    }
    EXPECT_GT(marks, 0) << "a stretched set puts some values outside the tolerance";

    // 工程自动评定: one record under every lot form, named after its sub-item, concluding from
    // the lot's verdicts.
    SilentPrompter yes(Prompter::Answer::Ok);
    // The prompter answers Ok, so any confirmation the evaluation asks for goes ahead.
    ProjectEvaluation evaluation(db, 0, yes, progress);
    const ProjectEvaluation::Result run = evaluation.run(std::nullopt);
    ASSERT_TRUE(run.ran);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // One evaluation result per lot form.
    EXPECT_EQ(run.count(), lots.size());
    const DivisionCatalog catalog(db);
    for (const NodeRow &lot : lots) {
        SCOPED_TRACE((lot.code + u' ' + lot.name).toStdString());
        QList<NodeRow> records;
        // Evaluation records are the visible children whose flag is 1; the table made earlier does
        // not count.
        for (const NodeRow &child : NodeStore(db).visibleChildren(lot.id))
            if (child.flag == 1)
                records << child;
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().name, catalog.subItemName(lot.code) + u"分项工程验收记录"_s);
        PdResult lotResult;
        PdResult recordResult;
        const QList<NodeRow> tables = NodeStore(db).visibleChildren(lot.id);
        ASSERT_TRUE(PdResultStore::read(db, tables.last().id, lotResult));
        ASSERT_TRUE(PdResultStore::read(db, records.first().id, recordResult));
        // Only pass or fail is compared: a verdict containing 不 fails, so 合格 and 符合要求 count alike.
        EXPECT_EQ(recordResult.construction.contains(u'不'), lotResult.construction.contains(u'不'));
        EXPECT_EQ(recordResult.supervision.contains(u'不'), lotResult.supervision.contains(u'不'));
    }
}

// Instances are named by index because gtest names allow only letters, digits and underscores,
// which template paths do not keep to.
INSTANTIATE_TEST_SUITE_P(Specialties, LotGenerationTest, ::testing::ValuesIn(specialtyTemplates()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return "template" + std::to_string(info.index);
                         });

} // namespace
