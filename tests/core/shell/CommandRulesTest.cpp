/*
 * Checks which commands are enabled for combinations of command state, one table row per command
 * and state. Each row pairs a command name with a state and the result isEnabled must give. Focus
 * is cast to int in the trace so a failing row shows which state it used.
 */
#include "core/shell/CommandRules.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;
using State = CommandRules::CommandState;

namespace {

TEST(CommandRulesTest, EachRuleAgainstTheStatesThatMatter)
{
    // The default state: only file open and the main shortcut stay enabled here.
    const State none;
    using Focus = State::Focus;
    // The four fields are listed in declaration order. Only the focus and the last two flags vary
    // between these named states.
    const State directory{true, Focus::Nothing, false, false};
    const State templateNode{true, Focus::Template, false, false};
    const State templateEditing{true, Focus::Template, true, false};
    const State table{true, Focus::Table, false, true};
    const struct
    {
        QString command;
        State state;
        bool enabled;
    } cases[] = {
        {u"actFont_Bold"_s, none, false},
        {u"actFont_Bold"_s, directory, false},
        {u"actFont_Bold"_s, templateNode, false},
        {u"actFont_Bold"_s, templateEditing, true},
        {u"actFont_Bold"_s, table, true},
        {u"FontNameCombo"_s, table, true},
        {u"FontSizeCombo"_s, templateNode, false},
        {u"actProject_PDCell"_s, table, true},
        {u"actFile_Print"_s, templateNode, true},
        {u"actFile_Print"_s, directory, false},
        {u"actFile_BatchPrint"_s, none, false},
        {u"actFile_Archive"_s, directory, true},
        {u"actFile_Archive"_s, none, false},
        {u"actFile_Save"_s, templateNode, false},
        {u"actFile_Save"_s, table, true},
        {u"actProject_SaveAs"_s, directory, true},
        {u"actProject_SaveAs"_s, none, false},
        {u"actWin_Next"_s, none, false},
        {u"actProject_FillCell"_s, directory, true},
        {u"act_EdtCellShortCut"_s, none, false},
        {u"actFile_Open"_s, none, true},
        {u"act_MainShortCut"_s, none, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString() + " focus " + std::to_string(int(c.state.focus)));
        EXPECT_EQ(CommandRules::isEnabled(c.command, c.state), c.enabled);
    }
}

} // namespace
