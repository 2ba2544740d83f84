// Running a program within a time limit: output, exit codes, start failures, and a time limit or
// cancel that ends the program together with everything it started.
#include "core/shell/LimitedProcess.h"

#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

LimitedProcess::Options limit(int milliseconds)
{
    LimitedProcess::Options options;
    options.timeoutMs = milliseconds;
    return options;
}

TEST(LimitedProcessTest, CollectsOutputAndExitCode)
{
    const LimitedProcess::Result result =
        LimitedProcess::run(u"sh"_s, {u"-c"_s, u"printf out; printf err >&2; exit 3"_s}, limit(30000));
    EXPECT_EQ(result.status, LimitedProcess::Status::Finished);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.out, QByteArray("out"));
    EXPECT_EQ(result.err, QByteArray("err"));

    // Arguments reach the program as they are, never through a shell.
    const LimitedProcess::Result literal = LimitedProcess::run(
        u"sh"_s, {u"-c"_s, u"test \"$0\" = 'a; rm -rf b'"_s, u"a; rm -rf b"_s}, limit(30000));
    EXPECT_TRUE(literal.succeeded());

    // More output than a pipe holds does not block the program.
    const LimitedProcess::Result talkative =
        LimitedProcess::run(u"sh"_s, {u"-c"_s, u"head -c 1000000 /dev/zero"_s}, limit(60000));
    EXPECT_TRUE(talkative.succeeded());
    EXPECT_EQ(talkative.out.size(), 1000000);

    EXPECT_EQ(LimitedProcess::run(u"/nonexistent/program"_s, {}, limit(1000)).status,
              LimitedProcess::Status::FailedToStart);
}

TEST(LimitedProcessTest, TimeLimitAndCancelEndTheProgramAndItsChildren)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "timed out");
        const TempProgramDir dir;
        const QString pidFile = dir.filePath(u"child.pid"_s);
        LimitedProcess::Options options = limit(cancel ? 60000 : 1500);
        QDeadlineTimer cancelAt(1500);
        if (cancel)
            options.cancelled = [&cancelAt] { return cancelAt.hasExpired(); };
        // The program starts a child of its own and waits for it, as an office launcher does.
        const LimitedProcess::Result result = LimitedProcess::run(
            u"sh"_s, {u"-c"_s, u"sleep 120 & echo $! > \"$0\"; wait"_s, pidFile}, options);
        EXPECT_EQ(result.status,
                  cancel ? LimitedProcess::Status::Cancelled : LimitedProcess::Status::TimedOut);
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pid = file.readAll().trimmed();
        ASSERT_FALSE(pid.isEmpty());
        // The child is gone too (it may linger for a moment as a zombie of no one).
        QDeadlineTimer gone(10000);
        const QString status = u"/proc/%1/status"_s.arg(QString::fromLatin1(pid));
        auto running = [&status] {
            QFile proc(status);
            return proc.open(QIODevice::ReadOnly) && !proc.readAll().contains("State:\tZ");
        };
        while (running() && !gone.hasExpired())
            QThread::msleep(50);
        EXPECT_FALSE(running()) << "child " << pid.toStdString() << " still runs";
    }
}

} // namespace
