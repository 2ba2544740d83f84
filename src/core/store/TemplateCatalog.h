#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The template directory as the new-project wizard sees it: one sub-folder per specialty, and in
 * each the template projects ("*.zlpk"), listed by file name without extension. Anything else
 * (files directly in the template directory, other file kinds, deeper folders) is ignored.
 */
class TemplateCatalog
{
public:
    // Names of the specialty folders, sorted.
    static QStringList specialties(const QString &templateDir);
    // Template captions of one specialty folder, sorted.
    static QStringList templates(const QString &specialtyFolder);
    // folder + "/" + caption + ".zlpk".
    static QString templatePath(const QString &specialtyFolder, const QString &caption);
};

} // namespace tessel
