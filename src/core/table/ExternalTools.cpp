/*
 * Turns the Setting.ini entries described in ExternalTools.h into ready-to-run commands and
 * checks. Each method opens the ini file again through IniFile, so a changed setting counts on the
 * very next call and nothing is cached in the object. cadEditor, cadRenderer and paintProgram each
 * return a Command; an empty program means "not set up". Callers are expected to run checkCad
 * before starting the CAD editor, since cadEditor itself never checks that the editor exists.
 */
#include "core/table/ExternalTools.h"

#include "core/shell/IniFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tessel {

namespace {

const QString CadSection = QStringLiteral("AutoCADVersion");
const QString PaintSection = QStringLiteral("PaintProgram");

} // namespace

bool ExternalTools::isProgramAvailable(const QString &program)
{
    // An empty name would otherwise reach findExecutable; it counts as not installed.
    if (program.isEmpty())
        return false;
    // A path to an existing file is accepted as is, without checking that it is executable.
    if (QFileInfo(program).isFile())
        return true;
    // Otherwise the name is looked up on the search path.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ExternalTools::CadCheck ExternalTools::checkCad() const
{
    const IniFile ini(m_settingIni);
    // The default "0" makes a missing key fail the same way as an explicit "0".
    const QString version = ini.readString(CadSection, QStringLiteral("ID"), QStringLiteral("0"));
    if (version.isEmpty() || version == QLatin1String("0"))
        return {false, QStringLiteral("请设置您计算机上安装的AutoCAD版本号")};
    // Only runs once a version is set, so the user sees the version message first.
    if (!isProgramAvailable(ini.readString(CadSection, QStringLiteral("EFileName"), QStringLiteral("acad"))))
        return {false, QStringLiteral("未找到Autocad程序")};
    return {true, {}};
}

ExternalTools::Command ExternalTools::cadEditor(const QString &drawing) const
{
    // Only the program name comes from the ini; the drawing is always the single argument.
    return {IniFile(m_settingIni).readString(CadSection, QStringLiteral("EFileName"), QStringLiteral("acad")),
            {drawing}};
}

ExternalTools::Command ExternalTools::cadRenderer(const QString &drawing, const QString &image,
                                                  const QSize &size) const
{
    // splitCommand honours quotes, so a converter path with spaces can be written in quotes and
    // stays one part.
    QStringList parts =
        QProcess::splitCommand(IniFile(m_settingIni).readString(CadSection, QStringLiteral("Converter")));
    // No converter configured gives an invalid Command, which callers test with isValid().
    if (parts.isEmpty())
        return {};
    // The program itself gets no placeholder replacement; only its arguments do.
    const QString program = parts.takeFirst();
    for (QString &part : parts) {
        // Each argument may hold several placeholders. For instance "{width}x{height}" with a
        // 320×240 size becomes "320x240".
        part.replace(QStringLiteral("{drawing}"), drawing)
            .replace(QStringLiteral("{image}"), image)
            .replace(QStringLiteral("{width}"), QString::number(size.width()))
            .replace(QStringLiteral("{height}"), QString::number(size.height()));
    }
    return {program, parts};
}

ExternalTools::Command ExternalTools::paintProgram(const QString &picture) const
{
    const QString configured = IniFile(m_settingIni).readString(PaintSection, QStringLiteral("EFileName"));
    // A configured paint program wins even if it is not installed; availability is only tested for
    // the fallbacks.
    if (!configured.isEmpty())
        return {configured, {picture}};
    // Candidates are tried in this order and the first one found is used, so kolourpaint beats
    // gimp when both are installed.
    for (const char16_t *candidate : {u"kolourpaint", u"pinta", u"mtpaint", u"gimp", u"mspaint"}) {
        const QString program = QString::fromUtf16(candidate);
        if (isProgramAvailable(program))
            return {program, {picture}};
    }
    return {};
}

} // namespace tessel
