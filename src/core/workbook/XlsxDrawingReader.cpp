/*
 * Parses a drawing part in one forward pass with QXmlStreamReader and emits one Picture for each
 * anchor element that ends up with an image relationship id. Two flags track whether the reader is
 * inside an anchor and inside its pic element. A marker pointer sends col, row and offset children
 * into the from or the to marker. The anchor's own pos and ext set the offset and the extent; the
 * picture's inner ext is used only when the anchor gave none. Every number is clamped so later
 * pixel sums stay bounded.
 */
#include "core/workbook/XlsxDrawingReader.h"

#include "core/workbook/XlsxPackage.h"

#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Upper bound for a 0-based column or row index read from a marker; larger values and negatives
// are clamped into 0..MaxLine.
constexpr int MaxLine = 1 << 20;

// Offsets and sizes beyond a few metres are nonsense; keep them where pixel sums cannot overflow.
qint64 emu(qint64 value)
{
    return std::clamp<qint64>(value, -100'000'000'000LL, 100'000'000'000LL);
}

// The three anchor kinds: each start resets the current picture, and each end may emit it.
bool isAnchor(QStringView name)
{
    return name == u"twoCellAnchor" || name == u"oneCellAnchor" || name == u"absoluteAnchor";
}

} // namespace

QList<XlsxDrawingReader::Picture> XlsxDrawingReader::read(const QByteArray &bytes)
{
    QList<Picture> pictures;
    QXmlStreamReader xml(bytes);
    Picture current;
    bool inAnchor = false;
    bool inPicture = false;
    // Points into current.from or current.to only between their start and end tags, so a col or
    // row anywhere else is ignored.
    Marker *marker = nullptr;
    bool anchorExtent = false; // an ext given by the anchor itself (oneCellAnchor)
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (isAnchor(name)) {
                // Reset at each anchor, so a field set by the previous picture never carries into
                // one that lacks it.
                current = Picture();
                inAnchor = true;
                anchorExtent = false;
            } else if (!inAnchor) {
                continue;
            } else if (name == u"from") {
                marker = &current.from;
            } else if (name == u"to") {
                marker = &current.to;
                current.hasTo = true;
            } else if (marker &&
                       (name == u"col" || name == u"row" || name == u"colOff" || name == u"rowOff")) {
                // readElementText consumes the end tag, so the end-element branch never sees these
                // names; text that is not a number reads as 0.
                const QString text = xml.readElementText();
                if (name == u"col")
                    marker->col = std::clamp(text.toInt(), 0, MaxLine);
                else if (name == u"row")
                    marker->row = std::clamp(text.toInt(), 0, MaxLine);
                else if (name == u"colOff")
                    marker->colOffset = emu(text.toLongLong());
                else
                    marker->rowOffset = emu(text.toLongLong());
            } else if (name == u"pos" && !inPicture) { // absoluteAnchor: EMU from the sheet's corner
                current.from.colOffset = emu(XlsxPackage::attribute(xml, u"x").toLongLong());
                current.from.rowOffset = emu(XlsxPackage::attribute(xml, u"y").toLongLong());
            } else if (name == u"ext" && !inPicture && xml.namespaceUri().contains(u"spreadsheetDrawing")) {
                current.width = emu(XlsxPackage::attribute(xml, u"cx").toLongLong());
                current.height = emu(XlsxPackage::attribute(xml, u"cy").toLongLong());
                anchorExtent = true;
            } else if (name == u"pic") {
                inPicture = true;
            } else if (inPicture && name == u"cNvPr") {
                current.name = XlsxPackage::attribute(xml, u"name").toString();
                current.description = XlsxPackage::attribute(xml, u"descr").toString();
            } else if (inPicture && name == u"blip") {
                current.embedId = XlsxPackage::attribute(xml, u"embed").toString();
            } else if (inPicture && name == u"ext" && !anchorExtent && !current.width) {
                // The picture's own extent (a:xfrm/a:ext), when the anchor has none of its own.
                current.width = emu(XlsxPackage::attribute(xml, u"cx").toLongLong());
                current.height = emu(XlsxPackage::attribute(xml, u"cy").toLongLong());
            }
        } else if (xml.isEndElement()) {
            if (name == u"from" || name == u"to") {
                marker = nullptr;
            } else if (name == u"pic") {
                inPicture = false;
            } else if (isAnchor(name)) {
                // Anchors without a blip embed id (shapes, charts, group frames) are dropped here.
                if (!current.embedId.isEmpty())
                    pictures.append(current);
                inAnchor = false;
            }
        }
    }
    // On malformed XML the reader stops with atEnd() true, so only pictures whose anchor had
    // already closed are returned.
    return pictures;
}

} // namespace tessel
