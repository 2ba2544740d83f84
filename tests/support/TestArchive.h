#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessel::test {

/**
 * Writes small archives with libarchive's writer, so tests can build the hostile and damaged
 * archives no archiver would make ("../" names, links out of the folder). Names are written
 * exactly as given.
 */
class TestArchive
{
public:
    enum class Format { Zip, Tar };
    enum class Kind { File, Folder, SymLink, HardLink };

    struct Entry
    {
        QString path;
        QByteArray data;
        Kind kind = Kind::File;
        QString link; // target of a link
    };

    static Entry file(const QString &path, const QByteArray &data) { return {path, data, Kind::File, {}}; }
    static Entry folder(const QString &path) { return {path, {}, Kind::Folder, {}}; }
    static Entry symLink(const QString &path, const QString &target)
    {
        return {path, {}, Kind::SymLink, target};
    }

    // False when libarchive refused to write.
    static bool write(const QString &archivePath, const QList<Entry> &entries, Format format = Format::Zip);
};

} // namespace tessel::test
