/*
 * Keeps the workbook's lookup tables. Colour and font lookups search first and append only when
 * the entry is missing and the table has room, so an index once handed out keeps naming the same
 * entry. Images are appended at the end of their list and refused once it holds MaxImages entries.
 */
#include "core/workbook/WorkbookData.h"

using namespace Qt::StringLiterals;

namespace tessel {

WorkbookData WorkbookData::newWorkbook()
{
    WorkbookData data;
    data.sheets.append(Sheet(defaultSheetLabel(0), Sheet::DefaultColumnCount, Sheet::DefaultRowCount));
    return data;
}

QString WorkbookData::defaultSheetLabel(int index)
{
    return u"第%1页"_s.arg(index + 1);
}

int WorkbookData::colorIndex(QRgb rgb)
{
    const int found = findColor(rgb);
    if (found >= 0 || palette.size() >= MaxColors)
        return found;
    // Stored opaque, which is also how findColor compares, so 0x00123456 and 0xff123456 share one
    // slot.
    palette.append(rgb | 0xff000000u);
    return int(palette.size() - 1);
}

int WorkbookData::fontIndex(const QString &name)
{
    const int found = findFont(name);
    if (found >= 0 || fonts.size() >= MaxFonts)
        return found;
    fonts.append(name);
    return int(fonts.size() - 1);
}

int WorkbookData::findColor(QRgb rgb) const
{
    // Alpha plays no part in cell colours.
    const QRgb wanted = rgb | 0xff000000u;
    for (qsizetype i = 0; i < palette.size(); ++i)
        if ((palette[i] | 0xff000000u) == wanted)
            return int(i);
    return -1;
}

int WorkbookData::findFont(const QString &name) const
{
    // This is an exact, case-sensitive match, and QStringList::indexOf gives -1 when the name is
    // absent.
    return int(fonts.indexOf(name));
}

int WorkbookData::appendImage(const QByteArray &bytes)
{
    if (images.size() >= MaxImages)
        return -1;
    images.append(bytes);
    return int(images.size() - 1);
}

QString WorkbookData::tooManyCellsReason()
{
    return QStringLiteral("工作簿超过 %1 个单元格，无法读取").arg(MaxCells);
}

QString WorkbookData::passwordProtectedReason()
{
    return QStringLiteral("工作簿有密码保护，无法读取");
}

} // namespace tessel
