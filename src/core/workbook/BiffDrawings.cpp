#include "core/workbook/BiffDrawings.h"

#include <QtEndian>

#include <functional>

namespace tessel {

namespace {

constexpr quint16 Bse = 0xF007;
constexpr quint16 SpContainer = 0xF004;
constexpr quint16 Opt = 0xF00B;
constexpr quint16 ClientAnchor = 0xF010;
constexpr quint16 BlipJpeg = 0xF01D;
constexpr quint16 BlipPng = 0xF01E;
constexpr quint16 BlipDib = 0xF01F;
constexpr quint16 BlipJpegCmyk = 0xF02A;
constexpr quint16 PropertyPib = 0x0104; // the blip a picture shape shows (1-based)
constexpr int MaxDepth = 16;

quint16 u16(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

struct Record
{
    int version = 0;
    int instance = 0;
    quint16 type = 0;
    qsizetype body = 0;   // offset of the record's data
    qsizetype length = 0; // bytes of data
    bool isContainer() const { return version == 0xF; }
};

// Calls `visit` for every record in [begin, end) and, depth first, the records of containers;
// stops at the first record that claims more bytes than its parent holds.
void walk(const QByteArray &b, qsizetype begin, qsizetype end, int depth,
          const std::function<void(const Record &)> &visit)
{
    qsizetype at = begin;
    while (depth < MaxDepth && at + 8 <= end) {
        Record r;
        const quint16 verInst = u16(b, at);
        r.version = verInst & 0x0F;
        r.instance = verInst >> 4;
        r.type = u16(b, at + 2);
        r.length = qsizetype(u32(b, at + 4));
        r.body = at + 8;
        if (r.type < 0xF000)
            return;
        // A container may claim more than its stream holds (Excel counts text-box records that
        // live elsewhere): read what is there. An atom must fit.
        if (r.length > end - r.body) {
            if (!r.isContainer())
                return;
            r.length = end - r.body;
        }
        visit(r);
        if (r.isContainer())
            walk(b, r.body, r.body + r.length, depth + 1, visit);
        at = r.body + r.length;
    }
}

// The picture file held by a blip record; empty for kinds not read.
QByteArray blipFile(const QByteArray &b, const Record &r)
{
    // One or two 16-byte identifiers, then one tag byte (bitmaps) before the data.
    auto data = [&](int twoIdInstance) {
        const qsizetype header = (r.instance == twoIdInstance ? 32 : 16) + 1;
        return r.length > header ? b.mid(r.body + header, r.length - header) : QByteArray();
    };
    switch (r.type) {
    case BlipPng:
        return data(0x6E1);
    case BlipJpeg:
    case BlipJpegCmyk:
        return data(r.instance == 0x46B ? 0x46B : 0x6E3);
    case BlipDib: {
        const QByteArray dib = data(0x7A9);
        if (dib.size() < 40)
            return {};
        // A BMP file is the DIB behind a 14-byte file header that says where the pixels start.
        const quint32 headerSize = u32(dib, 0);
        const int bitCount = u16(dib, 14);
        quint32 colors = u32(dib, 32);
        if (colors == 0 && bitCount <= 8)
            colors = 1u << bitCount;
        const quint32 masks = u32(dib, 16) == 3 && headerSize == 40 ? 12 : 0; // BI_BITFIELDS
        QByteArray bmp("BM");
        bmp.resize(14);
        qToLittleEndian<quint32>(quint32(14 + dib.size()), bmp.data() + 2);
        qToLittleEndian<quint32>(0, bmp.data() + 6);
        qToLittleEndian<quint32>(14 + headerSize + masks + colors * 4, bmp.data() + 10);
        return bmp + dib;
    }
    default:
        return {};
    }
}

} // namespace

QList<QByteArray> BiffDrawings::blipStore(const QByteArray &drawingGroup)
{
    QList<QByteArray> blips;
    walk(drawingGroup, 0, drawingGroup.size(), 0, [&](const Record &r) {
        if (r.type != Bse)
            return;
        // The BSE's fixed part is 36 bytes and a name of cbName bytes; the blip follows.
        QByteArray file;
        if (r.length >= 36) {
            const int nameLength = quint8(drawingGroup[r.body + 33]);
            const qsizetype blip = r.body + 36 + nameLength;
            walk(drawingGroup, blip, r.body + r.length, MaxDepth - 1, [&](const Record &inner) {
                if (file.isEmpty())
                    file = blipFile(drawingGroup, inner);
            });
        }
        blips.append(file);
    });
    return blips;
}

QList<BiffDrawings::Anchor> BiffDrawings::pictures(const QByteArray &sheetDrawing)
{
    QList<Anchor> anchors;
    // Each shape container holds its properties (the blip) and its anchor.
    walk(sheetDrawing, 0, sheetDrawing.size(), 0, [&](const Record &shape) {
        if (shape.type != SpContainer)
            return;
        Anchor anchor;
        bool anchored = false;
        walk(sheetDrawing, shape.body, shape.body + shape.length, MaxDepth - 1, [&](const Record &r) {
            if (r.type == Opt) {
                // instance = number of properties, 6 bytes each: id (14 bits + flags), value.
                for (int i = 0; i < r.instance && 6 * (i + 1) <= r.length; ++i) {
                    const quint16 id = u16(sheetDrawing, r.body + 6 * i);
                    if ((id & 0x3FFF) == PropertyPib && !(id & 0x8000))
                        anchor.blip = int(u32(sheetDrawing, r.body + 6 * i + 2));
                }
            } else if (r.type == ClientAnchor && r.length >= 18) {
                const qsizetype at = r.body + 2; // after the move/size flags
                anchor.col1 = u16(sheetDrawing, at);
                anchor.dx1 = u16(sheetDrawing, at + 2);
                anchor.row1 = u16(sheetDrawing, at + 4);
                anchor.dy1 = u16(sheetDrawing, at + 6);
                anchor.col2 = u16(sheetDrawing, at + 8);
                anchor.dx2 = u16(sheetDrawing, at + 10);
                anchor.row2 = u16(sheetDrawing, at + 12);
                anchor.dy2 = u16(sheetDrawing, at + 14);
                anchored = true;
            }
        });
        if (anchored && anchor.blip > 0)
            anchors.append(anchor);
    });
    return anchors;
}

} // namespace tessel
