/*
 * Stores one element of an XML tree: its attributes, its text and the child elements it owns.
 * Attribute lookups all go through attributeIndex(), which prefers an exact name and falls back to
 * a case-insensitive one. Children are held by unique_ptr, and addChild() sets their parent
 * pointer; removeChildren() destroys the whole subtree at once. findElement() searches depth-first
 * from this element itself, while findElements() collects matching descendants only.
 */
#include "core/shell/XmlElement.h"

namespace tessel {

XmlElement::XmlElement(const QString &name) : m_name(name) {}

XmlElement::~XmlElement() = default;

// With attributes "Name" and "name", asking for "name" gives the second; asking for "NAME" gives
// the first, the earliest loose match.
int XmlElement::attributeIndex(const QString &name) const
{
    // An exact match wins over a match that differs only in case.
    int loose = -1;
    for (int i = 0; i < m_attributes.size(); ++i) {
        const QString &candidate = m_attributes.at(i).name;
        if (candidate == name)
            return i;
        if (loose < 0 && candidate.compare(name, Qt::CaseInsensitive) == 0)
            loose = i;
    }
    return loose;
}

bool XmlElement::hasAttribute(const QString &name) const
{
    return attributeIndex(name) >= 0;
}

QString XmlElement::attribute(const QString &name, const QString &defaultValue) const
{
    const int index = attributeIndex(name);
    return index >= 0 ? m_attributes.at(index).value : defaultValue;
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    const int index = attributeIndex(name);
    if (index >= 0)
        m_attributes[index].value = value;
    else
        m_attributes.append({name, value});
}

void XmlElement::removeAttribute(const QString &name)
{
    const int index = attributeIndex(name);
    if (index >= 0)
        m_attributes.removeAt(index);
}

XmlElement *XmlElement::addChild(const QString &name)
{
    auto element = std::make_unique<XmlElement>(name);
    element->m_parent = this;
    // unique_ptr keeps the child's address fixed when the vector grows, so the returned pointer
    // stays valid.
    m_children.push_back(std::move(element));
    return m_children.back().get();
}

void XmlElement::removeChildren()
{
    // Destroys every descendant; any pointer obtained from them becomes dangling.
    m_children.clear();
}

XmlElement *XmlElement::findElement(const QString &name)
{
    if (m_name.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (const auto &child : m_children) {
        if (XmlElement *found = child->findElement(name))
            return found;
    }
    return nullptr;
}

const XmlElement *XmlElement::findElement(const QString &name) const
{
    // The search does not modify anything, so the const overload reuses the non-const one.
    return const_cast<XmlElement *>(this)->findElement(name);
}

QList<XmlElement *> XmlElement::findElements(const QString &name)
{
    QList<XmlElement *> found;
    for (const auto &child : m_children) {
        if (child->m_name.compare(name, Qt::CaseInsensitive) == 0)
            found.append(child.get());
        // A child is added before its own descendants, which keeps the results in document order.
        found.append(child->findElements(name));
    }
    return found;
}

} // namespace tessel
