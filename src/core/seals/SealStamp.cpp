/*
 * Turns a chosen register row and a typed password into the path of that seal's packed picture,
 * and places such a picture as a floating image over a sheet cell.
 */
#include "core/seals/SealStamp.h"

#include "core/seals/SealName.h"
#include "core/seals/SealPassword.h"
#include "core/seals/SealRegister.h"
#include "core/workbook/FloatingPictures.h"

#include <QDir>
#include <QImage>

using namespace Qt::StringLiterals;

namespace tessel {

SealStamp::Choice SealStamp::unlock(const QString &programDir, const QList<SealRecord> &records, int row,
                                    const QString &typedPassword)
{
    Choice choice;
    // A row out of range and a row with an empty name both give the same empty-name message.
    if (row < 0 || row >= records.size() || records.at(row).name.isEmpty()) {
        choice.message = SealName::emptyMessage();
        return choice;
    }
    const SealRecord &record = records.at(row);
    if (!SealPassword::verify(record.passwd, typedPassword)) {
        choice.message = u"密码错误"_s;
        return choice;
    }
    const QString path = SealRegister(programDir).picturePath(record.name);
    // An empty path means SealName::check refused the stored name, so its own message is shown.
    if (path.isEmpty()) {
        choice.message = SealName::check(record.name);
        return choice;
    }
    choice.ok = true;
    choice.picture = path;
    return choice;
}

bool SealStamp::stamp(Workbook &workbook, int sheet, int col, int row, const QString &picture, QString *error)
{
    const QImage image = SealRegister::decodePacked(picture, error);
    if (image.isNull())
        return false;
    // A negative index from addImage means the picture could not be placed at that cell.
    if (FloatingPictures::addImage(workbook, sheet, col, row, image) < 0) {
        if (error)
            *error = u"无法在当前单元格放置印章图片"_s;
        return false;
    }
    return true;
}

} // namespace tessel
