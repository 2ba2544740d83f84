#pragma once

#include <QString>
#include <QVariant>

namespace tessel {

/**
 * How the settings dialogs of the division records store what was typed: column letters as
 * typed and rows as whole numbers, an empty field as null. Stateless.
 */
class SettingsField
{
public:
    static QVariant text(const QString &value)
    {
        const QString trimmed = value.trimmed();
        return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
    }
    static QVariant number(const QString &value)
    {
        const QString trimmed = value.trimmed();
        return trimmed.isEmpty() ? QVariant() : QVariant(trimmed.toInt());
    }
};

} // namespace tessel
