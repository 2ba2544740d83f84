#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tessel {

/**
 * One element of a small XML tree (see EncodedXml): a name, attributes in file order, the text
 * it holds and its child elements. Children are owned by their parent and keep their address
 * while the tree lives, so pointers returned by addChild() and findElement() stay valid until
 * that element or an ancestor is removed. Names and attribute names are matched
 * case-insensitively, as the settings files of older installations vary in case.
 */
class XmlElement
{
public:
    struct Attribute
    {
        QString name;
        QString value;
    };

    explicit XmlElement(const QString &name = {});
    ~XmlElement();
    XmlElement(const XmlElement &) = delete;
    XmlElement &operator=(const XmlElement &) = delete;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    bool hasAttribute(const QString &name) const;
    // The value of the attribute, or defaultValue when the element has none of that name.
    QString attribute(const QString &name, const QString &defaultValue = {}) const;
    // Replaces the value of an existing attribute (keeping its spelling) or appends a new one.
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);
    const QList<Attribute> &attributes() const { return m_attributes; }

    // Character data directly inside the element; whitespace-only runs are not kept.
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    XmlElement *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    XmlElement *child(int index) const { return m_children.at(size_t(index)).get(); }
    XmlElement *addChild(const QString &name);
    void removeChildren();

    // This element or the first descendant (document order) with that name, case-insensitive.
    XmlElement *findElement(const QString &name);
    const XmlElement *findElement(const QString &name) const;
    // Every descendant (not this element) with that name, in document order.
    QList<XmlElement *> findElements(const QString &name);

private:
    int attributeIndex(const QString &name) const;

    QString m_name;
    QList<Attribute> m_attributes;
    QString m_text;
    XmlElement *m_parent = nullptr;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};

} // namespace tessel
