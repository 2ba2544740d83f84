#include "ExcelCorpus.h"

#include "core/workbook/BiffWorkbookReader.h"
#include "core/workbook/CompoundFile.h"
#include "core/workbook/ExcelImporter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites a few random bytes and sometimes cuts the tail off.
QByteArray damaged(QByteArray bytes, QRandomGenerator &random)
{
    const int changes = 1 + random.bounded(24);
    for (int i = 0; i < changes; ++i)
        bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
    if (random.bounded(5) == 0)
        bytes.truncate(random.bounded(int(bytes.size())));
    return bytes;
}

} // namespace

// Damaged copies of the corpus are imported or refused with a reason, never crash the program
// (freexl once did on a single changed record type) and never half-fill the target.
TEST(ExcelDamage, damagedCorpusFilesAreImportedOrRefusedCleanly)
{
    QStringList files;
    for (const char *folder : {"xls", "xlsx"}) {
        const QDir dir(corpusFile(folder));
        for (const QString &name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    ASSERT_GE(files.size(), 26); // the corpus is there (it grows as cases are found)
    QTemporaryDir dir;
    const QString path = dir.filePath(u"damaged.bin"_s);
    QRandomGenerator random(20261213);
    int refused = 0;
    for (int round = 0; round < 260; ++round) {
        const QString source = files[round % files.size()];
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged(readAll(source), random));
        out.close();
        WorkbookData data = WorkbookData::newWorkbook();
        const WorkbookData before = data;
        QString error;
        if (!ExcelImporter::read(path, &data, &error)) {
            ++refused;
            EXPECT_FALSE(error.isEmpty()) << source.toStdString();
            EXPECT_EQ(data, before) << source.toStdString();
        }
    }
    EXPECT_GT(refused, 0);
}

// The same one level down, where the damage always lands inside the BIFF records.
TEST(ExcelDamage, damagedWorkbookStreamsAreReadAsFarAsTheyGo)
{
    QList<QByteArray> streams;
    const QDir dir(corpusFile("xls"));
    for (const QString &name : dir.entryList(QDir::Files)) {
        CompoundFile file;
        QString error;
        QByteArray stream;
        if (file.open(dir.filePath(name), &error) &&
            (file.readStream(u"Workbook"_s, &stream, &error) || file.readStream(u"Book"_s, &stream, &error)))
            streams.append(stream);
    }
    ASSERT_GE(streams.size(), 9);
    QRandomGenerator random(1213);
    int inconsistent = 0;
    for (int round = 0; round < 3000; ++round) {
        BiffWorkbookReader reader;
        QString error;
        if (!reader.readWorkbookStream(damaged(streams[round % streams.size()], random), &error))
            continue;
        inconsistent += !reader.isConsistent();
        WorkbookData data;
        for (int xf = 0; xf < 64; ++xf)
            reader.format(xf, &data); // every style index, valid or not
    }
    EXPECT_GT(inconsistent, 0);
}
