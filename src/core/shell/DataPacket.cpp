/*
 * Reads and writes XML data packets of fields and rows. parse() decodes the bytes by their
 * declared encoding or by trying UTF-8, GBK and windows-1252 in turn, walks the elements by depth
 * to collect FIELD, ROW and the PARAMS change log, then follows change chains so that rows keeps
 * only the current version of each row. toBytes() writes fields and rows back with one fixed
 * RowState and encodes the text as GBK, and write() stores it through SafeFile.
 */
#include "core/shell/DataPacket.h"

#include "core/shell/SafeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <optional>

namespace tessel {

namespace {

// Larger packets are no exchange file of ours; refusing them keeps a bad file from eating memory.
constexpr qint64 MaxPacketBytes = 64 * 1024 * 1024;

// Row states: the original of a changed row, a deleted row.
constexpr int StateOriginal = 1;
constexpr int StateDeleted = 2;

// Yields nothing when the codec is unknown or the bytes hold any sequence that is invalid in it,
// so callers can fall through to the next encoding.
std::optional<QString> decodeStrictly(const QByteArray &bytes, const char *encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString declaredEncoding(const QByteArray &bytes)
{
    // Only the first 200 bytes are searched, read as Latin-1 so that each byte maps to one
    // character; encoding names are limited to letters, digits and _.:-.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9_.:-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The declaration goes: the text is decoded already, and a reader must not decode it again.
QString withoutDeclaration(QString text)
{
    // A byte order mark left by decoding would stand before the declaration and keep the
    // start-anchored pattern from matching.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
    return text.remove(declaration);
}

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Control characters become three-digit decimal references, so a tab is written as
            // &#009; and survives attribute value normalisation.
            if (c.unicode() < 0x20)
                out += QStringLiteral("&#%1;").arg(int(c.unicode()), 3, 10, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// GBK bytes of text; what GBK cannot hold becomes a character reference.
QByteArray toGbk(const QString &text)
{
    QStringEncoder gbk("GBK");
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII passes as is; other characters are encoded one at a time so that each one that
        // fails can be replaced on its own.
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        // A surrogate pair is encoded together, so a character beyond the BMP becomes a single
        // reference such as &#128512; rather than two broken halves.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString one = pair ? text.mid(i, 2) : QString(c);
        if (pair)
            ++i;
        QStringEncoder single("GBK");
        const QByteArray bytes = single.encode(one);
        if (!gbk.isValid() || single.hasError() || bytes.isEmpty() || bytes == "?")
            out += "&#" + QByteArray::number(one.toUcs4().value(0)) + ';';
        else
            out += bytes;
    }
    return out;
}

} // namespace

bool DataPacket::hasField(const QString &name) const
{
    for (const Field &field : fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An exact key is tried first; otherwise the first key that matches when case is ignored wins, in
// the row's iteration order.
QString DataPacket::value(const Row &row, const QString &name)
{
    const auto exact = row.constFind(name);
    if (exact != row.cend())
        return exact.value();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

// UTF-8 is tried first, then GBK, then windows-1252; Latin-1 maps every byte, so some text always
// comes back, even for an empty array.
QString DataPacket::decodeUndeclared(const QByteArray &bytes)
{
    if (auto text = decodeStrictly(bytes, "UTF-8"))
        return *text;
    if (auto text = decodeStrictly(bytes, "GBK"))
        return *text;
    if (auto text = decodeStrictly(bytes, "windows-1252"))
        return *text;
    return QString::fromLatin1(bytes);
}

bool DataPacket::parse(const QByteArray &bytes, QString *error)
{
    fields.clear();
    rows.clear();
    // Every failure leaves both lists empty, so a caller never sees a half-read packet.
    auto fail = [&](const QString &text) {
        fields.clear();
        rows.clear();
        if (error)
            *error = text;
        return false;
    };
    QString text;
    const QString declared = declaredEncoding(bytes);
    if (declared.isEmpty()) {
        text = decodeUndeclared(bytes);
    } else {
        // A declared encoding is decoded leniently: unlike undeclared text, invalid bytes do not
        // fail the parse.
        QStringDecoder decoder(declared.toLatin1().constData());
        if (!decoder.isValid())
            return fail(QStringLiteral("unknown encoding ") + declared);
        text = decoder.decode(bytes);
    }

    QXmlStreamReader xml(withoutDeclaration(text));
    QList<Row> all;
    QList<int> states;
    QList<int> changeLog;
    bool sawPacket = false;
    bool sawRowData = false;
    // depth counts open elements; rowDataDepth and metadataDepth hold 2 while inside ROWDATA or
    // METADATA and -1 otherwise, which limits FIELD to depth 4 (inside FIELDS or any other child)
    // and ROW and PARAMS to depth 3.
    int depth = 0;
    int rowDataDepth = -1;
    int metadataDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == rowDataDepth)
                rowDataDepth = -1;
            if (depth == metadataDepth)
                metadataDepth = -1;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (depth == 1) {
            if (name.compare(QStringLiteral("DATAPACKET"), Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("not a data packet"));
            sawPacket = true;
        } else if (depth == 2 && name.compare(QStringLiteral("METADATA"), Qt::CaseInsensitive) == 0) {
            metadataDepth = depth;
        } else if (depth == 2 && name.compare(QStringLiteral("ROWDATA"), Qt::CaseInsensitive) == 0) {
            rowDataDepth = depth;
            sawRowData = true;
        } else if (metadataDepth == 2 && depth == 4 &&
                   name.compare(QStringLiteral("FIELD"), Qt::CaseInsensitive) == 0) {
            Field field;
            field.name = attributes.value(QStringLiteral("attrname")).toString();
            field.type = attributes.value(QStringLiteral("fieldtype")).toString();
            field.width = attributes.value(QStringLiteral("WIDTH")).toInt();
            if (field.name.isEmpty())
                return fail(QStringLiteral("a field without a name"));
            fields << field;
        } else if (metadataDepth == 2 && depth == 3 &&
                   name.compare(QStringLiteral("PARAMS"), Qt::CaseInsensitive) == 0) {
            const QString log = attributes.value(QStringLiteral("CHANGE_LOG")).toString().simplified();
            if (!log.isEmpty()) {
                // Numbers are separated by whitespace; simplified() collapses runs of it, so "2 1
                // 4  3 2 4" gives six numbers, two triples.
                for (const QString &part : log.split(u' ')) {
                    bool ok = false;
                    changeLog << part.toInt(&ok);
                    if (!ok)
                        return fail(QStringLiteral("a change log that is not a list of numbers"));
                }
                if (changeLog.size() % 3 != 0)
                    return fail(QStringLiteral("a change log that is not a list of triples"));
            }
        } else if (rowDataDepth == 2 && depth == 3 &&
                   name.compare(QStringLiteral("ROW"), Qt::CaseInsensitive) == 0) {
            Row row;
            int state = 0;
            for (const QXmlStreamAttribute &attribute : attributes) {
                // RowState is matched without regard to case and kept out of the row; every other
                // attribute becomes a column value under its own name, whether or not a FIELD
                // declares it.
                if (attribute.name().compare(QStringLiteral("RowState"), Qt::CaseInsensitive) == 0)
                    state = attribute.value().toInt();
                else
                    row.insert(attribute.name().toString(), attribute.value().toString());
            }
            all << row;
            states << state;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (!sawPacket || !sawRowData)
        return fail(QStringLiteral("not a data packet"));

    // The change log names, per change, the row (from 1), the row it replaces (0: none) and the
    // kind of change. A row replaced by a later one is not current; the last version of a chain
    // takes the place of its first.
    const qsizetype count = all.size();
    QList<int> next(count, -1);
    QList<bool> replaces(count, false);
    // Example: entries 2 1 4 and 3 2 4 make row 2 replace row 1 and row 3 replace row 2, so rows 2
    // and 3 are skipped as chain starts and row 1's place is taken by row 3.
    for (qsizetype i = 0; i + 2 < changeLog.size(); i += 3) {
        const int row = changeLog.at(i) - 1;
        const int original = changeLog.at(i + 1) - 1;
        if (row < 0 || row >= count)
            return fail(QStringLiteral("the change log names a row that is not there"));
        // Only the deleted bit (2) of the kind is taken over; it drops the chain when this row is
        // the chain's last version.
        states[row] |= changeLog.at(i + 2) & StateDeleted;
        // An original outside the rows, or equal to the row itself, is ignored instead of failing;
        // a second replacement of the same original overwrites the first link.
        if (original >= 0 && original < count && original != row) {
            next[original] = row;
            replaces[row] = true;
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (replaces.at(i))
            continue;
        int last = int(i);
        // guard caps the walk at count steps, so a cycle in the links cannot loop forever.
        for (int guard = 0; next.at(last) >= 0 && guard < count; ++guard)
            last = next.at(last);
        // Without a log entry, a row marked as an original was replaced by another version.
        const bool superseded = last == i && changeLog.isEmpty() && (states.at(i) & StateOriginal);
        // StateOriginal is read only when there is no change log at all; with a log, a row's chain
        // decides.
        if (superseded || (states.at(last) & StateDeleted))
            continue;
        rows << all.at(last);
    }
    return true;
}

bool DataPacket::read(const QString &path, QString *error)
{
    fields.clear();
    rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > MaxPacketBytes) {
        if (error)
            *error = QStringLiteral("file too large");
        return false;
    }
    return parse(file.readAll(), error);
}

QByteArray DataPacket::toBytes() const
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const Field &field : fields)
        text += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"%2\" WIDTH=\"%3\"/>")
                    .arg(escaped(field.name), escaped(field.type))
                    .arg(field.width);
    text += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    // Values are written in field order, and a column that a row lacks is written empty; row
    // attributes without a matching FIELD are not written.
    for (const Row &row : rows) {
        text += QStringLiteral("<ROW RowState=\"4\"");
        for (const Field &field : fields)
            text += QStringLiteral(" %1=\"%2\"").arg(field.name, escaped(row.value(field.name)));
        text += QStringLiteral("/>");
    }
    text += QStringLiteral("</ROWDATA></DATAPACKET>");
    return toGbk(text);
}

bool DataPacket::write(const QString &path, QString *error) const
{
    return SafeFile::write(path, toBytes(), SafeFile::Durable, error);
}

} // namespace tessel
