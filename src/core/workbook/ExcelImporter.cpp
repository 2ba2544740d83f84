#include "core/workbook/ExcelImporter.h"

#include "core/workbook/WorkbookData.h"
#include "core/workbook/XlsImporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

bool isUserText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

} // namespace

QString ExcelImporter::userReason(const QString &detail)
{
    if (detail.isEmpty())
        return QStringLiteral("工作簿已损坏或格式不受支持");
    // Refusals the readers word for the user pass as they are; the technical account of a damaged
    // file stays behind a plain lead, for whoever is asked to look at the file.
    if (isUserText(detail))
        return detail;
    return QStringLiteral("工作簿已损坏或格式不受支持（%1）").arg(detail);
}

bool ExcelImporter::read(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    QString detail;
    const bool read = dispatch(path, out, &detail, notes);
    if (!read && error)
        *error = userReason(detail);
    return read;
}

bool ExcelImporter::dispatch(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("无法打开文件“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString()));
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
            return fail(WorkbookData::passwordProtectedReason());
        return XlsImporter::read(path, out, error, notes);
    }
    return fail(QStringLiteral("“%1”不是Excel工作簿（.xls或.xlsx）").arg(QFileInfo(path).fileName()));
}

} // namespace tessel
