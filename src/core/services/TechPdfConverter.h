#pragma once

#include "core/services/OfficeConverter.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tessel {

/**
 * Makes the PDF in which a technical briefing document is read: the ".tech" file is decoded to
 * its Word document in the temp folder (TechLibrary::viewingCopyPath), which LibreOffice
 * converts to PDF with bookmarks from its headings (the document map of the viewer). PDFs are
 * kept in a cache folder under the SHA-256 of the document's bytes, so a document converted once
 * opens at once, whatever its name or folder. Blocks the calling thread: call it off the UI
 * thread or from the command line.
 */
class TechPdfConverter
{
public:
    struct Result
    {
        bool ok = false;
        // The PDF in the cache folder.
        QString pdf;
        // The decoded Word document.
        QString document;
        bool fromCache = false;
        // True when the failure is that LibreOffice is not installed.
        bool officeMissing = false;
        QString error;
    };

    // tempDir: the system temp folder (decoded documents, LibreOffice's scratch folders);
    // cacheDir: where converted PDFs are kept.
    TechPdfConverter(const QString &tempDir, const QString &cacheDir,
                     int timeoutMs = OfficeConverter::DefaultTimeoutMs);

    // The cache folder of an installation: tempDir/TechPdfCache.
    static QString defaultCacheDir(const QString &tempDir);
    // What --convert-to gets: PDF with bookmarks taken from the headings.
    static QString pdfFilter();
    // The cache name of a document's bytes.
    static QString cacheKey(const QByteArray &document);
    // True when the bytes start like a Word document (binary .doc, RTF or .docx).
    static bool looksLikeWordDocument(const QByteArray &head);

    void setCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

    // Decodes techFile and converts it.
    Result convertTech(const QString &techFile) const;
    // Converts a Word document, or takes its PDF from the cache.
    Result convertDocument(const QString &document) const;
    // The cached PDF of a document's bytes, or empty.
    QString cachedPdf(const QByteArray &document) const;

private:
    QString m_tempDir;
    QString m_cacheDir;
    int m_timeoutMs;
    std::function<bool()> m_cancelled;
};

} // namespace tessel
