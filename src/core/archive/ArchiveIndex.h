#pragma once

#include "core/archive/ArchiveVolume.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessel {

/**
 * The index file of an archive delivery: one CSV row per document, with its volume (卷号, 案卷题名,
 * 档号, 文件) and the contents' columns, in UTF-8 with a byte-order mark so that Excel reads the
 * Chinese texts. A text that a spreadsheet would take for a formula (=, +, -, @ first) is written
 * with a leading apostrophe.
 */
class ArchiveIndex
{
public:
    struct Volume
    {
        ArchiveVolume volume; // measured
        QString file;         // the volume's PDF, relative to the delivery folder
        QString responsible;
    };

    static QByteArray csv(const QList<Volume> &volumes);
    static QString field(const QString &text); // quoted and defused as the file holds it
};

} // namespace tessel
