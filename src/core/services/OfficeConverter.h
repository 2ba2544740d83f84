#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

/**
 * Converts documents with LibreOffice headless (`soffice --headless --convert-to`). Every run has
 * a private user profile in a fresh temporary folder, so it never meets a LibreOffice the user
 * has open, and a time limit, after which LibreOffice and everything it started are ended.
 * Blocks the calling thread: call it off the UI thread or at build time.
 */
class OfficeConverter
{
public:
    static constexpr int DefaultTimeoutMs = 300000;

    // workDir: where the temporary profile and output folders go (created when missing).
    explicit OfficeConverter(const QString &workDir, int timeoutMs = DefaultTimeoutMs);

    // The LibreOffice program: $TESSEL_SOFFICE when set, else soffice or libreoffice on the
    // search path; empty when LibreOffice is not installed.
    static QString findProgram();
    // What to install when findProgram() found nothing.
    static QString missingProgramMessage();

    // Asked while LibreOffice runs; true ends the run.
    void setCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

    // Converts each input into outDir as <base name>.<extension of filter> in one LibreOffice
    // run. filter is what --convert-to takes ("pdf:writer_pdf_Export:{...}", "doc:MS Word 97"),
    // inputFilter what --infilter takes (empty: LibreOffice detects the type). False with why
    // when LibreOffice is missing, fails, runs out of time or leaves an output out.
    bool convert(const QStringList &inputs, const QString &filter, const QString &outDir,
                 const QString &inputFilter, QString *error) const;

private:
    QString m_workDir;
    int m_timeoutMs;
    std::function<bool()> m_cancelled;
};

} // namespace tessel
