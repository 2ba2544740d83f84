// The short, fixed-seed fuzz round of every reader, and the inputs earlier rounds found.
#include "fuzz/driver/FuzzDriver.h"
#include "fuzz/driver/FuzzMutator.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tessel::fuzz;
using namespace Qt::StringLiterals;

namespace {

QString describe(const QList<FuzzFinding> &findings)
{
    QString text;
    for (const FuzzFinding &finding : findings)
        text += u"\n  %1 mutation %2 of %3: %4"_s.arg(finding.target)
                    .arg(finding.mutation)
                    .arg(finding.seed, finding.detail);
    return text;
}

// Mutated inputs per target in the CTest round: together well under a minute (the throughput
// benchmark, bench_fuzz, gives the rate of each reader); scripts/fuzz runs the long round.
int shortRoundInputs(const QString &target)
{
    static const QHash<QString, int> inputs = {
        {u"zlpk"_s, 60},    {u"xlsx"_s, 80},          {u"xlsx-part"_s, 80},     {u"xls"_s, 120},
        {u"cll"_s, 120},    {u"cll-document"_s, 120}, {u"ini"_s, 150},          {u"formula"_s, 3000},
        {u"archive"_s, 12}, {u"seal-picture"_s, 80},  {u"seal-register"_s, 80},
    };
    return inputs.value(target, 400);
}

// Targets by name (std::string, so that gtest names the cases readably).
class FuzzRound : public ::testing::TestWithParam<std::string>
{
protected:
    const FuzzTarget *target() const { return FuzzTargets::find(QString::fromStdString(GetParam())); }
};

} // namespace

// Every corpus entry and a fixed set of its mutations are read, or refused with a reason, and
// whatever is read keeps the limits and survives printing and export.
TEST_P(FuzzRound, keepsEveryPromiseOnAFixedRound)
{
    const FuzzTarget *target = this->target();
    ASSERT_NE(target, nullptr);
    FuzzRoundOptions options;
    options.inputs = shortRoundInputs(target->name);
    options.slowMs = std::numeric_limits<qint64>::max(); // time is measured by bench_fuzz, not here
    options.memoryMb = std::numeric_limits<qint64>::max();
    const FuzzRoundReport report = FuzzDriver::run(*target, options);
    ASSERT_GT(report.seeds, 0) << "no corpus for " << target->name.toStdString();
    EXPECT_EQ(report.inputs, report.seeds + options.inputs);
    // The unmutated corpus is mostly readable, so the round reaches past the first checks.
    EXPECT_GT(report.accepted, 0);
    EXPECT_TRUE(report.defects().isEmpty()) << describe(report.defects()).toStdString();
}

// Inputs that once crashed, hung or ran over a budget stay fixed (tests/fuzz/fixtures/<target>).
TEST_P(FuzzRound, fixturesKeepEveryPromise)
{
    const FuzzTarget *target = this->target();
    ASSERT_NE(target, nullptr);
    for (const FuzzSeed &fixture : FuzzTargets::fixtures(target->name)) {
        SCOPED_TRACE(fixture.name.toStdString());
        FuzzScratch scratch;
        const FuzzResult result = target->run(fixture.bytes, scratch);
        EXPECT_TRUE(result.defects.isEmpty()) << result.defects.join(u"; "_s).toStdString();
    }
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const FuzzTarget &target : FuzzTargets::all())
        names.push_back(target.name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRound, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A finding is only worth keeping if its mutation number gives the same bytes everywhere.
TEST(FuzzMutator, isDeterministicAndUsesEveryKindOfDamage)
{
    const QByteArray input = QByteArray("0123456789abcdefghijklmnopqrstuvwxyz").repeated(40);
    QSet<QString> kinds;
    for (quint64 seed = 1; seed <= 200; ++seed) {
        const QByteArray once = FuzzMutator::mutate(input, seed);
        EXPECT_EQ(once, FuzzMutator::mutate(input, seed));
        for (const QString &step : FuzzMutator::describe(input, seed).split(u", "_s))
            kinds.insert(step.section(u' ', 0, 0));
    }
    EXPECT_EQ(kinds,
              (QSet<QString>{u"flip"_s, u"set"_s, u"truncate"_s, u"duplicate"_s, u"insert"_s, u"delete"_s}));
    EXPECT_NE(FuzzMutator::mutate(input, 1), FuzzMutator::mutate(input, 2));
    EXPECT_FALSE(FuzzMutator::mutate(QByteArray(), 7).isEmpty()); // an empty input still gets bytes
}
