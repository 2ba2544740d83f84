/*
 * Parses one weather-service XML reply into a DailyWeather and turns it back into the lines of a
 * daily weather file. fromReply reads the XML token by token. It tracks how deep it is under the
 * first Weather element, and a field pointer picks which member the text of each direct child goes
 * into. After parsing, every member is flattened to one trimmed line. dateKey and hasValidDate
 * build the file-name date from saveDate; WeatherFolder::writeDaily checks hasValidDate before it
 * writes anything.
 */
#include "core/records/DailyWeather.h"

#include <QDate>
#include <QXmlStreamReader>

namespace tessel {

namespace {
// A value is one line of the file: line breaks inside it would shift every line after it.
QString oneLine(QString text)
{
    // Each break becomes one space, so a CRLF pair inside a value becomes two spaces. Only the
    // ends are trimmed afterwards, so spaces inside the value stay.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text.trimmed();
}
} // namespace

QStringList DailyWeather::lines() const
{
    // Fields go in as they stand, so an empty field leaves its label with nothing after it. For
    // example, status1 "晴" and status2 "多云" give the line "天气   白天：晴  夜间：多云".
    return {city, saveDate + QStringLiteral(":"),
            QStringLiteral("天气   白天：") + status1 + QStringLiteral("  夜间：") + status2,
            QStringLiteral("温度   白天：") + temperature1 + QStringLiteral("℃, ") +
                QStringLiteral("夜间：") + temperature2 + QStringLiteral("℃"),
            QStringLiteral("风向   白天：") + direction1 + u' ' + power1 + QStringLiteral("级, ") +
                QStringLiteral("夜间：") + direction2 + u' ' + power2 + QStringLiteral("级")};
}

QString DailyWeather::dateKey() const
{
    // Only hyphens are removed. "2025-03-14" gives "20250314", but "2025/03/14" keeps its slashes
    // and then fails the length and digit checks.
    return saveDate.trimmed().remove(u'-');
}

bool DailyWeather::hasValidDate() const
{
    const QString key = dateKey();
    // The length and digit checks run before QDate so that partial keys are refused. For example,
    // "2025-3-14" gives "2025314", which has only seven characters.
    if (key.size() != 8)
        return false;
    for (const QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    // A key that passes the digit checks can still name no day. "20250230" has eight digits, but
    // QDate rejects February 30.
    return QDate::fromString(key, QStringLiteral("yyyyMMdd")).isValid();
}

bool DailyWeather::fromReply(const QByteArray &xml, DailyWeather *out, QString *error)
{
    QXmlStreamReader reader(xml);
    DailyWeather weather;
    int depth = 0; // depth inside the Weather element, 0 when outside
    bool found = false;
    QString *field = nullptr;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Once found is set, a later Weather element is never entered, because depth is 0
            // again and the found test fails. Its children are then ignored.
            if (depth == 0 && !found && reader.name() == u"Weather") {
                found = true;
                depth = 1;
                continue;
            }
            if (depth > 0) {
                ++depth;
                field = nullptr;
                // Only direct children at depth 2 map to a field. A deeper element leaves field
                // null, so its text does not join its parent's value.
                if (depth == 2) {
                    const QStringView name = reader.name();
                    if (name == u"city")
                        field = &weather.city;
                    else if (name == u"savedate_weather")
                        field = &weather.saveDate;
                    else if (name == u"status1")
                        field = &weather.status1;
                    else if (name == u"status2")
                        field = &weather.status2;
                    else if (name == u"temperature1")
                        field = &weather.temperature1;
                    else if (name == u"temperature2")
                        field = &weather.temperature2;
                    else if (name == u"direction1")
                        field = &weather.direction1;
                    else if (name == u"power1")
                        field = &weather.power1;
                    else if (name == u"direction2")
                        field = &weather.direction2;
                    else if (name == u"power2")
                        field = &weather.power2;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth > 0)
                --depth;
            // Field is cleared on every end tag. Text that follows a nested child's end tag inside
            // a field element is therefore dropped.
            field = nullptr;
        } else if (token == QXmlStreamReader::Characters && field) {
            *field += reader.text();
        }
    }
    // A parse error anywhere fails the whole reply, even after Weather was read in full.
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("malformed reply: %1 (line %2)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber());
        return false;
    }
    if (!found) {
        if (error)
            *error = QStringLiteral("reply without Weather");
        return false;
    }
    // Flattening runs only after parsing succeeds. out is assigned only on success, so the
    // caller's earlier value survives every failure.
    for (QString *value :
         {&weather.city, &weather.saveDate, &weather.status1, &weather.status2, &weather.temperature1,
          &weather.temperature2, &weather.direction1, &weather.power1, &weather.direction2, &weather.power2})
        *value = oneLine(*value);
    *out = weather;
    return true;
}

} // namespace tessel
