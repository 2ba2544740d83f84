// The technical briefing library from the main window's "技术交底": folder tree, numbered document
// lists, search, unpacking the archive, and a document opened in the viewer with its outline.
#include "gui/ShellFixture.h"

#include "core/services/TechLibrary.h"
#include "core/services/TechPdfConverter.h"
#include "gui/frame/TmainDlg.h"
#include "gui/services/TTechTestsDlg.h"
#include "gui/services/TTechTestsFileDlg.h"
#include "support/ScopedEnv.h"
#include "support/TechFixtures.h"
#include "support/TestArchive.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfBookmarkModel>
#include <QPdfView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// An RTF document (a Word format LibreOffice reads) of three pages with a heading on the first
// and two on the second, the last one well down that page.
QByteArray twoChapterDocument()
{
    auto escaped = [](const QString &text) {
        QByteArray out;
        for (const QChar c : text)
            out += c.unicode() < 128 ? QByteArray(1, char(c.unicode()))
                                     : "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        return out;
    };
    // The body paragraph is repeated 12 times after the second heading. This pushes the third
    // heading well down the second page, which the viewer test needs to show that scrolling goes
    // to the heading and not just its page.
    const QByteArray body = "{\\pard\\s0 " + escaped(u"允许偏差见下表。"_s) + "\\par}";
    // Style s1 with \outlinelevel0 marks each heading as a top-level outline entry, and the viewer
    // test reads these back as three bookmarks. The two \page breaks give the three pages it
    // expects.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}{\\stylesheet{\\s0 Normal;}"
           "{\\s1\\outlinelevel0 heading 1;}}"
           "{\\pard\\s1\\outlinelevel0\\b\\fs32 " +
           escaped(u"一、施工准备"_s) + "\\par}{\\pard\\s0 " + escaped(u"材料进场验收。"_s) +
           "\\par}\\page{\\pard\\s1\\outlinelevel0\\b\\fs32 " + escaped(u"二、质量标准"_s) + "\\par}" +
           body.repeated(12) + "{\\pard\\s1\\outlinelevel0\\b\\fs32 " + escaped(u"三、安全措施"_s) +
           "\\par}" + body + "\\page" + body + "}";
}

// Returns one column's text from each top-level row, in display order. Child rows are skipped.
QStringList texts(const QTreeWidget *list, int column)
{
    QStringList list2;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list2 << list->topLevelItem(i)->text(column);
    return list2;
}

class TechDocsWindowTest : public ShellFixture
{
protected:
    // The settings name 技术交底 as the library folder under the program directory, and the archive
    // tests name their .rar after it. The user project folder is created next to it.
    void writeLibrarySettings()
    {
        dir.write(u"syssetting.xml"_s,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting>"
                  "<appinfo name=\"Tessel\" version=\"1.2.0\"/><userdir name=\"用户工程\"/>"
                  "<techtests name=\"技术交底\"/></syssetting>\n");
        QDir().mkpath(dir.filePath(u"用户工程"_s));
    }
    // Four documents sit in folders, one of them in the nested 连接 subfolder, and one sits at the
    // library root. The root file shows up in neither the folder tree nor the search results
    // below.
    void addDocuments()
    {
        for (const QString &name :
             {u"钢筋工程/钢筋加工.tech"_s, u"钢筋工程/钢筋绑扎.tech"_s, u"钢筋工程/连接/直螺纹.tech"_s,
              u"模板工程/墙柱模板.tech"_s, u"根目录.tech"_s})
            dir.write(u"技术交底/"_s + name, packedBytes(name.toUtf8()));
    }
    // Runs "技术交底" and hands the library window to check before it is closed.
    void openLibrary(const std::function<void(TTechTestsDlg &)> &check)
    {
        // The watchdog handler runs while the modal library window is open. reject() closes it so
        // trigger() returns, and seen makes the test fail if no window opened at all.
        bool seen = false;
        watchdog.expect([&](QWidget *modal) {
            auto *dialog = qobject_cast<TTechTestsDlg *>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            check(*dialog);
            dialog->reject();
        });
        // Triggering a disabled QAction does nothing, so the action is asserted enabled first.
        QAction *action = main->action(u"act_TecFile"_s);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(seen);
    }
};

TEST_F(TechDocsWindowTest, LibraryShowsFoldersNumberedDocumentsAndSearch)
{
    writeLibrarySettings();
    addDocuments();
    start();
    openLibrary([](TTechTestsDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"技术交底"_s);
        EXPECT_EQ(dialog.pages()->tabText(0), u"技术交底"_s);
        EXPECT_EQ(dialog.pages()->tabText(1), u"搜索"_s);
        QTreeWidget *tree = dialog.folderTree();
        EXPECT_TRUE(tree->isHeaderHidden());
        // The root-level document adds no folder entry, so only the two folders are listed.
        EXPECT_EQ(texts(tree, 0), QStringList({u"模板工程"_s, u"钢筋工程"_s}));
        QTreeWidgetItem *steel = tree->topLevelItem(1);
        // The only child of 钢筋工程 is 连接. The document list shows only a folder's direct documents,
        // so 直螺纹.tech does not appear for 钢筋工程.
        ASSERT_EQ(steel->childCount(), 1);
        // The first folder is focused and its documents are listed, numbered from 1.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        EXPECT_EQ(texts(dialog.documentList(), 1), QStringList({u"墙柱模板.tech"_s}));
        tree->setCurrentItem(steel);
        EXPECT_EQ(texts(dialog.documentList(), 0), QStringList({u"1"_s, u"2"_s}));
        EXPECT_EQ(texts(dialog.documentList(), 1), QStringList({u"钢筋加工.tech"_s, u"钢筋绑扎.tech"_s}));
        // Column 2 holds the document path. It stays hidden in the folder view, but search results
        // show it because they mix documents from several folders.
        EXPECT_TRUE(dialog.documentList()->isColumnHidden(2));
        EXPECT_EQ(dialog.documentList()->currentItem(), dialog.documentList()->topLevelItem(0));

        // A folder without subfolders, a collapsed and an expanded one each have their picture.
        const qint64 leaf = tree->topLevelItem(0)->icon(0).cacheKey();
        const qint64 collapsed = steel->icon(0).cacheKey();
        steel->setExpanded(true);
        const qint64 expanded = steel->icon(0).cacheKey();
        EXPECT_NE(leaf, collapsed);
        EXPECT_NE(collapsed, expanded);
        EXPECT_NE(leaf, expanded);

        dialog.pages()->setCurrentIndex(1);
        // "tech" matches every name by its suffix. The results cover the nested 连接 folder but not
        // the root-level 根目录.tech, and they are numbered from 1 again.
        QTest::keyClicks(dialog.keywordField(), u"tech"_s);
        dialog.findChild<QPushButton *>(u"btnSearch"_s)->click();
        QTreeWidget *found = dialog.searchList();
        EXPECT_EQ(texts(found, 0), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        EXPECT_EQ(texts(found, 1), QStringList({u"墙柱模板.tech"_s, u"钢筋加工.tech"_s, u"钢筋绑扎.tech"_s,
                                                u"直螺纹.tech"_s}));
        EXPECT_FALSE(found->isColumnHidden(2));
        EXPECT_EQ(found->headerItem()->text(2), u"路径"_s);
        EXPECT_TRUE(QFileInfo(found->topLevelItem(0)->text(2)).isAbsolute());
        // An empty keyword leaves the results as they are.
        dialog.keywordField()->setText(u"  "_s);
        dialog.search();
        EXPECT_EQ(found->topLevelItemCount(), 4);
    });
    // Opening, browsing and searching may raise no prompt of any kind.
    EXPECT_TRUE(prompter.all().isEmpty()) << prompter.all().join(u'|').toStdString();
}

TEST_F(TechDocsWindowTest, ArchiveIsUnpackedBeforeTheLibraryOpens)
{
    // The archive is unpacked by tessel-cli, located through TESSEL_CLI, so it has to be built in
    // the program directory first.
    const QString cli = QStringLiteral(TESSEL_PROGRAM_DIR) + u"/tessel-cli"_s;
    ASSERT_TRUE(QFileInfo(cli).isExecutable()) << "build tessel-cli first";
    const ScopedEnv useCli("TESSEL_CLI", cli.toUtf8());
    writeLibrarySettings();
    // The archive holds one document under 技术交底/防水工程. Because it is unpacked before the window
    // opens, the tree lists only that folder.
    ASSERT_TRUE(
        TestArchive::write(dir.filePath(u"技术交底.rar"_s),
                           {TestArchive::file(u"技术交底/防水工程/卷材防水.tech"_s, packedBytes("doc"))}));
    // Unpacking shows a progress dialog, and the watchdog lets it pass instead of treating it as
    // the expected modal window.
    watchdog.tolerate(u"QProgressDialog"_s);
    start();
    openLibrary([](TTechTestsDlg &dialog) {
        EXPECT_EQ(texts(dialog.folderTree(), 0), QStringList({u"防水工程"_s}));
        EXPECT_EQ(texts(dialog.documentList(), 1), QStringList({u"卷材防水.tech"_s}));
    });
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'|').toStdString();
}

TEST_F(TechDocsWindowTest, DamagedArchiveIsReportedAndTheWindowStaysEmpty)
{
    const QString cli = QStringLiteral(TESSEL_PROGRAM_DIR) + u"/tessel-cli"_s;
    ASSERT_TRUE(QFileInfo(cli).isExecutable()) << "build tessel-cli first";
    const ScopedEnv useCli("TESSEL_CLI", cli.toUtf8());
    writeLibrarySettings();
    QFile::copy(QStringLiteral(TESSEL_SHARED_DIR) + u"/testdata/rar/test_read_format_rar_invalid1.rar"_s,
                dir.filePath(u"技术交底.rar"_s));
    watchdog.tolerate(u"QProgressDialog"_s);
    start();
    // The window still opens after the damaged archive fails, with an empty folder tree.
    openLibrary([](TTechTestsDlg &dialog) { EXPECT_EQ(dialog.folderTree()->topLevelItemCount(), 0); });
    // Exactly one error is reported, about the archive that could not be unpacked. No "test" entry
    // and no library folder may be left in the program directory.
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors().first().contains(u"技术交底压缩包无法解压"_s));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"test"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"技术交底"_s)));
}

class TechDocumentViewerTest : public ::testing::Test
{
protected:
    // Builds the library without the shell. It holds one real three-page document and one damaged
    // document whose packed bytes are cut to the first six.
    TechDocumentViewerTest()
    {
        watchdog.tolerate(u"QProgressDialog"_s);
        dir.write(u"技术交底/钢筋工程/钢筋加工.tech"_s, packedBytes(twoChapterDocument()));
        dir.write(u"技术交底/钢筋工程/损坏.tech"_s, packedBytes("no document").left(6));
    }
    // The viewer hook is static. It is cleared after each test so a lambda that captures this
    // test's locals cannot run later.
    ~TechDocumentViewerTest() override { TTechTestsDlg::setViewerHook({}); }

    // Conversion output and its cache go under the temporary program directory.
    TechPdfConverter converter() const
    {
        return TechPdfConverter(dir.filePath(u"temp"_s), dir.filePath(u"cache"_s));
    }

    TempProgramDir dir;
    ScriptedPrompter prompter;
    ModalWatchdog watchdog;
};

TEST_F(TechDocumentViewerTest, DoubleClickShowsTheDocumentWithItsOutline)
{
    const TechLibrary library(dir.filePath(u"技术交底"_s));
    TTechTestsDlg dialog(library, converter(), prompter);
    dialog.show();
    QTreeWidget *list = dialog.documentList();
    // In name order the damaged document is row 0, and the real one is row 1.
    ASSERT_EQ(texts(list, 1), QStringList({u"损坏.tech"_s, u"钢筋加工.tech"_s}));

    int shown = 0;
    // The hook receives the viewer and runs while the double click is being handled, so shown
    // counts the viewers opened. It calls show() itself so the view is laid out before any
    // scrolling.
    TTechTestsDlg::setViewerHook([&](TTechTestsFileDlg &viewer) {
        ++shown;
        EXPECT_EQ(viewer.windowTitle(), library.root() + u"/钢筋工程/钢筋加工.tech"_s);
        EXPECT_TRUE(viewer.windowState() & Qt::WindowMaximized);
        ASSERT_TRUE(viewer.isLoaded());
        EXPECT_EQ(viewer.pageCount(), 3);
        QPdfBookmarkModel *outline = viewer.outline();
        ASSERT_EQ(outline->rowCount(), 3);
        EXPECT_EQ(outline->index(0, 0).data().toString(), u"一、施工准备"_s);
        EXPECT_EQ(outline->index(1, 0).data().toString(), u"二、质量标准"_s);
        EXPECT_EQ(outline->index(2, 0).data().toString(), u"三、安全措施"_s);
        // The document map panel uses the same bookmark model as the outline.
        EXPECT_EQ(viewer.documentMap()->model(), outline);
        viewer.show();
        QScrollBar *scroll = viewer.view()->verticalScrollBar();
        // Pages are numbered from zero, so the second heading is on page 1.
        viewer.goToEntry(outline->index(1, 0));
        EXPECT_EQ(viewer.currentPage(), 1);
        const int secondHeading = scroll->value();
        // A heading well down its page is scrolled to, not just its page.
        viewer.goToEntry(outline->index(2, 0));
        EXPECT_EQ(viewer.currentPage(), 1);
        // The third heading is on the same page as the second. Its scroll value must still be more
        // than a quarter page step further down, which shows that the position within the page is
        // used.
        EXPECT_GT(scroll->value(), secondHeading + scroll->pageStep() / 4);
        viewer.goToEntry(outline->index(0, 0));
        EXPECT_EQ(viewer.currentPage(), 0);
        // Going back to the first heading moves to page 0, above the second heading.
        EXPECT_LT(scroll->value(), secondHeading);
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A single click selects the row first, then the double click on the same point opens it,
    // which must happen exactly once.
    const QPoint point = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'|').toStdString();

    // The damaged document is explained and opens no viewer.
    EXPECT_FALSE(dialog.openDocument(list->topLevelItem(0)->text(2)));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors().first().contains(u"损坏"_s));
}

TEST_F(TechDocumentViewerTest, MissingLibreOfficeIsExplained)
{
    // Pointing soffice at a path that does not exist makes conversion fail. The error must name
    // the libreoffice-writer-nogui package.
    const ScopedEnv noOffice("TESSEL_SOFFICE", "/nonexistent/soffice");
    const TechLibrary library(dir.filePath(u"技术交底"_s));
    TTechTestsDlg dialog(library, converter(), prompter);
    bool shown = false;
    TTechTestsDlg::setViewerHook([&](TTechTestsFileDlg &) { shown = true; });
    EXPECT_FALSE(dialog.openDocument(library.root() + u"/钢筋工程/钢筋加工.tech"_s));
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors().first().contains(u"libreoffice-writer-nogui"_s));
}

} // namespace
