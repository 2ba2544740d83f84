// Throughput of the fuzz driver: inputs per second for each reader of the fuzz table, so that the
// short CTest round (tests/fuzz) and the long round (scripts/fuzz) can be sized from a measurement.
// One benchmark per reader; each iteration is one round of 100 mutated inputs with a fixed first
// mutation, so runs compare.
#include "fuzz/driver/FuzzDriver.h"

#include <QApplication>

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        const FuzzRoundReport report = FuzzDriver::run(*target, options);
        inputs += report.inputs;
        accepted += report.accepted;
        benchmark::DoNotOptimize(report.findings.size());
    }
    state.counters["inputs_per_s"] = benchmark::Counter(double(inputs), benchmark::Counter::kIsRate);
    state.counters["accepted_pct"] = inputs ? 100.0 * double(accepted) / double(inputs) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const FuzzTarget &target : FuzzTargets::all())
        benchmark::RegisterBenchmark(("BM_FuzzRound/" + target.name.toStdString()).c_str(), BM_FuzzRound,
                                     &target)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
