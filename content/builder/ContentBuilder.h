#pragma once

#include <QString>

namespace tessel {

/**
 * Lays out the program directory from the readable sources in content/: the settings files
 * (syssetting.xml in GB2312, the INI files in GBK as the program's users edit them), the library
 * database and city list, the special-picture folder (symbol pictures, the blank table, the
 * diary and weather-table workbooks), the weather pictures, the standards folder and the
 * template projects. Runs at build time; the same sources always give the same files.
 */
class ContentBuilder
{
public:
    ContentBuilder(const QString &contentDir, const QString &programDir);

    bool build(QString *error);

private:
    bool writeSettings(QString *error);
    bool writeLegacyText(const QString &source, const QString &target, QString *error) const;
    bool writePictures(QString *error) const;
    bool writeSpecialSheets(QString *error) const;
    bool copyStandards(QString *error) const;
    bool writeArchiveForms(QString *error) const;
    bool writeTemplates(QString *error) const;

    QString m_contentDir;
    QString m_programDir;
    QString m_templateDir;
    QString m_specialDir;
    QString m_userDir;
    QString m_rectangle;
    QString m_triangle;
    QString m_circle;
};

} // namespace tessel
