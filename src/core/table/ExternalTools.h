#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The outside programs the table editor starts, as Setting.ini names them.
 *
 * Drawings (section "AutoCADVersion"): "ID" is the CAD version, "0" or missing when no CAD
 * program is set up; "EFileName" the CAD editor, started with the drawing file and waited for
 * ("acad" by default); "Converter" the command that renders a drawing to a bitmap, its arguments
 * holding the placeholders {drawing}, {image}, {width} and {height} (for instance
 * "dwg-render {drawing} {image} {width} {height}").
 *
 * Pictures (section "PaintProgram", key "EFileName"): the paint program started with a bitmap
 * and waited for. Without it the first installed of a few common paint programs is used.
 *
 * A program is found when its name is an existing file or a program on the search path.
 */
class ExternalTools
{
public:
    struct Command
    {
        QString program;
        QStringList arguments;
        bool isValid() const { return !program.isEmpty(); }
    };

    struct CadCheck
    {
        bool ok = false;
        QString message; // for the user when not ok
    };

    explicit ExternalTools(const QString &settingIni) : m_settingIni(settingIni) {}

    // "请设置您计算机上安装的AutoCAD版本号" when no version is set, "未找到Autocad程序" when
    // the editor cannot be found.
    CadCheck checkCad() const;
    // The CAD editor with the drawing as its argument.
    Command cadEditor(const QString &drawing) const;
    // The converter with its placeholders filled; invalid when none is set up.
    Command cadRenderer(const QString &drawing, const QString &image, const QSize &size) const;

    // The paint program with the picture as its argument; invalid when none is installed.
    Command paintProgram(const QString &picture) const;

    static bool isProgramAvailable(const QString &program);

private:
    QString m_settingIni;
};

} // namespace tessel
