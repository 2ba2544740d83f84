#pragma once

#include "core/shell/XmlElement.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tessel {

/**
 * An XML settings document (syssetting.xml, hotkey.xml, ...) held as a tree of XmlElement.
 * load() honours the encoding the file declares (GB2312, GBK, GB18030, UTF-8, ...); save()
 * writes the tree in the encoding asked for, atomically. Usage:
 *
 *     EncodedXml xml;
 *     if (xml.load(path))
 *         if (const XmlElement *e = xml.findElement(u"appinfo"_s)) ...
 *
 * A missing or malformed file makes load() return false with errorString(); the document is
 * then empty. Comments, processing instructions and mixed content are not kept on save.
 */
class EncodedXml
{
public:
    EncodedXml();
    ~EncodedXml();
    EncodedXml(const EncodedXml &) = delete;
    EncodedXml &operator=(const EncodedXml &) = delete;

    bool load(const QString &path);
    bool parse(const QByteArray &data);

    // Writes the tree with a declaration naming encoding; false (and errorString()) when the
    // encoding is unknown, the tree is empty or the file cannot be written.
    bool save(const QString &path, const QString &encoding = QStringLiteral("GB2312"));
    // The encoded document, or an empty array when the encoding is unknown or the tree empty.
    QByteArray toByteArray(const QString &encoding) const;

    bool isEmpty() const { return !m_root; }
    XmlElement *root() const { return m_root.get(); }
    // Starts a new tree with a root of that name, dropping the current one.
    XmlElement *setRoot(const QString &name);
    // The root or the first element below it with that name, case-insensitive; null if none.
    XmlElement *findElement(const QString &name) const;

    // The encoding the loaded file declared ("UTF-8" when it declared none).
    const QString &encoding() const { return m_encoding; }
    const QString &errorString() const { return m_error; }

private:
    std::unique_ptr<XmlElement> m_root;
    QString m_encoding;
    QString m_error;
};

} // namespace tessel
