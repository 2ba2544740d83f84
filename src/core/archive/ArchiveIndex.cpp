/*
 * Builds the index CSV. field defuses and quotes one value, and csv writes the header with the
 * four volume columns plus the contents columns. Then csv writes one row per contents row of each
 * volume, numbering volumes 1, 2, … by their position in the list.
 */
#include "core/archive/ArchiveIndex.h"

#include "core/archive/VolumeContents.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tessel {

QString ArchiveIndex::field(const QString &text)
{
    QString value = text;
    // A page range such as "-3" never occurs; plain numbers stay numbers.
    static const QRegularExpression number(u"^[+-]?\\d+(\\.\\d+)?$"_s);
    // "=SUM(A1)" becomes "'=SUM(A1)" and "-3 pages" gains the apostrophe, but "-3" and "+1.5"
    // match the number pattern and stay as they are.
    if (!value.isEmpty() && u"=+-@"_s.contains(value.front()) && !number.match(value).hasMatch())
        value.prepend(u'\'');
    // The apostrophe is added first, so it ends up inside the quotes. Inner quotes are doubled:
    // a"b,c becomes "a""b,c".
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r')) {
        value.replace(u"\""_s, u"\"\""_s);
        value = u'"' + value + u'"';
    }
    return value;
}

QByteArray ArchiveIndex::csv(const QList<Volume> &volumes)
{
    QStringList header = {u"卷号"_s, u"案卷题名"_s, u"档号"_s, u"文件"_s};
    header += VolumeContents::columnNames();
    QString text = header.join(u',') + u"\r\n"_s;
    for (int v = 0; v < volumes.size(); ++v) {
        const Volume &entry = volumes[v];
        for (const VolumeContents::Row &row : VolumeContents::rows(entry.volume, entry.responsible)) {
            QStringList cells = {QString::number(v + 1), entry.volume.title, entry.volume.fileCode,
                                 entry.file};
            cells += VolumeContents::cells(row);
            for (QString &cell : cells)
                cell = field(cell);
            text += cells.join(u',') + u"\r\n"_s;
        }
    }
    // The UTF-8 byte-order mark goes before the text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tessel
