#pragma once

#include "fuzz/driver/FuzzTarget.h"

#include <functional>

namespace tessel::fuzz {

/** Something a fuzz round found: a broken promise, or an input over the time or memory budget. */
struct FuzzFinding
{
    enum class Kind { Defect, Slow, Memory };

    QString target;
    QString seed; // the corpus entry the input was made from
    quint64 mutation = 0;
    Kind kind = Kind::Defect;
    QString detail;
    QByteArray input;

    static QString kindName(Kind kind);
};

struct FuzzRoundOptions
{
    quint64 firstMutation = 1;
    int inputs = 100;       // mutated inputs; 0: until the deadline
    qint64 seconds = 0;     // wall-time budget of the round; 0: none
    bool seedsFirst = true; // run every corpus entry unmutated first
    qint64 slowMs = 2000;   // one input taking longer is a finding
    qint64 memoryMb = 512;  // peak memory growing more during one input is a finding
    // Called before each input with its mutation number (0 for an unmutated seed) and bytes,
    // so that a crash or hang can be traced to the input (the long round saves it).
    std::function<void(quint64 mutation, const QByteArray &input)> started;
};

struct FuzzRoundReport
{
    QString target;
    int seeds = 0;
    int inputs = 0;
    int accepted = 0;
    qint64 elapsedMs = 0;
    qint64 slowestMs = 0; // CPU time of the slowest input
    quint64 slowestMutation = 0;
    quint64 lastMutation = 0;
    QList<FuzzFinding> findings;

    double inputsPerSecond() const { return elapsedMs > 0 ? inputs * 1000.0 / elapsedMs : 0; }
    QList<FuzzFinding> defects() const;
};

/**
 * Runs fuzz rounds: the target's corpus, then seeded mutations of it (mutation n damages corpus
 * entry n mod size with FuzzMutator seed n), each input read by the target in a fresh scratch
 * folder, timed (CPU time) and checked. Deterministic for a given first mutation and count, so a finding is
 * reproduced by its target and mutation number. Crashes and hangs end the process; the caller
 * traces them through FuzzRoundOptions::started.
 */
class FuzzDriver
{
public:
    static FuzzRoundReport run(const FuzzTarget &target, const FuzzRoundOptions &options);
    // The input of one mutation number (0 is corpus entry 0 itself).
    static QByteArray input(const FuzzTarget &target, const QList<FuzzSeed> &seeds, quint64 mutation);
    // Peak resident memory of this process so far, in kilobytes (0 where unknown).
    static qint64 peakMemoryKb();
    // CPU time of this process so far, in milliseconds: a budget in CPU time holds on a shared
    // machine whose disk makes every flush wait (wall time where unknown).
    static qint64 cpuMs();
};

} // namespace tessel::fuzz
