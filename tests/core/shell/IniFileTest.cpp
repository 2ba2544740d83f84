/*
 * Tests the INI reader and writer on GBK and UTF-8 files. Reads take sections and keys without
 * case, trim blanks and strip enclosing quotes. Writes change or add only the lines they need and
 * keep the file's encoding, byte order mark and line endings. The file is read again on each
 * access, so outside edits are seen.
 */
#include "core/shell/IniFile.h"

#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tessel::IniFile;
using tessel::test::TempProgramDir;

namespace {

// ICU's own GBK, independent of the converter the INI code uses.
QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// The decoded text is only produced so the decoder can record whether any byte sequence was
// invalid.
bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString probe = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

TEST(IniFile, GbkFileKeepsEncodingLineEndingsAndUntouchedLines)
{
    TempProgramDir home;
    const QByteArray original = gbk(u"; 用户设置\r\n"
                                    u"[HistoryProject]\r\n"
                                    u"His0=D:\\工程\\住宅楼.zlpk\r\n"
                                    u"\r\n"
                                    u"[Special Char]\r\n"
                                    u"PositionName=一层,二层\r\n"
                                    u"[常用 部位]\r\n"
                                    u"名称 = 地下室\r\n"_s);
    // Guards that the bytes are not valid UTF-8, so the GBK path is the one tested.
    ASSERT_FALSE(isValidUtf8(original));
    IniFile ini(home.write(u"Setting.ini"_s, original));

    EXPECT_EQ(ini.readString(u"HistoryProject"_s, u"His0"_s), u"D:\\工程\\住宅楼.zlpk"_s);
    // Blanks around the key and value are trimmed. The line itself stays "名称 = 地下室" after the
    // writes below.
    EXPECT_EQ(ini.readString(u"常用 部位"_s, u"名称"_s), u"地下室"_s);
    EXPECT_EQ(ini.readString(u"special char"_s, u"positionname"_s), u"一层,二层"_s) << "case-insensitive";

    // A value is replaced in place. A new key goes at the end of its section, before the blank
    // line. A new section is appended at the file's end, all with CRLF.
    ASSERT_TRUE(ini.writeString(u"Special Char"_s, u"PositionName"_s, u"三层,一层,二层"_s));
    ASSERT_TRUE(ini.writeString(u"HistoryProject"_s, u"His1"_s, u"E:\\桥梁.zlpk"_s));
    ASSERT_TRUE(ini.writeString(u"新 分节"_s, u"键"_s, u"值"_s));

    const QByteArray expected = gbk(u"; 用户设置\r\n"
                                    u"[HistoryProject]\r\n"
                                    u"His0=D:\\工程\\住宅楼.zlpk\r\n"
                                    u"His1=E:\\桥梁.zlpk\r\n"
                                    u"\r\n"
                                    u"[Special Char]\r\n"
                                    u"PositionName=三层,一层,二层\r\n"
                                    u"[常用 部位]\r\n"
                                    u"名称 = 地下室\r\n"
                                    u"[新 分节]\r\n"
                                    u"键=值\r\n"_s);
    EXPECT_EQ(home.read(u"Setting.ini"_s), expected);
    EXPECT_EQ(ini.readString(u"新 分节"_s, u"键"_s), u"值"_s);
}

TEST(IniFile, Utf8FilesStayUtf8AndKeepTheirBomAndLineEnds)
{
    struct Case
    {
        const char *name;
        QByteArray original;
        QByteArray expected;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const Case cases[] = {
        {"BOM, CRLF", bom + u"[设置]\r\n名称=旧\r\n"_s.toUtf8(), bom + u"[设置]\r\n名称=新\r\n"_s.toUtf8()},
        {"LF, no final newline", u"[设置]\n名称=旧"_s.toUtf8(), u"[设置]\n名称=新"_s.toUtf8()},
        {"ASCII file gets UTF-8", QByteArray("[a]\r\nx=1\r\n"),
         u"[a]\r\nx=1\r\n[设置]\r\n名称=新\r\n"_s.toUtf8()},
        {"section appended after a last line without newline", QByteArray("[a]\nx=1"),
         u"[a]\nx=1\n[设置]\n名称=新\n"_s.toUtf8()},
        {"key appended to the end of its section, before blank lines",
         u"[设置]\r\n其他=1\r\n\r\n[b]\r\n"_s.toUtf8(),
         u"[设置]\r\n其他=1\r\n名称=新\r\n\r\n[b]\r\n"_s.toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir home;
        IniFile ini(home.write(u"a.ini"_s, c.original));
        ASSERT_TRUE(ini.writeString(u"设置"_s, u"名称"_s, u"新"_s)) << ini.errorString().toStdString();
        EXPECT_EQ(home.read(u"a.ini"_s), c.expected);
        EXPECT_EQ(ini.readString(u"设置"_s, u"名称"_s), u"新"_s);
    }
}

TEST(IniFile, ReadIntTakesDefaultForUnreadableNumbers)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, "[n]\nplain=42\nspaced=  7  \nneg=-3\nword=abc\nempty=\n"
                                       "tail=12abc\ndelphiHex=$1F\ncHex=0x10\nhuge=99999999999\n"));
    const struct
    {
        const char *key;
        int expected;
    } cases[] = {{"plain", 42}, {"spaced", 7},     {"neg", -3},  {"word", -1}, {"empty", -1},
                 {"tail", -1},  {"delphiHex", 31}, {"cHex", 16}, {"huge", -1}, {"missing", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInt(u"n"_s, QString::fromLatin1(c.key), -1), c.expected);
    }
    // A missing section gives the default as well.
    EXPECT_EQ(ini.readInt(u"no section"_s, u"plain"_s, 300000), 300000);
}

TEST(IniFile, KeysAndEntriesFollowFileOrderWithinOneSection)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, u"[HistoryProject]\r\n"
                                       u"His1=/b/后.zlpk\r\n"
                                       u"; His9=commented out\r\n"
                                       u"\r\n"
                                       u"His0=/a/x=y.zlpk\r\n"
                                       u"no equals sign\r\n"
                                       u"[Other]\r\n"
                                       u"His2=/c.zlpk\r\n"_s.toUtf8()));
    // Keys come in file order within one section only. The ";" comment line and the line without
    // "=" are skipped.
    EXPECT_EQ(ini.keys(u"historyproject"_s), (QStringList{u"His1"_s, u"His0"_s}));
    EXPECT_EQ(ini.entries(u"HistoryProject"_s), (QStringList{u"/b/后.zlpk"_s, u"/a/x=y.zlpk"_s}))
        << "the value is everything after the first '='";
    EXPECT_TRUE(ini.entries(u"Missing"_s).isEmpty());
}

TEST(IniFile, ValuesLoseBlanksAndEnclosingQuotes)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, "[s]\nquoted=\" a b \"\nsingle='x'\nhalf=\"x\nblank=   \n"));
    // Matching outer quotes are removed, keeping the blanks inside. A lone opening quote is kept
    // as text.
    EXPECT_EQ(ini.readString(u"s"_s, u"quoted"_s), u" a b "_s);
    EXPECT_EQ(ini.readString(u"s"_s, u"single"_s), u"x"_s);
    EXPECT_EQ(ini.readString(u"s"_s, u"half"_s), u"\"x"_s);
    // A present but blank value reads as an empty string, not the default.
    EXPECT_EQ(ini.readString(u"s"_s, u"blank"_s, u"default"_s), QString())
        << "present but empty is not missing";
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedOnWrite)
{
    TempProgramDir home;
    IniFile ini(home.filePath(u"ParamSet.ini"_s));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString(u"Param"_s, u"Num1"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(ini.readInt(u"Param"_s, u"count"_s, 0), 0);
    EXPECT_TRUE(ini.keys(u"Param"_s).isEmpty());
    // Removing from a missing file succeeds and still creates nothing. The first write creates the
    // file.
    EXPECT_TRUE(ini.removeKey(u"Param"_s, u"count"_s));
    EXPECT_FALSE(ini.exists()) << "removing from a missing file does not create it";

    ASSERT_TRUE(ini.writeInt(u"Param"_s, u"count"_s, 2));
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.readInt(u"Param"_s, u"count"_s, 0), 2);
}

TEST(IniFile, RemoveKeyDropsOnlyThatKey)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, "[a]\r\nk=1\r\nkeep=2\r\nK=3\r\n[b]\r\nk=4\r\n"));
    ASSERT_TRUE(ini.removeKey(u"a"_s, u"k"_s));
    // Key matching ignores case, so both "k" and "K" go. The same key in another section stays.
    EXPECT_EQ(home.read(u"a.ini"_s), QByteArray("[a]\r\nkeep=2\r\n[b]\r\nk=4\r\n"));
}

TEST(IniFile, SeesChangesMadeBetweenAccesses)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, "[backproject]\ntime=300000\n"));
    EXPECT_EQ(ini.readInt(u"backproject"_s, u"time"_s, 0), 300000);
    home.write(u"a.ini"_s, "[backproject]\ntime=60000\n");
    // The second value is seen without a new IniFile, because each read goes back to the file.
    EXPECT_EQ(ini.readInt(u"backproject"_s, u"time"_s, 0), 60000);
}

TEST(IniFile, RefusesLineBreaksInValues)
{
    TempProgramDir home;
    IniFile ini(home.write(u"a.ini"_s, "[a]\nk=1\n"));
    // A value with a line break is refused, since it would inject a new key line. The file is left
    // as it was.
    EXPECT_FALSE(ini.writeString(u"a"_s, u"k"_s, u"x\ny=2"_s));
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(home.read(u"a.ini"_s), QByteArray("[a]\nk=1\n"));
}
