#include "core/shell/EncodedXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Deeper nesting than any settings file has means a broken or hostile file; refusing it keeps
// the recursive tree walks off the stack limit.
constexpr int MaxDepth = 256;

// Files that declare GB2312 were written on Windows in code page 936, which is GBK: reading
// them as GBK also takes the characters GB2312 lacks.
QByteArray converterName(const QString &declared)
{
    const QString upper = declared.trimmed().toUpper();
    if (upper == "GB2312"_L1 || upper == "GBK"_L1 || upper == "CP936"_L1 || upper == "X-GBK"_L1)
        return "GBK";
    return upper.toLatin1();
}

// A character the target encoding lacks becomes a character reference, so nothing is lost;
// markup is ASCII, so only text and attribute values can need one.
QByteArray encodeWithReferences(QStringEncoder &encoder, const QString &text)
{
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QStringEncoder single(encoder.name());
        const QByteArray encoded = single.encode(character);
        if (single.hasError())
            bytes += "&#x" + QByteArray::number(character.toUcs4().value(0), 16) + ';';
        else
            bytes += encoded;
        i += length;
    }
    return bytes;
}

QString declaredEncoding(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return u"UTF-8"_s;
    if (data.startsWith("\xFF\xFE"))
        return u"UTF-16LE"_s;
    if (data.startsWith("\xFE\xFF"))
        return u"UTF-16BE"_s;
    // The declaration is ASCII in every encoding we accept, so a Latin-1 view of the head is
    // enough to read it.
    const QString head = QString::fromLatin1(data.left(256));
    static const QRegularExpression declaration(
        uR"(^\s*<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._\-]+)["'])"_s);
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1) : u"UTF-8"_s;
}

} // namespace

EncodedXml::EncodedXml() = default;

EncodedXml::~EncodedXml() = default;

XmlElement *EncodedXml::setRoot(const QString &name)
{
    m_root = std::make_unique<XmlElement>(name);
    return m_root.get();
}

XmlElement *EncodedXml::findElement(const QString &name) const
{
    return m_root ? m_root->findElement(name) : nullptr;
}

bool EncodedXml::load(const QString &path)
{
    m_root.reset();
    m_encoding.clear();
    QFile file(path);
    if (!file.exists()) {
        m_error = u"文件不存在：%1"_s.arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = u"无法读取文件：%1（%2）"_s.arg(path, file.errorString());
        return false;
    }
    if (!parse(file.readAll())) {
        m_error = path + u"："_s + m_error;
        return false;
    }
    return true;
}

bool EncodedXml::parse(const QByteArray &data)
{
    m_root.reset();
    m_error.clear();
    m_encoding = declaredEncoding(data);

    QStringDecoder decoder(converterName(m_encoding).constData());
    if (!decoder.isValid()) {
        m_error = u"不支持的编码：%1"_s.arg(m_encoding);
        return false;
    }
    // Decoding here rather than in the reader keeps the encodings the reader does not know.
    // A decoder started on a BOM drops it.
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        m_error = u"文件内容不是有效的 %1 编码"_s.arg(m_encoding);
        return false;
    }

    QXmlStreamReader reader(text);
    std::unique_ptr<XmlElement> root;
    XmlElement *current = nullptr;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > MaxDepth) {
                reader.raiseError(u"元素嵌套过深"_s);
                break;
            }
            XmlElement *element;
            if (!current) {
                root = std::make_unique<XmlElement>(reader.name().toString());
                element = root.get();
            } else {
                element = current->addChild(reader.name().toString());
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                element->setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (current)
                current = current->parent();
            break;
        case QXmlStreamReader::Characters:
            if (current && !reader.isWhitespace())
                current->setText(current->text() + reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        m_error = u"XML 格式错误（第 %1 行，第 %2 列）：%3"_s.arg(reader.lineNumber())
                      .arg(reader.columnNumber())
                      .arg(reader.errorString());
        return false;
    }
    if (!root) {
        m_error = u"XML 文档没有根元素"_s;
        return false;
    }
    m_root = std::move(root);
    return true;
}

namespace {

void writeElement(QXmlStreamWriter &writer, const XmlElement &element)
{
    writer.writeStartElement(element.name());
    for (const XmlElement::Attribute &attribute : element.attributes())
        writer.writeAttribute(attribute.name, attribute.value);
    if (!element.text().isEmpty())
        writer.writeCharacters(element.text());
    for (int i = 0; i < element.childCount(); ++i)
        writeElement(writer, *element.child(i));
    writer.writeEndElement();
}

} // namespace

QByteArray EncodedXml::toByteArray(const QString &encoding) const
{
    if (!m_root)
        return {};
    QStringEncoder encoder(converterName(encoding).constData());
    if (!encoder.isValid())
        return {};
    // The writer only produces UTF-8 on a device, so it writes to text and the declaration is
    // ours, naming the encoding the bytes are really in.
    QString body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writeElement(writer, *m_root);
    const QString text =
        u"<?xml version=\"1.0\" encoding=\"%1\"?>\n"_s.arg(encoding.trimmed()) + body + u'\n';
    return encodeWithReferences(encoder, text);
}

bool EncodedXml::save(const QString &path, const QString &encoding)
{
    m_error.clear();
    if (!m_root) {
        m_error = u"XML 文档为空"_s;
        return false;
    }
    const QByteArray bytes = toByteArray(encoding);
    if (bytes.isEmpty()) {
        m_error = u"不支持的编码：%1"_s.arg(encoding);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = u"无法写入文件：%1（%2）"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tessel
