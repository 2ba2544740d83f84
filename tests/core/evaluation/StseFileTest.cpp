// ".stse" exchange files: what is written, a round trip between two nodes, and files that must
// change nothing.
#include "core/evaluation/StseFile.h"
#include "core/evaluation/StandardSetLines.h"
#include "core/shell/DataPacket.h"
#include "core/store/DbConnection.h"
#include "support/ProjectBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

using L = StandardSetLines;

namespace {

// Two nodes: lines are exported from Source and imported into Target.
const QString Source = u"11111111-2222-3333-4444-555555555555"_s;
const QString Target = u"66666666-7777-8888-9999-000000000000"_s;

class StseFileTest : public ::testing::Test
{
protected:
    // The target is given one line of its own, with error ratio 25 and row 4, so the tests can see
    // what an import does to lines already there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"甲"_s, 2, true, Source}, {u"002"_s, u"乙"_s, 2, true, Target}}));
        ASSERT_TRUE(m_db.open(path));
        // The target already has a line of its own.
        L target(m_db);
        ASSERT_TRUE(target.load(Target));
        ASSERT_EQ(target.append(0, u"100"_s, u"100"_s, u"25"_s), 0);
        ASSERT_TRUE(target.edit(0, L::Row, u"4"_s));
    }

    void fillSource(L &lines)
    {
        ASSERT_TRUE(lines.load(Source));
        ASSERT_EQ(lines.append(1, u"90"_s, u"80"_s, u"20"_s), 0);
        ASSERT_EQ(lines.append(0, u"100"_s, u"100"_s, u"0"_s), 1);
        const QList<std::pair<L::Column, QString>> values{
            {L::GroupRow, u"3"_s},  {L::GroupCol, u"2"_s},   {L::Row, u"8"_s},
            {L::StartCol, u"4"_s},  {L::EndCol, u"13"_s},    {L::GBOver, u"1.5"_s},
            {L::GBHyper, u"0.5"_s}, {L::GBUnder, u"-0.5"_s}, {L::QBHyper, u"0.333333"_s},
            {L::QBUnder, u"-2"_s},  {L::Unit, u"1"_s},       {L::PDRow, u"20"_s},
            {L::PDCol, u"6"_s}};
        for (const auto &[column, text] : values)
            ASSERT_TRUE(lines.edit(0, column, text));
    }

    // Loads the target through a fresh StandardSetLines, so the result reflects the store and not
    // the object that ran the import.
    QList<L::Line> targetLines()
    {
        L lines(m_db);
        EXPECT_TRUE(lines.load(Target));
        return lines.lines();
    }

    // Writes raw bytes to a file in the test directory and returns its path. A failed open or
    // write is only reported, so the path comes back either way.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    DbConnection m_db;
};

} // namespace

TEST_F(StseFileTest, WritesTheSeventeenFieldsAsOtherInstallationsSpellThem)
{
    L lines(m_db);
    fillSource(lines);
    const QString path = m_dir.filePath(u"a.stse"_s);
    QString error;
    // exportTo writes the source node's lines, and error receives a message when it fails.
    ASSERT_TRUE(lines.exportTo(path, &error)) << error.toStdString();

    DataPacket packet;
    ASSERT_TRUE(packet.read(path, &error)) << error.toStdString();
    QStringList names;
    // Every field is declared as a 255-wide string, and the names come in StseFile::fieldNames'
    // order.
    for (const DataPacket::Field &field : packet.fields) {
        names << field.name;
        EXPECT_EQ(field.type, u"string"_s);
        EXPECT_EQ(field.width, 255);
    }
    EXPECT_EQ(names, StseFile::fieldNames());
    // The odd spellings stse_endCol and stse_PDCOl are written exactly as they are, and no
    // error-ratio field is exported.
    EXPECT_EQ(names.at(5), u"stse_endCol"_s);
    EXPECT_EQ(names.at(16), u"stse_PDCOl"_s);
    EXPECT_FALSE(names.contains(u"stse_ErrRate"_s));
    ASSERT_EQ(packet.rows.size(), 2);
    EXPECT_EQ(packet.rows.at(0).value(u"stse_QBHyper"_s), u"0.333333"_s);
    EXPECT_EQ(packet.rows.at(0).value(u"stse_PDCOl"_s), u"6"_s);
    EXPECT_EQ(packet.rows.at(1).value(u"stse_GroupRow"_s), u"0"_s) << "an empty value is written as 0";
    EXPECT_EQ(packet.rows.at(1).value(u"stse_QBOver"_s), u"0"_s);
}

TEST_F(StseFileTest, RoundTripBetweenTwoNodesKeepsEveryValueButTheErrorRatio)
{
    L source(m_db);
    fillSource(source);
    const QString path = m_dir.filePath(u"a.stse"_s);
    ASSERT_TRUE(source.exportTo(path));

    const QList<L::Line> before = targetLines();
    L target(m_db);
    ASSERT_TRUE(target.load(Target));
    QString error;
    // The import replaces the target's rows with its own line, stored again, followed by the
    // file's lines.
    ASSERT_TRUE(target.importFrom(path, &error)) << error.toStdString();

    const QList<L::Line> after = targetLines();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(target.lines(), after) << "the dialog's lines are what the store holds";
    // The target's own line keeps its texts, error ratio 25 included, but comes back with a new
    // id, so it was deleted and inserted again.
    EXPECT_EQ(after.at(0).texts, before.at(0).texts) << "the node's own line stays, error ratio too";
    EXPECT_NE(after.at(0).id, before.at(0).id) << "stored again with a new identity";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Every column of each imported line must match the source. There are two exceptions: a
        // source blank arrives as "0", and the error ratio arrives empty because the file has no
        // such field.
        for (int c = 0; c < L::ColumnCount; ++c) {
            const auto column = L::Column(c);
            SCOPED_TRACE(L::caption(column).toStdString());
            if (column == L::ErrRate)
                EXPECT_EQ(after.at(i + 1).text(column), QString());
            else if (source.text(i, column).isEmpty())
                EXPECT_EQ(after.at(i + 1).text(column), u"0"_s);
            else
                EXPECT_EQ(after.at(i + 1).text(column), source.text(i, column));
        }
    }
    QList<StandardSetRow> rows;
    ASSERT_TRUE(StandardSetStore(m_db).load(Target, rows));
    QList<int> orders;
    for (const StandardSetRow &row : rows)
        orders << row.order.value_or(-1);
    EXPECT_EQ(orders, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(rows.at(1).errRate.has_value()) << "imported lines have no error ratio";
    EXPECT_EQ(rows.at(2).unit, 0);
}

TEST_F(StseFileTest, BadFilesChangeNothing)
{
    L source(m_db);
    fillSource(source);
    const QString good = m_dir.filePath(u"good.stse"_s);
    ASSERT_TRUE(source.exportTo(good));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    // Each bad file is a good export with one piece changed; ASSERT_NE checks that the replacement
    // actually matched something.
    QByteArray withoutField = bytes;
    withoutField.replace("<FIELD attrname=\"stse_PDCOl\" fieldtype=\"string\" WIDTH=\"255\"/>", "");
    ASSERT_NE(withoutField, bytes);
    QByteArray notANumber = bytes;
    notANumber.replace("stse_Row=\"8\"", "stse_Row=\"eight\"");
    ASSERT_NE(notANumber, bytes);

    struct Case
    {
        const char *name;
        QString path;
        QString message;
    };
    // The error names the missing field or the bad value, while unreadable, non-packet and absent
    // files all share one unreadable-file message.
    const QList<Case> cases{
        {"a field missing", file(u"field.stse"_s, withoutField), u"stse_PDCOl"_s},
        {"malformed XML", file(u"broken.stse"_s, bytes.left(bytes.size() / 2)), u"无法读取"_s},
        {"not a data packet", file(u"other.stse"_s, "<html><body/></html>"), u"无法读取"_s},
        {"a value that is no number", file(u"nan.stse"_s, notANumber), u"eight"_s},
        {"no such file", m_dir.filePath(u"missing.stse"_s), u"无法读取"_s},
    };
    const QList<L::Line> before = targetLines();
    // Each case starts from freshly loaded target lines and must leave both those lines and the
    // store exactly as before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        L target(m_db);
        ASSERT_TRUE(target.load(Target));
        QString error;
        EXPECT_FALSE(target.importFrom(c.path, &error));
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
        EXPECT_EQ(target.lines(), before);
        EXPECT_EQ(targetLines(), before);
    }
}

TEST_F(StseFileTest, AnImportFailingPartWayKeepsTheNodesRows)
{
    L source(m_db);
    fillSource(source);
    const QString path = m_dir.filePath(u"a.stse"_s);
    ASSERT_TRUE(source.exportTo(path));
    // The second imported row cannot be stored, after the delete and the first inserts ran.
    ASSERT_TRUE(m_db.execute(u"create trigger fail before insert on zl_StandardSet when new.stse_Row = 8 "
                             "begin select raise(abort, 'refused'); end"_s));
    const QList<L::Line> before = targetLines();
    L target(m_db);
    ASSERT_TRUE(target.load(Target));
    QString error;
    EXPECT_FALSE(target.importFrom(path, &error));
    EXPECT_TRUE(error.contains(u"refused"_s)) << error.toStdString();
    // The old rows come back with their original ids. This shows the delete and the earlier insert
    // were undone, not redone.
    EXPECT_EQ(target.lines(), before);
    EXPECT_EQ(targetLines(), before) << "the old rows, identities included";
}
