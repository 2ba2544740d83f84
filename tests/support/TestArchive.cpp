/*
 * Writes an archive with libarchive in one pass: a writer is given the format and opened on the
 * file, each Entry becomes a header plus data for files, then the writer is closed and freed.
 * After the first failed step no further entries are written, but close and free still run.
 */
#include "support/TestArchive.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

namespace tessel::test {

bool TestArchive::write(const QString &archivePath, const QList<Entry> &entries, Format format)
{
    archive *a = archive_write_new();
    if (format == Format::Zip)
        archive_write_set_format_zip(a);
    else
        archive_write_set_format_pax_restricted(a);
    // QFile::encodeName gives the path in the local 8-bit file-name encoding that the
    // filename-based open takes.
    bool ok = archive_write_open_filename(a, QFile::encodeName(archivePath).constData()) == ARCHIVE_OK;
    for (const Entry &item : entries) {
        if (!ok)
            break;
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, item.path.toUtf8().constData());
        switch (item.kind) {
        case Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, item.data.size());
            break;
        case Kind::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case Kind::SymLink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink_utf8(entry, item.link.toUtf8().constData());
            break;
        // A hard link is a regular-file header carrying a link target, with no size set and no
        // data written.
        case Kind::HardLink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_hardlink_utf8(entry, item.link.toUtf8().constData());
            break;
        }
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        // Empty files get a header only; a write returning fewer bytes than given counts as
        // failure.
        if (ok && item.kind == Kind::File && !item.data.isEmpty())
            ok = archive_write_data(a, item.data.constData(), size_t(item.data.size())) == item.data.size();
        archive_entry_free(entry);
    }
    // Close is evaluated first so it runs even after a failure, while an earlier failure still
    // makes the result false.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

} // namespace tessel::test
