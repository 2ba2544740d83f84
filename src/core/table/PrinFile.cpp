/*
 * Writes the project-information list to a data packet file and reads it back with validation.
 * write() declares the FieldNames columns and adds one row per field. read() checks that the
 * packet has ID and Name columns, normalizes and validates each identifier, and hands the list
 * over only once every row has passed.
 */
#include "core/table/PrinFile.h"

#include "core/shell/DataPacket.h"
#include "core/table/ContentLibrary.h"

#include <QRegularExpression>

namespace tessel {

namespace {

// The column order of written packets; write() gives each row a value under every one of these
// names.
const QStringList FieldNames{QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"),
                             QStringLiteral("Value"), QStringLiteral("AutoRefresh")};

} // namespace

bool PrinFile::write(const QString &path, const QList<ProjectField> &fields, QString *error)
{
    DataPacket packet;
    for (const QString &name : FieldNames)
        packet.fields << DataPacket::Field{name};
    // An empty value is written as "0", so reading such a file back gives "0" and not an empty
    // value.
    for (const ProjectField &field : fields)
        packet.rows << DataPacket::Row{
            {QStringLiteral("ID"), field.id},
            {QStringLiteral("Code"), QString()},
            {QStringLiteral("Name"), field.name},
            {QStringLiteral("Value"), field.value.isEmpty() ? QStringLiteral("0") : field.value},
            {QStringLiteral("AutoRefresh"), QString()}};
    return packet.write(path, error);
}

bool PrinFile::read(const QString &path, QList<ProjectField> &fields, QString *error)
{
    DataPacket packet;
    if (!packet.read(path, error))
        return false;
    // Value is not required here: only the ID and Name columns decide whether the packet is
    // project information.
    if (!packet.hasField(QStringLiteral("ID")) || !packet.hasField(QStringLiteral("Name"))) {
        if (error)
            *error = QStringLiteral("不是工程信息文件");
        return false;
    }
    static const QRegularExpression guid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QList<ProjectField> read;
    for (const DataPacket::Row &row : std::as_const(packet.rows)) {
        ProjectField field;
        // The text is trimmed, its braces are removed and it is upper-cased before the check, so
        // an identifier written with braces or lower-case hex digits still matches and compares
        // equal to the same identifier written without them.
        field.id = DataPacket::value(row, QStringLiteral("ID")).trimmed().remove(u'{').remove(u'}').toUpper();
        field.name = DataPacket::value(row, QStringLiteral("Name"));
        field.value = DataPacket::value(row, QStringLiteral("Value"));
        // The identifiers become library keys: anything but a GUID is refused.
        if (!guid.match(field.id).hasMatch()) {
            // read.size() + 1 is the 1-based number of the current row, because every earlier row
            // was accepted into `read`.
            if (error)
                *error = QStringLiteral("第%1行的ID无效").arg(read.size() + 1);
            return false;
        }
        // Compares normalized identifiers, so two rows that differ only in braces or letter case
        // count as duplicates; each row is checked against all earlier ones.
        for (const ProjectField &earlier : std::as_const(read))
            if (earlier.id == field.id) {
                if (error)
                    *error = QStringLiteral("第%1行的ID重复").arg(read.size() + 1);
                return false;
            }
        read << field;
    }
    fields = read;
    return true;
}

} // namespace tessel
