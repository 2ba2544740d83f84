// The open dialog's preview and folders, the standards menu and the backup-interval dialog.
#include "gui/ShellFixture.h"

#include "gui/frame/MainCommands.h"
#include "gui/shell/TSetBackTimeDlg.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlOpenDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class ShellDialogsTest : public ShellFixture
{
};

TEST_F(ShellDialogsTest, OpenDialogPreviewsProjectsAndJumpsToShortcutFolders)
{
    const QString project = makeProject(u"甲.zlpk"_s);
    const QString other = dir.write(u"模板/说明.txt"_s, "text");
    TZlOpenDialog dialog;
    dialog.setShortcutFolders(
        {{u"用户工程"_s, QFileInfo(project).absolutePath()}, {u"模板"_s, QFileInfo(other).absolutePath()}});
    EXPECT_EQ(dialog.folderList()->count(), 2);
    EXPECT_EQ(dialog.folderList()->itemText(1), u"模板"_s);

    dialog.goToShortcutFolder(1);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
              QDir(QFileInfo(other).absolutePath()).canonicalPath());

    dialog.showPreview(project);
    const QStringList lines = dialog.previewText().split(u'\n');
    EXPECT_TRUE(lines.contains(u"软件支持文件版本号：9"_s)) << dialog.previewText().toStdString();
    EXPECT_TRUE(lines.contains(u"文件版本号：9"_s)) << dialog.previewText().toStdString();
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
    for (QAction *entry : w.commands().standardsMenu()->actions()) {
        captions << entry->text();
        hints << entry->statusTip();
    }
    EXPECT_EQ(captions, QStringList({u"GB50300-2013 建筑工程施工质量验收统一标准.pdf"_s, u"地方标准"_s}));
    EXPECT_EQ(hints.value(1), QDir(dir.path()).filePath(u"国家规范/地方标准"_s));
}

TEST_F(ShellDialogsTest, BackupIntervalDialogFallsBackToTheCurrentMinutes)
{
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
