#pragma once

#include "core/archive/ArchiveVolume.h"
#include "core/archive/VolumeContents.h"
#include "core/workbook/WorkbookData.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

/**
 * Cover, contents and closing sheet of a volume, filled into the bundled templates
 * ("档案模板/案卷封面.cll", "卷内目录.cll", "备考表.cll" in the program folder), so a city's variant is a
 * template edit. A template cell names what it shows as "{{name}}" anywhere in its text: the cover and
 * closing fields (档号 案卷题名 编制单位 起止日期 保管期限 密级 卷次 卷数 件数 页数 立卷人 立卷日期 审核人
 * 审核日期), and on the contents sheet the columns of one row (序号 文件编号 责任者 文件题名 日期
 * 页次 备注): the first row that names one is filled with the first document, the rows below it
 * with the next; when the rows run out, a fresh copy of the sheet takes the rest.
 */
class VolumeSheets
{
public:
    struct Templates
    {
        WorkbookData cover;
        WorkbookData contents;
        WorkbookData closing;
    };

    static const QString FolderName;       // "档案模板", in the program folder
    static const QStringList &fileNames(); // 案卷封面.cll 卷内目录.cll 备考表.cll

    // Reads the three templates from the folder; false with a reason naming the file.
    static bool load(const QString &folder, Templates *templates, QString *error);

    // The fields of a volume (number `index` from 1 of `count`).
    static QHash<QString, QString> fields(const ArchiveVolume &volume, int index, int count,
                                          const QDate &today);
    // Every "{{name}}" the map knows is replaced; others stay as they are.
    static void fill(WorkbookData &data, const QHash<QString, QString> &fields);
    static WorkbookData contents(const WorkbookData &templ, const QList<VolumeContents::Row> &rows,
                                 const QHash<QString, QString> &fields);
    // Cover, contents and closing sheet of volume `index` (from 1) of `count`, as they are
    // printed and previewed.
    static Templates forVolume(const Templates &templates, const ArchiveVolume &volume, int index, int count,
                               const QString &responsible, const QDate &today);
};

} // namespace tessel
