// The history list with its menus and Setting.ini, and the backup timer.
#include "gui/ShellFixture.h"

#include "core/shell/IniFile.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/ProjectCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Fixture reads back the HistoryProject section of Setting.ini and opens and closes projects,
// since closing a window is what records its path in the history.
class HistoryBackupTest : public ShellFixture
{
protected:
    // Returns each entry as "key=value" in the order IniFile::keys gives. The tests compare this
    // list with the expected file order.
    QStringList writtenHistory() const
    {
        const IniFile ini(dir.filePath(u"Setting.ini"_s));
        QStringList keys = ini.keys(u"HistoryProject"_s);
        QStringList values;
        for (const QString &key : keys)
            values << key + u"="_s + ini.readString(u"HistoryProject"_s, key);
        return values;
    }

    void openAndClose(const QString &path)
    {
        TZlInfoEditDlg *window = main->openProject(path);
        ASSERT_NE(window, nullptr);
        settle();
        // Relies on the window just opened being the active MDI subwindow.
        main->mdiArea()->activeSubWindow()->close();
        settle();
    }
};

TEST_F(HistoryBackupTest, ClosingInsertsNewPathsAtTheTopAndKnownPathsKeepTheirPlace)
{
    const QString a = makeProject(u"甲.zlpk"_s);
    const QString b = makeProject(u"乙.zlpk"_s);
    // Count=5 with two entries. The second points at a path that does not exist, which the menu
    // trigger below reports.
    writeSettings({}, "[HistoryProjectCount]\nCount=5\n[HistoryProject]\nHis0=" + a.toUtf8() +
                          "\nHis1=/gone/old.zlpk\n");
    TmainDlg &w = start();
    ProjectCommandHandler &h = w.projectHandler();
    EXPECT_EQ(h.historyMenuCaptions(), QStringList({a, u"/gone/old.zlpk"_s}));
    EXPECT_EQ(h.sidePaneCaptions(), h.historyMenuCaptions());

    // A path not yet listed goes to the top. Reopening a listed path afterwards leaves the order
    // as it was.
    openAndClose(b);
    EXPECT_EQ(h.historyMenuCaptions(), QStringList({b, a, u"/gone/old.zlpk"_s}));
    EXPECT_EQ(h.sidePaneCaptions(), h.historyMenuCaptions());
    openAndClose(a);
    EXPECT_EQ(h.historyMenuCaptions(), QStringList({b, a, u"/gone/old.zlpk"_s}));
    EXPECT_EQ(writtenHistory(), QStringList({u"His0="_s + b, u"His1="_s + a, u"His2=/gone/old.zlpk"_s}));

    // An entry whose file is gone is reported and dropped from the menus.
    w.commands().historyMenu()->actions().at(2)->trigger();
    // The missing file is warned about and its entry leaves both the menu and the side pane's
    // captions.
    EXPECT_EQ(prompter.warned(), QStringList({u"此文件不存在！"_s}));
    EXPECT_EQ(h.historyMenuCaptions(), QStringList({b, a}));

    // Choosing an existing entry opens it.
    w.commands().historyMenu()->actions().at(1)->trigger();
    // After the drop, the menu is {b, a}, so action 1 is a; one window opens on it.
    ASSERT_EQ(w.projectWindows().size(), 1);
    EXPECT_EQ(w.projectWindows().constFirst()->projectPath(), a);
}

TEST_F(HistoryBackupTest, OnlyCountEntriesAreWritten)
{
    QByteArray ini = "[HistoryProjectCount]\nCount=5\n[HistoryProject]\n";
    // Six entries His0..His5, one more than Count allows.
    for (int i = 0; i < 6; ++i)
        ini += "His" + QByteArray::number(i) + "=/old/" + QByteArray::number(i) + ".zlpk\n";
    writeSettings({}, ini);
    const QString fresh = makeProject(u"新.zlpk"_s);
    TmainDlg &w = start();
    // Adding fresh gives seven entries in memory. Only Count=5 are written, as His0..His4, which
    // drops /old/4 from the file. The earlier His5 line stays untouched.
    openAndClose(fresh);

    // Seven entries in memory, His0..His4 rewritten; His5 is an old line nobody rewrote.
    EXPECT_EQ(w.projectHandler().history().entries().size(), 7);
    const QStringList written = writtenHistory();
    EXPECT_EQ(written.mid(0, 5),
              QStringList({u"His0="_s + fresh, u"His1=/old/0.zlpk"_s, u"His2=/old/1.zlpk"_s,
                           u"His3=/old/2.zlpk"_s, u"His4=/old/3.zlpk"_s}));
    EXPECT_EQ(written.value(5), u"His5=/old/5.zlpk"_s);
    // The menu shows six of the seven entries held in memory.
    EXPECT_EQ(w.projectHandler().historyMenuCaptions().size(), 6);
}

TEST_F(HistoryBackupTest, WithoutSettingIniThereIsNoHistoryAndNoBackupTimer)
{
    // After this call the test expects no Setting.ini. Neither the history nor the backup interval
    // can then be stored, and changing the interval is refused.
    writeSettings({}, QByteArray());
    const QString a = makeProject(u"甲.zlpk"_s);
    TmainDlg &w = start();
    openAndClose(a);
    EXPECT_TRUE(w.projectHandler().historyMenuCaptions().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Setting.ini"_s)));
    EXPECT_FALSE(w.projectHandler().backupTimer().isActive());
    EXPECT_FALSE(w.projectHandler().applyBackupInterval(15));
}

TEST_F(HistoryBackupTest, FirstBackupTickSkipsTheFirstWindowLaterTicksBackUpAll)
{
    const QString a = makeProject(u"甲.zlpk"_s);
    const QString b = makeProject(u"乙.zlpk"_s);
    TmainDlg &w = start();
    ProjectCommandHandler &h = w.projectHandler();
    EXPECT_TRUE(h.backupTimer().isActive());
    // 300000 ms is five minutes, the "5" the backup dialog shows later; minutes are stored as
    // milliseconds.
    EXPECT_EQ(h.backupTimer().interval(), 300000);

    // With no project window open, a tick backs nothing up and leaves the round unarmed.
    EXPECT_TRUE(h.backupTick().isEmpty()); // no project: the flag stays clear
    EXPECT_FALSE(h.backupRound().isArmed());

    TZlInfoEditDlg *first = w.openProject(a);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(w.openProject(b), nullptr);
    first->session().setModified(true);
    const QDir backups(h.backupFolder());
    // The first tick arms the round and skips the first window opened, so only 乙 is copied. The
    // next tick copies both. Backups keep the project's file name inside backupFolder.
    EXPECT_EQ(h.backupTick(), QStringList({backups.filePath(u"乙.zlpk"_s)}));
    EXPECT_EQ(h.backupTick(), QStringList({backups.filePath(u"甲.zlpk"_s), backups.filePath(u"乙.zlpk"_s)}));
    // Backing up leaves the modified flag set and prompts nothing.
    EXPECT_TRUE(first->isModified());
    EXPECT_TRUE(prompter.all().isEmpty());
}

TEST_F(HistoryBackupTest, BackupCommandWritesTheNewIntervalAndBacksUpAtOnce)
{
    const QString a = makeProject(u"甲.zlpk"_s);
    TmainDlg &w = start();
    ASSERT_NE(w.openProject(a), nullptr);
    // Refreshes the action states so the backup command sees the open project.
    w.updateCommandStates();

    watchdog.expect([](QWidget *dialog) {
        auto *box = dialog->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), u"5"_s);
        box->setCurrentText(u"15"_s);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == u"确认"_s)
                QTest::mouseClick(button, Qt::LeftButton);
    });
    w.action(u"act_FileBack"_s)->trigger();
    settle();
    EXPECT_EQ(watchdog.pending(), 0);
    // 15 minutes is stored as 900000 ms under [backproject] time, and the timer takes the same
    // interval.
    EXPECT_EQ(IniFile(dir.filePath(u"Setting.ini"_s)).readInt(u"backproject"_s, u"time"_s, 0), 900000);
    EXPECT_EQ(w.projectHandler().backupTimer().interval(), 900000);
    // The immediate tick was the first one: it armed the flag and skipped the only window.
    EXPECT_TRUE(w.projectHandler().backupRound().isArmed());

    // "取消" changes nothing.
    watchdog.expect([](QWidget *dialog) {
        // Pressing "取消" must leave the interval from the previous run, as checked below.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == u"取消"_s)
                QTest::mouseClick(button, Qt::LeftButton);
    });
    w.action(u"act_FileBack"_s)->trigger();
    settle();
    EXPECT_EQ(w.projectHandler().backupTimer().interval(), 900000);
}

} // namespace
