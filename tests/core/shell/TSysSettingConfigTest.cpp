/*
 * Tests for reading the program's settings XML from a program folder. The same element set written
 * in GB2312 and in UTF-8 must give the same values, with folder-like values joined to the program
 * folder. A missing, partial or malformed file leaves values empty and, for the missing and
 * malformed cases, sets loadError. Building a TSysSettingConfig also makes a temp folder under the
 * program folder and one under the system temp path.
 */
#include "core/shell/TSysSettingConfig.h"

#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tessel::TSysSettingConfig;
using tessel::test::TempProgramDir;

namespace {

// Turns text into bytes of the named encoding, so a fixture can be written in GB2312 instead of
// UTF-8.
QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// The elements of a complete settings file; element names vary in case across installations.
const QString Body = uR"(
<syssetting>
  <AppInfo name="质量资料" version="2.3.1" curnodecolor="16247773"/>
  <group>
    <TEMPLATEDIR name="模板"/>
    <specpicturedir name="特殊图片" rectange="rect.bmp" triangle="tri.bmp" circle="circ.bmp"/>
  </group>
  <userdir name="用户\工程"/>
  <helpfile name="帮助.chm"/>
  <videoteaching name=""/>
  <UpdateVerURL name="http://example.invalid/ver.txt"/>
  <netweather path="http://example.invalid/weather"/>
  <QYBURL name="http://example.invalid/qyb"/>
  <LocationURL name="http://example.invalid/ip"/>
  <DefaultCity name="杭州"/>
  <techtests name="技术交底"/>
  <ZSKURL name="http://example.invalid/zsk"/>
  <NWWDURL name="http://example.invalid/nwwd"/>
  <CompHelpURL name="http://example.invalid/search?q="/>
</syssetting>
)"_s;

// One check of every accessor against Body, shared by both encodings so they must agree value for
// value.
void expectFullSettings(const TSysSettingConfig &config, const QString &home)
{
    EXPECT_TRUE(config.loadError().isEmpty()) << config.loadError().toStdString();
    EXPECT_EQ(config.appName(), u"质量资料"_s);
    EXPECT_EQ(config.appVersion(), u"2.3.1"_s);
    // The caption is the name and the version joined by one space; with both empty it is a single
    // space, as the missing-file test shows.
    EXPECT_EQ(config.mainCaption(), u"质量资料 2.3.1"_s);
    // The colour attribute is read as a decimal integer.
    EXPECT_EQ(config.curNodeColor(), 16247773);
    // The template, user and help values are joined to the program folder, and the backslash in
    // the user folder comes back as a slash; the special picture and tech tests folders come back
    // as written.
    EXPECT_EQ(config.templateDir(), home + u"/模板"_s);
    EXPECT_EQ(config.userDir(), home + u"/用户/工程"_s);
    EXPECT_EQ(config.helpFile(), home + u"/帮助.chm"_s);
    EXPECT_EQ(config.videoTeaching(), QString()) << "an empty value stays empty";
    EXPECT_EQ(config.specPictureDir(), u"特殊图片"_s);
    EXPECT_EQ(config.rectanglePicture(), u"rect.bmp"_s);
    EXPECT_EQ(config.trianglePicture(), u"tri.bmp"_s);
    EXPECT_EQ(config.circlePicture(), u"circ.bmp"_s);
    // The special picture path joins the program folder, the special picture folder and the given
    // name.
    EXPECT_EQ(config.specialPicturePath(config.circlePicture()), home + u"/特殊图片/circ.bmp"_s);
    EXPECT_EQ(config.techTestsDir(), u"技术交底"_s);
    EXPECT_EQ(config.updateVerUrl(), u"http://example.invalid/ver.txt"_s);
    EXPECT_EQ(config.netWeatherPath(), u"http://example.invalid/weather"_s);
    EXPECT_EQ(config.qybUrl(), u"http://example.invalid/qyb"_s);
    EXPECT_EQ(config.locationUrl(), u"http://example.invalid/ip"_s);
    EXPECT_EQ(config.defaultCity(), u"杭州"_s);
    EXPECT_EQ(config.zskUrl(), u"http://example.invalid/zsk"_s);
    EXPECT_EQ(config.nwwdUrl(), u"http://example.invalid/nwwd"_s);
    EXPECT_EQ(config.compHelpUrl(), u"http://example.invalid/search?q="_s);
    // Lookup ignores case in both element and attribute names: Body spells them AppInfo and
    // version.
    EXPECT_EQ(config.value(u"APPINFO"_s, u"Version"_s), u"2.3.1"_s);
}

} // namespace

TEST(TSysSettingConfig, ReadsGb2312File)
{
    TempProgramDir home;
    // The XML declaration names GB2312, so the reader must decode the bytes by that encoding.
    const QByteArray bytes = encoded("GB2312", u"<?xml version=\"1.0\" encoding=\"GB2312\"?>"_s + Body);
    // Checks the fixture before the reader, so a failure here points at the encoding step rather
    // than at TSysSettingConfig.
    ASSERT_TRUE(bytes.contains("\xd6\xca\xc1\xbf")) << "fixture must hold GB2312 bytes of 质量";
    home.write(u"syssetting.xml"_s, bytes);
    expectFullSettings(TSysSettingConfig(home.path()), home.path());
}

TEST(TSysSettingConfig, ReadsUtf8File)
{
    TempProgramDir home;
    home.write(u"syssetting.xml"_s, (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + Body).toUtf8());
    expectFullSettings(TSysSettingConfig(home.path()), home.path());
}

TEST(TSysSettingConfig, MissingFileGivesEmptyValuesAndCreatesTempFolders)
{
    TempProgramDir home;
    const TSysSettingConfig config(home.path());
    EXPECT_FALSE(config.loadError().isEmpty());
    // Empty name and empty version still give the joining space.
    EXPECT_EQ(config.mainCaption(), u" "_s);
    EXPECT_EQ(config.curNodeColor(), 0);
    EXPECT_TRUE(config.templateDir().isEmpty());
    EXPECT_TRUE(config.userDir().isEmpty());
    EXPECT_TRUE(config.helpFile().isEmpty());
    EXPECT_TRUE(config.value(u"appinfo"_s, u"name"_s).isEmpty());

    // The temp folders are made even though no settings file was read.
    EXPECT_EQ(config.programDir(), home.path());
    EXPECT_EQ(config.tempDir(), home.path() + u"/temp"_s);
    EXPECT_TRUE(QFileInfo(config.tempDir()).isDir());
    // The system temp folder is a Tessel folder inside QDir::tempPath().
    EXPECT_EQ(config.systemTempDir(), QDir::tempPath() + u"/Tessel"_s);
    EXPECT_TRUE(QFileInfo(config.systemTempDir()).isDir());
}

TEST(TSysSettingConfig, MissingElementsAndAttributesGiveEmptyValues)
{
    TempProgramDir home;
    // The root is named s, and values are still read from it; the version is present but the name
    // is not.
    home.write(u"syssetting.xml"_s,
               "<?xml version=\"1.0\"?><s><appinfo version=\"1.0\" curnodecolor=\"red\"/>"
               "<templatedir name=\"\"/><helpfile/></s>");
    const TSysSettingConfig config(home.path());
    // With no name the caption is the space followed by the version.
    EXPECT_EQ(config.mainCaption(), u" 1.0"_s);
    EXPECT_EQ(config.curNodeColor(), 0) << "an unreadable colour gives 0";
    EXPECT_TRUE(config.templateDir().isEmpty())
        << "an empty template folder stays empty, not the program folder";
    EXPECT_TRUE(config.helpFile().isEmpty());
    // The specpicturedir element is absent entirely, not just empty.
    EXPECT_TRUE(config.specPictureDir().isEmpty());
    EXPECT_TRUE(config.zskUrl().isEmpty());
}

TEST(TSysSettingConfig, MalformedFileGivesEmptyValuesAndAReason)
{
    TempProgramDir home;
    // The appinfo element is never closed, so parsing fails.
    home.write(u"syssetting.xml"_s, "<?xml version=\"1.0\"?><s><appinfo name=\"x\"></s>");
    const TSysSettingConfig config(home.path());
    EXPECT_FALSE(config.loadError().isEmpty());
    // The name attribute before the error is not kept either.
    EXPECT_TRUE(config.appName().isEmpty());
}

TEST(TSysSettingConfig, ShippedFileReads)
{
    // The file the build lays out (GB2312), copied because the constructor makes a temp folder
    // beside it.
    TempProgramDir home;
    // TESSEL_PROGRAM_DIR is a string macro pasted in front of the file name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSEL_PROGRAM_DIR "/syssetting.xml"),
                            home.filePath(u"syssetting.xml"_s)));
    const TSysSettingConfig config(home.path());
    EXPECT_TRUE(config.loadError().isEmpty()) << config.loadError().toStdString();
    EXPECT_FALSE(config.appName().isEmpty());
    EXPECT_FALSE(config.templateDir().isEmpty());
}
