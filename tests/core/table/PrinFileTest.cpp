// ".prin" files and the data packets of other producers: what other installations write is read
// to its current rows, what we write reads back, and a bad file changes nothing.
#include "core/table/PrinFile.h"
#include "core/shell/DataPacket.h"
#include "core/table/ContentLibrary.h"
#include "support/TempProgramDir.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The path is built from the TESSEL_SHARED_DIR macro, so corpus files are read where they lie
// rather than copied into the temp directory.
QString corpus(const QString &name)
{
    return QStringLiteral(TESSEL_SHARED_DIR "/testdata/datapacket/") + name;
}

// The field values need XML escaping (quote, ampersand, angle brackets), include an empty string,
// and include a line break plus a character GBK cannot encode. All must come back unchanged except
// the empty value.
TEST(PrinFile, RoundTripWritesGbkWithoutDeclarationAndEmptyValuesAsZero)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"工程.prin"_s);
    const QList<ProjectField> fields{
        {u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s, u"工程名称"_s, u"滨江\"花园\" & <一期>"_s, {}},
        {u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E4"_s, u"施工单位"_s, QString(), {}},
        {u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E5"_s, u"备注"_s, u"第一行\n𠀀"_s, {}}};
    ASSERT_TRUE(PrinFile::write(path, fields));

    const QByteArray bytes = dir.read(u"工程.prin"_s);
    // The file must start with an XML declaration that has standalone="yes" and no encoding
    // attribute, then two spaces, then the DATAPACKET element.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"));
    EXPECT_FALSE(bytes.contains("encoding"));
    EXPECT_TRUE(bytes.contains("<FIELD attrname=\"AutoRefresh\" fieldtype=\"string\" WIDTH=\"255\"/>"));
    EXPECT_TRUE(bytes.contains("RowState=\"4\""));
    // Decoding as GBK must raise no error, and the UTF-8 bytes of the field name must be absent,
    // which shows the text was written as GBK.
    QStringDecoder gbk("GBK");
    const QString text = gbk.decode(bytes);
    EXPECT_FALSE(gbk.hasError());
    EXPECT_TRUE(text.contains(u"Name=\"工程名称\""_s)) << "Chinese text in GBK bytes";
    EXPECT_FALSE(bytes.contains(QByteArray("工程名称"))) << "not UTF-8";

    QList<ProjectField> read;
    ASSERT_TRUE(PrinFile::read(path, read));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).value, fields.at(0).value);
    EXPECT_EQ(read.at(1).value, u"0"_s) << "an empty value travels as 0 and comes back as 0";
    EXPECT_EQ(read.at(2).value, fields.at(2).value) << "line breaks and characters outside GBK survive";
    EXPECT_EQ(read.at(1).id, fields.at(1).id);
}

// The packet carries a CHANGE_LOG and three rows, two of which share one ID. The reader must
// reduce these to the single current row, the one named 工程名称 with value 新.
TEST(PrinFile, PacketsOfOtherProducersAndUtf8AreRead)
{
    TempProgramDir dir;
    const QByteArray utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ID\" fieldtype=\"string\" WIDTH=\"255\"/><FIELD attrname=\"Name\" "
        "fieldtype=\"string\" WIDTH=\"255\"/>"
        "<FIELD attrname=\"Value\" fieldtype=\"string\" WIDTH=\"255\"/></FIELDS>"
        "<PARAMS CHANGE_LOG=\"1 0 4 2 1 8 3 0 4 3 0 2\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"5\" ID=\"aaaaaaaa-0000-0000-0000-000000000001\" Name=\"旧\" Value=\"x\"/>"
        "<ROW RowState=\"12\" ID=\"aaaaaaaa-0000-0000-0000-000000000001\" Name=\"工程名称\" Value=\"新\"/>"
        "<ROW RowState=\"6\" ID=\"aaaaaaaa-0000-0000-0000-000000000002\" Name=\"删\" Value=\"\"/>"
        "</ROWDATA></DATAPACKET>";
    QList<ProjectField> fields;
    ASSERT_TRUE(PrinFile::read(dir.write(u"u.prin"_s, utf8), fields));
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.at(0).name, u"工程名称"_s);
    EXPECT_EQ(fields.at(0).value, u"新"_s);
    // The ID is written in lower case in the packet and returned in upper case.
    EXPECT_EQ(fields.at(0).id, u"AAAAAAAA-0000-0000-0000-000000000001"_s);

    // The same packet, re-encoded as GBK with its declaration changed to GBK, must decode to the
    // same value, so the reader follows the declared encoding.
    QStringEncoder gbk("GBK");
    QByteArray declared = gbk.encode(QString::fromUtf8(utf8));
    declared.replace("UTF-8", "GBK");
    ASSERT_TRUE(PrinFile::read(dir.write(u"g.prin"_s, declared), fields));
    EXPECT_EQ(fields.at(0).value, u"新"_s);
}

// Each bad input must return false, set a non-empty error, and leave the caller's list exactly as
// it was, still holding the single value 甲.
TEST(PrinFile, AFileThatIsNoProjectListChangesNothing)
{
    TempProgramDir dir;
    const QList<ProjectField> before{{u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s, u"工程名称"_s, u"甲"_s, {}}};
    // This packet is cut off in the middle of the second ROW element.
    const QByteArray cut =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ID\" fieldtype=\"string\" WIDTH=\"255\"/><FIELD attrname=\"Name\" "
        "fieldtype=\"string\" WIDTH=\"255\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" ID=\"AAAAAAAA-0000-0000-0000-000000000001\" Name=\"a\"/><ROW RowSt";
    // This packet is complete but has no declaration and no RowState. It is rejected only because
    // its ID is the path-like text "../../x".
    const QByteArray badId =
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\"/><FIELD attrname=\"Name\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW ID=\"../../x\" Name=\"a\"/></ROWDATA></DATAPACKET>";
    const struct
    {
        QString name;
        QString path;
    } cases[] = {{u"cut off"_s, dir.write(u"cut.prin"_s, cut)},
                 {u"bad identifier"_s, dir.write(u"id.prin"_s, badId)},
                 {u"missing"_s, dir.filePath(u"none.prin"_s)},
                 {u"another dataset"_s, corpus(u"testedelphi-clientes.xml"_s)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case starts from a fresh copy of before, so a partial fill by a failing read would
        // show in the checks below.
        QList<ProjectField> fields = before;
        QString error;
        EXPECT_FALSE(PrinFile::read(c.path, fields, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fields.size(), 1);
        EXPECT_EQ(fields.at(0).value, u"甲"_s);
    }
}

// One DataPacket is reused for four corpus files. Each read must replace the fields and rows of
// the previous one, and each row is looked up by field name.
TEST(DataPacket, RealPacketsGiveTheirCurrentRows)
{
    DataPacket packet;
    QString error;
    ASSERT_TRUE(packet.read(corpus(u"testedelphi-clientes.xml"_s), &error)) << error.toStdString();
    EXPECT_EQ(packet.fields.size(), 14);
    ASSERT_EQ(packet.rows.size(), 1) << "the superseded insert is gone";
    EXPECT_EQ(packet.rows.at(0).value(u"CIDADE"_s), u"Belo Horizonte"_s);

    // Of this file's rows and long change log, only the rows with Id 5 to 8 remain current.
    ASSERT_TRUE(packet.read(corpus(u"teste_complexidade_ciclomatica-dados.xml"_s), &error))
        << error.toStdString();
    QStringList ids;
    for (const DataPacket::Row &row : std::as_const(packet.rows))
        ids << row.value(u"Id"_s);
    EXPECT_EQ(ids, (QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s})) << "34 rows, long change log";
    EXPECT_TRUE(packet.rows.at(2).value(u"Programa"_s).contains(u"última execução"_s))
        << "Windows-1252 bytes without declaration";
    EXPECT_TRUE(packet.rows.at(2).value(u"Programa"_s).contains(u"\r\n\t"_s));

    // This file yields six current rows, and row 1's Filename is logo.jpg.
    ASSERT_TRUE(packet.read(corpus(u"jvcl-images.xml"_s), &error));
    ASSERT_EQ(packet.rows.size(), 6);
    EXPECT_EQ(packet.rows.at(1).value(u"Filename"_s), u"logo.jpg"_s);

    ASSERT_TRUE(packet.read(corpus(u"bionourisso-Pedido_16-11-2018T2015.mod"_s), &error))
        << error.toStdString();
    EXPECT_EQ(packet.rows.size(), 1) << "nested rows are no rows of the packet";
    EXPECT_EQ(packet.rows.at(0).value(u"NUM_ALMA"_s), u"1"_s);
}

} // namespace
