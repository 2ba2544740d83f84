// End to end on the bundled civil template: lot tables are made, generated and evaluated, then
// "工程自动评定" (through tessel-cli) makes one sub-item record per lot template from the
// bundled record template, with every lot's verdicts where the GB 50300 record lists them.
#include "BuiltContent.h"
#include "support/CliRunner.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/GenerationRun.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/ProjectEvaluation.h"
#include "core/evaluation/SubItemEvaluation.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The cell of a record sheet by name ("E9").
QString at(const Sheet &sheet, const QString &name)
{
    // A name that CellName::parse rejects gives an empty string rather than a cell's text.
    const std::optional<CellPos> pos = CellName::parse(name);
    return pos ? sheet.cell(pos->col, pos->row).text : QString();
}

TEST(SubItemRecordTest, ProjectEvaluationFillsTheBundledRecord)
{
    // The bundled template is copied into a temporary directory, so the session and the
    // command-line run only ever write to the copy.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(u"工程.zlpk"_s);
    ASSERT_TRUE(QFile::copy(BuiltContent::civilTemplate(), project));
    // QFile::copy keeps the source's permissions, so owner write access is added before the
    // session opens the copy and saves it.
    QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);

    // Three lot templates get two tables each, generated and evaluated for both parties.
    struct Lot
    {
        // The node id of the lot template. The tables made below become its visible children.
        QString templateId;
        QString subItem;
        // The stored verdicts of the two generated tables, in creation order. They are compared
        // later with record rows 9 and 10.
        QList<PdResult> results;
    };
    QList<Lot> lots;
    {
        SilentPrompter prompter;
        ProjectSession session(dir.filePath(u"temp"_s));
        ASSERT_EQ(session.open(project, prompter), ProjectSession::OpenStatus::Opened);
        DbConnection &db = session.connection();
        QList<NodeRow> rows;
        ASSERT_TRUE(NodeStore(db).rows(NodeStore::Selection::Visible, rows));
        const TSysSettingConfig settings(BuiltContent::programDir());
        NullProgress progress;
        for (const NodeRow &row : std::as_const(rows)) {
            // Only the first three qualifying templates in row order are used.
            if (lots.size() == 3)
                break;
            const QString subItem = DivisionCatalog(db).subItemName(row.code.trimmed());
            // A row qualifies only if it is a template node with flag 0 whose trimmed code the
            // catalog maps to a non-empty sub-item name.
            if (row.kind != NodeKind::Template || row.flag != 0 || subItem.isEmpty())
                continue;
            Lot lot{row.id, subItem, {}};
            // Two parts per lot, so each record later lists two lots and its H4 cell reads 2.
            for (const QString &part : {u"一层①-⑤轴"_s, u"二层⑤-⑨轴"_s}) {
                ASSERT_TRUE(TableMaker::createTable(db, row.id, part).ok());
                ProjectDocument document(session);
                // The table just created is taken to be the last visible child of its template.
                ASSERT_EQ(document.show(NodeStore(db).visibleChildren(row.id).last().id),
                          ProjectDocument::Show::Shown);
                GenerationRun::Options options;
                options.supervision = true;
                const auto run =
                    GenerationRun::runOnDocument(document, GenerationRun::markPictures(settings), options,
                                                 prompter, progress, ValueGenerator::seeded(5));
                ASSERT_TRUE(run && run->stored);
                // The document is written back before PdResultStore::read takes the verdicts from
                // the database, so the read sees what was just generated.
                ASSERT_NE(document.writeBack(), ProjectDocument::WriteBack::Failed);
                PdResult result;
                ASSERT_TRUE(PdResultStore::read(db, document.nodeId(), result));
                lot.results << result;
            }
            lots << lot;
        }
        ASSERT_EQ(lots.size(), 3) << "the civil template carries lot templates of catalog sub-items";
        // The session is saved and closed inside this scope before the command-line tool starts,
        // so that process reads the new tables from the project file.
        ASSERT_TRUE(session.save(prompter));
        session.close();
    }

    // evaluate-project runs as a separate process on the same project file. Its output must end
    // with the count of records made, here 3.
    const CliRunner::Result cli = CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), BuiltContent::programDir(),
                                                 {u"evaluate-project"_s, project});
    ASSERT_EQ(cli.exitCode, 0) << qPrintable(cli.err);
    EXPECT_TRUE(cli.out.endsWith(u"共评定了3份\n"_s)) << qPrintable(cli.out);

    DbConnection db;
    ASSERT_TRUE(db.open(project, true));
    for (const Lot &lot : std::as_const(lots)) {
        SCOPED_TRACE(lot.subItem.toStdString());
        const QList<NodeRow> children = NodeStore(db).visibleChildren(lot.templateId);
        // Each template now has three visible children: the record first, then its two lot tables.
        ASSERT_EQ(children.size(), 3);
        const NodeRow &record = children.first();
        // The record carries flag 1, whereas the lot templates selected above carry flag 0.
        EXPECT_EQ(record.flag, 1);
        EXPECT_EQ(record.name, lot.subItem + u"分项工程验收记录"_s);
        EXPECT_TRUE(cli.out.contains(record.name)) << qPrintable(cli.out);

        WorkbookData data;
        ASSERT_TRUE(WorkbookCodec::decode(*NodeStore(db).document(record.id), &data, nullptr));
        ASSERT_EQ(data.sheets.size(), 1);
        const Sheet &sheet = data.sheets.first();
        // Title "[sub-item]分项工程质量验收记录", 检验批数量, then the lot rows from row 9.
        EXPECT_EQ(at(sheet, u"A1"_s), lot.subItem);
        EXPECT_EQ(at(sheet, u"F1"_s), u"分项工程质量验收记录"_s);
        EXPECT_EQ(at(sheet, u"F4"_s), u"检验批数量"_s);
        EXPECT_EQ(at(sheet, u"H4"_s), u"2"_s);
        EXPECT_EQ(at(sheet, u"B8"_s), u"检验批名称"_s);
        EXPECT_EQ(at(sheet, u"E8"_s), u"部位/区段"_s);
        bool constructionPasses = true;
        bool supervisionPasses = true;
        // Lot i fills row 9 + i: the 1-based number in A, the sub-item name in B, the amount in D,
        // the part name in E and the two verdicts in G and I. Lot 0 lands on row 9, lot 1 on row
        // 10.
        for (int i = 0; i < 2; ++i) {
            const PdResult &result = lot.results.at(i);
            const QString row = QString::number(9 + i);
            EXPECT_EQ(at(sheet, u"A"_s + row), QString::number(i + 1));
            EXPECT_EQ(at(sheet, u"B"_s + row), lot.subItem);
            EXPECT_EQ(at(sheet, u"D"_s + row), result.amount);
            EXPECT_EQ(at(sheet, u"E"_s + row), result.name);
            EXPECT_EQ(at(sheet, u"G"_s + row), result.construction);
            EXPECT_EQ(at(sheet, u"I"_s + row), result.supervision);
            EXPECT_FALSE(result.construction.isEmpty());
            // A verdict containing 不 counts as failing, and one failing lot turns off that party's
            // conclusion.
            constructionPasses = constructionPasses && !result.construction.contains(u'不');
            supervisionPasses = supervisionPasses && !result.supervision.contains(u'不');
        }
        // Row 11 stays empty because each lot template got only two tables.
        EXPECT_EQ(at(sheet, u"E11"_s), QString());
        // Conclusions under the two parties' headings.
        EXPECT_EQ(at(sheet, u"A26"_s), u"施工单位检查结果"_s);
        // A passing party gets 合格 in its conclusion cell. A failing party leaves that cell empty,
        // while the record's stored result reads 不合格.
        EXPECT_EQ(at(sheet, u"C26"_s), constructionPasses ? u"合格"_s : QString());
        EXPECT_EQ(at(sheet, u"F26"_s), u"监理单位验收结论"_s);
        EXPECT_EQ(at(sheet, u"H26"_s), supervisionPasses ? u"合格"_s : QString());
        PdResult recorded;
        ASSERT_TRUE(PdResultStore::read(db, record.id, recorded));
        EXPECT_EQ(recorded.construction, constructionPasses ? u"合格"_s : u"不合格"_s);
        EXPECT_EQ(recorded.supervision, supervisionPasses ? u"合格"_s : u"不合格"_s);
    }
}

} // namespace
