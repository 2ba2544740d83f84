#include "core/workbook/Cell.h"

#include <QLocale>

namespace tessel {

double Cell::number() const
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

bool Cell::isNumber() const
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

QString Cell::numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace tessel
