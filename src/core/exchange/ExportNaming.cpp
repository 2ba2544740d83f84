/*
 * Turns table and project names into export file and folder names: fileName and exportFolder both
 * reduce their text through fileNamePart, then refuse with an empty string any result that usable
 * rejects after trimming.
 */
#include "core/exchange/ExportNaming.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

bool usable(const QString &name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != u"."_s && trimmed != u".."_s;
}

} // namespace

QString ExportNaming::extension(Format format)
{
    return format == Format::Excel ? u".xlsx"_s : u".pdf"_s;
}

QString ExportNaming::filter(Format format)
{
    return format == Format::Excel ? u"Excel文件(*.xlsx)"_s : u"PDF文件(*.pdf)"_s;
}

QString ExportNaming::fileNamePart(const QString &text)
{
    // Stays -1 when no separator occurs, so mid(0) returns the whole text; "C:a/b" cuts at the "/"
    // and gives "b".
    qsizetype cut = -1;
    for (const QChar separator : {u'\\', u'/', u':'})
        cut = std::max(cut, text.lastIndexOf(separator));
    return text.mid(cut + 1);
}

QString ExportNaming::fileName(const QString &tableName, Format format)
{
    QString base = fileNamePart(tableName);
    const qsizetype dot = base.lastIndexOf(u'.');
    // Only the last dot is cut: "a.b.c" keeps "a.b", while ".x" leaves "", which usable refuses.
    if (dot >= 0)
        base.truncate(dot);
    if (!usable(base))
        return {};
    return base + extension(format);
}

QString ExportNaming::exportFolder(const QString &chosen, const QString &topLevelName)
{
    const QString name = fileNamePart(topLevelName);
    if (!usable(name) || chosen.isEmpty())
        return {};
    return QDir(chosen).filePath(name);
}

} // namespace tessel
