/*
 * Turns a measured volume into the rows of its contents table. Start pages come from
 * VolumePlan::startPages over the same page counts the stamps use, each row's date falls back from
 * the form's date to the edit date, and cells gives the row in columnNames order.
 */
#include "core/archive/VolumeContents.h"

#include "core/archive/VolumePlan.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tessel {

const QStringList &VolumeContents::columnNames()
{
    static const QStringList names = {u"序号"_s, u"文件编号"_s, u"责任者"_s, u"文件题名"_s,
                                      u"日期"_s, u"页次"_s,     u"备注"_s};
    return names;
}

QString VolumeContents::dateText(const QString &stored)
{
    const QString text = stored.trimmed();
    // Only the first ten characters are parsed, so a stored date-time keeps its day; text that is
    // not an ISO date is returned trimmed.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(u"yyyyMMdd"_s) : text;
}

QString VolumeContents::documentDate(const ArchiveVolume::Document &document)
{
    return dateText(document.date.isEmpty() ? document.editDate : document.date);
}

QList<VolumeContents::Row> VolumeContents::rows(const ArchiveVolume &volume, const QString &responsible)
{
    const QList<int> starts = VolumePlan::startPages(volume);
    QList<Row> rows;
    for (int i = 0; i < volume.documents.size(); ++i) {
        const ArchiveVolume::Document &document = volume.documents[i];
        Row row;
        row.order = i + 1;
        row.number = document.number;
        row.responsible = responsible;
        row.title = document.name;
        row.date = documentDate(document);
        row.firstPage = starts[i];
        // A document with 0 pages gets lastPage one below firstPage.
        row.lastPage = starts[i] + document.pages - 1;
        const bool last = i == volume.documents.size() - 1;
        // Only the last row shows a range, and only when it spans more than one page: start 4 with
        // 2 pages gives "4-5", with 1 page "4".
        row.pages = last && row.lastPage > row.firstPage ? u"%1-%2"_s.arg(row.firstPage).arg(row.lastPage)
                                                         : QString::number(row.firstPage);
        rows.append(row);
    }
    return rows;
}

QStringList VolumeContents::cells(const Row &row)
{
    return {
        QString::number(row.order), row.number, row.responsible, row.title, row.date, row.pages, row.remark};
}

} // namespace tessel
