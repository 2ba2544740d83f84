/*
 * Handles the files of the weather folder under the program directory. These are daily GBK weather
 * files named by date, weather images, yearly "年晴雨表.cll" tables, and the city list under "系统文件".
 * Reading goes through readGbkLines, which caps the bytes read, turns CRLF into LF and drops one
 * trailing empty line. writeDaily checks the date, creates the folder and passes the GBK bytes to
 * SafeFile. Table names go through isPlainFileName before any path is built from them.
 */
#include "core/records/WeatherFolder.h"

#include "core/records/DailyWeather.h"
#include "core/records/WeatherKind.h"
#include "core/shell/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tessel {

namespace {
QStringList readGbkLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files this size are ours; anything far larger is not a weather or city file.
    const QByteArray bytes = file.read(1024 * 1024);
    QStringDecoder decoder("GBK");
    QString text = decoder.decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // Only one trailing empty element is removed; a file ending in "\r\n" produces exactly one.
    // Empty lines inside the text stay.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool isPlainFileName(const QString &name)
{
    // Separators and ".." are refused so a table name cannot point outside the folder. "a..b.cll"
    // is refused as well.
    if (name.isEmpty() || name == u"." || name.contains(QStringLiteral("..")) || name.contains(u'/') ||
        name.contains(u'\\'))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return false;
    return true;
}
} // namespace

WeatherFolder::WeatherFolder(const QString &programDir) : m_path(QDir(programDir).filePath(FolderName)) {}

bool WeatherFolder::exists() const
{
    return QFileInfo(m_path).isDir();
}

bool WeatherFolder::ensure() const
{
    return QDir().mkpath(m_path);
}

QString WeatherFolder::dailyFilePath(const QDate &date) const
{
    return QDir(m_path).filePath(date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("天气.data"));
}

QStringList WeatherFolder::readDaily(const QDate &date) const
{
    return readDailyFile(dailyFilePath(date));
}

QStringList WeatherFolder::readDailyFile(const QString &path)
{
    return readGbkLines(path);
}

bool WeatherFolder::writeDaily(const DailyWeather &weather, QString *savedPath, QString *error) const
{
    if (!weather.hasValidDate()) {
        if (error)
            *error = QStringLiteral("the reply's date is no date: %1").arg(weather.saveDate);
        return false;
    }
    if (!ensure()) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(m_path);
        return false;
    }
    // The key has passed hasValidDate, so this QDate is valid, and the file name comes from the
    // same format that readDaily uses.
    const QString path = dailyFilePath(QDate::fromString(weather.dateKey(), QStringLiteral("yyyyMMdd")));
    QStringEncoder encoder("GBK");
    // Lines are joined with CRLF and end with CRLF. readGbkLines removes the final empty element,
    // so the five written lines read back as five.
    const QByteArray bytes =
        encoder.encode(weather.lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // On failure, the error text comes from SafeFile and savedPath is left untouched.
    if (!SafeFile::write(path, bytes, SafeFile::Durable, error))
        return false;
    if (savedPath)
        *savedPath = path;
    return true;
}

QString WeatherFolder::imagePath(int kind) const
{
    return QDir(m_path).filePath(QStringLiteral("WeatherImage/") + WeatherKind::name(kind) +
                                 QStringLiteral(".bmp"));
}

QString WeatherFolder::yearTableName(int year)
{
    // The year is padded to four digits, so 825 gives "0825年晴雨表.cll". yearOfTableName reads that
    // back as 825.
    return QStringLiteral("%1年晴雨表.cll").arg(year, 4, 10, QLatin1Char('0'));
}

int WeatherFolder::yearOfTableName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Only the first four characters count, and they must be followed by "年". "2025年晴雨表.cll" gives
    // 2025, while "25年晴雨表.cll" gives 0.
    if (name.size() < 5 || name.at(4) != u'年')
        return 0;
    bool ok = false;
    const int year = name.left(4).toInt(&ok);
    return ok ? year : 0;
}

QStringList WeatherFolder::yearTables() const
{
    QStringList names;
    for (const QString &name : QDir(m_path).entryList(QDir::Files, QDir::Name))
        // A name starting with "." is a save that never finished, not a table.
        if (name.contains(QStringLiteral(".cll"), Qt::CaseInsensitive) && !name.startsWith(u'.'))
            names << name;
    // The descending sort puts "2025年晴雨表.cll" before "2024年晴雨表.cll", so the newest year comes
    // first.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

QString WeatherFolder::yearTablePath(const QString &fileName) const
{
    if (!isPlainFileName(fileName))
        return {};
    // Any extension given is replaced by ".cll". "2025年晴雨表.bak" maps to "2025年晴雨表.cll".
    return QDir(m_path).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".cll"));
}

bool WeatherFolder::removeYearTable(const QString &fileName, QString *error) const
{
    const QString path = yearTablePath(fileName);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("not a table name: %1").arg(fileName);
        return false;
    }
    QFile file(path);
    // A table that does not exist counts as removed.
    if (file.exists() && !file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QStringList WeatherFolder::cities(const QString &programDir)
{
    QStringList cities;
    // A missing or unreadable city file gives an empty list. Blank lines are skipped and each city
    // is trimmed.
    for (const QString &line : readGbkLines(QDir(programDir).filePath(QStringLiteral("系统文件/City.Data"))))
        if (!line.trimmed().isEmpty())
            cities << line.trimmed();
    return cities;
}

} // namespace tessel
