#pragma once

#include <QList>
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
    // Row fields (label, text) must be empty or whole numbers; the first that is not is named.
    static QString checkRows(const QList<std::pair<QString, QString>> &rows)
    {
        for (const auto &[label, value] : rows) {
            const QString trimmed = value.trimmed();
            if (trimmed.isEmpty())
                continue;
            bool ok = false;
            const int n = trimmed.toInt(&ok);
            if (!ok || n < 0)
                return QStringLiteral("%1必须是整数，“%2”不是。").arg(label, trimmed);
        }
        return QString();
    }
};

} // namespace tessel
