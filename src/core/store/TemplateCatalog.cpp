#include "core/store/TemplateCatalog.h"

#include "core/shell/ShellUtils.h"
#include "core/store/ProjectFileName.h"

#include <QDir>
#include <QFileInfo>

namespace tessel {

QStringList TemplateCatalog::specialties(const QString &templateDir)
{
    if (templateDir.isEmpty())
        return {};
    return QDir(templateDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
}

QStringList TemplateCatalog::templates(const QString &specialtyFolder)
{
    QStringList captions;
    if (specialtyFolder.isEmpty())
        return captions;
    const QFileInfoList files =
        QDir(specialtyFolder).entryInfoList(QDir::Files, QDir::Name | QDir::LocaleAware);
    for (const QFileInfo &file : files) {
        // Exactly ".zlpk": a template is found again by caption + ".zlpk", and on a
        // case-sensitive file system "X.ZLPK" would then be missing.
        if (file.fileName().endsWith(ProjectFileName::Extension))
            captions << file.fileName().chopped(ProjectFileName::Extension.size());
    }
    return captions;
}

QString TemplateCatalog::templatePath(const QString &specialtyFolder, const QString &caption)
{
    return ShellUtils::withTrailingSeparator(specialtyFolder) + caption + ProjectFileName::Extension;
}

} // namespace tessel
