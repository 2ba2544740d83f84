/*
 * Opens an .xlsx zip with QuaZip and serves its parts by name and its relationship files. open
 * builds a map from normalised names (backslashes become slashes, leading slashes are dropped,
 * letters are lowercased) to the names as stored. read, contains and relationships all go through
 * that map, and read finds nothing until open has succeeded. read first checks the size in the
 * directory, then reads at most one byte past the limit, so an entry that understates its size is
 * still refused. relationships reads the sibling _rels file of a part and turns internal targets
 * into part names with resolve.
 */
#include "core/workbook/XlsxPackage.h"

#include <QDir>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

using namespace Qt::StringLiterals;

namespace tessel {

XlsxPackage::XlsxPackage() = default;
XlsxPackage::~XlsxPackage() = default;

// Example: "\xl\Workbook.xml" becomes "xl/workbook.xml". If two stored names differ only in case,
// the later one in the list replaces the earlier in m_names.
QString XlsxPackage::key(const QString &name)
{
    QString k = name;
    k.replace(u'\\', u'/');
    while (k.startsWith(u'/'))
        k.remove(0, 1);
    return k.toLower();
}

bool XlsxPackage::open(const QString &path, QString *error)
{
    // Opening again replaces the previous archive. On failure m_zip is reset, so read then reports
    // every part as missing.
    m_zip = std::make_unique<QuaZip>(path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        *error = u"not a readable .xlsx package (zip error %1)"_s.arg(m_zip->getZipError());
        m_zip.reset();
        return false;
    }
    m_names.clear();
    for (const QString &name : m_zip->getFileNameList())
        m_names.insert(key(name), name);
    return true;
}

bool XlsxPackage::contains(const QString &part) const
{
    return m_names.contains(key(part));
}

bool XlsxPackage::read(const QString &part, QByteArray *bytes, QString *error) const
{
    // QHash::value gives an empty string for an unknown key, and that is taken as a missing part.
    const QString stored = m_names.value(key(part));
    if (!m_zip || stored.isEmpty() || !m_zip->setCurrentFile(stored)) {
        *error = u"missing part %1"_s.arg(part);
        return false;
    }
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info) || qint64(info.uncompressedSize) > MaxPartBytes) {
        *error = u"part %1 is too large"_s.arg(part);
        return false;
    }
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read part %1 (zip error %2)"_s.arg(part).arg(file.getZipError());
        return false;
    }
    // The size in the directory may lie; never read more than the limit.
    *bytes = file.read(MaxPartBytes + 1);
    // atEnd is taken before close. The error check after close also catches any error that QuaZip
    // reports while closing the entry.
    const bool complete = file.atEnd() && file.getZipError() == UNZ_OK;
    file.close();
    if (bytes->size() > MaxPartBytes || !complete || file.getZipError() != UNZ_OK) {
        *error = u"part %1 is corrupt or too large"_s.arg(part);
        bytes->clear();
        return false;
    }
    return true;
}

// Absolute targets are taken from the package root. Example: part "xl/worksheets/sheet1.xml" with
// target "../drawings/drawing1.xml" cleans to "xl/drawings/drawing1.xml". Any leading "../" left
// after cleaning, from climbing above the root, is stripped.
QString XlsxPackage::resolve(const QString &part, const QString &target)
{
    QString t = target;
    t.replace(u'\\', u'/');
    if (t.startsWith(u'/'))
        return QDir::cleanPath(t.mid(1));
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    QString resolved = QDir::cleanPath(folder + t);
    while (resolved.startsWith(u"../"_s))
        resolved.remove(0, 3);
    return resolved;
}

QHash<QString, XlsxPackage::Relationship> XlsxPackage::relationships(const QString &part) const
{
    QHash<QString, Relationship> result;
    const qsizetype slash = part.lastIndexOf(u'/');
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A part with no slash gives
    // "_rels/<name>.rels", because mid(0) is the whole name.
    const QString relsPart =
        (slash < 0 ? QString() : part.left(slash + 1)) + u"_rels/"_s + part.mid(slash + 1) + u".rels"_s;
    QByteArray bytes;
    QString ignored;
    // A missing or unreadable .rels part gives an empty hash; its error text is discarded.
    if (!read(relsPart, &bytes, &ignored))
        return result;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        Relationship rel;
        const QString type = attrs.value(u"Type"_s).toString();
        rel.type = type.mid(type.lastIndexOf(u'/') + 1);
        rel.external = attrs.value(u"TargetMode"_s).compare(u"External"_s, Qt::CaseInsensitive) == 0;
        const QString target = attrs.value(u"Target"_s).toString();
        rel.target = rel.external ? target : resolve(part, target);
        // If an Id appears twice, the later Relationship replaces the earlier one.
        result.insert(attrs.value(u"Id"_s).toString(), rel);
    }
    return result;
}

// Only local names are compared, so a prefixed attribute such as r:id matches "id". The returned
// view is null when the attribute is absent, and callers test that with isNull.
QStringView XlsxPackage::attribute(const QXmlStreamReader &xml, QStringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value();
    return {};
}

} // namespace tessel
