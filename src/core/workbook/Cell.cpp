#include "core/workbook/Cell.h"

#include <cmath>

namespace tessel {

namespace {
// "inf" and "nan" read as numbers to QString but not to a spreadsheet user.
bool parseNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}
} // namespace

double Cell::number() const
{
    double value = 0;
    return parseNumber(text, &value) ? value : 0.0;
}

bool Cell::isNumber() const
{
    double value = 0;
    return parseNumber(text, &value);
}

bool Cell::readNumber(double *value) const
{
    return parseNumber(text, value);
}

QString Cell::numberText(double value)
{
    // 15 significant digits, as spreadsheets show them, so 0.1 + 0.2 reads 0.3.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace tessel
