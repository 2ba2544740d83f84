#pragma once

#include "core/archive/ArchiveVolume.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The contents (卷内目录) of a volume, written from the measured pages, so 页次 agrees with the
 * numbers stamped on the pages by construction: 序号 runs from 1, 文件编号 is the form's number,
 * 责任者 the project's responsible bodies, 文件题名 the node's name, 日期 the date the form's date
 * cells show, else the table's edit date, with a four-digit year (20261213), 页次 the start page, "start-end"
 * for the last document.
 */
class VolumeContents
{
public:
    struct Row
    {
        int order = 0;       // 序号
        QString number;      // 文件编号
        QString responsible; // 责任者
        QString title;       // 文件题名
        QString date;        // 日期
        QString pages;       // 页次
        int firstPage = 0;   // the stamped number of the document's first page
        int lastPage = 0;    // and of its last (firstPage - 1 for a document without pages)
        QString remark;      // 备注
    };

    static const QStringList &columnNames(); // 序号 文件编号 责任者 文件题名 日期 页次 备注

    // "2026-12-13" or "2026-12-13T08:00:00" as stored: "20261213"; other texts as they are.
    static QString dateText(const QString &stored);
    // The document's 日期: its measured date, else its edit date, as dateText gives it.
    static QString documentDate(const ArchiveVolume::Document &document);
    static QList<Row> rows(const ArchiveVolume &volume, const QString &responsible);
    static QStringList cells(const Row &row); // in columnNames() order
};

} // namespace tessel
