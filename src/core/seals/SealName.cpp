/*
 * Checks that a seal name can serve as a plain file name, returning the message to show or an
 * empty text.
 */
#include "core/seals/SealName.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tessel {

QString SealName::emptyMessage()
{
    return u"印章名称不能为空"_s;
}

QString SealName::badMessage()
{
    return u"印章名称将作为文件名，不能包含 \\ / : * ? \" < > | 、控制字符或“..”，也不能以空格或“.”结尾"_s;
}

QString SealName::check(const QString &name)
{
    if (name.trimmed().isEmpty())
        return emptyMessage();
    // "a..b", "seal." and names that begin or end with a blank are all refused.
    if (name.contains(u".."_s) || name.endsWith(u'.') || name.endsWith(u' ') || name.startsWith(u' '))
        return badMessage();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control ||
            QStringView(u"\\/:*?\"<>|").contains(c))
            return badMessage();
    }
    // Device names that Windows will not open as files, with or without an extension.
    const QString stem = name.section(u'.', 0, 0).toUpper();
    static const QStringList devices{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    // COM and LPT need exactly one digit after them: "COM1" is refused but "COM10" passes.
    if (devices.contains(stem) || ((stem.startsWith(u"COM"_s) || stem.startsWith(u"LPT"_s)) &&
                                   stem.size() == 4 && stem.at(3).isDigit()))
        return badMessage();
    return {};
}

} // namespace tessel
