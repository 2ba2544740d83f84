#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tessel {

class DiaryFolder;
class Workbook;

/**
 * One diary entry in the entry editor: opening an existing entry or a new one from the template
 * "施工日志.cll" (today's date written next to the labels "日   期" and "天  气"), and saving it.
 * Saving writes a complete file beside the entry and swaps it in, so a failed save keeps the old
 * entry; a new entry gets the first free name of its save time. Stateless.
 */
class DiaryEntry
{
public:
    static inline const QString TemplateFileName = QStringLiteral("施工日志.cll");

    struct SaveResult
    {
        bool ok = false;
        QString displayName; // the entry's name after the save
        QString path;
        QString error;
    };

    // "2025年03月14日".
    static QString dateText(const QDate &date);

    // An existing entry (displayName not empty) or a new one from the template. A new entry
    // whose template is missing stays an empty workbook (true, nothing filled).
    static bool open(Workbook &workbook, const DiaryFolder &folder, const QString &displayName,
                     const QString &templatePath, const QDate &today, QString *error);
    // Writes the date next to the two labels of the current sheet; true when a label was found.
    static bool fillDate(Workbook &workbook, const QDate &date);

    static SaveResult save(Workbook &workbook, const DiaryFolder &folder, const QString &displayName,
                           const QDateTime &now);
};

} // namespace tessel
