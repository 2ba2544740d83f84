/*
 * Tests the zlib stream packer, both between files and between in-memory devices. It checks a
 * round trip through files and compares against zlib's one-shot calls. It also covers the memory
 * limit on unpacking and damaged or foreign streams. It expects a failed unpack to leave neither a
 * new target nor any temporary file, and an existing target unchanged.
 */
#include "core/shell/FilePacker.h"

#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace Qt::StringLiterals;
using tessel::FilePacker;
using tessel::test::TempProgramDir;

namespace {

// The random cases are sized around this block length: exactly one block, one block plus a byte,
// and several blocks plus a remainder.
constexpr int Block = 16534;

// The same seed always gives the same bytes, so a failing case can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// zlib's one-shot calls as an oracle independent of the streaming code.
QByteArray zlibUncompress(const QByteArray &packed, qsizetype expectedSize)
{
    // One spare byte means output longer than expected cannot fit exactly, and any excess shows as
    // a mismatch. It also keeps the buffer non-empty when the expected size is 0.
    QByteArray out(expectedSize + 1, Qt::Uninitialized);
    uLongf length = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                   reinterpret_cast<const Bytef *>(packed.constData()), uLong(packed.size())) != Z_OK)
        return "<not a zlib stream>";
    out.resize(qsizetype(length));
    return out;
}

QByteArray zlibCompress(const QByteArray &data)
{
    QByteArray out(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
    uLongf length = uLongf(out.size());
    compress2(reinterpret_cast<Bytef *>(out.data()), &length,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(length));
    return out;
}

QByteArray packed(const QByteArray &data)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Records a failure in the calling test rather than aborting it, then returns whatever was
    // written.
    EXPECT_TRUE(FilePacker::pack(in, out));
    return out.data();
}

} // namespace

TEST(FilePacker, PackThenUnpackGivesTheSameBytes)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", u"电子签名 seal picture"_s.toUtf8()},
        {"one block exactly", randomBytes(Block, 1)},
        {"one block and one byte", randomBytes(Block + 1, 2)},
        {"incompressible, many blocks", randomBytes(10 * Block + 17, 3)},
        {"highly compressible", QByteArray(3 * 1024 * 1024, 'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir home;
        const QString source = home.write(u"source.bin"_s, c.data);
        const QString target = home.filePath(u"seal.imgz"_s);
        const QString back = home.filePath(u"back.bin"_s);
        QString error;
        ASSERT_TRUE(FilePacker::pack(source, target, &error)) << error.toStdString();
        const QByteArray stream = home.read(u"seal.imgz"_s);
        ASSERT_GE(stream.size(), 2);
        // 0x78 is deflate with a 32K window, and 0xDA carries the level bits for maximum
        // compression.
        EXPECT_EQ(stream.left(2), QByteArray("\x78\xDA")) << "zlib header of the best compression level";
        EXPECT_EQ(zlibUncompress(stream, c.data.size()), c.data);

        ASSERT_TRUE(FilePacker::unpack(target, back, &error)) << error.toStdString();
        EXPECT_EQ(home.read(u"back.bin"_s), c.data);
        // The source is read again after packing to confirm it is unchanged.
        EXPECT_EQ(home.read(u"source.bin"_s), c.data) << "the source is only read";
    }
}

TEST(FilePacker, UnpacksStreamsOfOtherWriters)
{
    // Random data followed by a block of repeated bytes, so the foreign stream mixes stored-like
    // and well-compressed parts.
    const QByteArray data = randomBytes(5 * Block, 4) + QByteArray(Block, 'a');
    QBuffer in;
    in.setData(zlibCompress(data));
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(FilePacker::unpack(in, out, &error)) << error.toStdString();
    EXPECT_EQ(out.data(), data);
}

// A few kilobytes of zeros inflate a thousandfold: unpacking into memory stops at the limit
// while inflating instead of after, and a stream that fits the limit exactly still unpacks.
TEST(FilePacker, UnpackingIntoMemoryStopsAtTheLimit)
{
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    const QByteArray bomb = zlibCompress(zeros);
    // Guards the premise that the input is tiny compared with its 8 MiB output.
    ASSERT_LT(bomb.size(), 64 * 1024);
    const struct
    {
        qint64 limit;
        bool ok;
    } cases[] = {{1024 * 1024, false}, {zeros.size() - 1, false}, {zeros.size(), true}, {-1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        QBuffer in;
        in.setData(bomb);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_EQ(FilePacker::unpack(in, out, &error, c.limit), c.ok) << error.toStdString();
        if (c.ok) {
            EXPECT_EQ(out.data().size(), zeros.size());
        } else {
            EXPECT_FALSE(error.isEmpty());
            // Output no larger than the limit shows that inflating stopped early, not after
            // everything was written.
            EXPECT_LE(out.data().size(), c.limit);
        }
    }
}

TEST(FilePacker, DamagedStreamsFailAndLeaveNoTarget)
{
    const QByteArray good = packed(randomBytes(3 * Block, 5) + QByteArray(2 * Block, 'z'));
    QByteArray flipped = good;
    // Inverts 16 bytes a third of the way in, inside the deflate data.
    for (qsizetype i = good.size() / 3; i < good.size() / 3 + 16; ++i)
        flipped[i] = char(~flipped[i]);
    QByteArray badChecksum = good;
    // The last byte belongs to the Adler-32 trailer, so only the checksum check can catch this.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.at(badChecksum.size() - 1) ^ 0x55);
    // Swaps the 2-byte zlib header for a gzip header while keeping the deflate data.
    const QByteArray gzip = QByteArray("\x1f\x8b\x08\x00", 4) + good.mid(2);

    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"corrupt middle", flipped},
        {"wrong checksum", badChecksum},
        {"truncated to half", good.left(good.size() / 2)},
        {"truncated by one byte", good.left(good.size() - 1)},
        {"header only", good.left(2)},
        {"empty file", QByteArray()},
        {"not compressed", QByteArray("plain text, not a zlib stream")},
        {"gzip instead of zlib", gzip},
        {"data after the stream", good + "tail"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir home;
        const QString source = home.write(u"broken.imgz"_s, c.data);
        const QString target = home.filePath(u"out.bin"_s);
        QString error;
        EXPECT_FALSE(FilePacker::unpack(source, target, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(target));
        // The directory listing proves no partial target or temporary file survives.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{u"broken.imgz"_s}) << "no leftovers";
    }
}

TEST(FilePacker, FailureKeepsAnExistingTarget)
{
    TempProgramDir home;
    // Removing the last three bytes cuts into the checksum. The already existing target must keep
    // its bytes.
    const QString source = home.write(u"broken.imgz"_s, packed("some content").chopped(3));
    const QString target = home.write(u"picture.bmp"_s, "previous");
    QString error;
    EXPECT_FALSE(FilePacker::unpack(source, target, &error));
    EXPECT_EQ(home.read(u"picture.bmp"_s), QByteArray("previous"));
}

TEST(FilePacker, MissingSourceOrUnwritableTargetIsAnError)
{
    TempProgramDir home;
    QString error;
    EXPECT_FALSE(FilePacker::pack(home.filePath(u"none.bin"_s), home.filePath(u"x.imgz"_s), &error));
    // The message names the missing source file.
    EXPECT_TRUE(error.contains(u"none.bin"_s)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(u"x.imgz"_s)));

    const QString source = home.write(u"a.bin"_s, "abc");
    error.clear();
    EXPECT_FALSE(FilePacker::pack(source, home.filePath(u"no/such/folder/x.imgz"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}
