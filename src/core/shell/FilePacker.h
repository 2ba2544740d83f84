#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

namespace tessel {

/**
 * Packed files (seal pictures ".imgz", technical documents ".tech"): a whole file as one zlib
 * stream (zlib header and checksum, not raw deflate or gzip) at the highest level. The file
 * functions write the target atomically: on any failure the target is left as it was (absent
 * when it did not exist) and error, when given, says why. The device functions do the same
 * work between open devices, e.g. to unpack into memory through a QBuffer; there maxBytes, when
 * not negative, stops the unpacking with an error as soon as the output would grow past it, so
 * that a small hostile stream (zlib inflates up to about 1000 times) cannot fill the memory.
 */
class FilePacker
{
public:
    static bool pack(const QString &source, const QString &target, QString *error = nullptr);
    static bool unpack(const QString &source, const QString &target, QString *error = nullptr);

    static bool pack(QIODevice &source, QIODevice &target, QString *error = nullptr);
    static bool unpack(QIODevice &source, QIODevice &target, QString *error = nullptr, qint64 maxBytes = -1);
};

} // namespace tessel
