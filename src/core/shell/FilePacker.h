#pragma once

#include <QString>

class QIODevice;

namespace tessel {

/**
 * Packed files (seal pictures ".imgz", technical documents ".tech"): a whole file as one zlib
 * stream (zlib header and checksum, not raw deflate or gzip) at the highest level. The file
 * functions write the target atomically: on any failure the target is left as it was (absent
 * when it did not exist) and error, when given, says why. The device functions do the same
 * work between open devices, e.g. to unpack into memory through a QBuffer.
 */
class FilePacker
{
public:
    static bool pack(const QString &source, const QString &target, QString *error = nullptr);
    static bool unpack(const QString &source, const QString &target, QString *error = nullptr);

    static bool pack(QIODevice &source, QIODevice &target, QString *error = nullptr);
    static bool unpack(QIODevice &source, QIODevice &target, QString *error = nullptr);
};

} // namespace tessel
