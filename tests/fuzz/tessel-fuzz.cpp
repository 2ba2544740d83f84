// tessel-fuzz: the long fuzz round (scripts/fuzz runs it per target with a time budget).
//
//   tessel-fuzz --list
//   tessel-fuzz --target NAME [--seconds N] [--first-mutation M] [--inputs N] [--out DIR]
//               [--slow-ms MS] [--memory-mb MB] [--hang-seconds S]   (slow: CPU time of one input)
//   tessel-fuzz --target NAME --replay FILE        (one file through the target, e.g. a finding)
//   tessel-fuzz --target NAME --input M FILE       (writes the bytes of mutation M, e.g. one that
//                                                   the CTest round reported, to make a fixture)
//
// Findings (broken promises, slow or memory-hungry inputs) are written to DIR as
// <target>-<mutation>-<kind>.bin and listed on stdout; exit 1 when there are any. Before each
// input its bytes go to DIR/current-<target>.bin and its number to DIR/current-<target>.txt, so
// that a crash can be traced; an input that runs past --hang-seconds is saved as a "hang" finding
// and the process exits with 3.
#include "fuzz/driver/FuzzDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace tessel::fuzz;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void print(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    auto value = [&](const QString &flag, const QString &fallback = {}) {
        const qsizetype at = args.indexOf(flag);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    if (args.contains(u"--list"_s)) {
        for (const FuzzTarget &target : FuzzTargets::all())
            print(target.name + u'\t' + target.description);
        return 0;
    }
    const FuzzTarget *target = FuzzTargets::find(value(u"--target"_s));
    if (!target) {
        std::fputs(
            "usage: tessel-fuzz --list | --target NAME [--seconds N] [--first-mutation M] [--inputs N] "
            "[--out DIR] [--slow-ms MS] [--memory-mb MB] [--hang-seconds S] | --target NAME --replay FILE | "
            "--target NAME --input M FILE\n",
            stderr);
        return 2;
    }
    if (const qsizetype at = args.indexOf(u"--input"_s); at >= 0) {
        bool numeric = false;
        const quint64 mutation = args.value(at + 1).toULongLong(&numeric);
        const QString path = args.value(at + 2);
        if (!numeric || path.isEmpty())
            return 2;
        QFile file(path);
        const QByteArray bytes = FuzzDriver::input(*target, target->corpus(), mutation);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
        print(u"%1 bytes of %2 mutation %3"_s.arg(bytes.size()).arg(target->name).arg(mutation));
        return 0;
    }
    if (const QString replay = value(u"--replay"_s); !replay.isEmpty()) {
        QFile file(replay);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        FuzzScratch scratch;
        const FuzzResult result = target->run(file.readAll(), scratch);
        print(result.accepted ? u"accepted"_s : u"refused: "_s + result.error);
        for (const QString &defect : result.defects)
            print(u"defect: "_s + defect);
        return result.defects.isEmpty() ? 0 : 1;
    }

    const QString out = value(u"--out"_s, u"fuzz-findings"_s);
    QDir().mkpath(out);
    FuzzRoundOptions options;
    options.firstMutation = value(u"--first-mutation"_s, u"1"_s).toULongLong();
    options.seconds = value(u"--seconds"_s, u"60"_s).toLongLong();
    options.inputs = value(u"--inputs"_s, u"0"_s).toInt();
    options.slowMs = value(u"--slow-ms"_s, u"2000"_s).toLongLong();
    options.memoryMb = value(u"--memory-mb"_s, u"512"_s).toLongLong();
    options.seedsFirst = options.firstMutation <= 1;
    const qint64 hangSeconds = value(u"--hang-seconds"_s, u"60"_s).toLongLong();

    // A hung reader cannot be interrupted in-process: a watchdog saves its input and ends us.
    const QString current = QDir(out).filePath(u"current-"_s + target->name);
    std::atomic<qint64> startedAt{0};
    std::atomic<quint64> currentMutation{0};
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const qint64 since = startedAt.load();
            const qint64 now = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            if (since > 0 && now - since > hangSeconds) {
                const QString name = u"%1-%2-hang.bin"_s.arg(target->name).arg(currentMutation.load());
                QFile::copy(current + u".bin"_s, QDir(out).filePath(name));
                print(u"hang: "_s + name);
                std::fflush(stdout);
                std::_Exit(3);
            }
        }
    });
    options.started = [&](quint64 mutation, const QByteArray &input) {
        writeFile(current + u".bin"_s, input);
        writeFile(current + u".txt"_s, QByteArray::number(mutation));
        currentMutation = mutation;
        startedAt = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    };
    const FuzzRoundReport report = FuzzDriver::run(*target, options);
    done = true;
    watchdog.join();
    QFile::remove(current + u".bin"_s);
    QFile::remove(current + u".txt"_s);

    for (const FuzzFinding &finding : report.findings) {
        const QString name = u"%1-%2-%3.bin"_s.arg(finding.target)
                                 .arg(finding.mutation)
                                 .arg(FuzzFinding::kindName(finding.kind));
        writeFile(QDir(out).filePath(name), finding.input);
        print(u"%1: %2 (from %3): %4"_s.arg(FuzzFinding::kindName(finding.kind), name, finding.seed,
                                            finding.detail));
    }
    print(
        u"%1: %2 inputs (%3 accepted) in %4 s, %5 per second; slowest %6 ms of CPU (mutation %7); last mutation %8"_s
            .arg(report.target)
            .arg(report.inputs)
            .arg(report.accepted)
            .arg(report.elapsedMs / 1000.0, 0, 'f', 1)
            .arg(report.inputsPerSecond(), 0, 'f', 1)
            .arg(report.slowestMs)
            .arg(report.slowestMutation)
            .arg(report.lastMutation));
    return report.findings.isEmpty() ? 0 : 1;
}
