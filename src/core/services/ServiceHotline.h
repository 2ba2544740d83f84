#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/** The service telephone numbers of ParamSet.ini (section PhoneList: count, Num1..Numcount). */
class ServiceHotline
{
public:
    static QStringList numbers(const QString &paramSetPath);
    // Every number followed by one blank, as the about box shows them.
    static QString text(const QStringList &numbers);
};

} // namespace tessel
