// The technical briefing library the build ships: the topic folders in the folder syssetting.xml
// names, packed Word documents in each, headings that make a document map, and a builder that
// stops with a message on a broken source or without LibreOffice.
#include "BuiltContent.h"

#include "core/services/TechLibrary.h"
#include "core/services/TechPdfConverter.h"
#include "core/shell/FilePacker.h"
#include "core/shell/TSysSettingConfig.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

namespace {

// The five topic folders the built library must contain, each with at least two documents.
const QStringList Topics = {u"钢筋工程"_s, u"模板工程"_s, u"混凝土工程"_s, u"砌体工程"_s, u"防水工程"_s};

TechLibrary builtLibrary()
{
    // The library root comes from syssetting.xml in the program directory, so these tests check
    // the layout the build produces.
    return TechLibrary::fromSettings(TSysSettingConfig(BuiltContent::programDir()));
}

QString techDocsBuilder()
{
    // The techdocs builder is looked up in the same directory as the content builder executable.
    return QFileInfo(QStringLiteral(TESSEL_CONTENT_BUILDER)).dir().filePath(u"tessel-techdocs-builder"_s);
}

TEST(TechDocsContent, EveryTopicHoldsPackedWordDocuments)
{
    const TechLibrary library = builtLibrary();
    ASSERT_TRUE(library.exists()) << qPrintable(library.root());
    QStringList folders;
    for (const TechLibrary::Folder &folder : library.folders())
        folders << folder.name;
    for (const QString &topic : Topics) {
        SCOPED_TRACE(qPrintable(topic));
        ASSERT_TRUE(folders.contains(topic));
        // documents lists the files found in one topic folder. The check below requires 技术交底 in
        // every file name.
        const QStringList documents = TechLibrary::documents(QDir(library.root()).filePath(topic));
        EXPECT_GE(documents.size(), 2);
        for (const QString &document : documents) {
            SCOPED_TRACE(qPrintable(QFileInfo(document).fileName()));
            EXPECT_TRUE(QFileInfo(document).fileName().contains(u"技术交底"_s));
            QFile in(document);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QString error;
            // Documents are stored packed. FilePacker::unpack writes the plain bytes into the
            // buffer and reports any failure through error.
            ASSERT_TRUE(FilePacker::unpack(in, out, &error)) << qPrintable(error);
            // A binary Word document is an OLE compound file.
            EXPECT_TRUE(out.data().startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)));
        }
    }
    // Everything the library finds is in a topic folder; "技术交底" is in every name.
    EXPECT_EQ(library.search(u"技术交底"_s).size(), library.search(u"tech"_s).size());
}

TEST(TechDocsContent, ADocumentShowsItsHeadingsAsDocumentMap)
{
    const TechLibrary library = builtLibrary();
    const QString document = QDir(library.root()).filePath(u"混凝土工程/混凝土浇筑与振捣技术交底.tech"_s);
    ASSERT_TRUE(QFileInfo(document).isFile());
    QTemporaryDir temp;
    // The converter gets fresh temp and cache directories inside the temporary directory, so its
    // cache starts empty on each run.
    const TechPdfConverter converter(temp.filePath(u"temp"_s), temp.filePath(u"cache"_s));
    const TechPdfConverter::Result result = converter.convertTech(document);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(result.pdf), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 2);
    QPdfBookmarkModel outline;
    outline.setDocument(&pdf);
    // The title, with the numbered sections below it.
    ASSERT_EQ(outline.rowCount(), 1);
    const QModelIndex title = outline.index(0, 0);
    EXPECT_EQ(title.data().toString(), u"混凝土浇筑与振捣技术交底"_s);
    // At least five sections sit under the title, the first being 一、适用范围.
    ASSERT_GE(outline.rowCount(title), 5);
    EXPECT_EQ(outline.index(0, 0, title).data().toString(), u"一、适用范围"_s);
}

TEST(TechDocsContent, BuilderStopsOnABrokenSourceOrWithoutLibreOffice)
{
    // The builder runs on a scratch content tree that holds only the shipped syssetting.xml plus
    // one source written below, together with an empty program directory.
    QTemporaryDir content;
    QTemporaryDir program;
    QDir().mkpath(content.filePath(u"settings"_s));
    QFile::copy(QStringLiteral(TESSEL_CONTENT_DIR) + u"/settings/syssetting.xml"_s,
                content.filePath(u"settings/syssetting.xml"_s));
    // write creates the parent folders of a path under the content tree and replaces the file's
    // text. Rewriting 坏.md before each run changes which failure the builder meets.
    auto write = [&](const QString &relative, const QByteArray &text) {
        QDir().mkpath(QFileInfo(content.filePath(relative)).absolutePath());
        QFile file(content.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // run starts the builder on the content, program and work directories with the given
    // environment and waits up to two minutes. It requires a nonzero exit code and returns
    // standard error for the message checks.
    auto run = [&](const QProcessEnvironment &environment) {
        QProcess builder;
        builder.setProcessEnvironment(environment);
        builder.start(techDocsBuilder(), {content.path(), program.path(), content.filePath(u"work"_s)});
        EXPECT_TRUE(builder.waitForFinished(120000));
        EXPECT_NE(builder.exitCode(), 0);
        return QString::fromUtf8(builder.readAllStandardError());
    };
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();

    write(u"techdocs/钢筋工程/坏.md"_s, "正文在标题之前。\n# 标题\n");
    const QString broken = run(plain);
    EXPECT_TRUE(broken.contains(u"坏.md"_s) && broken.contains(u"line 1"_s)) << qPrintable(broken);

    write(u"techdocs/钢筋工程/坏.md"_s, "# 标题\n\n| a | b |\n| --- |\n");
    EXPECT_TRUE(run(plain).contains(u"line 4"_s));

    // This source is valid, so the only failure left is the office program: TESSEL_SOFFICE points
    // at a path that does not exist, and the message must mention libreoffice-writer-nogui.
    write(u"techdocs/钢筋工程/坏.md"_s, "# 标题\n\n## 一、范围\n\n正文。\n");
    QProcessEnvironment noOffice = plain;
    noOffice.insert(u"TESSEL_SOFFICE"_s, u"/nonexistent/soffice"_s);
    EXPECT_TRUE(run(noOffice).contains(u"libreoffice-writer-nogui"_s));
    // A failed build leaves no 技术交底 folder in the program directory.
    EXPECT_FALSE(QFileInfo::exists(program.filePath(u"技术交底"_s)));
}

} // namespace
