#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QuaZip;

class QXmlStreamReader;

namespace tessel {

/**
 * Read access to the zip package of an .xlsx file: its parts by name (case-insensitive, "\"
 * and "/" alike, as some producers write them) and the relationships of a part with their
 * targets resolved to part names. Parts larger than a limit are refused instead of inflated, so
 * a hostile file cannot exhaust memory. Open once, read many parts; not thread-safe.
 */
class XlsxPackage
{
public:
    static constexpr qint64 MaxPartBytes = 256LL * 1024 * 1024;

    struct Relationship
    {
        QString type;   // the last segment of the type URI: "worksheet", "image", "drawing", ...
        QString target; // a part name, or the raw target of an external relationship
        bool external = false;
    };

    XlsxPackage();
    ~XlsxPackage();

    bool open(const QString &path, QString *error);
    bool contains(const QString &part) const;
    // The bytes of a part; false and a reason when missing, too large or corrupt.
    bool read(const QString &part, QByteArray *bytes, QString *error) const;
    // The relationships of a part by id (empty when it has none).
    QHash<QString, Relationship> relationships(const QString &part) const;

    // A target resolved against the folder of the part that refers to it.
    static QString resolve(const QString &part, const QString &target);
    // The value of an attribute of the reader's current element by local name, empty when absent.
    static QStringView attribute(const QXmlStreamReader &xml, QStringView name);

private:
    static QString key(const QString &name);

    std::unique_ptr<QuaZip> m_zip;
    QHash<QString, QString> m_names; // key(name) -> name as stored
};

} // namespace tessel
