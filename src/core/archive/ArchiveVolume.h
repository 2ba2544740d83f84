#pragma once

#include <QList>
#include <QString>

namespace tessel {

/**
 * One archive volume (案卷) of a project: its cover fields and the tables it holds, in the order
 * they are bound. Pages, number and date of a document are measured from the table as it is
 * printed (ArchiveMeasure); the plan itself stores only the tables and the cover fields.
 */
struct ArchiveVolume
{
    struct Document
    {
        QString nodeId; // main_ManagerInfoID of the table
        QString name;   // the node's name: the document's title in the contents
        QString idxCode;
        QString editDate; // main_EditDate as stored
        int pages = 0;    // printed pages, 0 until measured
        QString number;   // the text of the form's number cells, empty when it has none
        QString date;     // "yyyy-MM-dd" its date cells show, empty when none: the edit date stands
    };

    QString id;
    QString title;     // 案卷题名
    QString fileCode;  // 档号
    QString compiler;  // 编制单位
    QString retention; // 保管期限
    QString secrecy;   // 密级
    QString filer;     // 立卷人
    QString checker;   // 审核人
    QList<Document> documents;

    int pageCount() const
    {
        int pages = 0;
        for (const Document &document : documents)
            pages += document.pages;
        return pages;
    }
};

} // namespace tessel
