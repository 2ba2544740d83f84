/*
 * Turns each Markdown briefing under content/techdocs into a packed Word document inside the
 * program directory's library folder. build reads the folder name from syssetting.xml and collects
 * the .md files in sorted order. Each file is parsed by BriefingText and written through
 * FlatOdtWriter as a flat OpenDocument file in the work directory, and OfficeConverter then turns
 * all of them into .doc files in one call. FilePacker packs each .doc into a staged library tree,
 * which replaces the old library folder only once every earlier step has succeeded. Any failure
 * returns false with a message in *error; until the final move, the program directory is not
 * touched.
 */
#include "TechDocsBuilder.h"

#include "BriefingText.h"
#include "FlatOdtWriter.h"

#include "core/services/OfficeConverter.h"
#include "core/shell/EncodedXml.h"
#include "core/shell/FilePacker.h"
#include "core/shell/SafeFile.h"
#include "core/shell/XmlElement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// A build may convert many documents in one LibreOffice run on a busy machine.
constexpr int ConversionTimeoutMs = 15 * 60 * 1000;

// The names of one briefing document: plain is used for the intermediate .fodt and .doc files, so
// the converter only ever sees ASCII names, and relative places the packed file inside the
// library.
struct Source
{
    QString path;     // content/techdocs/<topic>/<name>.md
    QString relative; // <topic>/<name>
    QString plain;    // the ASCII name LibreOffice works on
};

// Returns the name attribute of the techtests element, or an empty string with *error set. The
// name must be one folder component, because it is joined onto the program directory and removed
// recursively there; an empty name, a slash, a backslash or ".." is refused. The result is chosen
// by whether *error is still empty, so the caller must clear it first, as build does.
QString libraryFolderName(const QString &contentDir, QString *error)
{
    EncodedXml xml;
    if (!xml.load(QDir(contentDir).filePath(u"settings/syssetting.xml"_s))) {
        *error = u"syssetting.xml: %1"_s.arg(xml.errorString());
        return {};
    }
    // A missing element gives an empty name, which the same check below reports.
    const XmlElement *element = xml.findElement(u"techtests"_s);
    const QString name = element ? element->attribute(u"name"_s).trimmed() : QString();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."_s))
        *error =
            u"syssetting.xml must name the technical documents folder (techtests) as one plain folder name"_s;
    return error->isEmpty() ? name : QString();
}

// Reads the whole file and decodes it as UTF-8; invalid byte sequences become replacement
// characters rather than an error.
bool readText(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: %2"_s.arg(path, file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

TechDocsBuilder::TechDocsBuilder(const QString &contentDir, const QString &programDir, const QString &workDir)
    : m_contentDir(QDir(contentDir).absolutePath()), m_programDir(QDir(programDir).absolutePath()),
      m_workDir(QDir(workDir).absolutePath())
{}

bool TechDocsBuilder::build(QString *error)
{
    // libraryFolderName judges success by *error being empty, so a message left over from the
    // caller must not survive.
    error->clear();
    const QString folderName = libraryFolderName(m_contentDir, error);
    if (folderName.isEmpty())
        return false;

    const QDir sources(QDir(m_contentDir).filePath(u"techdocs"_s));
    QStringList files;
    QDirIterator it(sources.path(), {u"*.md"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Sorting fixes the order, so the plain names d001, d002, … are always handed out the same way
    // for the same set of sources.
    files.sort();
    QList<Source> list;
    for (const QString &file : std::as_const(files)) {
        QString relative = sources.relativeFilePath(file);
        // Drops ".md", so "net/vpn.md" becomes "net/vpn".
        relative.chop(3);
        // A file lying directly in techdocs has no slash in its relative path and stops the whole
        // build.
        if (!relative.contains(u'/')) {
            *error =
                u"%1: a briefing document belongs in a topic folder (the library lists documents of folders only)"_s
                    .arg(file);
            return false;
        }
        // The counter is padded to three digits, so the third file gets "d003"; past 999 the
        // number simply grows to four digits.
        list << Source{file, relative, u"d%1"_s.arg(int(list.size()) + 1, 3, 10, QChar(u'0'))};
    }
    if (list.isEmpty()) {
        *error = u"no briefing documents in %1"_s.arg(sources.path());
        return false;
    }

    QDir work(m_workDir);
    // Leftovers of an earlier run are wiped, so stale .fodt or .doc files are never converted or
    // packed.
    work.removeRecursively();
    const QDir odt(work.filePath(u"fodt"_s));
    const QDir doc(work.filePath(u"doc"_s));
    const QDir staged(work.filePath(u"library"_s));
    if (!QDir().mkpath(odt.path()) || !QDir().mkpath(doc.path()) || !QDir().mkpath(staged.path())) {
        *error = u"cannot create %1"_s.arg(m_workDir);
        return false;
    }
    QStringList inputs;
    for (const Source &source : std::as_const(list)) {
        QString text;
        BriefingText briefing;
        QString why;
        if (!readText(source.path, &text, error))
            return false;
        if (!briefing.parse(text, &why)) {
            *error = u"%1: %2"_s.arg(source.path, why);
            return false;
        }
        const QString path = odt.filePath(source.plain + u".fodt"_s);
        if (!SafeFile::write(path, FlatOdtWriter::write(briefing), SafeFile::Scratch, &why)) {
            *error = u"%1: %2"_s.arg(path, why);
            return false;
        }
        inputs << path;
    }

    // Checked before conversion starts, so a missing program gives install instructions instead of
    // a conversion error.
    if (OfficeConverter::findProgram().isEmpty()) {
        *error = u"LibreOffice is needed to make the technical briefing documents (.doc) but was not "
                 u"found (no soffice on the search path). Run scripts/setup-deps, or install it with "
                 u"apt-get install libreoffice-writer-nogui."_s;
        return false;
    }
    OfficeConverter office(work.filePath(u"office"_s), ConversionTimeoutMs);
    QString why;
    // The packing loop below expects one output named <plain>.doc in the doc folder for each
    // input.
    if (!office.convert(inputs, u"doc:MS Word 97"_s, doc.path(), QString(), &why)) {
        *error = u"LibreOffice could not make the briefing documents: %1"_s.arg(why);
        return false;
    }

    for (const Source &source : std::as_const(list)) {
        // For example, folder name "lib" and relative "net/vpn" give library/lib/net/vpn.tech in
        // the work directory.
        const QString target = staged.filePath(folderName + u'/' + source.relative + u".tech"_s);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!FilePacker::pack(doc.filePath(source.plain + u".doc"_s), target, &why)) {
            *error = u"%1: %2"_s.arg(source.path, why);
            return false;
        }
    }

    // Swap the new library in; the layout step may create the empty folder meanwhile, so the
    // old one is removed again when the first rename finds it.
    const QString finalPath = QDir(m_programDir).filePath(folderName);
    // Each attempt removes the target first and then renames; if both attempts fail, the staged
    // library stays in the work directory.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QDir(finalPath).removeRecursively();
        QDir().mkpath(m_programDir);
        if (QDir().rename(staged.filePath(folderName), finalPath))
            return true;
    }
    *error = u"cannot move the briefing library to %1"_s.arg(finalPath);
    return false;
}

} // namespace tessel
