// Throughput of the fuzz driver: inputs per second for each reader of the fuzz table, so that the
// short CTest round (tests/fuzz) and the long round (scripts/fuzz) can be sized from a measurement.
// One benchmark per reader; each iteration is one round of 100 mutated inputs with a fixed first
// mutation, so runs compare. The rate is in wall time: that is what a round costs CI, and some
// readers (archives) do their work in a child process, whose CPU time this process never sees.
#include "BenchMain.h"
#include "fuzz/driver/FuzzDriver.h"

#include <QApplication>

#include <algorithm>

using namespace tessel::fuzz;

namespace {

constexpr int InputsPerRound = 100;

void BM_FuzzRound(benchmark::State &state, const FuzzTarget *target)
{
    FuzzRoundOptions options;
    options.inputs = InputsPerRound;
    options.seedsFirst = false;
    qint64 inputs = 0;
    qint64 accepted = 0;
    qint64 slowestMs = 0;
    for (auto _ : state) {
        const FuzzRoundReport report = FuzzDriver::run(*target, options);
        inputs += report.inputs;
        accepted += report.accepted;
        slowestMs = std::max(slowestMs, report.slowestMs);
        benchmark::DoNotOptimize(report.findings.size());
    }
    state.counters["inputs_per_s"] = benchmark::Counter(double(inputs), benchmark::Counter::kIsRate);
    state.counters["accepted_pct"] = inputs ? 100.0 * double(accepted) / double(inputs) : 0.0;
    state.counters["slowest_cpu_ms"] = double(slowestMs);
}

} // namespace

int main(int argc, char **argv)
{
    for (const FuzzTarget &target : FuzzTargets::all())
        benchmark::RegisterBenchmark(("BM_FuzzRound/" + target.name.toStdString()).c_str(), BM_FuzzRound,
                                     &target)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    return runQtBenchmarks<QApplication>(argc, argv);
}
