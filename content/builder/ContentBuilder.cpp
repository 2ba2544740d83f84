/*
 * Generates the program folder's bundled content from a content source folder. build runs six
 * steps in order and stops at the first one that fails, and that step leaves its message in
 * *error. writeSettings must run first, because it reads the settings file and sets the template,
 * special-picture and user folders and the three symbol picture names that the later steps write
 * into. Pictures are saved as BMP and the special and archive sheets as .cll workbooks through
 * WorkbookCodec. Each template source becomes a project through TemplateProjectBuilder, with one
 * LibraryBuilder shared by all of them.
 */
#include "ContentBuilder.h"

#include "FormFile.h"
#include "LibraryBuilder.h"
#include "PictureDrawer.h"
#include "TemplateProjectBuilder.h"

#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/shell/EncodedXml.h"
#include "core/shell/XmlElement.h"
#include "core/workbook/CellFormat.h"
#include "core/workbook/WorkbookCodec.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short or
    // failed write leaves any earlier file at path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = u"%1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

bool saveImage(const QImage &image, const QString &path, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is BMP whatever the extension; QImage::save gives no reason for a failure, so the
    // message names only the path.
    if (image.save(path, "BMP"))
        return true;
    *error = u"cannot write the picture %1"_s.arg(path);
    return false;
}

// The yearly weather table: months down, days across, so that day d of month m sits at column
// d + 1, row m + 3. Days a month does not have are shaded.
void addDayGrid(FormSheet &sheet)
{
    const FormSheet::Style centre{9, false, CellFormat::AlignHCenter | CellFormat::AlignVCenter};
    sheet.put(1, 3, u"月\\日"_s, centre);
    for (int day = 1; day <= 31; ++day)
        sheet.put(day + 1, 3, QString::number(day), centre);
    sheet.put(33, 3, u"统计"_s, centre);
    // February gets 29 days, so the leap day is never shaded. Shading runs from the first missing
    // day to column 32: April, with 30 days, shades column 32 only, and February shades columns 31
    // and 32. The grid spans the header row and month rows 4 to 15, across columns 1 to 33.
    const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        const int row = month + 3;
        sheet.put(1, row, u"%1月"_s.arg(month), centre);
        if (monthDays[month - 1] < 31)
            sheet.backColor(CellRange(monthDays[month - 1] + 2, row, 32, row), qRgb(200, 200, 200));
        sheet.setStyle(CellRange(33, row), {8, false, CellFormat::AlignLeft | CellFormat::AlignVCenter});
    }
    sheet.grid(CellRange(1, 3, 33, 15));
}

} // namespace

ContentBuilder::ContentBuilder(const QString &contentDir, const QString &programDir)
    : m_contentDir(QDir(contentDir).absolutePath()), m_programDir(QDir(programDir).absolutePath())
{}

bool ContentBuilder::build(QString *error)
{
    return writeSettings(error) && writePictures(error) && writeSpecialSheets(error) &&
           copyStandards(error) && writeTemplates(error) && writeArchiveForms(error);
}

bool ContentBuilder::writeLegacyText(const QString &source, const QString &target, QString *error) const
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: %2"_s.arg(source, file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // Line endings are first reduced to \n and then all turned into \r\n, so a source with mixed
    // endings never ends up with \r\r\n.
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    // The program's users open these files with Windows tools, which expect code page 936.
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    // Any character outside GBK stops the step before anything is written.
    if (encoder.hasError()) {
        *error = u"%1 holds a character GBK cannot write"_s.arg(source);
        return false;
    }
    return writeBytes(target, bytes, error);
}

bool ContentBuilder::writeSettings(QString *error)
{
    const QDir content(m_contentDir);
    const QDir program(m_programDir);
    EncodedXml xml;
    if (!xml.load(content.filePath(u"settings/syssetting.xml"_s))) {
        *error = u"syssetting.xml: %1"_s.arg(xml.errorString());
        return false;
    }
    auto attribute = [&](const QString &element, const QString &name) {
        const XmlElement *e = xml.findElement(element);
        return e ? e->attribute(name) : QString();
    };
    // QDir::filePath of an empty name gives the folder itself, so a missing folder attribute
    // leaves the template or special folder equal to the program folder, which the check below
    // rejects.
    m_templateDir = program.filePath(attribute(u"templatedir"_s, u"name"_s));
    m_specialDir = program.filePath(attribute(u"specpicturedir"_s, u"name"_s));
    m_userDir = program.filePath(attribute(u"userdir"_s, u"name"_s));
    m_rectangle = attribute(u"specpicturedir"_s, u"rectange"_s);
    m_triangle = attribute(u"specpicturedir"_s, u"triangle"_s);
    m_circle = attribute(u"specpicturedir"_s, u"circle"_s);
    if (m_templateDir == m_programDir || m_specialDir == m_programDir || m_rectangle.isEmpty() ||
        m_triangle.isEmpty() || m_circle.isEmpty()) {
        *error =
            u"syssetting.xml must name the template and special-picture folders and the three pictures"_s;
        return false;
    }
    QDir().mkpath(m_programDir);
    // The settings are written back into the program folder, encoded as GB2312.
    if (!xml.save(program.filePath(u"syssetting.xml"_s), u"GB2312"_s)) {
        *error = u"syssetting.xml: %1"_s.arg(xml.errorString());
        return false;
    }
    QDir().mkpath(m_userDir);
    const QString techDir = attribute(u"techtests"_s, u"name"_s);
    // The folder named by techtests is made only when the settings name one; the user folder is
    // always made.
    if (!techDir.isEmpty())
        QDir().mkpath(program.filePath(techDir));
    // writeBytes creates the 系统文件 subfolder that City.Data goes into.
    if (!writeLegacyText(content.filePath(u"settings/Setting.ini"_s), program.filePath(u"Setting.ini"_s),
                         error) ||
        !writeLegacyText(content.filePath(u"settings/ParamSet.ini"_s), program.filePath(u"ParamSet.ini"_s),
                         error) ||
        !writeLegacyText(content.filePath(u"library/City.Data"_s), program.filePath(u"系统文件/City.Data"_s),
                         error))
        return false;
    return true;
}

bool ContentBuilder::writePictures(QString *error) const
{
    const QDir special(m_specialDir);
    if (!saveImage(PictureDrawer::symbol(PictureDrawer::Symbol::Rectangle), special.filePath(m_rectangle),
                   error) ||
        !saveImage(PictureDrawer::symbol(PictureDrawer::Symbol::Triangle), special.filePath(m_triangle),
                   error) ||
        !saveImage(PictureDrawer::symbol(PictureDrawer::Symbol::Circle), special.filePath(m_circle), error))
        return false;
    const WeatherFolder weather(m_programDir);
    // One picture for each weather kind from 0 to WeatherKind::Count - 1, at the path
    // WeatherFolder gives under the program folder.
    for (int kind = 0; kind < WeatherKind::Count; ++kind)
        if (!saveImage(PictureDrawer::weather(kind), weather.imagePath(kind), error))
            return false;
    return true;
}

bool ContentBuilder::writeSpecialSheets(QString *error) const
{
    const QStringList sheets = {u"Back"_s, u"施工日志"_s, u"晴雨表"_s};
    for (const QString &name : sheets) {
        FormFile form;
        if (!form.load(QDir(m_contentDir).filePath(u"special/%1.json"_s.arg(name)), error))
            return false;
        // Only the 晴雨表 sheet gets cells added in code; the other two are written exactly as loaded
        // from their JSON.
        if (name == u"晴雨表"_s)
            addDayGrid(form.sheet());
        if (!WorkbookCodec::writeFile(QDir(m_specialDir).filePath(name + u".cll"_s), form.sheet().finish(),
                                      error))
            return false;
    }
    return true;
}

bool ContentBuilder::writeArchiveForms(QString *error) const
{
    // Cover, contents and closing sheet of the archive volumes: grid forms whose "{{name}}"
    // texts the volume builder fills.
    const QDir target(QDir(m_programDir).filePath(u"档案模板"_s));
    // Each form is read from archive/<name>.json and written as <name>.cll into this folder, which
    // is made first.
    QDir().mkpath(target.path());
    for (const QString &name : {u"案卷封面"_s, u"卷内目录"_s, u"备考表"_s}) {
        FormFile form;
        if (!form.load(QDir(m_contentDir).filePath(u"archive/%1.json"_s.arg(name)), error) ||
            !WorkbookCodec::writeFile(target.filePath(name + u".cll"_s), form.sheet().finish(), error))
            return false;
    }
    return true;
}

bool ContentBuilder::copyStandards(QString *error) const
{
    const QDir source(QDir(m_contentDir).filePath(u"standards"_s));
    QDir target(QDir(m_programDir).filePath(u"国家规范"_s));
    // The target is cleared first, so a standard removed from the sources does not stay behind;
    // only files are copied, not subfolders.
    target.removeRecursively();
    QDir().mkpath(target.path());
    for (const QString &name : source.entryList(QDir::Files, QDir::Name)) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !writeBytes(target.filePath(name), file.readAll(), error)) {
            // When the open fails, writeBytes never runs, so the file's own error is used; when
            // writeBytes fails, it has already set *error. This relies on *error being empty when
            // the step starts.
            if (error->isEmpty())
                *error = u"%1: %2"_s.arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

bool ContentBuilder::writeTemplates(QString *error) const
{
    LibraryBuilder library;
    const QDir content(m_contentDir);
    // The library is loaded once, written to publicInfo.dat, and then shared by every template
    // build.
    if (!library.load(content.filePath(u"library/library.json"_s), error) ||
        !library.write(QDir(m_programDir).filePath(u"系统文件/publicInfo.dat"_s), error))
        return false;

    // The template folder is rebuilt whole, so a template removed from the sources disappears.
    QDir templates(m_templateDir);
    templates.removeRecursively();
    const QDir sources(content.filePath(u"templates"_s));
    QDirIterator it(sources.path(), {u"*.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // Sorting makes the build order the same on every run.
    files.sort();
    for (const QString &file : files) {
        QString relative = sources.relativeFilePath(file);
        // Chopping the five-character .json suffix keeps the source's subfolders:
        // templates/a/b.json becomes a/b.zlpk under the template folder.
        relative.chop(5);
        TemplateProjectBuilder builder(m_contentDir, library);
        // The first failing template stops the step, leaving the projects built so far in the
        // cleared folder.
        if (!builder.build(file, QDir(m_templateDir).filePath(relative + u".zlpk"_s), error))
            return false;
    }
    return true;
}

} // namespace tessel
