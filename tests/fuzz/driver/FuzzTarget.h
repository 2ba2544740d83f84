#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace tessel::fuzz {

/** One seed input of a target's corpus: a file of the test corpus or one built in code. */
struct FuzzSeed
{
    QString name;
    QByteArray bytes;
};

/**
 * What one input did to a reader. accepted: the reader took it; error: why not (a refusal
 * must say why); defects: promises broken on the way (a refusal without a reason, a limit
 * exceeded, an export that failed silently), which a fuzz round reports as findings.
 */
struct FuzzResult
{
    bool accepted = false;
    QString error;
    QStringList defects;

    void refuse(const QString &why);
    void check(bool promise, const QString &broken);
};

/** A folder for the files one input needs; emptied between inputs by the driver. */
class FuzzScratch
{
public:
    FuzzScratch();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const;
    // Writes bytes to filePath(name) and returns that path.
    QString write(const QString &name, const QByteArray &bytes) const;
    void clear() const;

private:
    QTemporaryDir m_dir;
};

/**
 * One reader of the program under the fuzz driver: its name, the seed inputs it starts from, and
 * what it does with one input (read it as the program reads such a file, then use the result as
 * the program would: paginate, export, look nodes up). A target may damage an inner layer of its
 * format instead of the raw bytes (the CBOR document inside a .cll, one part of an .xlsx
 * package), so that the damage gets past checksums to the parser behind them.
 */
struct FuzzTarget
{
    using Run = std::function<FuzzResult(const QByteArray &input, const FuzzScratch &scratch)>;
    using Mutate = std::function<QByteArray(const QByteArray &seed, quint64 mutation)>;

    QString name;
    QString description;
    std::function<QList<FuzzSeed>()> corpus;
    Run run;
    Mutate mutate; // optional; FuzzMutator over the raw bytes when empty

    // The bytes the reader gets for a seed and a mutation seed.
    QByteArray mutated(const QByteArray &seed, quint64 mutation) const;
};

/**
 * The table of fuzzed readers (FuzzTargets.cpp). A reader that lands later gets one entry there:
 * its corpus (files of the test corpus by folder and extension, or built in code) and its run
 * function; the short CTest round, the long round (scripts/fuzz), the fixtures test and the
 * throughput benchmark then cover it without further changes.
 */
class FuzzTargets
{
public:
    static const QList<FuzzTarget> &all();
    static const FuzzTarget *find(const QString &name);
    // Files of the test corpus: testdata/<folder>/*.<extension>.
    static QList<FuzzSeed> testdata(const QString &folder, const QString &extension);
    // The fixtures found for a target: tests/fuzz/fixtures/<target>/*.
    static QList<FuzzSeed> fixtures(const QString &target);
    static QString fixtureFolder(const QString &target);
};

} // namespace tessel::fuzz
