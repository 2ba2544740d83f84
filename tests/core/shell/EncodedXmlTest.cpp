/*
 * Tests the XML reader and writer that decode bytes in the declared legacy Chinese or UTF-8
 * encoding. They cover case-insensitive lookup of elements and attributes, rejection of malformed
 * input without crashing, and saving in a requested encoding. A parsed tree is reached through
 * root() and findElement. Its elements expose name, attributes, text, parent and children, and can
 * be built with setRoot and addChild before save.
 */
#include "core/shell/EncodedXml.h"

#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tessel::EncodedXml;
using tessel::XmlElement;
using tessel::test::TempProgramDir;

namespace {

QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// A null declared name gives a document with no XML declaration. The value appears as both the
// attribute and the text of the single item, so both decoding paths are checked.
QByteArray document(const char *encoding, const QString &declared, const QString &value)
{
    const QString declaration =
        declared.isNull() ? QString() : u"<?xml version=\"1.0\" encoding=\"%1\"?>\n"_s.arg(declared);
    return encoded(encoding, declaration + u"<root><item name=\"%1\">%1</item></root>"_s.arg(value));
}

} // namespace

TEST(EncodedXml, ReadsTheDeclaredEncoding)
{
    // 镕 is in GBK but not in GB2312: files that say GB2312 are really code page 936.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString value;
        QString encoding;
    } cases[] = {
        {"GB2312", document("GB2312", u"GB2312"_s, u"检验批"_s), u"检验批"_s, u"GB2312"_s},
        {"GB2312 declared, GBK content", document("GBK", u"gb2312"_s, u"朱镕基"_s), u"朱镕基"_s, u"gb2312"_s},
        {"GBK", document("GBK", u"GBK"_s, u"分项工程"_s), u"分项工程"_s, u"GBK"_s},
        {"GB18030", document("GB18030", u"GB18030"_s, u"分部𠀀"_s), u"分部𠀀"_s, u"GB18030"_s},
        {"UTF-8", document("UTF-8", u"UTF-8"_s, u"晴雨表"_s), u"晴雨表"_s, u"UTF-8"_s},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + document("UTF-8", u"UTF-8"_s, u"晴雨表"_s), u"晴雨表"_s,
         u"UTF-8"_s},
        {"no declaration", document("UTF-8", QString(), u"施工日志"_s), u"施工日志"_s, u"UTF-8"_s},
        {"single quotes",
         encoded("GB2312",
                 u"<?xml version='1.0' encoding='GB2312'?><root><item name='甲'>甲</item></root>"_s),
         u"甲"_s, u"GB2312"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EncodedXml xml;
        ASSERT_TRUE(xml.parse(c.bytes)) << xml.errorString().toStdString();
        EXPECT_EQ(xml.encoding(), c.encoding);
        const XmlElement *item = xml.findElement(u"item"_s);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->attribute(u"name"_s), c.value);
        EXPECT_EQ(item->text(), c.value);
    }
}

TEST(EncodedXml, FindsElementsByNameAnywhereIgnoringCase)
{
    EncodedXml xml;
    ASSERT_TRUE(
        xml.parse(R"(<Settings><a><B id="1"/></a><b id="2"><b id="3"/></b><appInfo Name="n"/></Settings>)"));
    // Lookup includes the root itself.
    EXPECT_EQ(xml.findElement(u"settings"_s), xml.root());
    const XmlElement *first = xml.findElement(u"b"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attribute(u"id"_s), u"1"_s) << "document order: the deeper but earlier element first";
    QStringList ids;
    for (const XmlElement *e : xml.root()->findElements(u"B"_s))
        ids << e->attribute(u"id"_s);
    EXPECT_EQ(ids, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(xml.findElement(u"APPINFO"_s)->attribute(u"name"_s), u"n"_s) << "attribute names too";
    // Missing names give nullptr rather than an empty element.
    EXPECT_EQ(xml.findElement(u"missing"_s), nullptr);
}

TEST(EncodedXml, MalformedInputIsAnErrorNotACrash)
{
    // 100000 nested levels must fail with an error rather than exhaust the stack, so the parser
    // has a depth limit.
    const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"declaration only", QByteArray("<?xml version=\"1.0\"?>")},
        {"unclosed", QByteArray("<root><a>")},
        {"mismatched", QByteArray("<root><a></b></root>")},
        {"two roots", QByteArray("<a/><b/>")},
        {"unquoted attribute", QByteArray("<a x=1/>")},
        {"binary", QByteArray("\x00\x01\x02\xff\xfe", 5)},
        {"unknown encoding", QByteArray("<?xml version=\"1.0\" encoding=\"NO-SUCH-CODEC\"?><a/>")},
        {"invalid UTF-8", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\xC4\xA3\xB0\"/>")},
        {"nested too deep", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EncodedXml xml;
        // Every failure leaves a message and an empty document, so no partial tree from a failed
        // parse can be searched.
        EXPECT_FALSE(xml.parse(c.bytes));
        EXPECT_FALSE(xml.errorString().isEmpty());
        EXPECT_TRUE(xml.isEmpty());
        EXPECT_EQ(xml.findElement(u"a"_s), nullptr);
    }
}

TEST(EncodedXml, SavesInTheAskedEncodingAndReadsBack)
{
    TempProgramDir home;
    EncodedXml xml;
    XmlElement *root = xml.setRoot(u"shortcut"_s);
    XmlElement *item = root->addChild(u"Main"_s)->addChild(u"actfile_open"_s);
    // Quote, ampersand and angle brackets must be escaped on save and restored on load.
    item->setAttribute(u"caption"_s, u"打开 \"工程\" & <文件>"_s);
    // The file below is saved as GB2312 yet 镕 reads back, so the writer must use the wider GBK
    // table. 𠀀 falls outside it and becomes a character reference.
    item->setAttribute(u"hint"_s, u"镕𠀀"_s); // GBK only, then outside GBK
    item->setText(u"正文"_s);
    const QString path = home.filePath(u"hotkey.xml"_s);
    ASSERT_TRUE(xml.save(path, u"GB2312"_s)) << xml.errorString().toStdString();

    const QByteArray bytes = home.read(u"hotkey.xml"_s);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    EXPECT_TRUE(bytes.contains(encoded("GB2312", u"打开"_s)));
    EXPECT_TRUE(bytes.contains("&#x20000;")) << "a character GBK lacks is written as a reference";

    EncodedXml back;
    ASSERT_TRUE(back.load(path)) << back.errorString().toStdString();
    // Element names keep their case in the file, but lookup ignores it.
    const XmlElement *read = back.findElement(u"ActFile_Open"_s);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->attribute(u"caption"_s), item->attribute(u"caption"_s));
    EXPECT_EQ(read->attribute(u"hint"_s), u"镕𠀀"_s);
    EXPECT_EQ(read->text(), u"正文"_s);
    EXPECT_EQ(read->parent()->name(), u"Main"_s);

    // Saving again in another encoding rewrites the declaration and bytes, so the text is now
    // plain UTF-8.
    ASSERT_TRUE(back.save(path, u"UTF-8"_s));
    EXPECT_TRUE(home.read(u"hotkey.xml"_s).contains(u"打开"_s.toUtf8()));
}

TEST(EncodedXml, FailedSaveReportsAndLeavesTheFile)
{
    TempProgramDir home;
    const QString path = home.write(u"a.xml"_s, "<old/>");
    EncodedXml xml;
    // A document with no root has nothing to save and fails.
    EXPECT_FALSE(xml.save(path)) << "nothing to save";
    xml.setRoot(u"new"_s);
    EXPECT_FALSE(xml.save(path, u"NO-SUCH-CODEC"_s));
    EXPECT_FALSE(xml.errorString().isEmpty());
    EXPECT_FALSE(xml.save(home.filePath(u"missing/dir/a.xml"_s)));
    // After an unknown codec and a missing directory, the old file keeps its bytes.
    EXPECT_EQ(home.read(u"a.xml"_s), QByteArray("<old/>"));
    EXPECT_FALSE(xml.load(home.filePath(u"none.xml"_s)));
    EXPECT_FALSE(xml.errorString().isEmpty());
}
