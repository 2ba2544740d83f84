// The shortcut editor: changes apply at once, "取消" writes nothing, "确定" writes the set.
#include "gui/ShellFixture.h"

#include "core/shell/EncodedXml.h"
#include "core/shell/HotkeyFile.h"
#include "gui/frame/MainCommands.h"
#include "gui/shell/TSetActionListShortCutDlg.h"
#include "gui/frame/TmainDlg.h"
#include "gui/frame/ToolCommandHandler.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Clicks the first button whose text matches exactly; with no match it records a non-fatal failure
// and the test goes on.
void clickButton(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Selects the command under "所有" and changes it through the editor's fields.
void editCommand(QWidget *widget, const QString &name)
{
    // A failed ASSERT here returns only from this helper, so the caller's dialog callback
    // continues with the next step.
    auto *dialog = qobject_cast<TSetActionListShortCutDlg *>(widget);
    ASSERT_NE(dialog, nullptr);
    QTreeWidget *tree = dialog->commandTree();
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"所有"_s);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(dialog->captionEdit()->isEnabled());
    QTreeWidgetItem *item = nullptr;
    // Only "actFile_Open" is matched, against the item captioned "打开工程"; for any other name item
    // stays null and the assertion below fails.
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        QTreeWidgetItem *child = tree->topLevelItem(0)->child(i);
        if (child->text(0) == u"打开工程"_s && name == u"actFile_Open"_s)
            item = child;
    }
    ASSERT_NE(item, nullptr);
    // Selecting a command is what enables the caption field, which was checked as disabled above.
    tree->setCurrentItem(item);
    ASSERT_TRUE(dialog->captionEdit()->isEnabled());
    // Selecting all first makes the typed text replace the old caption instead of adding to it.
    dialog->captionEdit()->selectAll();
    // Typed as one key event carrying the text: QTest only types ASCII key by key.
    QTest::sendKeyEvent(QTest::Press, dialog->captionEdit(), Qt::Key_unknown, u"打开"_s, Qt::NoModifier);
    dialog->shortcutEdit()->setKeySequence(QKeySequence(u"Ctrl+O"_s));
    dialog->hintEdit()->setPlainText(u"打开一个工程文件"_s);
}

class ShortcutEditorTest : public ShellFixture
{
};

// editShortcuts shows the dialog modally; the watchdog's callback drives it and returns false
// after "取消", yet the action already carries the edits.
TEST_F(ShortcutEditorTest, CancelKeepsTheChangesInMemoryButWritesNothing)
{
    TmainDlg &w = start();
    QAction *open = w.action(u"actFile_Open"_s);
    watchdog.expect([](QWidget *dialog) {
        editCommand(dialog, u"actFile_Open"_s);
        clickButton(dialog, u"取消"_s);
    });
    EXPECT_FALSE(w.toolHandler().editShortcuts(HotkeyFile::Main));
    // Zero pending callbacks shows the dialog really opened and the scripted steps ran.
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_EQ(open->text(), u"打开"_s);
    EXPECT_EQ(open->shortcut(), QKeySequence(u"Ctrl+O"_s));
    EXPECT_EQ(open->statusTip(), u"打开一个工程文件"_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"hotkey.xml"_s)));
}

TEST_F(ShortcutEditorTest, ConfirmWritesEveryCommandOfTheSetAndTheNextStartAppliesIt)
{
    TmainDlg &w = start();
    watchdog.expect([](QWidget *dialog) {
        editCommand(dialog, u"actFile_Open"_s);
        clickButton(dialog, u"确定"_s);
    });
    EXPECT_TRUE(w.toolHandler().editShortcuts(HotkeyFile::Main));

    EncodedXml xml;
    ASSERT_TRUE(xml.load(dir.filePath(u"hotkey.xml"_s)));
    EXPECT_EQ(xml.root()->name(), u"shortcut"_s);
    XmlElement *set = xml.findElement(u"Main"_s);
    ASSERT_NE(set, nullptr);
    // One element per command in the main set, not only the edited one.
    EXPECT_EQ(set->childCount(), w.commands().all().size());
    // Element names are the action names in lower case: actFile_Open is stored as actfile_open.
    const XmlElement *open = set->findElement(u"actfile_open"_s);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->attribute(u"caption"_s), u"打开"_s);
    // The hotkey is stored as a decimal number: 0x4000 + 'O' is 16384 + 79 = 16463.
    EXPECT_EQ(open->attribute(u"hotkey"_s), QString::number(0x4000 + 'O'));
    const XmlElement *about = set->findElement(u"act_about"_s);
    ASSERT_NE(about, nullptr);
    // A command with no shortcut is still written, with hotkey 0.
    EXPECT_EQ(about->attribute(u"hotkey"_s), u"0"_s);

    // A new main window takes the written set at start-up.
    main.reset();
    // syssetting.xml already exists, so start() leaves the settings alone and the new window reads
    // the hotkey.xml written above.
    TmainDlg &again = start();
    EXPECT_EQ(again.action(u"actFile_Open"_s)->text(), u"打开"_s);
    EXPECT_EQ(again.action(u"actFile_Open"_s)->shortcut(), QKeySequence(u"Ctrl+O"_s));
}

TEST_F(ShortcutEditorTest, CategoriesGroupTheCommandsAndHiddenOnesAreLeftOut)
{
    QAction a(u"甲"_s), b(u"乙"_s), c(u"丙"_s), d(u"丁"_s);
    a.setProperty("category", u"文件"_s);
    b.setProperty("category", u"--内部"_s);
    c.setProperty("category", u"工具"_s);
    d.setProperty("tag", -1);
    c.setVisible(false);
    // Four actions give three top-level items: "所有" plus the groups 文件 and 工具. The "--" category
    // gets no group, and "所有" lists three of the four actions.
    TSetActionListShortCutDlg dialog({&a, &b, &c, &d});
    QTreeWidget *tree = dialog.commandTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 3);
    QStringList categories = {tree->topLevelItem(1)->text(0), tree->topLevelItem(2)->text(0)};
    QStringList sorted = categories;
    sorted.sort();
    // Categories must come out sorted, whatever order the actions were given in.
    EXPECT_EQ(categories, sorted);
    EXPECT_TRUE(categories.contains(u"文件"_s) && categories.contains(u"工具"_s));

    tree->setCurrentItem(dialog.itemFor(&c));
    EXPECT_FALSE(dialog.visibleBox()->isChecked());
    // The visible box reflects the hidden action; checking it shows the action at once.
    dialog.visibleBox()->setChecked(true);
    EXPECT_TRUE(c.isVisible());
    // A category item has no command behind it, so the visible box is disabled and the caption
    // empty.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_FALSE(dialog.visibleBox()->isEnabled());
    EXPECT_TRUE(dialog.captionEdit()->text().isEmpty());
}

} // namespace
