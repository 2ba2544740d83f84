/*
 * Rewrites the ToUnicode character maps of a PDF's fonts so that an entry naming a character that
 * was never drawn reads instead as a drawn character with the same glyph. repairFile reads the
 * file and hands the bytes to repair, which loads them with PoDoFo and visits every font
 * dictionary. For each map, parseEntries splits the body between endcodespacerange and endcmap
 * into one Entry per code, repairedMap mends the entries, and writeEntries writes them back as
 * bfchar blocks. Apart from the PDF, the only inputs are the characters and fonts recorded in
 * DrawnText; nothing is kept between calls.
 */
#include "core/workbook/PdfTextLayer.h"

#include "core/shell/SafeFile.h"
#include "core/workbook/DrawnText.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>

#include <podofo/podofo.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// One code of a map and the text it reads as; ranges are expanded into one Entry per code so that
// each code can be mended on its own.
struct Entry
{
    quint32 code = 0;
    // Kept so that writeEntries pads the code back to the same width: a code read as <0041> is
    // written as 0041, not 41.
    int codeDigits = 4; // hex digits of the source code as the map wrote it
    QString text;
};

// Decodes big-endian UTF-16 hex as the maps hold it: "00410042" gives the bytes 00 41 00 42, read
// in pairs as "AB". A trailing odd byte is dropped, and a surrogate pair passes through as two
// QChars.
QString fromUtf16Hex(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

// The reverse of fromUtf16Hex: each UTF-16 unit becomes four upper-case hex digits, so "é"
// (U+00E9) gives "00E9".
QByteArray toUtf16Hex(const QString &text)
{
    QByteArray hex;
    for (const QChar ch : text)
        hex += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The entries of a map's bfchar and bfrange sections; false when the text is not the plain
// form a writer gives (then the map is left as it is).
bool parseEntries(const QByteArray &body, QList<Entry> *entries)
{
    // First pass, tokenising: a whole <...> hex string, a lone [ or ], or a run of other non-space
    // bytes such as a count or a keyword like beginbfchar.
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < body.size();) {
        const char c = body[i];
        if (c == '<') {
            // A hex string with no closing '>' means the body cannot be read, so the map is
            // refused.
            const qsizetype end = body.indexOf('>', i);
            if (end < 0)
                return false;
            tokens << body.mid(i, end - i + 1);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens << QByteArray(1, c);
            ++i;
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            qsizetype end = i;
            while (end < body.size() && !QChar::isSpace(uchar(body[end])) && body[end] != '<' &&
                   body[end] != '[')
                ++end;
            tokens << body.mid(i, end - i);
            i = end;
        }
    }
    const auto isHex = [](const QByteArray &t) { return t.startsWith('<') && t.endsWith('>'); };
    const auto hexOf = [](const QByteArray &t) { return t.mid(1, t.size() - 2).trimmed(); };
    // Second pass. Outside a section, the only tokens allowed are numbers (the counts written
    // before the begin keywords); any other token refuses the map.
    enum class Section { None, Char, Range } section = Section::None;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray &t = tokens[i];
        if (t == "beginbfchar") {
            section = Section::Char;
        } else if (t == "beginbfrange") {
            section = Section::Range;
        } else if (t == "endbfchar" || t == "endbfrange") {
            section = Section::None;
        } else if (section == Section::None) {
            bool number = false;
            t.toInt(&number);
            if (!number)
                return false;
        } else if (section == Section::Char) {
            // A bfchar entry is the pair <code> <text>; the number of hex digits in the code is
            // kept along with it.
            if (i + 1 >= tokens.size() || !isHex(t) || !isHex(tokens[i + 1]))
                return false;
            bool ok = false;
            const QByteArray code = hexOf(t);
            entries->append({code.toUInt(&ok, 16), int(code.size()), fromUtf16Hex(hexOf(tokens[i + 1]))});
            if (!ok)
                return false;
            ++i;
        } else {
            // A bfrange entry is <low> <high>, followed either by an array of texts or by one
            // starting text.
            if (i + 2 >= tokens.size() || !isHex(t) || !isHex(tokens[i + 1]))
                return false;
            bool okLow = false, okHigh = false;
            const QByteArray low = hexOf(t);
            const quint32 first = low.toUInt(&okLow, 16);
            const quint32 last = hexOf(tokens[i + 1]).toUInt(&okHigh, 16);
            // Reversed ranges are refused, and so are ranges of more than 65536 codes; this caps
            // how many entries one range can expand into.
            if (!okLow || !okHigh || last < first || last - first > 0xFFFF)
                return false;
            // Array form: one text per code from low to high, then the closing ']'. For example,
            // <01> <03> [<0041> <0042> <0043>] gives codes 1, 2 and 3 reading as A, B and C.
            if (tokens[i + 2] == "[") {
                qsizetype j = i + 3;
                for (quint32 code = first; code <= last; ++code, ++j) {
                    if (j >= tokens.size() || !isHex(tokens[j]))
                        return false;
                    entries->append({code, int(low.size()), fromUtf16Hex(hexOf(tokens[j]))});
                }
                if (j >= tokens.size() || tokens[j] != "]")
                    return false;
                // i is left on ']', and the loop's ++i steps past it.
                i = j;
            } else {
                // Start-text form: each code reads as the start text with its last unit raised by
                // the code's offset. For example, <10> <12> <0061> gives 0x10 as a, 0x11 as b and
                // 0x12 as c.
                if (!isHex(tokens[i + 2]))
                    return false;
                const QString start = fromUtf16Hex(hexOf(tokens[i + 2]));
                if (start.isEmpty())
                    return false;
                for (quint32 code = first; code <= last; ++code) {
                    QString text = start;
                    text[text.size() - 1] = QChar(char16_t(start.back().unicode() + (code - first)));
                    entries->append({code, int(low.size()), text});
                }
                // Skips the high token and the start-text token.
                i += 2;
            }
        }
    }
    // A body that ends while still inside a section was cut short, so it is refused as well.
    return section == Section::None;
}

// Writes every entry, including those that came from ranges, as bfchar pairs in blocks of at most
// 100. For example, 250 entries give blocks of 100, 100 and 50, each preceded by its count.
QByteArray writeEntries(const QList<Entry> &entries)
{
    QByteArray out;
    for (qsizetype start = 0; start < entries.size(); start += 100) {
        const qsizetype count = std::min<qsizetype>(100, entries.size() - start);
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = start; i < start + count; ++i) {
            const Entry &e = entries[i];
            out += '<' + QByteArray::number(e.code, 16).rightJustified(e.codeDigits, '0').toUpper() + "> <" +
                   toUtf16Hex(e.text) + ">\n";
        }
        out += "endbfchar\n";
    }
    return out;
}

// The glyph of a character in a font, 0 when the font lacks it.
quint32 glyphOf(const QRawFont &font, char32_t ch)
{
    // The character is converted to UTF-16 first, so a character outside the BMP takes two units;
    // the array has room for two glyphs, and only the first one is returned.
    const QString text = QString::fromUcs4(&ch, 1);
    int count = 2;
    quint32 glyphs[2] = {0, 0};
    if (!font.glyphIndexesForChars(text.constData(), int(text.size()), glyphs, &count) || count < 1)
        return 0;
    return glyphs[0];
}

} // namespace

void PdfTextLayer::quietLibrary()
{
    // The static local runs the lambda once per process, and the language guarantees that
    // initialisation is thread-safe, so later calls do nothing.
    static const bool quiet = [] {
        PoDoFo::PdfError::EnableDebug(false);
        PoDoFo::PdfError::EnableLogging(false);
        return true;
    }();
    Q_UNUSED(quiet);
}

// Fonts with no valid raw form are skipped, so this list can be shorter than drawn.fonts();
// spareByGlyph is indexed by this list, not by the drawn fonts.
QList<QRawFont> PdfTextLayer::fonts(const DrawnText &drawn)
{
    QList<QRawFont> list;
    for (const QFont &font : drawn.fonts()) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid())
            list.append(raw);
    }
    return list;
}

QByteArray PdfTextLayer::repairedMap(const QByteArray &map, const DrawnText &drawn,
                                     const QList<QRawFont> &fonts, bool *changed)
{
    if (changed)
        *changed = false;
    // The entries lie after the last endcodespacerange and before endcmap; a map that lacks either
    // keyword, or has them in the wrong order, is returned unchanged.
    const qsizetype bodyStart = map.lastIndexOf("endcodespacerange");
    const qsizetype bodyEnd = map.indexOf("endcmap");
    if (bodyStart < 0 || bodyEnd < bodyStart)
        return map;
    const qsizetype from = bodyStart + qsizetype(qstrlen("endcodespacerange"));
    QList<Entry> entries;
    if (!parseEntries(map.mid(from, bodyEnd - from), &entries))
        return map;

    // Characters that are already the whole text of some entry. Only single-character entries
    // count, because only those are mended below.
    QSet<char32_t> mapped;
    for (const Entry &e : std::as_const(entries)) {
        if (e.text.size() == 1)
            mapped.insert(e.text.front().unicode());
    }
    // Drawn characters the map has no glyph for yet: the candidates for a wrong entry.
    QList<char32_t> spare;
    for (char32_t ch : drawn.characters()) {
        if (!mapped.contains(ch))
            spare.append(ch);
    }
    // Sorted so that when several spare characters share one glyph, the lowest one is the one kept
    // for it.
    std::sort(spare.begin(), spare.end());
    // Per font, the glyph of each spare character, built on the first wrong entry.
    QList<QHash<quint32, char32_t>> spareByGlyph;

    // Set only when some entry's text actually changes, so an untouched map comes back byte for
    // byte.
    bool any = false;
    for (Entry &e : entries) {
        if (e.text.size() != 1)
            continue;
        const char32_t wrong = e.text.front().unicode();
        // An entry whose character was drawn is taken to be right; an entry for character zero is
        // skipped as well.
        if (wrong == 0 || drawn.contains(wrong))
            continue;
        // The glyph tables are built only when the first wrong entry turns up, which saves a glyph
        // lookup per font for every spare character in maps that need nothing.
        if (spareByGlyph.isEmpty()) {
            for (const QRawFont &font : fonts) {
                QHash<quint32, char32_t> byGlyph;
                for (char32_t ch : std::as_const(spare)) {
                    const quint32 glyph = glyphOf(font, ch);
                    if (glyph != 0 && !byGlyph.contains(glyph))
                        byGlyph.insert(glyph, ch);
                }
                spareByGlyph.append(byGlyph);
            }
        }
        QString right;
        // Fonts are tried in order. The first font in which the wrong character's glyph is also a
        // spare character's glyph decides what the entry becomes.
        for (qsizetype f = 0; f < fonts.size() && right.isEmpty(); ++f) {
            const quint32 glyph = glyphOf(fonts[f], wrong);
            const auto it = spareByGlyph[f].constFind(glyph);
            if (glyph != 0 && it != spareByGlyph[f].constEnd()) {
                const char32_t ch = *it;
                right = QString::fromUcs4(&ch, 1);
                // The chosen character is removed from every font's table, so a later wrong entry
                // cannot claim it through the glyph match.
                for (auto &byGlyph : spareByGlyph)
                    byGlyph.removeIf(
                        [ch](QHash<quint32, char32_t>::iterator it) { return it.value() == ch; });
            }
        }
        if (right.isEmpty()) {
            // Nothing drawn shares the glyph (text the painter did not record): a radical or a
            // compatibility character still reads as its ordinary form.
            const QString normal = e.text.normalized(QString::NormalizationForm_KC);
            // NFKC must turn the character into exactly one different, non-space character; a
            // longer, unchanged or blank result is not used.
            if (normal.size() == 1 && normal != e.text && !normal.front().isSpace())
                right = normal;
            else if (wrong < 0x20)
                right = u" "_s; // a control character stands for the space drawn with its glyph
        }
        if (!right.isEmpty() && right != e.text) {
            e.text = right;
            any = true;
        }
    }
    if (!any)
        return map;
    if (changed)
        *changed = true;
    // Only the entry body is replaced. The header up to endcodespacerange and everything from
    // endcmap on are kept verbatim, and the original bfrange blocks come back as bfchar blocks.
    return map.left(from) + '\n' + writeEntries(entries) + map.mid(bodyEnd);
}

int PdfTextLayer::repair(PoDoFo::PdfMemDocument &document, const DrawnText &drawn)
{
    // The fonts are looked up once per document rather than once per map.
    const QList<QRawFont> probe = fonts(drawn);
    int repaired = 0;
    const PoDoFo::PdfName typeKey("Type"), fontName("Font"), toUnicodeKey("ToUnicode");
    // Every object in the document is scanned, so any dictionary with /Type /Font and a ToUnicode
    // stream is found, wherever it is referenced from.
    for (PoDoFo::PdfObject *object : document.GetObjects()) {
        if (!object || !object->IsDictionary())
            continue;
        const PoDoFo::PdfObject *type = object->GetDictionary().GetKey(typeKey);
        if (!type || !type->IsName() || type->GetName() != fontName)
            continue;
        PoDoFo::PdfObject *toUnicode = object->GetIndirectKey(toUnicodeKey);
        if (!toUnicode || !toUnicode->HasStream())
            continue;
        char *buffer = nullptr;
        PoDoFo::pdf_long length = 0;
        // The stream is decoded into a buffer that PoDoFo allocates; it is freed once its bytes
        // have been copied into the QByteArray.
        toUnicode->GetStream()->GetFilteredCopy(&buffer, &length);
        const QByteArray map(buffer, qsizetype(length));
        PoDoFo::podofo_free(buffer);
        bool changed = false;
        const QByteArray mended = repairedMap(map, drawn, probe, &changed);
        if (!changed)
            continue;
        // Only maps that changed have their stream contents replaced.
        toUnicode->GetStream()->Set(mended.constData(), PoDoFo::pdf_long(mended.size()));
        ++repaired;
    }
    return repaired;
}

bool PdfTextLayer::repair(const QByteArray &pdf, const DrawnText &drawn, QByteArray *out, QString *error)
{
    quietLibrary();
    try {
        PoDoFo::PdfMemDocument document;
        document.LoadFromBuffer(pdf.constData(), long(pdf.size()));
        // When no map changed, the input bytes are returned as they are rather than a
        // re-serialised document, so a PDF that needs nothing stays identical.
        if (repair(document, drawn) == 0) {
            *out = pdf;
            return true;
        }
        // The document is written into a memory buffer; the device's length, not the buffer's
        // size, tells how many bytes were written.
        PoDoFo::PdfRefCountedBuffer buffer;
        PoDoFo::PdfOutputDevice device(&buffer);
        document.Write(&device);
        *out = QByteArray(buffer.GetBuffer(), qsizetype(device.GetLength()));
    } catch (const PoDoFo::PdfError &failure) {
        // Any PoDoFo failure, whether in loading, mending or writing, ends here with the library's
        // own message.
        if (error)
            *error = u"PDF文字层无法修正（%1）"_s.arg(QString::fromLatin1(failure.what()));
        return false;
    }
    return true;
}

bool PdfTextLayer::repairFile(const QString &path, const DrawnText &drawn, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"无法读取文件“%1”"_s.arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray pdf = file.readAll();
    file.close();
    QByteArray mended;
    if (!repair(pdf, drawn, &mended, error))
        return false;
    // An unchanged result leaves the file alone. Otherwise SafeFile writes the mended bytes
    // durably over the file and passes its error through.
    return mended == pdf || SafeFile::write(path, mended, SafeFile::Durable, error);
}

} // namespace tessel
