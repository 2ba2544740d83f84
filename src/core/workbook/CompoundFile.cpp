/*
 * Reads streams from a CFB container held whole in memory. load checks the header and collects the
 * FAT's sector numbers from the header and the DIFAT chain. It then builds the FAT, reads the
 * directory into entries, and loads the mini FAT and the root entry's mini stream. readStream
 * finds a stream among the root's direct children. It follows the stream's chain through the mini
 * FAT when the stream is below the cutoff, and through the FAT otherwise. Every chain walk and
 * tree walk keeps a set of visited numbers, so a cycle ends the walk. The readers depend on a
 * successful load.
 */
#include "core/workbook/CompoundFile.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// End-of-chain and free markers; numbers above MaxRegular are markers rather than sectors.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr quint32 MaxRegular = 0xFFFFFFFA;

// Little-endian reads with no bounds check, so every caller keeps at + 2 or at + 4 inside b.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

} // namespace

bool CompoundFile::isCompoundFile(const QByteArray &head)
{
    return head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool CompoundFile::open(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Checking the size first keeps an oversized file from being read into memory.
    if (file.size() > MaxFileBytes) {
        *error = u"the file is too large"_s;
        return false;
    }
    return load(file.readAll(), error);
}

QByteArray CompoundFile::sector(quint32 index) const
{
    // The header takes the first sector-sized slot. With 512-byte sectors, sector 3 therefore
    // starts at byte 2048. A marker value or a sector past the end gives an empty result.
    const qint64 offset = (qint64(index) + 1) * m_sectorSize;
    if (index > MaxRegular || offset + m_sectorSize > m_bytes.size())
        return {};
    return m_bytes.mid(offset, m_sectorSize);
}

bool CompoundFile::load(const QByteArray &bytes, QString *error)
{
    // m_bytes is set before any check because sector() reads from it during the rest of load.
    m_bytes = bytes;
    if (bytes.size() < 512 || !isCompoundFile(bytes)) {
        *error = u"not a compound file"_s;
        return false;
    }
    const int shift = u16(bytes, 0x1E);
    const int miniShift = u16(bytes, 0x20);
    // A shift of 9 means 512-byte sectors and 12 means 4096; the mini shift of 6 means 64-byte
    // mini sectors.
    if ((shift != 9 && shift != 12) || miniShift != 6) {
        *error = u"unsupported compound file sector size"_s;
        return false;
    }
    m_sectorSize = qint64(1) << shift;
    m_miniSectorSize = qint64(1) << miniShift;
    m_miniCutoff = u32(bytes, 0x38);
    const quint32 fatSectors = u32(bytes, 0x2C);
    const qint64 totalSectors = bytes.size() / m_sectorSize;
    // The FAT cannot have more sectors than the file, which also bounds fatIds.
    if (fatSectors > totalSectors) {
        *error = u"damaged compound file (FAT size)"_s;
        return false;
    }

    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    QList<quint32> fatIds;
    // The header itself holds the first 109 FAT sector numbers.
    for (int i = 0; i < 109 && quint32(fatIds.size()) < fatSectors; ++i)
        fatIds.append(u32(bytes, 0x4C + 4 * i));
    quint32 difat = u32(bytes, 0x44);
    QSet<quint32> seen;
    while (quint32(fatIds.size()) < fatSectors && difat <= MaxRegular) {
        if (seen.contains(difat)) {
            *error = u"damaged compound file (DIFAT loop)"_s;
            return false;
        }
        seen.insert(difat);
        const QByteArray s = sector(difat);
        if (s.isEmpty()) {
            *error = u"damaged compound file (DIFAT)"_s;
            return false;
        }
        // The last slot of each DIFAT sector links to the next one. A 512-byte sector therefore
        // holds 127 numbers plus the link.
        const int perSector = int(m_sectorSize / 4) - 1;
        for (int i = 0; i < perSector && quint32(fatIds.size()) < fatSectors; ++i)
            fatIds.append(u32(s, 4 * i));
        difat = u32(s, 4 * perSector);
    }
    m_fat.clear();
    for (quint32 id : std::as_const(fatIds)) {
        const QByteArray s = sector(id);
        if (s.isEmpty()) {
            *error = u"damaged compound file (FAT)"_s;
            return false;
        }
        // Each FAT sector adds sectorSize / 4 entries, which is 128 for 512-byte sectors.
        for (qint64 i = 0; i < m_sectorSize / 4; ++i)
            m_fat.append(u32(s, 4 * i));
    }

    QByteArray directory;
    // A size of 0 makes readChain read the directory until its chain ends.
    if (!readChain(m_fat, u32(bytes, 0x30), m_sectorSize, 0, false, &directory, error))
        return false;
    m_entries.clear();
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        Entry e;
        // The name length is in bytes and includes the terminating null, and it is capped at 64.
        // For example, 10 bytes give 4 characters, and 0 gives none.
        const int nameBytes = std::min<int>(u16(directory, at + 0x40), 64);
        const int chars = std::max(0, nameBytes / 2 - 1);
        e.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData() + at), chars);
        e.type = quint8(directory[at + 0x42]);
        e.left = u32(directory, at + 0x44);
        e.right = u32(directory, at + 0x48);
        e.child = u32(directory, at + 0x4C);
        e.start = u32(directory, at + 0x74);
        e.size = u32(directory, at + 0x78); // the high half is unreliable in version 3 files
        m_entries.append(e);
    }
    // Entry 0 must be the root storage, type 5; rootChildren relies on it.
    if (m_entries.isEmpty() || m_entries[0].type != 5) {
        *error = u"damaged compound file (no root entry)"_s;
        return false;
    }

    m_miniFat.clear();
    m_miniStream.clear();
    QByteArray miniFat;
    // When there is no mini FAT, the mini FAT and mini stream stay empty. A small stream then
    // fails the chain check in readChain.
    if (u32(bytes, 0x3C) <= MaxRegular) {
        if (!readChain(m_fat, u32(bytes, 0x3C), m_sectorSize, 0, false, &miniFat, error))
            return false;
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.append(u32(miniFat, i));
        // The mini stream is the root entry's chain, cut to the root's size.
        if (!readChain(m_fat, m_entries[0].start, m_sectorSize, m_entries[0].size, false, &m_miniStream,
                       error))
            return false;
    }
    return true;
}

bool CompoundFile::readChain(const QList<quint32> &fat, quint32 start, qint64 sectorSize, quint64 size,
                             bool mini, QByteArray *out, QString *error) const
{
    // With size 0 the chain is read to its end and not trimmed. Otherwise reading stops once size
    // bytes are gathered, and the result is truncated to exactly size.
    out->clear();
    if (size > quint64(MaxFileBytes)) {
        *error = u"damaged compound file (stream size)"_s;
        return false;
    }
    QSet<quint32> seen;
    quint32 current = start;
    while (current != EndOfChain && current != NoStream) {
        // This rejects markers other than the two chain ends, numbers with no FAT entry, and
        // sectors already visited.
        if (current > MaxRegular || current >= quint32(fat.size()) || seen.contains(current)) {
            *error = u"damaged compound file (sector chain)"_s;
            return false;
        }
        seen.insert(current);
        if (mini) {
            // Mini sectors are slices of m_miniStream: mini sector 5 starts at byte 320.
            const qint64 offset = qint64(current) * sectorSize;
            if (offset + sectorSize > m_miniStream.size()) {
                *error = u"damaged compound file (mini stream)"_s;
                return false;
            }
            out->append(m_miniStream.constData() + offset, sectorSize);
        } else {
            const QByteArray s = sector(current);
            if (s.isEmpty()) {
                *error = u"damaged compound file (sector beyond the end)"_s;
                return false;
            }
            out->append(s);
        }
        if (size && quint64(out->size()) >= size)
            break;
        current = fat[current];
    }
    if (size) {
        if (quint64(out->size()) < size) {
            *error = u"damaged compound file (stream shorter than its size)"_s;
            return false;
        }
        out->truncate(qsizetype(size));
    }
    return true;
}

QList<int> CompoundFile::rootChildren() const
{
    // The children of a storage form a red-black tree; walk it without trusting it.
    QList<int> result;
    // This is a depth-first walk over the left and right sibling links. Child links of the found
    // entries are not followed, so only the root's direct children are listed, in walk order.
    QList<quint32> stack{m_entries[0].child};
    QSet<quint32> seen;
    while (!stack.isEmpty()) {
        const quint32 id = stack.takeLast();
        // NoStream and any out-of-range number are skipped, and so are entries already visited.
        if (id >= quint32(m_entries.size()) || seen.contains(id))
            continue;
        seen.insert(id);
        result.append(int(id));
        stack.append(m_entries[id].left);
        stack.append(m_entries[id].right);
    }
    return result;
}

int CompoundFile::findEntry(const QString &name) const
{
    if (m_entries.isEmpty())
        return -1;
    for (int id : rootChildren()) {
        // Type 2 marks a stream. Storages are passed over, and the first match in walk order wins.
        if (m_entries[id].type == 2 && m_entries[id].name.compare(name, Qt::CaseInsensitive) == 0)
            return id;
    }
    return -1;
}

QStringList CompoundFile::streamNames() const
{
    QStringList names;
    if (m_entries.isEmpty())
        return names;
    for (int id : rootChildren())
        if (m_entries[id].type == 2)
            names.append(m_entries[id].name);
    return names;
}

bool CompoundFile::readStream(const QString &name, QByteArray *out, QString *error) const
{
    const int id = findEntry(name);
    if (id < 0) {
        *error = u"no stream %1"_s.arg(name);
        return false;
    }
    const Entry &e = m_entries[id];
    // The size decides which allocation table and sector size the chain uses.
    if (e.size < m_miniCutoff)
        return readChain(m_miniFat, e.start, m_miniSectorSize, e.size, true, out, error);
    return readChain(m_fat, e.start, m_sectorSize, e.size, false, out, error);
}

} // namespace tessel
