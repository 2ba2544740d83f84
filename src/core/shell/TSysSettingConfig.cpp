/*
 * Reads the installation settings from syssetting.xml and answers named lookups from the loaded
 * tree. The constructor normalises the program directory, creates both temp folders and then loads
 * the file, keeping the load error instead of failing. Every getter goes through value(), so a
 * missing file, element or attribute yields an empty text. Getters for folders and files that must
 * be absolute join the value to the program directory through absoluteInProgramDir().
 */
#include "core/shell/TSysSettingConfig.h"

#include "core/shell/ShellUtils.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Files from older installations write folders with backslashes.
QString portable(const QString &path)
{
    QString result = path;
    // "C:\\app\\data" becomes "C:/app/data", so QDir::cleanPath can then collapse and resolve it.
    result.replace(u'\\', u'/');
    return result;
}

} // namespace

TSysSettingConfig::TSysSettingConfig(const QString &programDir)
    : m_programDir(QDir::cleanPath(portable(programDir)))
{
    // Both temp folders are created before the XML is read, so they exist even when loading fails.
    m_tempDir = m_programDir + u"/temp"_s;
    ShellUtils::ensureFolder(m_tempDir);
    m_systemTempDir = QDir::cleanPath(ShellUtils::tempSubFolder(u"Tessel"_s));
    // A failed load leaves m_xml without elements, so every later lookup returns an empty text.
    if (!m_xml.load(m_programDir + u"/syssetting.xml"_s))
        m_loadError = m_xml.errorString();
}

QString TSysSettingConfig::value(const QString &element, const QString &attribute) const
{
    const XmlElement *found = m_xml.findElement(element);
    // A missing element gives an empty text, just as a missing attribute does.
    return found ? found->attribute(attribute) : QString();
}

QString TSysSettingConfig::absoluteInProgramDir(const QString &relative) const
{
    // cleanPath collapses doubled separators and resolves "..", so "..\\tpl" lands in the folder
    // above the program directory.
    return QDir::cleanPath(m_programDir + u'/' + portable(relative));
}

QString TSysSettingConfig::appName() const
{
    return value(u"appinfo"_s, u"name"_s);
}

QString TSysSettingConfig::appVersion() const
{
    return value(u"appinfo"_s, u"version"_s);
}

QString TSysSettingConfig::webSite() const
{
    return value(u"appinfo"_s, u"website"_s);
}

QString TSysSettingConfig::mainCaption() const
{
    return appName() + u' ' + appVersion();
}

QColor TSysSettingConfig::curNodeColour() const
{
    const int value = curNodeColor();
    // Zero covers both an unset or unparsable value and 0 itself; a negative value, e.g. a hex
    // value above 0x7FFFFFFF that wrapped on the cast to int, also gets the light blue.
    if (value <= 0)
        return QColor(0xdd, 0xeb, 0xf7);
    // The low byte is red: 0x00F7EBDD gives red 0xDD, green 0xEB, blue 0xF7.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int TSysSettingConfig::curNodeColor() const
{
    const QString text = value(u"appinfo"_s, u"curnodecolor"_s).trimmed();
    bool ok = false;
    // A decimal text is tried first; only when it fails are the two hexadecimal spellings tried.
    int colour = text.toInt(&ok);
    // Colours are also written in hexadecimal, "$00F7EBDD" or "0x00F7EBDD".
    if (!ok && text.startsWith(u'$'))
        colour = int(text.mid(1).toUInt(&ok, 16));
    else if (!ok)
        colour = int(text.toUInt(&ok, 0));
    return ok ? colour : 0;
}

QString TSysSettingConfig::templateDir() const
{
    const QString name = value(u"templatedir"_s, u"name"_s);
    // An unset name stays empty rather than becoming the program directory.
    return name.isEmpty() ? QString() : absoluteInProgramDir(name);
}

QString TSysSettingConfig::userDir() const
{
    const QString name = value(u"userdir"_s, u"name"_s);
    return name.isEmpty() ? QString() : absoluteInProgramDir(name);
}

QString TSysSettingConfig::helpFile() const
{
    const QString name = value(u"helpfile"_s, u"name"_s);
    return name.isEmpty() ? QString() : absoluteInProgramDir(name);
}

QString TSysSettingConfig::videoTeaching() const
{
    const QString name = value(u"videoteaching"_s, u"name"_s);
    return name.isEmpty() ? QString() : absoluteInProgramDir(name);
}

QString TSysSettingConfig::specPictureDir() const
{
    return value(u"specpicturedir"_s, u"name"_s);
}

QString TSysSettingConfig::rectanglePicture() const
{
    // The attribute has always been spelt "rectange" in the file.
    return value(u"specpicturedir"_s, u"rectange"_s);
}

QString TSysSettingConfig::trianglePicture() const
{
    return value(u"specpicturedir"_s, u"triangle"_s);
}

QString TSysSettingConfig::circlePicture() const
{
    return value(u"specpicturedir"_s, u"circle"_s);
}

QString TSysSettingConfig::specialPicturePath(const QString &fileName) const
{
    // With no picture folder set, cleanPath folds the doubled separator and gives
    // programDir/fileName.
    return absoluteInProgramDir(specPictureDir() + u'/' + fileName);
}

QString TSysSettingConfig::techTestsDir() const
{
    return value(u"techtests"_s, u"name"_s);
}

QString TSysSettingConfig::updateVerUrl() const
{
    return value(u"UpdateVerURL"_s, u"name"_s);
}

QString TSysSettingConfig::netWeatherPath() const
{
    return value(u"NetWeather"_s, u"path"_s);
}

QString TSysSettingConfig::qybUrl() const
{
    return value(u"QYBURL"_s, u"name"_s);
}

QString TSysSettingConfig::locationUrl() const
{
    return value(u"LocationURL"_s, u"name"_s);
}

QString TSysSettingConfig::defaultCity() const
{
    return value(u"DefaultCity"_s, u"name"_s);
}

QString TSysSettingConfig::zskUrl() const
{
    return value(u"ZSKURL"_s, u"name"_s);
}

QString TSysSettingConfig::nwwdUrl() const
{
    return value(u"NWWDURL"_s, u"name"_s);
}

QString TSysSettingConfig::compHelpUrl() const
{
    return value(u"CompHelpURL"_s, u"name"_s);
}

} // namespace tessel
