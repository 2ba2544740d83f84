#pragma once

class QAction;
class QObject;

namespace tessel {

/**
 * The mark a command carries once a handler is connected to it. Commands of features still being
 * built stay unmarked, and the enabling rules keep unmarked commands disabled.
 */
class CommandWiring
{
public:
    static void markWired(QAction *action);
    static bool isWired(const QObject *object);
};

} // namespace tessel
