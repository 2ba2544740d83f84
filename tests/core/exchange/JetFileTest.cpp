/*
 * Tests the reader of Jet database files against sample files: text of the older single-byte
 * format decoded as GBK, compressed Unicode text of the newer format, long binary values spread
 * over several pages, password-protected and encoded files, and damaged input. jet() resolves a
 * sample under the shared test data folder and column() gathers one column as text so a whole
 * column can be compared at once. Each test opens a file first, then reads a table by name into a
 * JetSource::Table.
 */
#include "core/exchange/JetFile.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

QString jet(const QString &name)
{
    return QStringLiteral(TESSEL_SHARED_DIR "/testdata/jet/") + name;
}

// Missing columns are read through table.value, so the list keeps one entry per row either way.
QStringList column(const JetSource::Table &table, const QString &name)
{
    QStringList values;
    for (int r = 0; r < table.rows.size(); ++r)
        values << table.value(r, name).toString();
    return values;
}

} // namespace

TEST(JetFile, Jet3TextIsDecodedAsGbk)
{
    JetFile file;
    ASSERT_TRUE(file.open(jet(u"ucanaccess-charsetGBK.mdb"_s))) << file.lastError().toStdString();
    EXPECT_EQ(file.jetVersion(), 3);
    EXPECT_EQ(file.tables(), QStringList{u"table1"_s});
    JetSource::Table table;
    // tables() lists "table1" while this asks for "TABLE1", so the lookup is expected to ignore
    // case.
    ASSERT_TRUE(file.read(u"TABLE1"_s, table));
    EXPECT_TRUE(column(table, u"field1"_s).contains(u"GBK编码"_s))
        << column(table, u"field1"_s).join(u'|').toStdString();
}

TEST(JetFile, Jet4UnicodeCompressedTextReadsBack)
{
    JetFile file;
    ASSERT_TRUE(file.open(jet(u"jackcess-testUnicodeCompV2003.mdb"_s)));
    EXPECT_EQ(file.jetVersion(), 4);
    JetSource::Table table;
    ASSERT_TRUE(file.read(u"Table"_s, table));
    // Eight rows mixing plain ASCII, Latin, Cyrillic and CJK text; each sample must come back
    // whole.
    ASSERT_EQ(table.rows.size(), 8);
    const QStringList texts = column(table, u"Unicode"_s);
    for (const QString &expected : {u"only ascii chars"_s, u"ääkkösiä"_s, u"Мир"_s, u"漢字仮名交じり文"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
}

TEST(JetFile, LongBinaryOverSeveralPagesEqualsTheReference)
{
    QFile reference(jet(u"jackcess-test2BinData.dat"_s));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QByteArray expected = reference.readAll();
    // The reference size is checked first, so a wrong reference file fails here and not in the
    // comparison.
    ASSERT_EQ(expected.size(), 22970);
    // The same table is read from a file in each of the two formats.
    for (const QString &name : {u"jackcess-test2V1997.mdb"_s, u"jackcess-test2V2000.mdb"_s}) {
        SCOPED_TRACE(name.toStdString());
        JetFile file;
        ASSERT_TRUE(file.open(jet(name)));
        JetSource::Table table;
        QString error;
        ASSERT_TRUE(file.read(u"MSP_PROJECTS"_s, table, &error)) << error.toStdString();
        ASSERT_EQ(table.rows.size(), 1);
        EXPECT_EQ(table.value(0, u"PROJ_NAME"_s).toString(), u"Project1"_s);
        const QVariant blob = table.value(0, u"RESERVED_BINARY_DATA"_s);
        EXPECT_EQ(blob.typeId(), QMetaType::QByteArray);
        // Compared as a boolean with only the size printed, so a mismatch does not dump 22970
        // bytes.
        EXPECT_TRUE(blob.toByteArray() == expected) << "size " << blob.toByteArray().size();
    }
}

TEST(JetFile, PasswordProtectedAndEncodedFilesAreRead)
{
    struct Case
    {
        QString file;
        QString column;
        QStringList values;
    };
    const QList<Case> cases = {
        {u"mdb-reader-V2003_with-password.mdb"_s, u"Data"_s, {u"One"_s, u"Two"_s, u"Three"_s}},
        {u"jackcessencrypt-db97-enc.mdb"_s, u"col1"_s, {u"hello"_s, u"world"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        JetFile file;
        ASSERT_TRUE(file.open(jet(c.file))) << file.lastError().toStdString();
        JetSource::Table table;
        ASSERT_TRUE(file.read(u"Table1"_s, table));
        EXPECT_EQ(column(table, c.column), c.values);
    }
    // The encoded file is opened again to check a number column as well as text: row 1 of col2
    // must be 42.
    JetFile encoded;
    ASSERT_TRUE(encoded.open(jet(u"jackcessencrypt-db97-enc.mdb"_s)));
    JetSource::Table table;
    ASSERT_TRUE(encoded.read(u"Table1"_s, table));
    EXPECT_EQ(table.value(1, u"col2"_s).toInt(), 42);
}

TEST(JetFile, DamagedAndForeignFilesAreRefusedCleanly)
{
    TempProgramDir dir;
    QFile whole(jet(u"jackcess-test2V2000.mdb"_s));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QByteArray garbled = bytes;
    // Every seventh byte after the first 4096 is overwritten with a pattern from its index; the
    // truncated file keeps only those 4096 bytes.
    for (qsizetype i = 4096; i < garbled.size(); i += 7)
        garbled[i] = char(i * 31);
    const QList<QPair<QString, QByteArray>> files = {
        {u"text.mdb"_s, "not an Access database"},
        {u"truncated.mdb"_s, bytes.left(4096)},
        {u"garbled.mdb"_s, garbled},
    };
    for (const auto &[name, content] : files) {
        SCOPED_TRACE(name.toStdString());
        JetFile file;
        const QString path = dir.write(name, content);
        // Each damaged file may be refused either at open, with an error text, or at read, with an
        // error text and no rows.
        if (!file.open(path)) {
            EXPECT_FALSE(file.lastError().isEmpty());
            continue;
        }
        JetSource::Table table;
        QString error;
        EXPECT_FALSE(file.read(u"MSP_PROJECTS"_s, table, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(table.rows.isEmpty());
    }
    JetFile missing;
    // A path with no file is refused at open.
    EXPECT_FALSE(missing.open(dir.filePath(u"none.mdb"_s)));
}
