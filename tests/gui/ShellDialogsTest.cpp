// The open dialog's preview and folders, the standards menu and the backup-interval dialog; the
// first-use promises: Chinese standard dialogs, commands that say why they cannot work, a ribbon
// that fits a laptop screen, and the program's own --help and --version.
#include "gui/ShellFixture.h"

#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/TSetBackTimeDlg.h"
#include "gui/store/TZlOpenDialog.h"

#include "gui/shell/RibbonBar.h"
#include "gui/shell/RibbonGroup.h"
#include "gui/shell/Translations.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class ShellDialogsTest : public ShellFixture
{
};

TEST_F(ShellDialogsTest, OpenDialogPreviewsProjectsAndJumpsToShortcutFolders)
{
    // The project is created by makeProject, and the non-project text file lives in a second
    // folder.
    const QString project = makeProject(u"甲.zlpk"_s);
    const QString other = dir.write(u"模板/说明.txt"_s, "text");
    TZlOpenDialog dialog;
    // The labels appear in the folder list in the order given.
    dialog.setShortcutFolders(
        {{u"用户工程"_s, QFileInfo(project).absolutePath()}, {u"模板"_s, QFileInfo(other).absolutePath()}});
    EXPECT_EQ(dialog.folderList()->count(), 2);
    EXPECT_EQ(dialog.folderList()->itemText(1), u"模板"_s);

    dialog.goToShortcutFolder(1);
    // Compared as canonical paths, so differently spelled forms of the same folder still match.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
              QDir(QFileInfo(other).absolutePath()).canonicalPath());

    dialog.showPreview(project);
    const QStringList lines = dialog.previewText().split(u'\n');
    // A project's preview shows both the supported version and the file's version, 10 each; a
    // non-project file leaves the preview empty.
    EXPECT_TRUE(lines.contains(u"软件支持文件版本号：10"_s)) << dialog.previewText().toStdString();
    EXPECT_TRUE(lines.contains(u"文件版本号：10"_s)) << dialog.previewText().toStdString();
    dialog.showPreview(other);
    EXPECT_TRUE(dialog.previewText().isEmpty());
}

TEST_F(ShellDialogsTest, StandardsMenuListsTheFolderWithFullPathsAsHints)
{
    dir.write(u"国家规范/GB50300-2013 建筑工程施工质量验收统一标准.pdf"_s, "%PDF");
    QDir().mkpath(dir.filePath(u"国家规范/地方标准"_s));
    TmainDlg &w = start();
    QStringList captions;
    QStringList hints;
    // Both the file and the subfolder get entries: the caption is the bare name and the status tip
    // is the full path.
    for (QAction *entry : w.commands().standardsMenu()->actions()) {
        captions << entry->text();
        hints << entry->statusTip();
    }
    EXPECT_EQ(captions, QStringList({u"GB50300-2013 建筑工程施工质量验收统一标准.pdf"_s, u"地方标准"_s}));
    EXPECT_EQ(hints.value(1), QDir(dir.path()).filePath(u"国家规范/地方标准"_s));
}

TEST_F(ShellDialogsTest, BackupIntervalDialogFallsBackToTheCurrentMinutes)
{
    // Starts from 30 minutes, which is also the fallback.
    TSetBackTimeDlg dialog(30);
    EXPECT_EQ(dialog.windowTitle(), u"设置工程备份"_s);
    EXPECT_EQ(dialog.minutes(), 30);
    const struct
    {
        QString text;
        int minutes;
    } cases[] = {{u"120"_s, 120}, {u" 7 "_s, 7}, {u"半小时"_s, 30}, {QString(), 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialog.minutesBox()->setCurrentText(c.text);
        EXPECT_EQ(dialog.minutes(), c.minutes);
    }
}

} // namespace

namespace {

TEST_F(ShellDialogsTest, StandardButtonsSpeakChineseOnceTheTranslationsAreInstalled)
{
    // Once translations are installed, the standard Cancel and OK buttons read 取消 and 确定.
    ASSERT_TRUE(Translations::install(*qApp)) << "qt6-translations-l10n is a dependency";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"确定"_s);
    // Removes and deletes every translator owned by the application, so untranslated text returns
    // for the tests that follow.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST_F(ShellDialogsTest, CommandsThatCannotDoTheirJobSayWhy)
{
    dir.write(u"国家规范/地方标准.xyz-unknown"_s, "?");
    TmainDlg &w = start();
    // States are updated before the standards menu is read.
    w.updateCommandStates();
    ASSERT_EQ(w.commands().standardsMenu()->actions().size(), 1);
    // A file of unknown type still gets an entry; triggering it warns with the file's name.
    w.commands().standardsMenu()->actions().first()->trigger();
    ASSERT_EQ(prompter.warned().size(), 1);
    EXPECT_TRUE(prompter.warned().last().contains(u"地方标准.xyz-unknown"_s))
        << prompter.warned().last().toStdString();

    // Help with no manual configured warns, and the warning starts with 未设置帮助手册.
    w.action(u"act_HelpFile"_s)->trigger();
    ASSERT_EQ(prompter.warned().size(), 2);
    EXPECT_TRUE(prompter.warned().last().startsWith(u"未设置帮助手册"_s));
}

TEST_F(ShellDialogsTest, EveryRibbonTabFitsALaptopScreenWithEveryCommandReachable)
{
    TmainDlg &w = start();
    RibbonBar *ribbon = w.ribbon();
    // At both sizes, every tab's groups must fit inside the width available to them.
    for (const QSize size : {QSize(1366, 768), QSize(1600, 900)}) {
        w.resize(size);
        settle();
        for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
            ribbon->setCurrentTab(tab);
            settle();
            SCOPED_TRACE(ribbon->tabTitle(tab).toStdString() + " at " + std::to_string(size.width()));
            EXPECT_LE(ribbon->groupsWidth(tab), ribbon->availableWidth());
        }
    }
    // At 1366 the 开始 tab needs its groups smaller; a collapsed group still offers its commands.
    w.resize(1366, 768);
    ASSERT_TRUE(ribbon->activateTab(u"开始"_s));
    settle();
    QStringList reachable;
    bool shrunk = false;
    for (RibbonGroup *group : ribbon->groups(ribbon->currentTab())) {
        shrunk = shrunk || group->mode() != RibbonGroup::Mode::Full;
        if (group->mode() == RibbonGroup::Mode::Collapsed)
            for (QAction *a : group->collapsedButton()->menu()->actions())
                reachable << a->objectName();
        else
            for (QWidget *item : group->items())
                if (auto *button = qobject_cast<QToolButton *>(item); button && button->defaultAction())
                    reachable << button->defaultAction()->objectName();
    }
    EXPECT_TRUE(shrunk);
    EXPECT_TRUE(reachable.contains(u"actPrjClear"_s)) << "批量清除图片";
    EXPECT_TRUE(reachable.contains(u"actProject_SGJLRandomData"_s));
}

TEST_F(ShellDialogsTest, HelpAndVersionAreAnsweredOnTheTerminal)
{
    writeSettings();
    // TESSEL_PROGRAM_DIR comes from the build.
    const QString program = QStringLiteral(TESSEL_PROGRAM_DIR "/tessel");
    QProcess help;
    help.start(program, {u"--help"_s});
    // Each run may take up to 20 seconds.
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).startsWith(u"usage: tessel"_s));

    QProcess version;
    // --home points at the folder whose settings writeSettings wrote.
    version.start(program, {u"--home"_s, dir.path(), u"--version"_s});
    ASSERT_TRUE(version.waitForFinished(20000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(version.readAllStandardOutput()), u"Tessel 1.2.0\n"_s);

    QProcess unknown;
    unknown.start(program, {u"--frobnicate"_s});
    ASSERT_TRUE(unknown.waitForFinished(20000));
    // An unknown option exits with code 2.
    EXPECT_EQ(unknown.exitCode(), 2);
}

} // namespace
