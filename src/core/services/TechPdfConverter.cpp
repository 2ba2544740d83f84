/*
 * Turns a tech document into a PDF. The document is decoded into the temporary folder and read
 * whole, and its leading bytes pick a LibreOffice input filter. A SHA-256 of a version tag plus
 * the contents names the cached PDF. A cached PDF is returned without running LibreOffice, so
 * cached documents open even where LibreOffice is missing. Otherwise the bytes are copied to a
 * private job folder, converted, checked for a PDF header and copied into the cache.
 */
#include "core/services/TechPdfConverter.h"

#include "core/services/TechLibrary.h"
#include "core/shell/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Part of every cache name, so that PDFs made with other conversion settings are not reused.
constexpr char CacheVersion[] = "tech-pdf-1:";

bool isPdf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, or is shorter than five bytes, is not a PDF.
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

const QByteArray CompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// How LibreOffice is to read the document. The filter is named rather than detected: on a
// damaged Word file LibreOffice's detection falls back to plain text and "converts" the garbage.
struct WordFormat
{
    QString extension;
    QString filter;
};

WordFormat formatOf(const QByteArray &head)
{
    // Tested in this order; a head matching none gives an empty filter, which
    // looksLikeWordDocument() reads as not a Word document.
    if (head.startsWith(CompoundFile))
        return {u"doc"_s, u"MS Word 97"_s};
    if (head.startsWith("{\\rtf"))
        return {u"rtf"_s, u"Rich Text Format"_s};
    if (head.startsWith("PK\x03\x04"))
        return {u"docx"_s, u"MS Word 2007 XML"_s};
    return {};
}

} // namespace

TechPdfConverter::TechPdfConverter(const QString &tempDir, const QString &cacheDir, int timeoutMs)
    : m_tempDir(tempDir), m_cacheDir(cacheDir), m_timeoutMs(timeoutMs)
{}

QString TechPdfConverter::defaultCacheDir(const QString &tempDir)
{
    return QDir(tempDir).filePath(u"TechPdfCache"_s);
}

QString TechPdfConverter::pdfFilter()
{
    // Converts with Writer's PDF export filter and asks for the document's bookmarks in the PDF.
    return uR"(pdf:writer_pdf_Export:{"ExportBookmarks":{"type":"boolean","value":"true"}})"_s;
}

QString TechPdfConverter::cacheKey(const QByteArray &document)
{
    // Changing CacheVersion or any byte of the document changes the key; the result is 64 hex
    // characters, used as the cache file's name.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(CacheVersion));
    hash.addData(document);
    return QString::fromLatin1(hash.result().toHex());
}

bool TechPdfConverter::looksLikeWordDocument(const QByteArray &head)
{
    return !formatOf(head).filter.isEmpty();
}

QString TechPdfConverter::cachedPdf(const QByteArray &document) const
{
    const QString path = QDir(m_cacheDir).filePath(cacheKey(document) + u".pdf"_s);
    // A cache file whose first bytes are not %PDF- counts as a miss, so the document is converted
    // again.
    return isPdf(path) ? path : QString();
}

TechPdfConverter::Result TechPdfConverter::convertTech(const QString &techFile) const
{
    Result result;
    if (!QDir().mkpath(m_tempDir)) {
        result.error = u"无法创建临时文件夹：%1"_s.arg(m_tempDir);
        return result;
    }
    // Same-named documents from different folders decode to this same path, each replacing the
    // last.
    const QString document = TechLibrary::viewingCopyPath(techFile, m_tempDir);
    if (!TechLibrary::decode(techFile, document, &result.error))
        return result;
    return convertDocument(document);
}

TechPdfConverter::Result TechPdfConverter::convertDocument(const QString &document) const
{
    Result result;
    result.document = document;
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = u"无法读取文档：%1（%2）"_s.arg(document, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (!looksLikeWordDocument(bytes)) {
        result.error = u"“%1”不是 Word 文档，文件可能已损坏。"_s.arg(QFileInfo(document).fileName());
        return result;
    }
    // key is kept for the cache file written at the end; cachedPdf() works it out again from the
    // same bytes.
    const QString key = cacheKey(bytes);
    result.pdf = cachedPdf(bytes);
    if (!result.pdf.isEmpty()) {
        result.ok = true;
        result.fromCache = true;
        return result;
    }
    if (OfficeConverter::findProgram().isEmpty()) {
        result.officeMissing = true;
        result.error = OfficeConverter::missingProgramMessage();
        return result;
    }

    // LibreOffice gets a plain name in a folder of its own; the document's name may hold anything.
    QTemporaryDir job(QDir(m_tempDir).filePath(u"tech-pdf-XXXXXX"_s));
    if (!job.isValid()) {
        result.error = u"无法创建临时文件夹：%1（%2）"_s.arg(m_tempDir, job.errorString());
        return result;
    }
    const WordFormat format = formatOf(bytes);
    // A fixed name carrying the detected format's extension, so LibreOffice's output is
    // job/out/document.pdf whatever the document was called.
    const QString input = QDir(job.path()).filePath(u"document."_s + format.extension);
    QString why;
    if (!SafeFile::write(input, bytes, SafeFile::Scratch, &why)) {
        result.error = u"无法写入临时文件：%1（%2）"_s.arg(input, why);
        return result;
    }
    const QString outDir = QDir(job.path()).filePath(u"out"_s);
    OfficeConverter office(m_tempDir, m_timeoutMs);
    office.setCancelled(m_cancelled);
    if (!office.convert({input}, pdfFilter(), outDir, format.filter, &result.error))
        return result;
    // convert() already insisted that document.pdf exists and is non-empty; this adds the %PDF-
    // header check.
    const QString made = QDir(outDir).filePath(u"document.pdf"_s);
    if (!isPdf(made)) {
        result.error = u"LibreOffice 未生成有效的 PDF：%1"_s.arg(QFileInfo(document).fileName());
        return result;
    }
    if (!QDir().mkpath(m_cacheDir)) {
        result.error = u"无法创建文件夹：%1"_s.arg(m_cacheDir);
        return result;
    }
    const QString cached = QDir(m_cacheDir).filePath(key + u".pdf"_s);
    // The job folder is deleted when this function returns, so the PDF must be copied out first;
    // result.pdf then names the cache copy.
    if (!SafeFile::copy(made, cached, &why)) {
        result.error = u"无法写入文件：%1（%2）"_s.arg(cached, why);
        return result;
    }
    result.pdf = cached;
    result.ok = true;
    return result;
}

} // namespace tessel
