/*
 * Sets and reads a dynamic "wired" property on Qt objects; isWired is false for a null object or
 * one that was never marked.
 */
#include "gui/shell/CommandWiring.h"

#include <QAction>
#include <QVariant>

namespace tessel {

void CommandWiring::markWired(QAction *action)
{
    action->setProperty("wired", true);
}

bool CommandWiring::isWired(const QObject *object)
{
    return object && object->property("wired").toBool();
}

} // namespace tessel
