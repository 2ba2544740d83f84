// The archive window (组卷归档): editing the volume plan, storing it, making the volume files.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/archive/VolumeSheets.h"
#include "core/archive/VolumeStore.h"
#include "core/store/ProjectSession.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/exchange/TArchiveDlg.h"
#include "gui/frame/ArchiveCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

using Field = VolumePlanEditor::Field;

// Later expectations of one, two and three pages per table rest on how many texts are passed here.
QByteArray document(const QStringList &sheetTexts)
{
    return ProjectBuilder::sheetsDocument(sheetTexts);
}

// A column of a tree widget, row after row.
QStringList column(const QTreeWidget *tree, int col)
{
    // Only top-level items are read, so child rows never show up, and an empty tree gives an empty
    // list.
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(col);
    return texts;
}

// Every cell text of the preview, sheet labels first.
QString previewText(const Workbook &book)
{
    // Rows and columns are counted from 1 here. All texts are joined with '|', so a test can check
    // the leading sheet labels with a single startsWith.
    QStringList texts;
    for (int s = 0; s < book.sheetCount(); ++s)
        texts << book.sheet(s).label();
    for (int s = 0; s < book.sheetCount(); ++s)
        for (int r = 1; r <= book.rowCount(s); ++r)
            for (int c = 1; c <= book.colCount(s); ++c)
                texts << book.cell(s, c, r).text;
    return texts.join(u'|');
}

// Each test builds a small project, opens it in the main window and then opens the archive dialog
// from the ribbon; `folders` feeds the folder picker of that dialog.
class ArchiveWindowTest : public ShellFixture
{
protected:
    // Two units of work: 地基与基础 with tables of one, two and three pages, 主体结构 with one.
    TZlInfoEditDlg *openProject()
    {
        // QFile::copy does not create folders, so the target folder of each template is made
        // before the copy.
        for (const QString &name : VolumeSheets::fileNames()) {
            const QString target = dir.filePath(VolumeSheets::FolderName + u'/' + name);
            QDir().mkpath(QFileInfo(target).absolutePath());
            EXPECT_TRUE(QFile::copy(
                QStringLiteral(TESSEL_PROGRAM_DIR) + u'/' + VolumeSheets::FolderName + u'/' + name, target))
                << name.toStdString();
        }
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/一号楼.zlpk"_s);
        // Codes nest three digits per level: 001 holds 001001, and 001001 holds 001001001.
        EXPECT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"样板工程"_s, 0},
                   {u"001001"_s, u"地基与基础"_s, 0},
                   {u"001001001"_s, u"一页"_s, 2, true, {}, document({u"A1"_s})},
                   {u"001001002"_s, u"两页"_s, 2, true, {}, document({u"B1"_s, u"B2"_s})},
                   {u"001001003"_s, u"三页"_s, 2, true, {}, document({u"C1"_s, u"C2"_s, u"C3"_s})},
                   {u"001002"_s, u"主体结构"_s, 0},
                   {u"001002001"_s, u"钢筋"_s, 2, true, {}, document({u"D1"_s, u"D2"_s})}}));
        start();
        TZlInfoEditDlg *window = main->openProject(path);
        EXPECT_NE(window, nullptr);
        watchdog.tolerate(u"QProgressDialog"_s);
        // Every archive dialog gets a picker that hands out the queued folders in order. When the
        // queue is empty it returns an empty string, so no folder is chosen.
        QObject::connect(&main->archiveHandler(), &ArchiveCommandHandler::archiveDialogOpened, main.get(),
                         [this](TArchiveDlg *dialog) {
                             dialog->setFolderPicker([this](QWidget *, const QString &, const QString &) {
                                 return folders.isEmpty() ? QString() : folders.takeFirst();
                             });
                         });
        return window;
    }

    // Opens the window through the ribbon and hands it to `work`, which must close it.
    void runArchive(const std::function<void(TArchiveDlg *)> &work)
    {
        // Set inside the expected-window callback. If it is still false after settle, the dialog
        // never appeared.
        bool ran = false;
        watchdog.expect([&](QWidget *widget) {
            auto *dialog = qobject_cast<TArchiveDlg *>(widget);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            work(dialog);
            // If `work` did not close the dialog, it is rejected here so that its modal loop ends
            // and the trigger returns.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        QAction *command = main->action(u"actFile_Archive"_s);
        ASSERT_NE(command, nullptr);
        // Command states are refreshed before the enabled check, since the action may not reflect
        // the newly opened project yet.
        main->updateCommandStates();
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        settle();
        EXPECT_TRUE(ran);
    }

    // Queue of answers for the folder picker; a test can check it is empty to prove that the
    // folder was asked for.
    QStringList folders;
};

} // namespace

TEST_F(ArchiveWindowTest, EditedPlanIsStoredComesBackAndIsBuilt)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    runArchive([&](TArchiveDlg *dialog) {
        // The default plan, measured: one volume per unit of work.
        EXPECT_EQ(column(dialog->volumeList(), 1), (QStringList{u"地基与基础"_s, u"主体结构"_s}));
        // Document counts and page totals per volume: 1+2+3 = 6 pages for 地基与基础, and 2 pages for
        // 钢筋.
        EXPECT_EQ(column(dialog->volumeList(), 2), (QStringList{u"3"_s, u"1"_s}));
        EXPECT_EQ(column(dialog->volumeList(), 3), (QStringList{u"6"_s, u"2"_s}));
        EXPECT_EQ(column(dialog->documentList(), 1), (QStringList{u"一页"_s, u"两页"_s, u"三页"_s}));
        EXPECT_EQ(column(dialog->documentList(), 4), (QStringList{u"1"_s, u"2"_s, u"4-6"_s}));

        // A drop of 三页 in front of 钢筋: the window follows it into the other volume.
        ASSERT_TRUE(dialog->dropDocuments({2}, 1, 0));
        EXPECT_EQ(dialog->currentVolume(), 1);
        EXPECT_EQ(column(dialog->documentList(), 1), (QStringList{u"三页"_s, u"钢筋"_s}));
        EXPECT_EQ(column(dialog->documentList(), 4), (QStringList{u"1"_s, u"4-5"_s}));
        EXPECT_EQ(dialog->selectedDocuments(), QList<int>{0});
        // The page totals follow the move: 1+2 = 3 pages stay behind, and 3+2 = 5 pages are now in
        // 主体结构.
        EXPECT_EQ(column(dialog->volumeList(), 3), (QStringList{u"3"_s, u"5"_s}));

        // Reordered within the volume by the same call, then split before 钢筋.
        ASSERT_TRUE(dialog->dropDocuments({1}, 1, 0));
        EXPECT_EQ(column(dialog->documentList(), 1), (QStringList{u"钢筋"_s, u"三页"_s}));
        dialog->selectDocuments({1});
        // The split starts the new volume at the selected 三页. The old name gets （1）, the new one
        // gets （2）, and the dialog moves to the new volume.
        QTest::mouseClick(dialog->button(u"拆分"_s), Qt::LeftButton);
        EXPECT_EQ(column(dialog->volumeList(), 1),
                  (QStringList{u"地基与基础"_s, u"主体结构（1）"_s, u"主体结构（2）"_s}));
        EXPECT_EQ(dialog->currentVolume(), 2);
        EXPECT_EQ(column(dialog->documentList(), 1), QStringList{u"三页"_s});

        // A typed cover field reaches the preview of cover, contents and closing sheet.
        QLineEdit *code = dialog->coverEdit(Field::FileCode);
        ASSERT_NE(code, nullptr);
        code->selectAll();
        QTest::keyClicks(code, u"A1-003"_s);
        // Typing goes straight into the editor model of volume 2, with no separate apply step.
        EXPECT_EQ(dialog->editor().volumes()[2].fileCode, u"A1-003"_s);
        const QString preview = previewText(*dialog->preview());
        EXPECT_TRUE(preview.startsWith(u"案卷封面|卷内目录|备考表|"_s)) << preview.toStdString();
        EXPECT_TRUE(preview.contains(u"A1-003"_s));
        EXPECT_TRUE(preview.contains(u"主体结构（2）"_s));
        // No placeholder is left in the preview; the typed code has replaced {{档号}}.
        EXPECT_FALSE(preview.contains(u"{{档号}}"_s));

        // The page limit is stored; a volume over it is marked, not refused.
        dialog->pageLimitBox()->setValue(2);
        // The limit is written to the project connection as soon as the spin box changes, before
        // any save.
        EXPECT_EQ(VolumeStore::pageLimit(window->session().connection()), 2);
        // Volume 0 has 3 pages, over the limit of 2, so it is shown in red. Volume 1 has exactly 2
        // pages and is unmarked, which shows that the limit itself is allowed.
        EXPECT_EQ(dialog->volumeList()->topLevelItem(0)->foreground(3).color(), QColor(0xc0, 0x00, 0x00));
        EXPECT_EQ(dialog->volumeList()->topLevelItem(1)->foreground(3).style(), Qt::NoBrush);
        dialog->selectVolume(0);
        screenshot(dialog, u"archive-window"_s);
        dialog->pages()->setCurrentIndex(1);
        screenshot(dialog, u"archive-preview"_s);

        QTest::mouseClick(dialog->button(u"保存"_s), Qt::LeftButton);
        // Saving clears the modified flag, which is why the close that follows asks nothing.
        EXPECT_FALSE(dialog->editor().isModified());
        QTest::mouseClick(dialog->button(u"关闭"_s), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "saved: closes without a question";
    });
    EXPECT_TRUE(prompter.asked().isEmpty()) << prompter.asked().join(u'|').toStdString();
    // The plan went into the open project's connection, so the project file itself still needs
    // saving.
    EXPECT_TRUE(window->session().isModified()) << "the project file still has to be saved";

    // Opened again: the stored plan, not the default one; then the volume files.
    const QString out = dir.filePath(u"归档"_s);
    const QString printed = dir.filePath(u"打印.pdf"_s);
    // Queued for the folder picker of the next opening, which the build step below asks for.
    folders << out;
    runArchive([&](TArchiveDlg *dialog) {
        EXPECT_EQ(column(dialog->volumeList(), 1),
                  (QStringList{u"地基与基础"_s, u"主体结构（1）"_s, u"主体结构（2）"_s}));
        // The counts 2, 1, 1 come from the stored plan, not from the default of one volume per
        // unit of work.
        EXPECT_EQ(column(dialog->volumeList(), 2), (QStringList{u"2"_s, u"1"_s, u"1"_s}));
        EXPECT_EQ(dialog->pageLimitBox()->value(), 2);
        dialog->selectVolume(2);
        EXPECT_EQ(dialog->coverEdit(Field::FileCode)->text(), u"A1-003"_s);
        EXPECT_EQ(column(dialog->documentList(), 1), QStringList{u"三页"_s});

        QTest::mouseClick(dialog->button(u"生成"_s), Qt::LeftButton);
        ASSERT_TRUE(dialog->lastBuild().ok) << dialog->lastBuild().error.toStdString();
        // One file per volume, in plan order; the print check below indexes them as 1 and 2.
        ASSERT_EQ(dialog->lastBuild().files.size(), 3);

        // "打印": the two selected volumes as one job, the printer asked for once; each keeps
        // its number on its cover.
        int setups = 0;
        // The hook turns printing into a PDF file, and `setups` counts how often the printer is
        // asked for.
        dialog->setPrinterSetup([&](QPrinter &printer, QWidget *) {
            ++setups;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        // Item 2 is still selected from selectVolume(2); adding item 1 gives the selection {1, 2}.
        dialog->volumeList()->topLevelItem(1)->setSelected(true);
        EXPECT_EQ(dialog->selectedVolumes(), (QList<int>{1, 2}));
        QTest::mouseClick(dialog->button(u"打印"_s), Qt::LeftButton);
        EXPECT_EQ(setups, 1);
        ASSERT_TRUE(dialog->lastPrint().ok) << dialog->lastPrint().error.toStdString();
        EXPECT_TRUE(dialog->lastPrint().failed.isEmpty());
        // One print job holds both volumes, so its page count is the sum of their built PDF pages.
        EXPECT_EQ(dialog->lastPrint().pageCount,
                  dialog->lastBuild().files[1].pdfPages + dialog->lastBuild().files[2].pdfPages);
        dialog->reject();
    });
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(printed), QPdfDocument::Error::None);
    // The first printed page belongs to the second volume of the plan, and its cover still counts
    // it against all 3 volumes.
    EXPECT_TRUE(pdf.getAllText(0).text().simplified().contains(u"共 3 卷 第 2 卷"_s))
        << pdf.getAllText(0).text().toStdString();
    EXPECT_TRUE(folders.isEmpty()) << "the folder was asked for";
    // Each volume gets a three-digit numbered folder and file, next to one catalogue CSV in the
    // chosen folder.
    for (const QString &file : {u"第001卷/第001卷 地基与基础.pdf"_s, u"第002卷/第002卷 主体结构（1）.pdf"_s,
                                u"第003卷/第003卷 主体结构（2）.pdf"_s, u"案卷目录.csv"_s})
        EXPECT_TRUE(QFile::exists(out + u'/' + file)) << file.toStdString();
    ASSERT_EQ(prompter.informed().size(), 1);
    EXPECT_TRUE(prompter.informed()[0].startsWith(u"已生成 3 卷"_s)) << prompter.informed()[0].toStdString();
}

TEST_F(ArchiveWindowTest, UnsavedEditsAreAskedAboutOnClose)
{
    TZlInfoEditDlg *window = openProject();
    ASSERT_NE(window, nullptr);
    runArchive([&](TArchiveDlg *dialog) {
        dialog->selectVolume(0);
        dialog->selectDocuments({2});
        // 三页 moves from index 2 to 1, and the selection follows it.
        QTest::mouseClick(dialog->button(u"文件上移"_s), Qt::LeftButton);
        EXPECT_EQ(column(dialog->documentList(), 1), (QStringList{u"一页"_s, u"三页"_s, u"两页"_s}));
        EXPECT_EQ(dialog->selectedDocuments(), QList<int>{1}) << "the moved document stays selected";
        // An empty volume cannot be built; the clerk is told which one.
        dialog->selectVolume(1);
        dialog->selectDocuments({0});
        // 钢筋, the only document of volume 1, goes to position 3 of volume 0 (the end), which
        // leaves volume 1 empty.
        ASSERT_TRUE(dialog->dropDocuments({0}, 0, 3));
        QTest::mouseClick(dialog->button(u"生成"_s), Qt::LeftButton);
        ASSERT_EQ(prompter.warned().size(), 1);
        // The warning numbers volumes from 1, so the empty volume at index 1 is named 第 2 卷.
        EXPECT_TRUE(prompter.warned()[0].contains(u"第 2 卷“主体结构”没有文件"_s));

        // Queued answers are used in order: Cancel keeps the dialog open, and the later Yes on
        // reject saves the plan.
        prompter.push(Prompter::Answer::Cancel);
        QTest::mouseClick(dialog->button(u"关闭"_s), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << "cancelled: stays open";
        prompter.push(Prompter::Answer::Yes);
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(prompter.asked(),
              (QStringList{u"案卷编排已修改，是否保存？"_s, u"案卷编排已修改，是否保存？"_s}));
    QList<ArchiveVolume> stored;
    ASSERT_TRUE(VolumeStore::load(window->session().connection(), &stored));
    // The empty volume is stored as it is rather than dropped: two volumes, the second with no
    // documents.
    ASSERT_EQ(stored.size(), 2);
    QStringList names;
    for (const ArchiveVolume::Document &d : stored[0].documents)
        names << d.name;
    // The stored order is the 文件上移 result with 钢筋 appended by the drop.
    EXPECT_EQ(names, (QStringList{u"一页"_s, u"三页"_s, u"两页"_s, u"钢筋"_s}));
    EXPECT_TRUE(stored[1].documents.isEmpty());
}
