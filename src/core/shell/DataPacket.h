#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

/**
 * A table in the XML data-packet dialect that client datasets of other installations read and
 * write (DATAPACKET / METADATA / FIELDS / ROWDATA). Used for the files that travel between
 * installations, so it writes what such a writer writes and reads what such writers leave.
 *
 * parse() accepts UTF-8 and the Chinese ANSI code page, with or without an encoding declaration
 * (bytes that are neither fall back to Windows-1252), and applies the change log so that rows
 * holds the current rows only: superseded originals and deleted rows are gone, a changed row sits
 * where its first version was. Nested datasets are ignored. Malformed input fails with a text and
 * leaves the packet empty.
 *
 * toBytes() writes every field as a string field of the given width, each row as an inserted row
 * (RowState 4), in GBK without an encoding declaration, as a Chinese Windows writer leaves it;
 * characters outside GBK go as character references so nothing is lost.
 */
class DataPacket
{
public:
    struct Field
    {
        QString name;
        QString type = QStringLiteral("string");
        int width = 255;
    };
    using Row = QHash<QString, QString>;

    QList<Field> fields;
    QList<Row> rows;

    bool hasField(const QString &name) const;
    // A row's value of a field by name, whatever case the producer used; empty when absent.
    static QString value(const Row &row, const QString &name);

    bool parse(const QByteArray &bytes, QString *error = nullptr);
    bool read(const QString &path, QString *error = nullptr);
    QByteArray toBytes() const;
    // Written atomically: a failed write leaves the old file.
    bool write(const QString &path, QString *error = nullptr) const;

    // The text of bytes without a declared encoding: UTF-8 when valid, else GBK, else
    // Windows-1252.
    static QString decodeUndeclared(const QByteArray &bytes);
};

} // namespace tessel
