/*
 * Runs the command-line program's "dump" and "convert" verbs on a workbook file that the fixture
 * writes from richWorkbookData before each test. Dump is checked in two forms. The text form gives
 * one line per sheet, floating image and stored cell, with attributes as name=value pairs; the
 * JSON form carries the same facts. Convert is checked by reading both source and copy back with
 * WorkbookCodec and comparing them whole. The last test fixes exit codes and messages: 1 when a
 * file cannot be read or written, 2 for usage mistakes and unsupported file types, and no standard
 * output on any failure.
 */
#include "core/workbook/WorkbookFixtures.h"
#include "support/CliRunner.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include "core/workbook/WorkbookCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

CliRunner::Result cli(const TempProgramDir &home, const QStringList &args)
{
    return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
}

class WorkbookVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test if the temporary program directory could not be made.
        ASSERT_TRUE(home.isValid());
        table = home.filePath(u"表格.cll"_s);
        ASSERT_TRUE(WorkbookCodec::writeFile(table, richWorkbookData(), nullptr));
    }

    TempProgramDir home;
    QString table;
};

} // namespace

TEST_F(WorkbookVerbs, DumpListsEveryStoredCellWithItsAttributes)
{
    const CliRunner::Result r = cli(home, {u"dump"_s, table});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty string after the final newline, so only real output lines are
    // counted.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Two sheet lines, two floating images and the five stored cells.
    EXPECT_EQ(lines.size(), 2 + 2 + 4 + 1);
    EXPECT_TRUE(lines[0].startsWith(u"sheet columns=21"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"label=\"检验批\""_s));
    EXPECT_TRUE(lines[0].contains(u"merges=\"C4:E6\""_s));
    EXPECT_EQ(lines[2], u"  floating cell=\"I9\" height=120 image=2 name=\"seal\" width=120 x=-3 y=0"_s);
    // A cell line starts with the sheet index and the cell name, then text and note; the note is
    // printed even when empty, and a formula follows the note.
    EXPECT_TRUE(r.out.contains(u"  0 A1 text=\"12.5\" note=\"\"\n"_s));
    EXPECT_TRUE(r.out.contains(u"  0 B1 text=\"25\" note=\"\" formula=\"=A1*2\"\n"_s));
    // filter keeps lines containing the pattern, and value(0) gives an empty string when none
    // matches, so the checks fail instead of indexing past the end.
    const QString c4 = lines.filter(u"  0 C4 "_s).value(0);
    EXPECT_TRUE(c4.startsWith(u"  0 C4 text=\"日   期\" note=\"date\" "_s)) << c4.toStdString();
    for (const QString &part : {u"backColor=\"#f4eb75\""_s, u"font=\"隶书\""_s, u"fontSize=10.5"_s,
                                u"borders.diagonalUp.style=2"_s, u"borders.left.color=\"#ff0000\""_s,
                                u"listItems=\"合格|不合格\""_s, u"inputKind=5"_s, u"image.index=2"_s}) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_TRUE(c4.contains(part));
    }
    // Index 1 marks a cell stored in the second sheet.
    EXPECT_TRUE(r.out.contains(u"  1 D4 text=\"second\""_s));
}

TEST_F(WorkbookVerbs, DumpJsonCarriesTheSameFacts)
{
    const CliRunner::Result r = cli(home, {u"dump"_s, table, u"--json"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonArray sheets = root.value(u"sheets"_s).toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonArray cells = sheets[0].toObject().value(u"cells"_s).toArray();
    ASSERT_EQ(cells.size(), 4);
    // C4 is the third entry of the first sheet's cells array; compound attributes such as borders
    // become nested objects.
    const QJsonObject c4 = cells[2].toObject();
    EXPECT_EQ(c4.value(u"cell"_s).toString(), u"C4"_s);
    EXPECT_EQ(c4.value(u"note"_s).toString(), u"date"_s);
    EXPECT_EQ(c4.value(u"borders"_s).toObject().value(u"diagonalDown"_s).toObject().value(u"style"_s).toInt(),
              5);
    EXPECT_EQ(
        sheets[0].toObject().value(u"floatingImages"_s).toArray()[1].toObject().value(u"cell"_s).toString(),
        u"I9"_s);
    EXPECT_TRUE(root.value(u"readOnly"_s).toBool());
}

TEST_F(WorkbookVerbs, ConvertCopiesEveryAttribute)
{
    // The upper-case extension must still be recognised as the cll type.
    const QString copy = home.filePath(u"copy.CLL"_s);
    const CliRunner::Result r = cli(home, {u"convert"_s, table, copy});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    WorkbookData original;
    WorkbookData converted;
    ASSERT_TRUE(WorkbookCodec::readFile(table, &original, nullptr));
    ASSERT_TRUE(WorkbookCodec::readFile(copy, &converted, nullptr));
    // Comparing the whole WorkbookData catches any attribute that the conversion drops.
    EXPECT_EQ(converted, original);
}

TEST_F(WorkbookVerbs, ErrorsAndUsage)
{
    // A small file whose contents the reader rejects, so dump must report it as unreadable rather
    // than as impossible to open.
    const QString broken = home.write(u"broken.cll"_s, "TESSELWB\x00\x01\x00\x00\x00\x10xx");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QString err;
    };
    // Exit code 1 marks a file that cannot be opened, read or written. Exit code 2 marks a usage
    // error, including a file type outside the supported list, which the message names. Cases with
    // an empty message check only the exit code.
    const Case cases[] = {
        {"missing file", {u"dump"_s, home.filePath(u"none.cll"_s)}, 1, u"cannot open"_s},
        {"broken file", {u"dump"_s, broken}, 1, u"not a readable workbook"_s},
        {"unknown input type", {u"dump"_s, home.filePath(u"a.xyz"_s)}, 2, u"readable: cll"_s},
        {"unknown output type", {u"convert"_s, table, home.filePath(u"a.xyz"_s)}, 2, u"writable: cll"_s},
        {"no file", {u"dump"_s}, 2, QString()},
        {"unknown flag", {u"dump"_s, table, u"--xml"_s}, 2, QString()},
        {"one argument", {u"convert"_s, table}, 2, QString()},
        {"unwritable output",
         {u"convert"_s, table, home.filePath(u"no/such/dir/out.cll"_s)},
         1,
         u"cannot write"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRunner::Result r = cli(home, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        // No failure may write anything to standard output.
        EXPECT_TRUE(r.out.isEmpty());
    }
}
