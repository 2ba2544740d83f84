#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * An INI file (Setting.ini, ParamSet.ini) read and written the way the legacy program did:
 * sections and keys match case-insensitively and may hold Chinese and blanks ("Special Char").
 * Nothing is cached: every call opens and closes the file, so edits by another program between
 * two calls are seen.
 *
 * Files are UTF-8 (with or without BOM) or, when their bytes are not valid UTF-8, GBK. A write
 * keeps the file's encoding, its line endings and every line it does not change byte for byte,
 * and replaces the file atomically. A new file, or one that is plain ASCII, gets UTF-8.
 * Not QSettings: that cannot keep GBK files or comments.
 */
class IniFile
{
public:
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // The value (blanks around it and one pair of enclosing quotes removed), or defaultValue
    // when the file, section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Decimal, "$1F" or "0x1F"; anything else gives defaultValue.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    // The key names of a section in file order.
    QStringList keys(const QString &section) const;
    // The text after the first "=" of every key line of a section, in file order.
    QStringList entries(const QString &section) const;

    // Replaces the key's value in place, or adds the key at the end of its section, or adds the
    // section at the end of the file. Creates the file when missing. False (errorString())
    // when the file cannot be written, the value holds a line break, or the file is GBK and
    // the text has a character GBK cannot hold.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInt(const QString &section, const QString &key, int value);
    // Removes every line of that key in the section; true also when there was none.
    bool removeKey(const QString &section, const QString &key);

    const QString &errorString() const { return m_error; }

private:
    // The key-value lines of a section in file order.
    QList<QPair<QString, QString>> pairs(const QString &section) const;

    QString m_path;
    QString m_error;
};

} // namespace tessel
