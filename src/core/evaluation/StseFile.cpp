/*
 * Writes and reads .stse files as DataPackets whose fields are the seventeen names from
 * fieldNames(), one packet row per record. write() pads missing or blank texts with "0". read()
 * first checks that every field exists, then that every value is empty or a finite number, and
 * only then replaces the caller's records.
 */
#include "core/evaluation/StseFile.h"

#include "core/shell/DataPacket.h"

#include <cmath>

namespace tessel {

// A function-local static built once on first use; its order fixes the position of each text in a
// record for both write and read.
const QStringList &StseFile::fieldNames()
{
    // The spelling (stse_endCol, stse_PDCOl) is what other installations write and expect.
    static const QStringList names{
        QStringLiteral("stse_GroupRow"), QStringLiteral("stse_GroupCol"), QStringLiteral("stse_SheetIndex"),
        QStringLiteral("stse_Row"),      QStringLiteral("stse_StartCol"), QStringLiteral("stse_endCol"),
        QStringLiteral("stse_GBRate"),   QStringLiteral("stse_QBRate"),   QStringLiteral("stse_GBOver"),
        QStringLiteral("stse_QBOver"),   QStringLiteral("stse_GBHyper"),  QStringLiteral("stse_GBUnder"),
        QStringLiteral("stse_QBHyper"),  QStringLiteral("stse_QBUnder"),  QStringLiteral("stse_Unit"),
        QStringLiteral("stse_PDRow"),    QStringLiteral("stse_PDCOl")};
    return names;
}

bool StseFile::write(const QString &path, const QList<QStringList> &records, QString *error)
{
    DataPacket packet;
    // Every field is declared even when records is empty, so the file always carries the full set
    // of fields.
    for (const QString &name : fieldNames())
        packet.fields << DataPacket::Field{name};
    for (const QStringList &record : records) {
        DataPacket::Row row;
        for (qsizetype i = 0; i < fieldNames().size(); ++i) {
            // QStringList::value returns an empty string past the end, so a short record is
            // padded: a record of 3 texts gets "0" in the other 14 fields. Texts beyond the
            // seventeenth are ignored.
            const QString text = record.value(i).trimmed();
            row.insert(fieldNames().at(i), text.isEmpty() ? QStringLiteral("0") : text);
        }
        packet.rows << row;
    }
    return packet.write(path, error);
}

bool StseFile::read(const QString &path, QList<QStringList> &records, QString *error)
{
    DataPacket packet;
    QString why;
    if (!packet.read(path, &why)) {
        if (error)
            *error = QStringLiteral("无法读取学习数据文件：") + why;
        return false;
    }
    // The fields are checked before any row is read, so a file lacking one field is rejected
    // whole.
    for (const QString &name : fieldNames())
        if (!packet.hasField(name)) {
            if (error)
                *error = QStringLiteral("学习数据文件缺少字段“%1”，未导入任何数据").arg(name);
            return false;
        }
    // Records accumulate in a local list and are assigned to records only after every row passes,
    // so a failure leaves the caller's list unchanged.
    QList<QStringList> read;
    for (const DataPacket::Row &row : std::as_const(packet.rows)) {
        QStringList record;
        for (const QString &name : fieldNames()) {
            const QString text = DataPacket::value(row, name).trimmed();
            bool ok = text.isEmpty();
            if (!ok)
                ok = std::isfinite(text.toDouble(&ok)) && ok;
            if (!ok) {
                if (error)
                    *error = QStringLiteral("第%1条记录的字段“%2”不是数字：%3，未导入任何数据")
                                 .arg(read.size() + 1)
                                 .arg(name, text);
                return false;
            }
            record << text;
        }
        read << record;
    }
    records = read;
    return true;
}

} // namespace tessel
