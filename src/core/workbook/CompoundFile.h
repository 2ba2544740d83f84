#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Reads streams out of a Compound File Binary container (the OLE2 file that holds .xls
 * workbooks, and encrypted Office files): header, FAT and DIFAT, directory, mini stream. Every
 * sector number, chain and size is checked against the file, so a damaged or hostile file gives
 * an error, never a crash or an endless loop. Loads the whole file; meant for files of a few
 * hundred megabytes at most. Read-only.
 */
class CompoundFile
{
public:
    static constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;

    static bool isCompoundFile(const QByteArray &head);

    bool open(const QString &path, QString *error);
    bool load(const QByteArray &bytes, QString *error);

    // Names of the streams directly below the root storage.
    QStringList streamNames() const;
    bool hasStream(const QString &name) const { return findEntry(name) >= 0; }
    // A stream of the root storage by name (case-insensitive); false when missing or damaged.
    bool readStream(const QString &name, QByteArray *out, QString *error) const;

private:
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
        quint32 left = 0xFFFFFFFF;
        quint32 right = 0xFFFFFFFF;
        quint32 child = 0xFFFFFFFF;
    };

    bool readChain(const QList<quint32> &fat, quint32 start, qint64 sectorSize, quint64 size, bool mini,
                   QByteArray *out, QString *error) const;
    QByteArray sector(quint32 index) const;
    int findEntry(const QString &name) const;
    QList<int> rootChildren() const;

    QByteArray m_bytes;
    qint64 m_sectorSize = 512;
    qint64 m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QList<Entry> m_entries;
    QByteArray m_miniStream;
};

} // namespace tessel
