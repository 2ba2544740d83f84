// The bundled lot forms number themselves: a table made from a bundled template that declares
// number cells shows its place among its siblings there as soon as it is shown.
#include "BuiltContent.h"

#include "core/shell/Prompter.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/NumberingStore.h"
#include "core/table/ProjectDocument.h"
#include "core/table/TableNumbering.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

TEST(BundledNumbering, ASecondTableOfABundledLotFormShowsNumberTwo)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"工程.zlpk"_s);
    ASSERT_TRUE(QFile::copy(BuiltContent::civilTemplate(), project));
    // The session must write to the copied project, so owner write permission is added whatever
    // the source file allowed.
    QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
    SilentPrompter prompter;
    ProjectSession session(dir.filePath(u"temp"_s));
    ASSERT_EQ(session.open(project, prompter), ProjectSession::OpenStatus::Opened);
    DbConnection &db = session.connection();

    QList<NodeRow> rows;
    ASSERT_TRUE(NodeStore(db).rows(NodeStore::Selection::Visible, rows));
    QString templateId;
    QList<NumberingRun> runs;
    // Looks for a template that has no visible tables yet and declares at least one numbering run;
    // runs keeps that template's runs for the checks below.
    for (const NodeRow &row : std::as_const(rows)) {
        if (row.kind == NodeKind::Template && NodeStore(db).visibleChildren(row.id).isEmpty() &&
            NumberingStore::runs(db, row.id, runs) && !runs.isEmpty()) {
            templateId = row.id;
            break;
        }
    }
    ASSERT_FALSE(templateId.isEmpty()) << "no bundled template declares number cells";
    // Two tables are made under the template, and the second of them is shown.
    ASSERT_TRUE(TableMaker::createTables(db, templateId, {u"一层"_s, u"二层"_s}).ok());
    const QList<NodeRow> tables = NodeStore(db).visibleChildren(templateId);
    ASSERT_EQ(tables.size(), 2);

    ProjectDocument document(session);
    ASSERT_EQ(document.show(tables.at(1).id), ProjectDocument::Show::Shown);
    // The second sibling gets sequence number 2.
    EXPECT_EQ(document.sequenceNumber(), 2);
    const NumberingRun &run = runs.first();
    // cellTexts spreads the number "2" over the run's cells at the run's width. Each cell must
    // hold its part and keep the BH note that marks a number cell; the last part ends in the
    // digit.
    const QStringList expected = TableNumbering::cellTexts(u"2"_s, run.cells, run.width);
    ASSERT_FALSE(expected.isEmpty());
    for (int i = 0; i < run.cells; ++i) {
        const Cell &cell = document.workbook().cell(run.sheet, run.startCol + i, run.row);
        EXPECT_EQ(cell.text, expected.at(i)) << "cell " << i;
        EXPECT_EQ(cell.note, u"BH"_s);
    }
    EXPECT_TRUE(expected.last().endsWith(u'2'));
}
