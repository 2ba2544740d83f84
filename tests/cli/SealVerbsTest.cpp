/*
 * Checks the seal verb. draw renders a seal picture by kind and picks the file format from the
 * extension. add, list and verify manage a register kept under the program directory. The
 * register's XML file is decoded as GB18030 to prove that a password is not stored as plain text.
 * list must not reveal the password either. Each test uses its own program directory, so the
 * register starts empty.
 */
#include "core/seals/SealPassword.h"
#include "support/CliRunner.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStringDecoder>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the CLI with home as its program directory, so all seal calls in a test share one register.
CliRunner::Result cli(const TempProgramDir &home, const QStringList &args)
{
    return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
}

} // namespace

TEST(SealVerb, DrawWritesTheKindsPictureByExtension)
{
    TempProgramDir home;
    // Four extensions, including an uppercase one, must each give a 156x156 picture with a red
    // centre. Threshold checks rather than exact colours tolerate lossy JPEG.
    for (const QString &name : {u"round.png"_s, u"round.bmp"_s, u"round.gif"_s, u"round.JPG"_s}) {
        SCOPED_TRACE(name.toStdString());
        const auto r =
            cli(home, {u"seal"_s, u"draw"_s, u"--kind"_s, u"0"_s, u"--text"_s, u"示例建设工程有限公司"_s,
                       u"--code"_s, u"123456"_s, u"--out"_s, home.filePath(name)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage image(home.filePath(name));
        EXPECT_EQ(image.size(), QSize(156, 156));
        const QColor centre = image.pixelColor(78, 78);
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 90);
    }
    // Kind 2 draws a 104x104 picture and needs no --code.
    const auto square = cli(home, {u"seal"_s, u"draw"_s, u"--kind"_s, u"2"_s, u"--text"_s, u"张三"_s,
                                   u"--out"_s, home.filePath(u"sq.png"_s)});
    ASSERT_EQ(square.exitCode, 0);
    EXPECT_EQ(QImage(home.filePath(u"sq.png"_s)).size(), QSize(104, 104));

    // A .tif extension is refused with exit 1 and an error message, and no file is left behind.
    const auto tiff = cli(home, {u"seal"_s, u"draw"_s, u"--kind"_s, u"0"_s, u"--text"_s, u"甲"_s, u"--out"_s,
                                 home.filePath(u"x.tif"_s)});
    EXPECT_EQ(tiff.exitCode, 1);
    EXPECT_FALSE(tiff.err.isEmpty());
    EXPECT_FALSE(QFile::exists(home.filePath(u"x.tif"_s)));
    // Kind 9 is out of range (2). A call without --kind and --out is also a usage error.
    EXPECT_EQ(cli(home, {u"seal"_s, u"draw"_s, u"--kind"_s, u"9"_s, u"--text"_s, u"甲"_s, u"--out"_s,
                         home.filePath(u"y.png"_s)})
                  .exitCode,
              2);
    EXPECT_EQ(cli(home, {u"seal"_s, u"draw"_s, u"--text"_s, u"甲"_s}).exitCode, 2);
}

TEST(SealVerb, AddListAndVerifyOnTheRegister)
{
    TempProgramDir home;
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = home.filePath(u"sign.png"_s);
    ASSERT_TRUE(picture.save(file));

    // 张三 is added with a password and 公章 without. The next list checks both states.
    ASSERT_EQ(cli(home, {u"seal"_s, u"add"_s, u"--name"_s, u"张三"_s, u"--password"_s, u"s3cret"_s,
                         u"--picture"_s, file})
                  .exitCode,
              0);
    ASSERT_EQ(cli(home, {u"seal"_s, u"add"_s, u"--name"_s, u"公章"_s, u"--picture"_s, file}).exitCode, 0);
    // A name containing "../" is refused with a message. A picture file that does not exist is
    // also refused with 1.
    const auto bad = cli(home, {u"seal"_s, u"add"_s, u"--name"_s, u"../x"_s, u"--picture"_s, file});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.err.isEmpty());
    EXPECT_EQ(
        cli(home, {u"seal"_s, u"add"_s, u"--name"_s, u"李四"_s, u"--picture"_s, home.filePath(u"none.png"_s)})
            .exitCode,
        1);

    const auto list = cli(home, {u"seal"_s, u"list"_s});
    ASSERT_EQ(list.exitCode, 0);
    // The two seals appear in the order they were added. Each line starts with the name and ends
    // with tab-separated password and picture states.
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"张三\t"_s));
    EXPECT_TRUE(lines[0].endsWith(u"\t密码\t图片"_s));
    EXPECT_TRUE(lines[1].endsWith(u"\t无密码\t图片"_s));
    // Neither the password nor the string "pbkdf2" may show up in the listing.
    EXPECT_FALSE(list.out.contains(u"s3cret"_s));
    EXPECT_FALSE(list.out.contains(u"pbkdf2"_s));

    const QString text = QStringDecoder("GB18030").decode(home.read(u"电子签名/SealConfig.xml"_s));
    EXPECT_FALSE(text.contains(u"s3cret"_s));

    EXPECT_EQ(
        cli(home, {u"seal"_s, u"verify"_s, u"--name"_s, u"张三"_s, u"--password"_s, u"s3cret"_s}).exitCode,
        0);
    // Verification is case-sensitive: "S3cret" fails with exactly this one-line message on stderr.
    const auto wrong =
        cli(home, {u"seal"_s, u"verify"_s, u"--name"_s, u"张三"_s, u"--password"_s, u"S3cret"_s});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, u"密码错误\n"_s);
    // A seal without a password verifies with an empty password. An unknown seal name exits 1.
    EXPECT_EQ(
        cli(home, {u"seal"_s, u"verify"_s, u"--name"_s, u"公章"_s, u"--password"_s, QString()}).exitCode, 0);
    EXPECT_EQ(
        cli(home, {u"seal"_s, u"verify"_s, u"--name"_s, u"无此章"_s, u"--password"_s, QString()}).exitCode,
        1);
}
