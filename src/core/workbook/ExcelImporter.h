#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

struct WorkbookData;

/**
 * Imports an Excel workbook whatever its name says: the file's first bytes pick the reader
 * (a zip package goes to XlsxImporter, a compound file to XlsImporter), so a workbook saved
 * with the wrong extension still imports. An encrypted .xlsx (a compound file holding an
 * EncryptedPackage) is refused as password protected. The reason given on failure is the user's:
 * Chinese, with a reader's technical account in brackets. Stateless.
 */
class ExcelImporter
{
public:
    // notes, when given, receives what was left out of an otherwise readable file.
    static bool read(const QString &path, WorkbookData *out, QString *error = nullptr,
                     QStringList *notes = nullptr);
    // A reader's account of a failure as the user reads it.
    static QString userReason(const QString &detail);

private:
    static bool dispatch(const QString &path, WorkbookData *out, QString *error, QStringList *notes);
};

} // namespace tessel
