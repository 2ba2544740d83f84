// A technical briefing document shown as PDF: a small Word document made here with LibreOffice
// from a source with two headings is packed, converted with bookmarks and read back with QtPdf;
// reopening comes from the cache; missing LibreOffice and damaged documents give messages.
#include "core/services/TechPdfConverter.h"
#include "core/services/OfficeConverter.h"

#include "core/shell/FilePacker.h"
#include "support/ScopedEnv.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfBookmarkModel>
#include <QPdfDocument>

#include <memory>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Two headings, each with a paragraph below it.
const QByteArray TwoHeadings = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
    style:default-outline-level="1"/>
 </office:styles>
 <office:body><office:text>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">第一章 总则</text:h>
  <text:p>钢筋进场应有合格证。</text:p>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">第二章 施工要点</text:h>
  <text:p>绑扎应牢固。</text:p>
 </office:text></office:body>
</office:document>
)";

// Per-test folders hold the packed documents, the temporary copies and the cache. The suite-wide
// folder holds the Word document converted once, and that conversion's success and message are
// kept in static members for SetUp to check.
class TechPdfConverterTest : public ::testing::Test
{
protected:
    // The Word document is made once for the whole suite: LibreOffice takes a while to start.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<TempProgramDir>();
        const QString source = s_dir->write(u"source/briefing.fodt"_s, TwoHeadings);
        OfficeConverter office(s_dir->filePath(u"office"_s));
        QString error;
        // The filter string asks for Word 97 output; it lands in the doc folder named after the
        // source, as briefing.doc.
        s_made = office.convert({source}, u"doc:MS Word 97"_s, s_dir->filePath(u"doc"_s), QString(), &error);
        s_error = error;
    }
    // Releases the suite's folder after the last test.
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        // The LibreOffice check comes first, so a missing program is reported as such and not as a
        // failed conversion.
        ASSERT_FALSE(OfficeConverter::findProgram().isEmpty())
            << "LibreOffice is needed (scripts/setup-deps installs libreoffice-writer-nogui)";
        ASSERT_TRUE(s_made) << s_error.toStdString();
    }

    static QString wordDocument() { return s_dir->filePath(u"doc/briefing.doc"_s); }
    // Packs a document to a path under the test's folder, creating parent folders first. EXPECT is
    // used because ASSERT cannot appear in a function that returns a value.
    QString pack(const QString &document, const QString &relative) const
    {
        const QString target = dir.filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(FilePacker::pack(document, target));
        return target;
    }
    // Each call makes a fresh converter on the same temp and cache folders, so a cache hit cannot
    // come from state held inside one converter object.
    TechPdfConverter converter() const
    {
        return TechPdfConverter(dir.filePath(u"temp"_s), dir.filePath(u"cache"_s));
    }

    TempProgramDir dir;
    static inline std::unique_ptr<TempProgramDir> s_dir;
    static inline bool s_made = false;
    static inline QString s_error;
};

TEST_F(TechPdfConverterTest, ConvertsWithTheHeadingsAsOutlineAndReopensFromTheCache)
{
    const QFileInfo made(wordDocument());
    ASSERT_TRUE(made.isFile());
    QFile doc(made.filePath());
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    // The made document's first eight bytes must already pass looksLikeWordDocument, so the
    // conversion below starts from a genuine Word file.
    EXPECT_TRUE(TechPdfConverter::looksLikeWordDocument(doc.read(8)));

    const QString tech = pack(wordDocument(), u"技术交底/钢筋/交底.tech"_s);
    const TechPdfConverter::Result first = converter().convertTech(tech);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_FALSE(first.fromCache);
    // The decoded copy goes to temp under the .tech file's base name with .doc, and the PDF goes
    // into the cache.
    EXPECT_EQ(first.document, dir.filePath(u"temp/交底.doc"_s));
    EXPECT_TRUE(first.pdf.startsWith(dir.filePath(u"cache/"_s)));

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(first.pdf), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 1);
    QPdfBookmarkModel outline;
    outline.setDocument(&pdf);
    // The two level-one headings of the source become the PDF's two top-level bookmarks, in order.
    ASSERT_EQ(outline.rowCount(), 2);
    EXPECT_EQ(outline.index(0, 0).data(int(QPdfBookmarkModel::Role::Title)).toString(), u"第一章 总则"_s);
    EXPECT_EQ(outline.index(1, 0).data(int(QPdfBookmarkModel::Role::Title)).toString(), u"第二章 施工要点"_s);

    // Reopening, under another name in another folder, and even without LibreOffice, is the cache.
    const TechPdfConverter::Result again = converter().convertTech(tech);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.pdf, first.pdf);
    // From here on the program path points at nothing, so only the cache can answer.
    const ScopedEnv noOffice("TESSEL_SOFFICE", "/nonexistent/soffice");
    // The same Word document, packed under another name in another folder, still finds the first
    // PDF.
    const QString renamed = pack(wordDocument(), u"技术交底/模板/另一份.tech"_s);
    const TechPdfConverter::Result copy = converter().convertTech(renamed);
    ASSERT_TRUE(copy.ok) << copy.error.toStdString();
    EXPECT_TRUE(copy.fromCache);
    EXPECT_EQ(copy.pdf, first.pdf);
}

TEST_F(TechPdfConverterTest, MissingLibreOfficeSaysWhatToInstall)
{
    const ScopedEnv noOffice("TESSEL_SOFFICE", "/nonexistent/soffice");
    // A one-line RTF file; RTF counts as a Word document, so the failure comes from the missing
    // program.
    const QString rtf = dir.write(u"note.rtf"_s, "{\\rtf1\\ansi {\\outlinelevel0 Title\\par}}");
    const TechPdfConverter::Result result = converter().convertTech(pack(rtf, u"lib/a/note.tech"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.officeMissing);
    EXPECT_TRUE(result.error.contains(u"libreoffice-writer-nogui"_s)) << result.error.toStdString();
    // Nothing is written to the cache when conversion fails.
    EXPECT_TRUE(QDir(dir.filePath(u"cache"_s)).isEmpty());
}

TEST_F(TechPdfConverterTest, DamagedDocumentsGiveAMessageAndNoPdf)
{
    // Not compressed at all, compressed but no Word document, and a Word header over garbage.
    const QString unpacked = dir.write(u"lib/a/raw.tech"_s, "plain bytes, never packed");
    const QString text = dir.write(u"plain.txt"_s, "just some text");
    // An eight-byte header followed by 4096 filler bytes, written as broken.doc and then packed.
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(4096, '\x5a');
    const QString broken = dir.write(u"broken.doc"_s, header);
    const struct
    {
        const char *what;
        QString tech;
        QString expected;
    } cases[] = {{"not packed", unpacked, u"损坏"_s},
                 {"not a Word document", pack(text, u"lib/a/text.tech"_s), u"不是 Word 文档"_s},
                 {"damaged Word document", pack(broken, u"lib/a/broken.tech"_s), u"LibreOffice"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TechPdfConverter::Result result = converter().convertTech(c.tech);
        EXPECT_FALSE(result.ok);
        // LibreOffice is present here, as SetUp requires, so none of these failures may be
        // reported as a missing program.
        EXPECT_FALSE(result.officeMissing);
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString();
    }
    EXPECT_TRUE(QDir(dir.filePath(u"cache"_s)).isEmpty());
}

TEST(TechPdfCache, KeyDependsOnTheBytesOnly)
{
    // A C string and a QByteArray of the same bytes give one key, one changed byte gives another,
    // and the key here is 64 characters long.
    EXPECT_EQ(TechPdfConverter::cacheKey("abc"), TechPdfConverter::cacheKey(QByteArray("abc")));
    EXPECT_NE(TechPdfConverter::cacheKey("abc"), TechPdfConverter::cacheKey("abd"));
    EXPECT_EQ(TechPdfConverter::cacheKey("abc").size(), 64);
    // RTF text and the PK-prefixed sample count as Word documents; a PDF header and empty input do
    // not.
    EXPECT_TRUE(TechPdfConverter::looksLikeWordDocument("{\\rtf1\\ansi}"));
    EXPECT_TRUE(TechPdfConverter::looksLikeWordDocument(QByteArray("PK\x03\x04rest", 8)));
    EXPECT_FALSE(TechPdfConverter::looksLikeWordDocument("%PDF-1.7"));
    EXPECT_FALSE(TechPdfConverter::looksLikeWordDocument(QByteArray()));
}

} // namespace
