#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {
class Workbook;
}

namespace tessel::cli {

/**
 * One workbook file type that tessel-cli's convert verb can read, write or both, found by file
 * extension. A file declares a static WorkbookFormat; construction registers it, so adding a
 * format (xlsx, xls, pdf, ...) touches no other file. Readers load into the workbook they are
 * given; writers take the workbook as it is. Both report failure with an error text; a reader
 * also names what it left out of a file it could read (notes), which the verb passes on.
 */
class WorkbookFormat
{
public:
    using Reader =
        std::function<bool(const QString &path, Workbook &workbook, QString *error, QStringList *notes)>;
    using Writer = std::function<bool(const QString &path, const Workbook &workbook, QString *error)>;

    // Either function may be empty for a format that is only read or only written.
    WorkbookFormat(QString extension, Reader reader, Writer writer);

    const QString &extension() const { return m_extension; }
    bool canRead() const { return bool(m_reader); }
    bool canWrite() const { return bool(m_writer); }
    bool read(const QString &path, Workbook &workbook, QString *error, QStringList *notes) const
    {
        return m_reader(path, workbook, error, notes);
    }
    bool write(const QString &path, const Workbook &workbook, QString *error) const
    {
        return m_writer(path, workbook, error);
    }

    // The format of a path's extension (case-insensitive); null when none is registered.
    static const WorkbookFormat *forPath(const QString &path);
    static QStringList readableExtensions();
    static QStringList writableExtensions();

private:
    QString m_extension;
    Reader m_reader;
    Writer m_writer;
};

} // namespace tessel::cli
