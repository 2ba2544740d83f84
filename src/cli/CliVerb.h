#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel::cli {

/** Output channels of a verb: UTF-8 on stdout and stderr. */
struct CliIo
{
    std::function<void(const QString &)> out;
    std::function<void(const QString &)> err;
};

// Exit codes shared by every verb.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

/**
 * One verb of tessel-cli. A verb file declares a static CliVerb; construction registers it, so
 * adding a verb touches no other file.
 */
class CliVerb
{
public:
    using Run = std::function<int(const QStringList &args, const QString &programDir, CliIo &io)>;

    CliVerb(QString name, QString usage, Run run);

    const QString &name() const { return m_name; }
    const QString &usage() const { return m_usage; }
    int run(const QStringList &args, const QString &programDir, CliIo &io) const { return m_run(args, programDir, io); }

    static const CliVerb *find(const QString &name);
    static QStringList usages();

private:
    QString m_name;
    QString m_usage;
    Run m_run;
};

} // namespace tessel::cli
