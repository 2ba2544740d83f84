#include "WorkbookFixtures.h"
#include "support/QtPrinters.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// The container around a CBOR document: magic, version, then qCompress's size-prefixed stream,
// which is exactly the format's size field plus zlib data.
QByteArray container(const QByteArray &document, quint16 version = WorkbookCodec::FormatVersion)
{
    char v[2];
    qToBigEndian(version, v);
    return WorkbookCodec::magic() + QByteArray(v, 2) + qCompress(document);
}

QCborMap documentOf(const WorkbookData &data)
{
    const QByteArray bytes = WorkbookCodec::encode(data);
    return QCborValue::fromCbor(qUncompress(bytes.mid(10))).toMap();
}

// Document keys, as the format defines them.
constexpr int WbSheets = 1;
constexpr int WbCurrentSheet = 2;
constexpr int WbImages = 3;
constexpr int WbFormats = 7;
constexpr int ShColCount = 2;
constexpr int ShCells = 4;
constexpr int ShMerges = 7;
constexpr int ShFloatingImages = 8;
constexpr int CeRow = 1;
constexpr int CeImage = 9;
constexpr int CeFormat = 10;
constexpr int FmFont = 3;

QCborMap withFirstSheet(QCborMap doc, const std::function<void(QCborMap &)> &edit)
{
    QCborArray sheets = doc.value(WbSheets).toArray();
    QCborMap sheet = sheets.at(0).toMap();
    edit(sheet);
    sheets[0] = sheet;
    doc.insert(WbSheets, sheets);
    return doc;
}

QCborMap withFirstCell(const QCborMap &doc, const std::function<void(QCborMap &)> &edit)
{
    return withFirstSheet(doc, [&](QCborMap &sheet) {
        QCborArray cells = sheet.value(ShCells).toArray();
        QCborMap cell = cells.at(0).toMap();
        edit(cell);
        cells[0] = cell;
        sheet.insert(ShCells, cells);
    });
}

// {sheets: [{columns: 2, rows: 2, cells: [count x {col: 1, row: 1}]}]}
QByteArray manyTinyCells(qint64 count)
{
    QByteArray doc("\xa1\x01\x81\xbf\x02\x02\x03\x02\x04\x9f", 10);
    const QByteArray cell("\xa2\x00\x01\x01\x01", 5);
    doc.reserve(doc.size() + count * cell.size() + 2);
    for (qint64 i = 0; i < count; ++i)
        doc += cell;
    return doc + "\xff\xff";
}

} // namespace

TEST(WorkbookCodec, EveryAttributeRoundTrips)
{
    const WorkbookData original = test::richWorkbookData();
    WorkbookData decoded;
    QString error;
    ASSERT_TRUE(WorkbookCodec::decode(WorkbookCodec::encode(original), &decoded, &error))
        << error.toStdString();
    EXPECT_EQ(decoded, original);
    // Spot checks, so that a broken comparison cannot hide a loss.
    const Sheet &s = decoded.sheets[0];
    EXPECT_EQ(s.cell(3, 4).format.diagonalDown.lineStyle, 5);
    EXPECT_EQ(s.cell(3, 4).listItems.size(), 2);
    EXPECT_EQ(s.floatingImage(u"seal"_s)->x, -3);
    EXPECT_EQ(s.printSettings().scale, 0.8);
    EXPECT_EQ(decoded.images[0], original.images[0]);
    EXPECT_TRUE(decoded.images[1].isEmpty());
    EXPECT_EQ(decoded.currentSheet, 1);
}

TEST(WorkbookCodec, NewWorkbookDefaultsSurviveAndMarginsAreTheDefaults)
{
    WorkbookData decoded;
    ASSERT_TRUE(WorkbookCodec::decode(WorkbookCodec::encode(WorkbookData::newWorkbook()), &decoded, nullptr));
    EXPECT_EQ(decoded, WorkbookData::newWorkbook());
    const PrintSettings &p = decoded.sheets[0].printSettings();
    EXPECT_EQ(p.margins, (std::array<int, 4>{150, 200, 150, 200}));
}

// Both saves: a user's file (flushed to disk) and a scratch document of the temp folder.
TEST(WorkbookCodec, SaveAndOpenThroughTheWorkbook)
{
    for (const SafeFile::Durability durability : {SafeFile::Durable, SafeFile::Scratch}) {
        SCOPED_TRACE(durability == SafeFile::Durable ? "durable" : "scratch");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"表.cll"_s);
        Workbook written;
        written.load(test::richWorkbookData());
        QString error;
        ASSERT_TRUE(written.save(path, &error, durability)) << error.toStdString();
        written.setCellText(0, 5, 5, u"changed"_s);
        ASSERT_TRUE(written.isModified());
        // The second save replaces the first.
        ASSERT_TRUE(written.save(path, &error, durability)) << error.toStdString();
        EXPECT_FALSE(written.isModified());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"表.cll"_s});

        Workbook read;
        read.setCellText(0, 1, 1, u"scratch"_s);
        ASSERT_TRUE(read.open(path, QString(), &error)) << error.toStdString();
        EXPECT_EQ(read.data(), written.data());
        EXPECT_EQ(read.cell(0, 5, 5).text, u"changed"_s);
        EXPECT_FALSE(read.isModified());
        EXPECT_FALSE(read.undoStack()->canUndo());
    }
}

// Pictures in compressed formats go into the stream stored, the others compressed; both come back
// byte for byte, among cells and after one another.
TEST(WorkbookCodec, PicturesRoundTripWhetherStoredOrCompressed)
{
    QImage noise(120, 90, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    auto encoded = [](const QImage &image, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    QImage plain(200, 150, QImage::Format_RGB32);
    plain.fill(qRgb(240, 240, 240));
    const QByteArray png = encoded(noise, "PNG");
    const QByteArray jpeg = encoded(noise, "JPG");
    const QByteArray bmp = encoded(plain, "BMP");
    ASSERT_GT(png.size(), 10000);
    ASSERT_GT(jpeg.size(), 1000);
    ASSERT_GT(bmp.size(), 50000);

    WorkbookData data = test::richWorkbookData();
    data.images = {png, jpeg, bmp, test::pngBytes(), png};
    const QByteArray bytes = WorkbookCodec::encode(data);
    WorkbookData decoded;
    QString error;
    ASSERT_TRUE(WorkbookCodec::decode(bytes, &decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded, data);
    EXPECT_EQ(decoded.images, data.images);
    // The bitmap still shrinks; the stored pictures cost little more than their own size.
    EXPECT_LT(bytes.size(), 2 * png.size() + jpeg.size() + bmp.size() / 20);
}

TEST(WorkbookCodec, HostileInputIsRefusedWithAReason)
{
    const WorkbookData rich = test::richWorkbookData();
    const QByteArray good = WorkbookCodec::encode(rich);
    const QCborMap doc = documentOf(rich);
    QByteArray hugeSize = good;
    qToBigEndian<quint32>(0xfffffff0u, hugeSize.data() + 10);
    QByteArray lyingSize = good;
    qToBigEndian<quint32>(quint32(qFromBigEndian<quint32>(good.constData() + 10) * 3), lyingSize.data() + 10);
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x5a);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "wrong file type"},
        {"foreign file", QByteArray("PK\x03\x04 some zip"), "wrong file type"},
        {"magic only", WorkbookCodec::magic().left(5), "truncated"},
        {"header cut", good.left(12), "truncated"},
        {"stream cut", good.left(good.size() / 2), "truncated"},
        {"one byte short", good.left(good.size() - 1), "truncated"},
        {"corrupt stream", flipped, ""}, // truncated or corrupt, depending on what the flip hits
        {"newer version", container(QCborValue(doc).toCbor(), 99), "newer"},
        {"absurd size field", hugeSize, "too large"},
        {"size field larger than the data", lyingSize, "corrupt"},
        {"not CBOR", container("\xff\xff\xff garbage"), "bad document data"},
        {"CBOR but no map", container(QCborValue(42).toCbor()), "not a workbook"},
        {"no sheets",
         container(QCborValue([&] {
                       QCborMap d = doc;
                       d.insert(WbSheets, QCborArray());
                       return d;
                   }())
                       .toCbor()),
         "no sheet"},
        {"absurd column count",
         container(
             QCborValue(withFirstSheet(doc, [](QCborMap &s) { s.insert(ShColCount, 1000000000); })).toCbor()),
         "column count"},
        {"cells before the sheet size",
         container(QCborValue(withFirstSheet(doc,
                                             [](QCborMap &s) {
                                                 const QCborValue cols = s.take(ShColCount);
                                                 s.insert(ShColCount, cols); // now after the cells
                                             }))
                       .toCbor()),
         "size missing"},
        {"cell outside the grid",
         container(QCborValue(withFirstCell(doc, [](QCborMap &c) { c.insert(CeRow, 5000); })).toCbor()),
         "cell row"},
        {"format index out of range",
         container(QCborValue(withFirstCell(doc, [](QCborMap &c) { c.insert(CeFormat, 99); })).toCbor()),
         "format index"},
        {"font index out of range",
         container(QCborValue([&] {
                       QCborMap d = doc;
                       QCborArray formats = d.value(WbFormats).toArray();
                       QCborMap format = formats.at(0).toMap();
                       format.insert(FmFont, 7);
                       formats[0] = format;
                       d.insert(WbFormats, formats);
                       return d;
                   }())
                       .toCbor()),
         "font index"},
        {"image index out of range",
         container(QCborValue(withFirstCell(doc,
                                            [](QCborMap &c) {
                                                c.insert(CeImage, QCborArray{9, 0, 0, 0});
                                            }))
                       .toCbor()),
         "image index"},
        {"wrong type",
         container(QCborValue(withFirstCell(doc, [](QCborMap &c) { c.insert(CeRow, u"three"_s); })).toCbor()),
         "not a number"},
        {"overlapping merges",
         container(QCborValue(withFirstSheet(doc,
                                             [](QCborMap &s) {
                                                 s.insert(ShMerges, QCborArray{1, 1, 3, 3, 2, 2, 4, 4});
                                             }))
                       .toCbor()),
         "overlap"},
        {"repeated floating image name",
         container(QCborValue(withFirstSheet(doc,
                                             [](QCborMap &s) {
                                                 QCborArray images = s.value(ShFloatingImages).toArray();
                                                 images.append(images.at(0));
                                                 s.insert(ShFloatingImages, images);
                                             }))
                       .toCbor()),
         "repeated"},
        {"current sheet out of range",
         container(QCborValue([&] {
                       QCborMap d = doc;
                       d.insert(WbCurrentSheet, 7);
                       return d;
                   }())
                       .toCbor()),
         "current sheet"},
        {"image not binary",
         container(QCborValue([&] {
                       QCborMap d = doc;
                       d.insert(WbImages, QCborArray{u"text"_s});
                       return d;
                   }())
                       .toCbor()),
         "binary"},
        // A list header that claims four billion sheets in a few bytes.
        {"list length lie", container(QByteArray("\xa1\x01\x9a\xff\xff\xff\xff", 7)), "too many entries"},
        {"deep nesting under an unknown key",
         container(QByteArray("\xa1\x18\x63", 3) + QByteArray(100000, '\x81') + QByteArray(1, '\0')),
         "bad document data"},
        // Millions of tiny cells (all at B1) in a small compressed stream: the cell limit comes
        // before the limit on values.
        {"too many cells", container(manyTinyCells(WorkbookCodec::MaxItems / 5 + 10)), "超过 1000000 个单元格"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookData out = rich;
        QString error;
        EXPECT_FALSE(WorkbookCodec::decode(c.bytes, &out, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(out, rich); // a refused file leaves the target alone
    }
}

TEST(WorkbookCodec, EveryTruncationIsRefused)
{
    const QByteArray good = WorkbookCodec::encode(test::richWorkbookData());
    for (qsizetype size = 0; size < good.size(); size += std::max<qsizetype>(1, good.size() / 300)) {
        SCOPED_TRACE(size);
        WorkbookData out;
        QString error;
        EXPECT_FALSE(WorkbookCodec::decode(good.left(size), &out, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(WorkbookCodec, OpenFailureKeepsTheWorkbookAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.cll"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook at all");
    file.close();

    Workbook wb;
    wb.setCellText(0, 1, 1, u"kept"_s);
    QString error;
    EXPECT_FALSE(wb.open(path, QString(), &error));
    EXPECT_TRUE(error.contains(u"wrong file type"_s));
    EXPECT_EQ(wb.cell(0, 1, 1).text, u"kept"_s);
    EXPECT_FALSE(wb.open(dir.filePath(u"missing.cll"_s), QString(), &error));
    EXPECT_TRUE(error.contains(u"cannot open"_s));
    EXPECT_FALSE(wb.save(dir.filePath(u"no/such/folder/x.cll"_s), &error));
    EXPECT_TRUE(wb.isModified());
}
