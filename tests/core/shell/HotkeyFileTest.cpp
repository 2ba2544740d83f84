/*
 * Tests saving and applying named shortcut sets kept in one GB2312 XML file. Each set is an
 * element under the root holding one element per action, named after the action's lowercased
 * object name. Its attributes hold caption, numeric hotkey, hint and visibility. save replaces
 * only its own set, and apply writes a set back onto live QAction objects. Actions whose element
 * is missing are left alone.
 */
#include "core/shell/HotkeyFile.h"

#include "core/shell/EncodedXml.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <QAction>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using tessel::EncodedXml;
using tessel::HotkeyFile;
using tessel::XmlElement;
using tessel::test::TempProgramDir;

namespace {

// The state of one action as the tests set and compare it. The hint serves as both status tip and
// tooltip.
struct ActionState
{
    QString name;
    QString caption;
    QKeySequence shortcut;
    QString hint;
    bool visible;
};

// Owns the actions of one command list, as a window would.
class ActionList
{
public:
    // The unique_ptr vector owns the actions. The QList exposes raw pointers in the same order,
    // for the HotkeyFile calls and at().
    explicit ActionList(const std::vector<ActionState> &states)
    {
        for (const ActionState &s : states) {
            auto action = std::make_unique<QAction>();
            action->setObjectName(s.name);
            action->setText(s.caption);
            action->setShortcut(s.shortcut);
            action->setStatusTip(s.hint);
            action->setToolTip(s.hint);
            action->setVisible(s.visible);
            m_list.append(action.get());
            m_owned.push_back(std::move(action));
        }
    }
    const QList<QAction *> &list() const { return m_list; }
    QAction *at(int i) const { return m_list.at(i); }

private:
    std::vector<std::unique_ptr<QAction>> m_owned;
    QList<QAction *> m_list;
};

void expectState(const QAction *action, const ActionState &s)
{
    SCOPED_TRACE(s.name.toStdString());
    EXPECT_EQ(action->text(), s.caption);
    EXPECT_EQ(action->shortcut(), s.shortcut);
    EXPECT_EQ(action->statusTip(), s.hint);
    // QAction's tooltip falls back to its text when none is set, so an empty hint expects the
    // caption.
    EXPECT_EQ(action->toolTip(), s.hint.isEmpty() ? action->text() : s.hint);
    EXPECT_EQ(action->isVisible(), s.visible);
}

QByteArray gb2312(const QString &text)
{
    QStringEncoder encoder("GB2312");
    return encoder.encode(text);
}

// Every field differs from AsBuilt below, so an apply that skips any field fails the comparison.
const std::vector<ActionState> Edited = {
    {u"actFile_Open"_s, u"打开工程"_s, QKeySequence(Qt::CTRL | Qt::Key_O), u"打开一个工程文件"_s, true},
    {u"actFile_Save"_s, u"保存"_s, QKeySequence(), u"保存工程"_s, true},
    {u"act_AutoPD"_s, u"自动评定"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), QString(), false},
};

const std::vector<ActionState> AsBuilt = {
    {u"actFile_Open"_s, u"open"_s, QKeySequence(Qt::Key_F2), u"old hint"_s, false},
    {u"actFile_Save"_s, u"save"_s, QKeySequence(Qt::CTRL | Qt::Key_S), u"old hint"_s, false},
    {u"act_AutoPD"_s, u"pd"_s, QKeySequence(), u"old hint"_s, true},
};

} // namespace

TEST(HotkeyFile, SavedSetAppliesBackOntoFreshActions)
{
    TempProgramDir home;
    HotkeyFile file(home.filePath(u"hotkey.xml"_s));
    ActionList edited(Edited);
    ASSERT_TRUE(file.save(HotkeyFile::ZlInfo, edited.list())) << file.errorString().toStdString();

    ActionList fresh(AsBuilt);
    ASSERT_TRUE(file.apply(HotkeyFile::ZlInfo, fresh.list())) << file.errorString().toStdString();
    for (int i = 0; i < int(Edited.size()); ++i)
        expectState(fresh.at(i), Edited[size_t(i)]);

    ActionList otherSet(AsBuilt);
    // Only ZlInfo was saved, so applying Main must leave every action as built.
    ASSERT_TRUE(file.apply(HotkeyFile::Main, otherSet.list()));
    for (int i = 0; i < int(AsBuilt.size()); ++i)
        expectState(otherSet.at(i), AsBuilt[size_t(i)]);
}

TEST(HotkeyFile, NewFileIsGb2312WithEveryActionOfTheSet)
{
    TempProgramDir home;
    HotkeyFile file(home.filePath(u"hotkey.xml"_s));
    ActionList edited(Edited);
    ASSERT_TRUE(file.save(HotkeyFile::Main, edited.list()));

    // A new file is written in GB2312.
    const QByteArray bytes = home.read(u"hotkey.xml"_s);
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="GB2312"?>)"))
        << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains(gb2312(u"打开工程"_s)));

    EncodedXml xml;
    ASSERT_TRUE(xml.load(home.filePath(u"hotkey.xml"_s)));
    EXPECT_EQ(xml.root()->name(), u"shortcut"_s);
    ASSERT_EQ(xml.root()->childCount(), 1);
    const XmlElement *set = xml.root()->child(0);
    EXPECT_EQ(set->name(), u"Main"_s);
    ASSERT_EQ(set->childCount(), 3);
    const struct
    {
        QString name, caption, hotkey, hint, visible;
    } expected[] = {
        {u"actfile_open"_s, u"打开工程"_s, u"16463"_s /* Ctrl 0x4000 + 'O' 0x4F */, u"打开一个工程文件"_s,
         u"1"_s},
        {u"actfile_save"_s, u"保存"_s, u"0"_s, u"保存工程"_s, u"1"_s},
        {u"act_autopd"_s, u"自动评定"_s, u"24692"_s /* 0x6000 + F5 0x74 */, QString(), u"0"_s},
    };
    for (int i = 0; i < 3; ++i) {
        const XmlElement *command = set->child(i);
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(command->name(), expected[i].name);
        EXPECT_EQ(command->attribute(u"caption"_s), expected[i].caption);
        EXPECT_EQ(command->attribute(u"hotkey"_s), expected[i].hotkey);
        // The hint attribute is written even when empty.
        EXPECT_TRUE(command->hasAttribute(u"hint"_s));
        EXPECT_EQ(command->attribute(u"hint"_s), expected[i].hint);
        EXPECT_EQ(command->attribute(u"visible"_s), expected[i].visible);
    }
}

TEST(HotkeyFile, SaveReplacesItsSetAndKeepsTheOthers)
{
    TempProgramDir home;
    const QString path = home.write(u"hotkey.xml"_s, gb2312(uR"(<?xml version="1.0" encoding="GB2312"?>
<shortcut>
  <ZlInfo><actx caption="别的" hotkey="0" hint="" visible="1"/></ZlInfo>
  <main><stale caption="旧" hotkey="0" hint="" visible="1"/></main>
</shortcut>)"_s));
    HotkeyFile file(path);
    ActionList edited({Edited[0]});
    ASSERT_TRUE(file.save(HotkeyFile::Main, edited.list()));

    EncodedXml xml;
    ASSERT_TRUE(xml.load(path));
    // The existing lowercase "main" set is replaced by the saved set, named Main, holding only the
    // saved action. The ZlInfo set stays as it was.
    const XmlElement *main = xml.findElement(u"Main"_s);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->childCount(), 1);
    EXPECT_EQ(main->child(0)->name(), u"actfile_open"_s);
    const XmlElement *other = xml.findElement(u"actx"_s);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->attribute(u"caption"_s), u"别的"_s);
}

TEST(HotkeyFile, ApplyFillsMissingAttributesByRule)
{
    TempProgramDir home;
    // Names differ in case and one command sits deeper below its set.
    const QString path = home.write(u"hotkey.xml"_s, gb2312(uR"(<?xml version="1.0" encoding="GB2312"?>
<Root><group><EDTCELL>
  <ACTFILE_OPEN/>
  <sub><actFile_Save caption="另存" hotkey="abc" hint="提示" visible="0"/></sub>
</EDTCELL></group></Root>)"_s));
    HotkeyFile file(path);
    ActionList actions(AsBuilt);
    // The set and the command are both found ignoring case, even below other elements.
    ASSERT_TRUE(file.apply(HotkeyFile::EdtCell, actions.list()));
    // No attributes: caption kept, shortcut and hint cleared, visible.
    expectState(actions.at(0), {u"actFile_Open"_s, u"open"_s, QKeySequence(), QString(), true});
    // An unreadable hotkey counts as none.
    expectState(actions.at(1), {u"actFile_Save"_s, u"另存"_s, QKeySequence(), u"提示"_s, false});
    // No element: unchanged.
    expectState(actions.at(2), AsBuilt[2]);
}

TEST(HotkeyFile, MissingOrBrokenFile)
{
    TempProgramDir home;
    ActionList actions(AsBuilt);
    HotkeyFile missing(home.filePath(u"hotkey.xml"_s));
    EXPECT_TRUE(missing.apply(HotkeyFile::Main, actions.list()));
    expectState(actions.at(0), AsBuilt[0]);
    // Set numbers outside the known sets are refused. The refused save creates no file.
    EXPECT_FALSE(missing.apply(3, actions.list()));
    EXPECT_FALSE(missing.save(-1, actions.list()));
    EXPECT_FALSE(QFile::exists(home.filePath(u"hotkey.xml"_s)));

    const QByteArray broken = "<?xml version=\"1.0\"?><shortcut><Main><a caption=\"x\"></Main>";
    HotkeyFile file(home.write(u"hotkey.xml"_s, broken));
    // A file that does not parse makes apply fail without touching any action.
    EXPECT_FALSE(file.apply(HotkeyFile::Main, actions.list()));
    EXPECT_FALSE(file.errorString().isEmpty());
    expectState(actions.at(0), AsBuilt[0]);
    EXPECT_FALSE(file.save(HotkeyFile::Main, actions.list())) << "an unreadable file is not overwritten";
    EXPECT_EQ(home.read(u"hotkey.xml"_s), broken);
}
