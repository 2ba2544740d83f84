#pragma once

#include "core/shell/EncodedXml.h"

#include <QColor>
#include <QString>

namespace tessel {

/**
 * The installation settings of syssetting.xml in the program directory, read once when the
 * object is made and never written. One object per process, made before the main window,
 * which copies what it needs. The constructor also creates the program temp directory
 * (programDir/temp) and the system temp folder (QDir::tempPath()/Tessel).
 *
 * A missing file, element or attribute gives an empty text (0 for numbers). Folder values are
 * relative to the program directory; templateDir(), userDir(), helpFile() and videoTeaching()
 * come back absolute, the others as written in the file.
 */
class TSysSettingConfig
{
public:
    explicit TSysSettingConfig(const QString &programDir);

    const QString &programDir() const { return m_programDir; }
    const QString &tempDir() const { return m_tempDir; }
    const QString &systemTempDir() const { return m_systemTempDir; }

    // Any attribute of the first element of that name (both case-insensitive), or "".
    QString value(const QString &element, const QString &attribute) const;

    QString appName() const;
    QString appVersion() const;
    // The maker's web address for the about box (`appinfo` `website`); empty when not set.
    QString webSite() const;
    // Application name and version, a single space between them even when both are missing.
    QString mainCaption() const;
    // Colour of the focused tree row, as the integer the file holds.
    int curNodeColor() const;
    // The same as a colour (the file holds Windows 0x00BBGGRR values); the program's light blue
    // when the file sets none.
    QColor curNodeColour() const;

    // Absolute when set, else empty.
    QString templateDir() const;
    QString userDir() const;
    QString helpFile() const;
    QString videoTeaching() const;

    // Relative to the program directory; join pictures with specialPicturePath().
    QString specPictureDir() const;
    QString rectanglePicture() const;
    QString trianglePicture() const;
    QString circlePicture() const;
    // programDir/specpicturedir/fileName.
    QString specialPicturePath(const QString &fileName) const;

    // Relative to the program directory.
    QString techTestsDir() const;

    QString updateVerUrl() const;
    QString netWeatherPath() const;
    QString qybUrl() const;
    // The IP-location page the weather window asks for the user's city (empty: not asked).
    QString locationUrl() const;
    // The city the weather window starts with and falls back to.
    QString defaultCity() const;
    QString zskUrl() const;
    QString nwwdUrl() const;
    QString compHelpUrl() const;

    // Why the file gave no values (missing, malformed); empty when it was read.
    const QString &loadError() const { return m_loadError; }

private:
    QString absoluteInProgramDir(const QString &relative) const;

    QString m_programDir;
    QString m_tempDir;
    QString m_systemTempDir;
    QString m_loadError;
    EncodedXml m_xml;
};

} // namespace tessel
