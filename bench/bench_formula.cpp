// Evaluations per second of typical template formulas: our evaluator beside muparser, each
// parsing and evaluating the same expression texts every time (templates keep formulas as text
// and evaluate each one once). Target: within three times muparser's speed.
#include "core/table/TMathParser.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// Formulas of the kind evaluation sheets hold, written in the syntax both evaluators share.
const std::vector<std::string> &expressions()
{
    static const std::vector<std::string> list = {
        "30+1.15*2.5",          "0.95*60",
        "(32.62-30)/2.5",       "sqrt(16)+2^3",
        "abs(-3.5)*2-1",        "(38.5+36.2+41.0+35.4+39.8)/5",
        "25+0.9*(27.1-20.6)/3", "2^0.5*3.3/(1+0.05)",
        "exp(1.2)-ln(3.5)",     "((1.5+2.5)*(3.5-1.25))/(0.5+0.25)",
    };
    return list;
}

void BM_TMathParser(benchmark::State &state)
{
    tessel::TMathParser parser;
    QStringList texts;
    for (const std::string &e : expressions())
        texts << QString::fromStdString(e);
    long double sum = 0;
    for (auto _ : state) {
        for (const QString &text : texts)
            sum += parser.evaluate(text);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * qsizetype(texts.size()));
}

void BM_MuParser(benchmark::State &state)
{
    mu::Parser parser;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string &text : expressions()) {
            parser.SetExpr(text);
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(expressions().size()));
}

BENCHMARK(BM_TMathParser);
BENCHMARK(BM_MuParser);

} // namespace

BENCHMARK_MAIN();
