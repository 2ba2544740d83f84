#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

class TSysSettingConfig;

/**
 * The library of technical briefing documents (技术交底): a folder tree below a root folder (the
 * program folder's folder named by syssetting.xml `techtests`) whose documents are packed Word
 * files with the extension "tech". Lists the folders and the documents of a folder, searches
 * document names and decodes a document for viewing. Only files inside a folder below the root
 * count: a document in the root itself is neither listed nor found.
 *
 * The shipped archive (root + ".rar") is unpacked with ArchiveUnpacker when the root is missing.
 * Folders are listed in name order; links to folders are not followed, so a loop of links
 * cannot hang a listing.
 */
class TechLibrary
{
public:
    struct Folder
    {
        QString name;
        QString path;
        QList<Folder> children;
    };

    explicit TechLibrary(const QString &root);
    // The library of that installation; an empty root when `techtests` names no folder or one
    // outside the program folder (an absolute path, "..").
    static TechLibrary fromSettings(const TSysSettingConfig &settings);

    const QString &root() const { return m_root; }
    QString archivePath() const;
    bool exists() const;
    // True when the root is missing and the archive is there to make it.
    bool needsUnpacking() const;
    // Unpacks the archive into the folder above the root (the archive holds the root folder
    // itself) through cliProgram (tessel-cli) in a child process with a time limit. Only the root
    // folder is taken from the archive; anything else in it is left out. True when the root
    // exists afterwards; false with why otherwise. Blocks the calling thread.
    bool unpackArchive(const QString &cliProgram, QString *error, int timeoutMs,
                       const std::function<bool()> &cancelled = {}) const;

    // Every folder below the root, nested as on disk.
    QList<Folder> folders() const;
    // Full paths of the documents directly in folder.
    static QStringList documents(const QString &folder);
    // Full paths of the documents in every folder below the root, depth first (a folder's own
    // documents before those of its subfolders), whose file name contains keyword
    // (case-sensitive). A keyword that is empty after trimming finds nothing.
    QStringList search(const QString &keyword) const;

    static bool isDocument(const QString &fileName);
    // Where a document is decoded for viewing: tempDir/<name>.doc. Documents of the same name
    // from different folders share it.
    static QString viewingCopyPath(const QString &document, const QString &tempDir);
    // Decodes the document to target, replacing what is there; false with why when the document
    // cannot be decoded (then no target is left).
    static bool decode(const QString &document, const QString &target, QString *error);

private:
    QString m_root;
};

} // namespace tessel
