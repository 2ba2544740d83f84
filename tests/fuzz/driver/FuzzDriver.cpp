/*
 * Runs one fuzz round of a target and folds what it saw into a FuzzRoundReport. If seedsFirst is
 * set, the round feeds each corpus entry unmutated. It then feeds mutations numbered from
 * firstMutation, each damaging corpus entry mutation mod corpus size through the target's
 * mutated(). Every input goes through the runOne lambda in run(), which empties the one scratch
 * folder of the round, measures process CPU time and peak-memory growth around target.run, and
 * records findings. Findings come from the target's own defects and from the options' CPU and
 * memory budgets. input() rebuilds the bytes of any mutation number above zero exactly as run()
 * built them, so a finding can be replayed alone.
 */
#include "fuzz/driver/FuzzDriver.h"

#include <QElapsedTimer>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace tessel::fuzz {

// Gives the lower-case label of a kind, for reports and file names of findings.
QString FuzzFinding::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Defect:
        return QStringLiteral("defect");
    case Kind::Slow:
        return QStringLiteral("slow");
    case Kind::Memory:
        return QStringLiteral("memory");
    }
    return {};
}

// Keeps only Defect findings, in their order in the round, leaving out the Slow and Memory budget
// findings.
QList<FuzzFinding> FuzzRoundReport::defects() const
{
    QList<FuzzFinding> out;
    for (const FuzzFinding &finding : findings) {
        if (finding.kind == FuzzFinding::Kind::Defect)
            out.append(finding);
    }
    return out;
}

// Reads ru_maxrss of this process, which is a high-water mark: it never falls, so a difference of
// two readings only shows growth past the earlier peak. Where getrusage is missing or fails, 0 is
// returned, and so no Memory finding can arise.
qint64 FuzzDriver::peakMemoryKb()
{
#if defined(Q_OS_UNIX)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss;
#endif
    return 0;
}

// Sums user and system CPU time. With user 1 s 600000 µs and system 0 s 500000 µs: (1 + 0) * 1000
// + (600000 + 500000) / 1000 = 2100 ms.
qint64 FuzzDriver::cpuMs()
{
#if defined(Q_OS_UNIX)
    rusage usage{};
    // The microsecond parts are added before dividing, so their carry past one second is kept.
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
#endif
    // Without getrusage, or when it fails, the time falls back to wall time from the first call.
    // Only differences of two calls are meaningful then, and in run() they always are.
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return wall.elapsed();
}

// Rebuilds one input the way run() does. With 3 seeds and mutation 7, entry 7 % 3 = 1 is damaged
// with mutation seed 7. An empty corpus gives empty bytes.
QByteArray FuzzDriver::input(const FuzzTarget &target, const QList<FuzzSeed> &seeds, quint64 mutation)
{
    if (seeds.isEmpty())
        return {};
    const QByteArray &seed = seeds[qsizetype(mutation % quint64(seeds.size()))].bytes;
    // Mutation 0 stands for corpus entry 0 unmutated, which matches the first input of a
    // seeds-first pass.
    return mutation == 0 ? seed : target.mutated(seed, mutation);
}

// Takes the corpus once per round, since corpus() may build its seeds anew on each call.
FuzzRoundReport FuzzDriver::run(const FuzzTarget &target, const FuzzRoundOptions &options)
{
    FuzzRoundReport report;
    report.target = target.name;
    const QList<FuzzSeed> seeds = target.corpus();
    report.seeds = int(seeds.size());
    // An empty corpus ends the round at once with zero inputs, because the mutation loop has
    // nothing to pick from.
    if (seeds.isEmpty())
        return report;
    // One scratch folder serves the whole round; runOne empties it before each input so that files
    // of one input never reach the next.
    FuzzScratch scratch;
    QElapsedTimer round;
    round.start();
    // Reports the input through started before running it, so a crash or hang inside target.run
    // still leaves the input known to the caller.
    auto runOne = [&](const QString &seedName, quint64 mutation, const QByteArray &bytes) {
        if (options.started)
            options.started(mutation, bytes);
        scratch.clear();
        // The measurements are taken as close around target.run as possible, so that neither the
        // clearing of the scratch folder nor the bookkeeping is counted.
        const qint64 memoryBefore = peakMemoryKb();
        const qint64 cpuBefore = cpuMs();
        const FuzzResult result = target.run(bytes, scratch);
        const qint64 ms = cpuMs() - cpuBefore;
        // Peak memory in kB is turned into MB by dividing by 1024. A peak rising from 100000 kB to
        // 700000 kB gives 585 MB, which is over the default 512 MB.
        const qint64 grownMb = (peakMemoryKb() - memoryBefore) / 1024;
        ++report.inputs;
        report.accepted += result.accepted;
        report.lastMutation = mutation;
        if (ms > report.slowestMs) {
            report.slowestMs = ms;
            report.slowestMutation = mutation;
        }
        // A finding carries the input bytes and mutation number, so it can be saved and replayed
        // without rerunning the round.
        auto found = [&](FuzzFinding::Kind kind, const QString &detail) {
            report.findings.append({target.name, seedName, mutation, kind, detail, bytes});
        };
        for (const QString &defect : result.defects)
            found(FuzzFinding::Kind::Defect, defect);
        if (ms > options.slowMs)
            found(FuzzFinding::Kind::Slow, QStringLiteral("%1 ms of CPU time").arg(ms));
        if (grownMb > options.memoryMb)
            found(FuzzFinding::Kind::Memory, QStringLiteral("peak memory grew by %1 MB").arg(grownMb));
    };
    // A budget of zero or less seconds means no deadline. The clock is checked only between
    // inputs, so a single slow input can carry the round past its budget.
    auto timeLeft = [&] { return options.seconds <= 0 || round.elapsed() < options.seconds * 1000; };

    // Seed runs all use mutation 0. Their findings are told apart by seed name, not by number.
    if (options.seedsFirst) {
        for (const FuzzSeed &seed : seeds) {
            if (!timeLeft())
                break;
            runOne(seed.name, 0, seed.bytes);
        }
    }
    // With inputs at zero or below, only the deadline stops this loop. Mutation numbers keep
    // rising from firstMutation, so two rounds with the same start and count feed identical
    // inputs.
    for (quint64 n = 0; (options.inputs <= 0 || n < quint64(options.inputs)) && timeLeft(); ++n) {
        const quint64 mutation = options.firstMutation + n;
        // Chooses the same corpus entry as input() does for this number, which keeps findings
        // reproducible from target and mutation number alone.
        const FuzzSeed &seed = seeds[qsizetype(mutation % quint64(seeds.size()))];
        runOne(seed.name, mutation, target.mutated(seed.bytes, mutation));
    }
    report.elapsedMs = round.elapsed();
    return report;
}

} // namespace tessel::fuzz
