/*
 * Checks the seal register and the parts built on it. SealPassword stores passwords as
 * pbkdf2-sha256 text and still verifies plain legacy values. SealName keeps seal names to plain
 * file names. SealRegister reads and writes the GB2312 XML register under 电子签名 and keeps each
 * seal's picture there as a packed .imgz bitmap. SealBook holds edits in memory on top of the
 * register and applies them, including picture renames and removals, only on commit. SealStamp
 * then checks a password against committed records and names the seal's picture.
 */
#include "core/seals/SealRegister.h"
#include "core/seals/SealBook.h"
#include "core/seals/SealName.h"
#include "core/seals/SealPassword.h"
#include "core/seals/SealStamp.h"
#include "core/shell/FilePacker.h"
#include "support/ScriptedPrompter.h"
#include "support/TechFixtures.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringDecoder>

using namespace tessel;
using namespace Qt::StringLiterals;
using tessel::test::ScriptedPrompter;
using tessel::test::packedBytes;
using tessel::test::TempProgramDir;

namespace {

// An opaque square of one colour, 8 pixels a side unless a size is given.
QImage solid(const QColor &colour, int size = 8)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The register is decoded as GB18030, which covers GB2312, so the written text reads back whole.
QString registerText(const TempProgramDir &dir)
{
    return QStringDecoder("GB18030").decode(dir.read(u"电子签名/SealConfig.xml"_s));
}

// A register in the old form, with a plain password.
const QByteArray LegacyRegister =
    QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<SealManager>") +
    QStringEncoder("GB2312").encode(
        u"<Seal Name=\"张三\" CorpName=\"甲公司\" Position=\"监理\" "
        u"CreateTime=\"2020/1/2 3:04:05\" Remark=\"\" Passwd=\"abc123\"/>"
        u"<Seal Name=\"公章\" CorpName=\"\" Position=\"\" CreateTime=\"\" Remark=\"\" "
        u"Passwd=\"\"/>"_s) +
    QByteArray("</SealManager>\n");

} // namespace

TEST(SealPassword, HashVerifyAndLegacy)
{
    const QString stored = SealPassword::hash(u"秘密pw"_s, 1000);
    EXPECT_TRUE(stored.startsWith(u"pbkdf2-sha256$1000$"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"秘密pw"_s));
    EXPECT_TRUE(SealPassword::isHashed(stored));
    EXPECT_TRUE(SealPassword::verify(stored, u"秘密pw"_s));
    // Verification is case-sensitive, and an empty attempt fails against a real hash.
    EXPECT_FALSE(SealPassword::verify(stored, u"秘密PW"_s));
    EXPECT_FALSE(SealPassword::verify(stored, QString()));
    // A fresh salt each time: the same password never gives the same text.
    EXPECT_NE(SealPassword::hash(u"x"_s, 1000), SealPassword::hash(u"x"_s, 1000));

    // No password: only the empty text unlocks it.
    EXPECT_TRUE(SealPassword::hash(QString()).isEmpty());
    EXPECT_TRUE(SealPassword::verify(QString(), QString()));
    EXPECT_FALSE(SealPassword::verify(QString(), u"a"_s));

    // A legacy plain value verifies exactly (case-sensitive) and is upgraded.
    EXPECT_FALSE(SealPassword::isHashed(u"abc123"_s));
    EXPECT_TRUE(SealPassword::verify(u"abc123"_s, u"abc123"_s));
    EXPECT_FALSE(SealPassword::verify(u"abc123"_s, u"ABC123"_s));
    // upgraded turns a plain value into a hash that verifies the same text, and returns an already
    // hashed value unchanged.
    const QString upgraded = SealPassword::upgraded(u"abc123"_s);
    EXPECT_TRUE(SealPassword::isHashed(upgraded));
    EXPECT_TRUE(SealPassword::verify(upgraded, u"abc123"_s));
    EXPECT_EQ(SealPassword::upgraded(stored), stored);

    // Damaged hashed forms are not hashes: they only match their own text.
    for (const QString &bad : {u"pbkdf2-sha256$0$AAAA$AAAA"_s, u"pbkdf2-sha256$99999999999$AAAA$AAAA"_s,
                               u"pbkdf2-sha256$10$!!$AAAA"_s, u"pbkdf2-sha256$10$AAAA"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(SealPassword::isHashed(bad));
        EXPECT_FALSE(SealPassword::verify(bad, u"x"_s));
    }
}

TEST(SealName, RefusesNamesThatAreNoPlainFileName)
{
    // Inner spaces, inner dots and brackets are allowed.
    for (const QString &good : {u"张三"_s, u"公章 2"_s, u"a.b"_s, u"财务专用章(旧)"_s})
        EXPECT_TRUE(SealName::check(good).isEmpty()) << good.toStdString();
    // Refused: path separators and .., the characters Windows forbids in file names, tabs and
    // newlines, a trailing dot, reserved device names even with an extension, and a leading space.
    for (const QString &bad :
         {u"../张三"_s, u"a/b"_s, u"a\\b"_s, u".."_s, u"a:b"_s, u"a*"_s, u"a?"_s, u"a\"b"_s, u"<a>"_s,
          u"a|b"_s, u"a\tb"_s, u"a\nb"_s, u"a."_s, u"CON"_s, u"nul.txt"_s, u"COM1"_s, u" a"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(SealName::check(bad), SealName::badMessage());
    }
    // A name of only spaces gets the empty message, while a leading space before text is refused
    // as bad.
    EXPECT_EQ(SealName::check(u"  "_s), SealName::emptyMessage());
}

TEST(SealRegister, MissingAndMalformedRegistersReadAsEmpty)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    // The list starts non-empty to show that load clears it even when no file exists.
    QList<SealRecord> records{{u"x"_s}};
    EXPECT_EQ(seals.load(&records), SealRegister::State::Missing);
    EXPECT_TRUE(records.isEmpty());

    // An unclosed element, a wrong root element and binary bytes each count as Malformed, with an
    // error text and no records.
    for (const QByteArray &broken :
         {QByteArray("<SealManager><Seal Name=\"a\"></SealManager>"),
          QByteArray("<Other><Seal Name=\"a\"/></Other>"), QByteArray("\x00\x01", 2)}) {
        dir.write(u"电子签名/SealConfig.xml"_s, broken);
        QString error;
        EXPECT_EQ(seals.load(&records, &error), SealRegister::State::Malformed);
        EXPECT_TRUE(records.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SealRegister, WritesGb2312WithAttributesInOrderAndNoPlainPassword)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    const QList<SealRecord> records{
        {u"张三"_s, u"甲公司"_s, u"监理"_s, u"2024/1/2 3:04:05"_s, u"备注"_s, u"plain"_s},
        {u"公章"_s, {}, {}, {}, {}, {}}};
    ASSERT_TRUE(seals.save(records));
    const QByteArray raw = dir.read(u"电子签名/SealConfig.xml"_s);
    // The declaration names GB2312 and the bytes really are GB2312, as the encoded name found in
    // the raw file shows.
    EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\""));
    EXPECT_TRUE(raw.contains(QByteArray(QStringEncoder("GB2312").encode(u"张三"_s))));
    const QString text = registerText(dir);
    EXPECT_FALSE(text.contains(u"\"plain\""_s));
    // The attributes must come in the same order as in the legacy register text above.
    const qsizetype name = text.indexOf(u"Name="_s), corp = text.indexOf(u"CorpName="_s),
                    position = text.indexOf(u"Position="_s), time = text.indexOf(u"CreateTime="_s),
                    remark = text.indexOf(u"Remark="_s), passwd = text.indexOf(u"Passwd="_s);
    EXPECT_TRUE(name < corp && corp < position && position < time && time < remark && remark < passwd)
        << text.toStdString();

    QList<SealRecord> back;
    ASSERT_EQ(seals.load(&back), SealRegister::State::Loaded);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].name, u"张三"_s);
    EXPECT_EQ(back[0].remark, u"备注"_s);
    // The password went in plain and comes back as a hash that verifies it; an empty password
    // stays empty.
    EXPECT_TRUE(SealPassword::verify(back[0].passwd, u"plain"_s));
    EXPECT_TRUE(back[1].passwd.isEmpty());

    // Saving an empty list still writes the SealManager root, so the file loads as an empty
    // register.
    ASSERT_TRUE(seals.save({}));
    ASSERT_EQ(seals.load(&back), SealRegister::State::Loaded);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(registerText(dir).contains(u"SealManager"_s));
}

TEST(SealRegister, PicturesArePackedBitmapsDecodedInMemory)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    ASSERT_TRUE(seals.storePicture(u"张三"_s, solid(Qt::red)));
    const QString packed = seals.picturePath(u"张三"_s);
    ASSERT_TRUE(QFile::exists(packed));
    // The file is the pack service's output of a Windows bitmap.
    QFile in(packed);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bitmap;
    QBuffer out(&bitmap);
    out.open(QIODevice::WriteOnly);
    // Unpacking yields bytes starting with the BM signature, so the packed file wraps a BMP.
    ASSERT_TRUE(FilePacker::unpack(in, out));
    EXPECT_TRUE(bitmap.startsWith("BM"));

    // The picture is decoded in memory: the folder listing afterwards holds only the packed file.
    const QImage back = seals.picture(u"张三"_s);
    ASSERT_EQ(back.size(), QSize(8, 8));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(QDir(seals.folder()).entryList(QDir::Files), QStringList{u"张三.imgz"_s});

    // Importing: an exact ".imgz" is unpacked, anything else (also ".IMGZ") read as a picture.
    ASSERT_TRUE(seals.importPicture(u"李四"_s, packed));
    EXPECT_EQ(seals.picture(u"李四"_s).pixelColor(1, 1), QColor(Qt::red));
    const QString upper = dir.filePath(u"copy.IMGZ"_s);
    ASSERT_TRUE(QFile::copy(packed, upper));
    QString error;
    // .IMGZ is not an exact match, so the file is read as a picture, which fails on packed bytes
    // and reports why.
    EXPECT_FALSE(seals.importPicture(u"王五"_s, upper, &error));
    EXPECT_FALSE(error.isEmpty());
    const QString png = dir.filePath(u"blue.png"_s);
    ASSERT_TRUE(solid(Qt::blue).save(png));
    ASSERT_TRUE(seals.importPicture(u"王五"_s, png));
    EXPECT_EQ(seals.picture(u"王五"_s).pixelColor(0, 0), QColor(Qt::blue));

    // A name that leaves the folder is refused everywhere.
    EXPECT_FALSE(seals.storePicture(u"../evil"_s, solid(Qt::red), &error));
    EXPECT_EQ(error, SealName::badMessage());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"evil.imgz"_s)));
    EXPECT_TRUE(seals.picturePath(u"../evil"_s).isEmpty());
}

// What the seal manager takes it can store and read again: an empty bitmap says why it is no
// picture, and a picture whose stored bitmap would pass the size limit is refused when it is
// imported or read, never stored to become unreadable later.
TEST(SealRegister, PicturesItCouldNotReadAgainAreRefusedWithAReason)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    QString error;
    // An empty packed bitmap reads as a null picture with a reason.
    dir.write(u"电子签名/空.imgz"_s, packedBytes(QByteArray()));
    EXPECT_TRUE(seals.picture(u"空"_s, &error).isNull());
    EXPECT_FALSE(error.isEmpty());

    // A one-bit 5000 by 5000 bitmap takes about 628 bytes per row, near 3.1 MB in all and under
    // the 4 MiB asserted below, yet reading it is refused as 图片过大.
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(1);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(huge.save(&buffer, "BMP"));
    ASSERT_LT(bitmap.size(), 4 * 1024 * 1024);
    dir.write(u"电子签名/大.imgz"_s, packedBytes(bitmap));
    error.clear();
    EXPECT_TRUE(seals.picture(u"大"_s, &error).isNull());
    EXPECT_TRUE(error.contains(u"图片过大"_s)) << error.toStdString();

    // The same picture as a PNG is refused on import, and nothing is stored under that name.
    const QString png = dir.filePath(u"huge.png"_s);
    ASSERT_TRUE(huge.save(png));
    error.clear();
    EXPECT_FALSE(seals.importPicture(u"王五"_s, png, &error));
    EXPECT_TRUE(error.contains(u"图片过大"_s)) << error.toStdString();
    EXPECT_FALSE(seals.hasPicture(u"王五"_s));
}

TEST(SealRegister, WorkingBitmapLivesInTheTempFolderOnly)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    const QString temp = dir.filePath(u"temp"_s);
    // The working bitmap is a blank 100 by 100 picture created inside the given temp folder.
    const QString blank = seals.prepareWorkingBitmap(u"新章"_s, temp);
    ASSERT_FALSE(blank.isEmpty());
    EXPECT_TRUE(blank.startsWith(temp));
    EXPECT_EQ(QImage(blank).size(), QSize(100, 100));

    // What the paint program leaves is taken and the file removed.
    ASSERT_TRUE(solid(Qt::green, 20).save(blank, "BMP"));
    // Adopting packs it into the register folder as the only .imgz and deletes the working file.
    ASSERT_TRUE(seals.adoptWorkingBitmap(u"新章"_s, blank));
    EXPECT_FALSE(QFile::exists(blank));
    EXPECT_EQ(seals.picture(u"新章"_s).size(), QSize(20, 20));
    EXPECT_EQ(QDir(seals.folder()).entryList(QDir::Files), QStringList{u"新章.imgz"_s});

    // Once a picture is stored, the next working bitmap starts from it at 20 by 20 instead of
    // blank; the test removes that file itself.
    const QString again = seals.prepareWorkingBitmap(u"新章"_s, temp);
    EXPECT_EQ(QImage(again).size(), QSize(20, 20));
    QFile::remove(again);
}

TEST(SealBook, RenameCarriesThePictureOverUnlessTheNewNameHasOne)
{
    TempProgramDir dir;
    ScriptedPrompter prompter;
    SealBook book(dir.path());
    ASSERT_TRUE(book.open());
    const SealRegister &seals = book.seals();
    // add and modify return an empty string on success and a message otherwise.
    ASSERT_TRUE(book.add({u"甲"_s, {}, {}, {}}, {}).isEmpty());
    ASSERT_TRUE(book.add({u"乙"_s, {}, {}, {}}, {}).isEmpty());
    ASSERT_TRUE(seals.storePicture(u"甲"_s, solid(Qt::red)));
    // A picture for 丁 exists before any row bears that name.
    ASSERT_TRUE(seals.storePicture(u"丁"_s, solid(Qt::blue)));
    ASSERT_TRUE(book.commit(prompter));

    // 甲 → 丙: the picture moves.
    ASSERT_TRUE(book.modify(0, {u"丙"_s, {}, {}, {}}, {}).isEmpty());
    EXPECT_TRUE(seals.hasPicture(u"丙"_s));
    EXPECT_TRUE(seals.hasPicture(u"甲"_s)); // until the register is written
    ASSERT_TRUE(book.commit(prompter));
    EXPECT_FALSE(seals.hasPicture(u"甲"_s));
    EXPECT_EQ(seals.picture(u"丙"_s).pixelColor(0, 0), QColor(Qt::red));

    // 丙 → 丁: 丁 keeps its own picture; 丙's goes as no row bears that name any more.
    ASSERT_TRUE(book.modify(0, {u"丁"_s, {}, {}, {}}, {}).isEmpty());
    ASSERT_TRUE(book.commit(prompter));
    EXPECT_EQ(seals.picture(u"丁"_s).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(seals.hasPicture(u"丙"_s));

    // A name another row still bears keeps its picture.
    ASSERT_TRUE(book.add({u"丁"_s, {}, {}, {}}, {}).isEmpty());
    ASSERT_TRUE(book.modify(0, {u"戊"_s, {}, {}, {}}, {}).isEmpty());
    ASSERT_TRUE(book.commit(prompter));
    EXPECT_TRUE(seals.hasPicture(u"丁"_s));
    EXPECT_TRUE(seals.hasPicture(u"戊"_s));
    // None of these commits asks the user anything.
    EXPECT_TRUE(prompter.all().isEmpty());
}

TEST(SealBook, DeleteThenCancelKeepsTheRegisterAndPicture)
{
    TempProgramDir dir;
    ScriptedPrompter prompter;
    {
        SealBook book(dir.path());
        ASSERT_TRUE(book.open());
        ASSERT_TRUE(book.add({u"甲"_s, {}, {}, {}}, u"pw"_s).isEmpty());
        ASSERT_TRUE(book.seals().storePicture(u"甲"_s, solid(Qt::red)));
        ASSERT_TRUE(book.commit(prompter));
    }
    {
        SealBook book(dir.path()); // closed without commit
        ASSERT_TRUE(book.open());
        // The book is destroyed without commit, so the removal never reaches the register or the
        // picture.
        ASSERT_TRUE(book.remove(0).isEmpty());
        EXPECT_TRUE(book.records().isEmpty());
    }
    SealBook book(dir.path());
    ASSERT_TRUE(book.open());
    ASSERT_EQ(book.records().size(), 1);
    EXPECT_TRUE(book.seals().hasPicture(u"甲"_s));

    // Committing the removal deletes the picture along with the record.
    ASSERT_TRUE(book.remove(0).isEmpty());
    ASSERT_TRUE(book.commit(prompter));
    EXPECT_FALSE(book.seals().hasPicture(u"甲"_s));
    SealBook after(dir.path());
    ASSERT_TRUE(after.open());
    EXPECT_TRUE(after.records().isEmpty());
}

TEST(SealBook, PasswordEditsKeepReplaceOrClear)
{
    TempProgramDir dir;
    ScriptedPrompter prompter;
    SealBook book(dir.path());
    ASSERT_TRUE(book.open());
    ASSERT_TRUE(book.add({u"甲"_s, {}, {}, {}}, u"one"_s).isEmpty());
    ASSERT_TRUE(book.add({u"乙"_s, {}, {}, {}}, QString()).isEmpty());
    // hasPassword reflects whether a non-empty password was given on add.
    EXPECT_TRUE(book.hasPassword(0));
    EXPECT_FALSE(book.hasPassword(1));

    using Edit = SealBook::PasswordEdit;
    // Keep changes other fields while the stored hash still verifies the old password.
    ASSERT_TRUE(book.modify(0, {u"甲"_s, u"公司"_s, {}, {}}, {Edit::Keep, {}}).isEmpty());
    EXPECT_TRUE(SealPassword::verify(book.records()[0].passwd, u"one"_s));
    ASSERT_TRUE(book.modify(0, {u"甲"_s, {}, {}, {}}, {Edit::Replace, u"two"_s}).isEmpty());
    EXPECT_TRUE(SealPassword::verify(book.records()[0].passwd, u"two"_s));
    EXPECT_FALSE(SealPassword::verify(book.records()[0].passwd, u"one"_s));
    ASSERT_TRUE(book.modify(0, {u"甲"_s, {}, {}, {}}, {Edit::Clear, {}}).isEmpty());
    EXPECT_FALSE(book.hasPassword(0));

    // The chooser: an empty password opens a seal without one; a wrong one is refused.
    ASSERT_TRUE(book.modify(1, {u"乙"_s, {}, {}, {}}, {Edit::Replace, u"Pw"_s}).isEmpty());
    ASSERT_TRUE(book.commit(prompter));
    // Row 0's password was cleared, so an empty attempt unlocks it and the choice names its
    // picture path.
    const SealStamp::Choice open = SealStamp::unlock(dir.path(), book.records(), 0, QString());
    EXPECT_TRUE(open.ok);
    EXPECT_EQ(open.picture, book.seals().picturePath(u"甲"_s));
    // pw fails against Pw with 密码错误, and an index of -1 gives the empty-name message.
    EXPECT_EQ(SealStamp::unlock(dir.path(), book.records(), 1, u"pw"_s).message, u"密码错误"_s);
    EXPECT_TRUE(SealStamp::unlock(dir.path(), book.records(), 1, u"Pw"_s).ok);
    EXPECT_EQ(SealStamp::unlock(dir.path(), book.records(), -1, u"Pw"_s).message, u"印章名称不能为空"_s);
}

TEST(SealBook, LegacyPlainPasswordVerifiesAndIsStoredHashed)
{
    TempProgramDir dir;
    dir.write(u"电子签名/SealConfig.xml"_s, LegacyRegister);
    SealBook book(dir.path());
    ASSERT_TRUE(book.open());
    // Both legacy rows load with their fields, and the plain password still unlocks the first.
    ASSERT_EQ(book.records().size(), 2);
    EXPECT_EQ(book.records()[0].corpName, u"甲公司"_s);
    EXPECT_TRUE(SealStamp::unlock(dir.path(), book.records(), 0, u"abc123"_s).ok);
    EXPECT_FALSE(SealStamp::unlock(dir.path(), book.records(), 0, u"abc"_s).ok);
    EXPECT_TRUE(SealStamp::unlock(dir.path(), book.records(), 1, QString()).ok);

    ScriptedPrompter prompter;
    // Committing with no edits rewrites the register, replacing the plain password with its hash
    // while the create time stays as written.
    ASSERT_TRUE(book.commit(prompter));
    const QString text = registerText(dir);
    EXPECT_FALSE(text.contains(u"abc123"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"pbkdf2-sha256$"_s));
    SealBook again(dir.path());
    ASSERT_TRUE(again.open());
    EXPECT_TRUE(SealStamp::unlock(dir.path(), again.records(), 0, u"abc123"_s).ok);
    EXPECT_EQ(again.records()[0].createTime, u"2020/1/2 3:04:05"_s);
}

TEST(SealBook, MalformedRegisterIsReplacedOnlyWithConsent)
{
    TempProgramDir dir;
    const QByteArray broken("<SealManager><Seal Name=\"a\"");
    dir.write(u"电子签名/SealConfig.xml"_s, broken);
    SealBook book(dir.path());
    // open reports failure on a Malformed register but leaves the book empty and editable, with a
    // message.
    EXPECT_FALSE(book.open());
    EXPECT_EQ(book.loadState(), SealRegister::State::Malformed);
    EXPECT_FALSE(book.loadMessage().isEmpty());
    EXPECT_TRUE(book.records().isEmpty());
    ASSERT_TRUE(book.add({u"新"_s, {}, {}, {}}, {}).isEmpty());

    ScriptedPrompter declines({Prompter::Answer::No});
    // Declining the single question leaves the broken file byte for byte.
    EXPECT_FALSE(book.commit(declines));
    EXPECT_EQ(declines.asked().size(), 1);
    EXPECT_EQ(dir.read(u"电子签名/SealConfig.xml"_s), broken);

    ScriptedPrompter agrees({Prompter::Answer::Yes});
    ASSERT_TRUE(book.commit(agrees));
    // On consent the old bytes are kept in SealConfig.xml.bak, and the new register loads with the
    // one added record.
    EXPECT_EQ(dir.read(u"电子签名/SealConfig.xml.bak"_s), broken);
    SealBook after(dir.path());
    ASSERT_TRUE(after.open());
    ASSERT_EQ(after.records().size(), 1);
}

TEST(SealBook, RefusesBadNamesWithoutChangingAnything)
{
    TempProgramDir dir;
    SealBook book(dir.path());
    ASSERT_TRUE(book.open());
    // Bad and empty names are refused with their messages and add no record.
    EXPECT_EQ(book.add({u"../上级"_s, {}, {}, {}}, {}), SealName::badMessage());
    EXPECT_EQ(book.add({u"   "_s, {}, {}, {}}, {}), SealName::emptyMessage());
    EXPECT_TRUE(book.records().isEmpty());
    // add trims the outer spaces before checking, so the padded name is stored as 甲.
    ASSERT_TRUE(book.add({u"  甲  "_s, {}, {}, {}}, {}).isEmpty());
    EXPECT_EQ(book.records()[0].name, u"甲"_s);
    // A refused modify leaves the name as it was, and the create time filled in by add stays set.
    EXPECT_EQ(book.modify(0, {u"a/b"_s, {}, {}, {}}, {}), SealName::badMessage());
    EXPECT_EQ(book.records()[0].name, u"甲"_s);
    EXPECT_FALSE(book.records()[0].createTime.isEmpty());
}
