#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tessel {

struct DailyWeather;

/**
 * The weather folder of the program directory ("晴雨表"): the daily weather files
 * ("20250314天气.data": five lines in GBK with CR LF), the pictures of the twelve weather kinds
 * ("WeatherImage/晴天.bmp" ...) and the yearly tables ("2025年晴雨表.cll"). Also reads the city
 * list ("系统文件/City.Data", GBK, one city a line). Names read from outside (a service's date,
 * a listed file name) are checked before they become paths.
 */
class WeatherFolder
{
public:
    static inline const QString FolderName = QStringLiteral("晴雨表");

    explicit WeatherFolder(const QString &programDir);

    const QString &path() const { return m_path; }
    bool exists() const;
    bool ensure() const;

    QString dailyFilePath(const QDate &date) const;
    // The lines of a daily weather file, or nothing when there is none or it cannot be read.
    QStringList readDaily(const QDate &date) const;
    static QStringList readDailyFile(const QString &path);
    // Writes the day's five lines to the file of its date (replacing it atomically). False with
    // a reason when the date is no date or the file cannot be written.
    bool writeDaily(const DailyWeather &weather, QString *savedPath, QString *error) const;

    QString imagePath(int kind) const;

    // "YYYY年晴雨表.cll".
    static QString yearTableName(int year);
    // The year a table's file name starts with, or 0.
    static int yearOfTableName(const QString &fileName);
    // File names of the yearly tables (files whose name contains ".cll"), descending.
    QStringList yearTables() const;
    // The path of a listed table with its extension forced to ".cll"; empty when the name is
    // not a plain file name.
    QString yearTablePath(const QString &fileName) const;
    bool removeYearTable(const QString &fileName, QString *error) const;

    // The city list of the program directory; empty when the file is missing.
    static QStringList cities(const QString &programDir);

private:
    QString m_path;
};

} // namespace tessel
