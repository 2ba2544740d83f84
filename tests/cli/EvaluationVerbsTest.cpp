// generate and evaluate on a small lot table: repeatable values with --seed, the verdicts
// printed and stored, the generated-values mark reported by evaluate and show --json.
#include "core/evaluation/StandardSetStore.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// ID given to table node 001001001 in SetUp. It keys both its standard-set row and the result row
// that the generate test reads back from zl_PdResult.
const QString Table = u"B0000000-0000-0000-0000-0000000000A1"_s;

// Each test gets a fresh program directory with picture settings and a project holding one table
// with a workbook. SetUp also stores one standard-set row for that table, so generate and evaluate
// have something to work on.
class EvaluationVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings name the folder "pics" and the files t.png and c.png. The next lines create
        // both files, so the image marks that show reports can be resolved.
        home.write(u"syssetting.xml"_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting>"
                                        "<specpicturedir name=\"pics\" triangle=\"t.png\" circle=\"c.png\"/>"
                                        "</syssetting>\n");
        // A 6x6 red image is encoded to PNG in memory through a QBuffer, and the same bytes are
        // written to both picture files.
        QImage image(6, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        home.write(u"pics/t.png"_s, png);
        home.write(u"pics/c.png"_s, png);

        // Sheet 0 gets 14 columns and 10 rows. It also gets a label cell and the text "20 处",
        // which generate later echoes as "capacity\t20 处".
        Workbook workbook;
        workbook.setColCount(0, 14);
        workbook.setRowCount(0, 10);
        workbook.setCellText(0, 1, 1, u"检验批容量"_s);
        workbook.setCellText(0, 2, 1, u"20 处"_s);
        path = home.filePath(u"p.zlpk"_s);
        // Only 001001001 is a table: level 2, flag true, ID Table, plus the encoded workbook. The
        // two levels above it only give it a parent chain.
        ASSERT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"工程"_s, 0},
                   {u"001001"_s, u"检验批"_s, 1},
                   {u"001001001"_s, u"一层"_s, 2, true, Table, WorkbookCodec::encode(workbook.data())}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Sheet 0, row 3, columns 1 to 10 make ten cells. That is why generate reports "10 cells",
        // show lists ten generatedCells, and measured() reads A3 to J3.
        StandardSetRow row;
        row.nodeId = Table;
        row.sheet = 0;
        row.row = 3;
        row.startCol = 1;
        row.endCol = 10;
        row.gbHyper = 8;
        row.gbUnder = 0;
        row.gbRate = 80;
        row.errRate = 10;
        row.unit = 0;
        row.pdRow = 8;
        row.pdCol = 2;
        ASSERT_TRUE(StandardSetStore(db).insert(row));
    }

    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }

    // Runs "show <node> --json" and parses stdout. On a failed run the exit code is only flagged
    // with EXPECT, and an empty or unparsable output yields an empty object.
    QJsonObject show()
    {
        const CliRunner::Result shown = cli({u"show"_s, path, u"001001001"_s, u"--json"_s});
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        return QJsonDocument::fromJson(shown.out.toUtf8()).object();
    }

    // The texts of the measured row, as show reports them.
    static QStringList measured(const QJsonObject &dump)
    {
        // Pre-sized to ten empty strings, with index 0 for column A. Any column that show does not
        // report stays empty.
        QStringList texts(10);
        const QJsonArray cells = dump[u"sheets"_s].toArray().at(0).toObject()[u"cells"_s].toArray();
        for (const QJsonValue &value : cells) {
            const QJsonObject cell = value.toObject();
            const QString name = cell[u"cell"_s].toString();
            // Only two-character names with a letter from A to J and the digit 3 match. "C3" lands
            // at index 2, while "A13" (three characters) and "K3" (letter out of range) are
            // skipped.
            if (name.endsWith(u'3') && name.size() == 2 && name.at(0) >= u'A' && name.at(0) <= u'J')
                texts[name.at(0).unicode() - u'A'] = cell[u"text"_s].toString();
        }
        return texts;
    }

    TempProgramDir home;
    QString path;
};

TEST_F(EvaluationVerbs, GenerateIsRepeatableWithASeedAndStoresTheVerdict)
{
    // Seed 5 makes the random values reproducible. The output is tab-separated label and value
    // lines.
    const CliRunner::Result generated = cli({u"generate"_s, path, u"001001001"_s, u"--seed"_s, u"5"_s});
    ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
    EXPECT_TRUE(generated.out.contains(u"施工单位\t"_s)) << generated.out.toStdString();
    EXPECT_TRUE(generated.out.contains(u"capacity\t20 处"_s)) << generated.out.toStdString();
    EXPECT_TRUE(generated.out.contains(u"generated values\t10 cells"_s)) << generated.out.toStdString();
    const QJsonObject first = show();
    const QStringList values = measured(first);
    // An empty or non-numeric text fails toInt and so fails the check. Each of the ten cells must
    // hold an integer from 0 to 9.
    for (const QString &value : values) {
        bool ok = false;
        const int v = value.toInt(&ok);
        EXPECT_TRUE(ok && v >= 0 && v <= 9) << value.toStdString();
    }
    EXPECT_TRUE(first[u"generated"_s].toBool());
    EXPECT_EQ(first[u"generatedCells"_s].toArray().size(), 10);
    // Marks show as image indexes on exactly the 9s.
    const QJsonArray cells = first[u"sheets"_s].toArray().at(0).toObject()[u"cells"_s].toArray();
    // Counts the cells that carry an "image" key. For example, values with two "9"s must give 2
    // marks.
    int marks = 0;
    for (const QJsonValue &value : cells)
        marks += value.toObject().contains(u"image"_s);
    EXPECT_EQ(marks, int(values.count(u"9"_s)));

    // A second run with the same seed overwrites the cells and must reproduce the identical row.
    ASSERT_EQ(cli({u"generate"_s, path, u"001001001"_s, u"--seed"_s, u"5"_s}).exitCode, 0);
    EXPECT_EQ(measured(show()), values) << "the same seed gives the same values";

    // The verdict is stored by the second run. Because both runs used the same seed, it must equal
    // the verdict printed by the first run.
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    const QString stored =
        db.scalar(u"select pdre_SGDWResult from zl_PdResult where pdre_ManagerInfoID = ?"_s, {Table})
            .toString();
    EXPECT_TRUE(generated.out.contains(u"施工单位\t"_s + stored));
}

TEST_F(EvaluationVerbs, EvaluateChecksTypedValuesAndReportsNoGeneratedValues)
{
    // Nothing is generated here, so the verdict comes from the empty cells written in SetUp.
    const CliRunner::Result evaluated = cli({u"evaluate"_s, path, u"001001001"_s});
    ASSERT_EQ(evaluated.exitCode, 0) << evaluated.err.toStdString();
    // Ten empty cells count in the total and none is bad: the lot passes.
    EXPECT_TRUE(evaluated.out.contains(u"施工单位\t合格\t(0 of 10 points outside)"_s))
        << evaluated.out.toStdString();
    EXPECT_TRUE(evaluated.out.contains(u"generated values\tnone"_s));
    // Only the construction-party rows are set up, yet evaluate must stay silent on stderr.
    EXPECT_TRUE(evaluated.err.isEmpty()) << "no message about the missing supervision rows";
    // Since evaluate writes no values, the generated mark stays off.
    EXPECT_FALSE(show()[u"generated"_s].toBool());
}

TEST_F(EvaluationVerbs, RefusesBadArguments)
{
    // Argument errors (unknown --party value, non-numeric --seed, missing node) exit 2. A node
    // that is not a table, such as "001", exits 1.
    EXPECT_EQ(cli({u"generate"_s, path, u"001001001"_s, u"--party"_s, u"xx"_s}).exitCode, 2);
    EXPECT_EQ(cli({u"generate"_s, path, u"001001001"_s, u"--seed"_s, u"abc"_s}).exitCode, 2);
    EXPECT_EQ(cli({u"evaluate"_s, path}).exitCode, 2);
    EXPECT_EQ(cli({u"evaluate"_s, path, u"001"_s}).exitCode, 1);
    // A party with no learning data is not an error: exit 0, with a warning on stderr.
    const CliRunner::Result supervision = cli({u"generate"_s, path, u"001001001"_s, u"--party"_s, u"jl"_s});
    EXPECT_EQ(supervision.exitCode, 0);
    EXPECT_TRUE(supervision.err.contains(u"监理单位没有设置学习数据"_s)) << supervision.err.toStdString();
}

} // namespace
