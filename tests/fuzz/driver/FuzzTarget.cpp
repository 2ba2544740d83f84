/*
 * Gives fuzz targets the pieces a run needs: a result that collects refusals and broken promises,
 * a scratch folder for the files an input needs, and the corpus loaders. FuzzResult::refuse and
 * check record into the same result, and the driver turns each defect into a finding. FuzzScratch
 * wraps a temporary folder that exists for the scratch object's lifetime; the driver empties it
 * between inputs. FuzzTargets reads seeds from the test data and fixture folders, and looks
 * targets up by name in the static table that all() returns.
 */
#include "fuzz/driver/FuzzTarget.h"

#include "fuzz/driver/FuzzMutator.h"

#include <QDir>
#include <QFile>

namespace tessel::fuzz {

// Marks the input refused. A blank or whitespace-only reason is itself recorded as a defect.
void FuzzResult::refuse(const QString &why)
{
    accepted = false;
    error = why;
    check(!why.trimmed().isEmpty(), QStringLiteral("refused without a reason"));
}

// A kept promise records nothing. A broken one appends its text, so one input can report several
// defects.
void FuzzResult::check(bool promise, const QString &broken)
{
    if (!promise)
        defects.append(broken);
}

FuzzScratch::FuzzScratch() = default;

QString FuzzScratch::filePath(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// Creates the parent folders first, so that names with folders such as "in/library.rar" work.
QString FuzzScratch::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // If the file cannot be opened, the path is still returned with no file behind it, and the
    // reader under test sees a missing file.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Removes every entry, including hidden ones and subfolders, but keeps the folder itself, because
// its path is held by the QTemporaryDir.
void FuzzScratch::clear() const
{
    QDir dir(m_dir.path());
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// A target's own mutate, when it is set, replaces raw-byte damage entirely; otherwise FuzzMutator
// damages the raw bytes.
QByteArray FuzzTarget::mutated(const QByteArray &seed, quint64 mutation) const
{
    return mutate ? mutate(seed, mutation) : FuzzMutator::mutate(seed, mutation);
}

// Returns a pointer into the function-static table of all(), which stays valid for the rest of the
// program; it returns null for an unknown name.
const FuzzTarget *FuzzTargets::find(const QString &name)
{
    for (const FuzzTarget &target : all()) {
        if (target.name == name)
            return &target;
    }
    return nullptr;
}

QList<FuzzSeed> FuzzTargets::testdata(const QString &folder, const QString &extension)
{
    QList<FuzzSeed> seeds;
    const QDir dir(QStringLiteral(TESSEL_SHARED_DIR "/testdata/") + folder);
    // Only the one extension is matched, so other files in the folder are not seeds.
    for (const QString &name : dir.entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.append({folder + u'/' + name, file.readAll()});
    }
    return seeds;
}

QString FuzzTargets::fixtureFolder(const QString &target)
{
    return QStringLiteral(TESSEL_SOURCE_DIR "/tests/fuzz/fixtures/") + target;
}

QList<FuzzSeed> FuzzTargets::fixtures(const QString &target)
{
    QList<FuzzSeed> seeds;
    const QDir dir(fixtureFolder(target));
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        // Markdown files sit beside the fixtures without being inputs.
        if (name.endsWith(QStringLiteral(".md")))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.append({QStringLiteral("fixtures/") + target + u'/' + name, file.readAll()});
    }
    return seeds;
}

} // namespace tessel::fuzz
