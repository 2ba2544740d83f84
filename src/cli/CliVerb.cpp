/*
 * Keeps a name-to-verb map that each CliVerb constructor fills; usages() walks it in name order.
 */
#include "CliVerb.h"

#include <map>

namespace tessel::cli {

namespace {
std::map<QString, const CliVerb *> &registry()
{
    // A function-local static is built on first use, so verbs registered from other files' static
    // initialisers never meet an unbuilt map.
    static std::map<QString, const CliVerb *> verbs;
    return verbs;
}
} // namespace

CliVerb::CliVerb(QString name, QString usage, Run run)
    : m_name(std::move(name)), m_usage(std::move(usage)), m_run(std::move(run))
{
    registry()[m_name] = this;
}

const CliVerb *CliVerb::find(const QString &name)
{
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

QStringList CliVerb::usages()
{
    QStringList list;
    for (const auto &[name, verb] : registry())
        list << verb->usage();
    return list;
}

} // namespace tessel::cli
