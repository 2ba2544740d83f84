#include "core/workbook/ExcelImporter.h"

#include "core/workbook/XlsImporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tessel {

bool ExcelImporter::read(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot open %1: %2"_s.arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return XlsxImporter::read(path, out, error, notes);
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        // Office encrypts an .xlsx into a compound file with an "EncryptedPackage" stream; its
        // directory entry names are UTF-16.
        const QByteArray marker =
            QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
        file.seek(0);
        const QByteArray all = file.read(64 * 1024 * 1024);
        if (all.contains(marker))
            return fail(u"the workbook is encrypted (password protected)"_s);
        return XlsImporter::read(path, out, error, notes);
    }
    return fail(u"not an Excel workbook: %1"_s.arg(path));
}

} // namespace tessel
