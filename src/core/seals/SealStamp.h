#pragma once

#include "core/seals/SealRecord.h"

#include <QList>
#include <QString>

namespace tessel {

class Workbook;

/**
 * Choosing a seal and stamping it into a table. unlock() checks the typed password against the
 * chosen row and gives the seal's packed picture path; stamp() decodes that picture in memory and
 * floats it over the sheet at the cell (FloatingPictures), one undo step.
 */
class SealStamp
{
public:
    struct Choice
    {
        bool ok = false;
        QString message; // "印章名称不能为空" or "密码错误" when not ok
        QString picture; // the seal's ".imgz" path when ok
    };

    static Choice unlock(const QString &programDir, const QList<SealRecord> &records, int row,
                         const QString &typedPassword);
    // False (and error) when the picture is missing or unreadable or cannot float there; the
    // workbook is then unchanged.
    static bool stamp(Workbook &workbook, int sheet, int col, int row, const QString &picture,
                      QString *error = nullptr);
};

} // namespace tessel
