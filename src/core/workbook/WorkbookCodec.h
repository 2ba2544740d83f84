#pragma once

#include "core/shell/SafeFile.h"
#include "core/workbook/WorkbookData.h"

#include <QByteArray>
#include <QString>

namespace tessel {

/**
 * The .cll file format. A file is the 8-byte magic "TESSELWB", a big-endian 16-bit format
 * version, the big-endian 32-bit size of the uncompressed document, then that document as a zlib
 * stream: one CBOR map holding the whole WorkbookData, pictures included, with the distinct cell
 * formats stored once. Every attribute round-trips. Both directions stream the CBOR (no value
 * tree in between), which keeps opening and saving a form well under the time of a keystroke.
 *
 * Reading trusts nothing: a wrong magic, a newer version, a truncated or corrupt stream, bad
 * CBOR, values out of their expected order, absurd counts or sizes and out-of-range indexes are
 * refused with an error text, and no allocation exceeds the limits below: at most MaxDocumentBytes
 * inflated, MaxItems values, WorkbookData::MaxCells cells and Sheet::MaxMerges merges per sheet.
 * Time and memory grow with the inflated document. Stateless.
 */
class WorkbookCodec
{
public:
    static constexpr int FormatVersion = 1;
    static constexpr qint64 MaxDocumentBytes = 512LL * 1024 * 1024; // uncompressed
    // Values in the document: bounds the memory of reading it, whatever its shape.
    static constexpr qint64 MaxItems = 16LL * 1024 * 1024;
    static constexpr int MaxDepth = 16;
    static const QByteArray &magic();

    static QByteArray encode(const WorkbookData &data);
    // True and the workbook in *out, or false and the reason in *error (*out untouched).
    static bool decode(const QByteArray &bytes, WorkbookData *out, QString *error);

    static bool readFile(const QString &path, WorkbookData *out, QString *error);
    // Writes atomically (a complete file beside the target, then renamed over it); Durable also
    // flushes it to disk first, Scratch is for temp-folder documents (see SafeFile).
    static bool writeFile(const QString &path, const WorkbookData &data, QString *error,
                          SafeFile::Durability durability = SafeFile::Durable);
};

} // namespace tessel
