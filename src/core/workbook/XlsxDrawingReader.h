#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessel {

/**
 * Reads the picture anchors of a SpreadsheetML drawing part (xl/drawings/drawingN.xml): where
 * each picture sits (a cell plus an offset in EMU, 0-based as in the file) and how large it is,
 * with the relationship id of its image. Shapes, charts and other drawing objects are skipped.
 * Stateless.
 */
class XlsxDrawingReader
{
public:
    struct Marker
    {
        int col = 0;
        int row = 0;
        qint64 colOffset = 0; // EMU
        qint64 rowOffset = 0;
    };

    struct Picture
    {
        Marker from;
        Marker to;
        bool hasTo = false;
        qint64 width = 0; // EMU, 0 when the anchor gives no extent
        qint64 height = 0;
        QString embedId;
        QString name;
        QString description;
    };

    // The pictures of a drawing part; a malformed part gives the pictures read before the fault.
    static QList<Picture> read(const QByteArray &xml);
};

} // namespace tessel
