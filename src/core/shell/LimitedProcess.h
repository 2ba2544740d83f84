#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

/**
 * Runs another program to its end within a time limit and collects its output. The program gets
 * a process group of its own, so when the limit passes (or the caller cancels) everything it
 * started goes with it: an office suite's launcher, for one, starts the real program as its
 * child. Arguments are passed as a list, never through a shell.
 *
 * run() blocks the calling thread; call it from a worker thread or a child process, never from
 * the UI thread.
 */
class LimitedProcess
{
public:
    enum class Status { Finished, FailedToStart, TimedOut, Crashed, Cancelled };

    struct Result
    {
        Status status = Status::FailedToStart;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;

        bool succeeded() const { return status == Status::Finished && exitCode == 0; }
    };

    struct Options
    {
        // -1: no limit.
        int timeoutMs = 60000;
        QString workingDirectory;
        // The environment of the program; the caller's when empty.
        QProcessEnvironment environment;
        // Asked now and then while the program runs; true ends it.
        std::function<bool()> cancelled;
        // False: the program's output is thrown away (a long-running program fills no memory).
        bool captureOutput = true;
    };

    static Result run(const QString &program, const QStringList &arguments, const Options &options);
};

} // namespace tessel
