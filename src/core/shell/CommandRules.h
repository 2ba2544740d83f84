#pragma once

#include <QString>

namespace tessel {

/**
 * When a main-window command may run. The window describes its state in a CommandState and asks
 * isEnabled() per command name (the action's objectName, or the name of a ribbon control such
 * as "FontNameCombo"); the GUI re-evaluates this whenever the application is idle.
 */
class CommandRules
{
public:
    enum class Rule { Always, TableEditable, DocumentFocused, Modified, ActiveProject };

    struct CommandState
    {
        bool hasActiveProject = false;
        // What the focused tree node shows: nothing (a directory or no node), a template or a table.
        enum class Focus { Nothing, Template, Table };
        Focus focus = Focus::Nothing;
        bool templateEditing = false;
        bool modified = false;
    };

    static Rule ruleFor(const QString &command);
    static bool holds(Rule rule, const CommandState &state);
    static bool isEnabled(const QString &command, const CommandState &state)
    {
        return holds(ruleFor(command), state);
    }
};

} // namespace tessel
