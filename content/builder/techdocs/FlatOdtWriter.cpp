/*
 * Renders a parsed BriefingText as one flat OpenDocument text XML file. write declares the
 * namespaces, the root with its mimetype and the meta title, then calls styles for the fonts, the
 * named paragraph, text and list styles, the table and cell styles and the A4 page. It then walks
 * the blocks, mapping each kind to a heading, paragraph, list or table element. The body refers to
 * styles only by the names written in styles, so a style name must be changed in both places
 * together. Bold runs inside any line become spans in the Strong style.
 */
#include "FlatOdtWriter.h"

#include "BriefingText.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// These are the namespace URIs, which write binds to their usual prefixes.
const QString Office = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0"_s;
const QString Style = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0"_s;
const QString Text = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0"_s;
const QString Table = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0"_s;
const QString Fo = u"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"_s;
const QString Dc = u"http://purl.org/dc/elements/1.1/"_s;
const QString Meta = u"urn:oasis:names:tc:opendocument:xmlns:meta:1.0"_s;
const QString Svg = u"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"_s;

// text-properties refers to these by font name, so each one must also be declared through fontFace
// in styles.
const QString BodyFont = u"宋体"_s;
const QString HeadingFont = u"黑体"_s;

// The same name serves as the face's style name and its SVG font family. family gives the generic
// class to fall back on.
void fontFace(QXmlStreamWriter &w, const QString &name, const QString &family)
{
    w.writeStartElement(Style, u"font-face"_s);
    w.writeAttribute(Style, u"name"_s, name);
    w.writeAttribute(Svg, u"font-family"_s, name);
    w.writeAttribute(Style, u"font-family-generic"_s, family);
    w.writeEndElement();
}

// Each property is written in both its plain and its asian form, so the size, font and weight
// reach Chinese characters as well as Latin ones.
void textProperties(QXmlStreamWriter &w, const QString &font, const QString &size, bool bold)
{
    w.writeStartElement(Style, u"text-properties"_s);
    w.writeAttribute(Style, u"font-name"_s, font);
    w.writeAttribute(Style, u"font-name-asian"_s, font);
    w.writeAttribute(Fo, u"font-size"_s, size);
    w.writeAttribute(Style, u"font-size-asian"_s, size);
    if (bold) {
        w.writeAttribute(Fo, u"font-weight"_s, u"bold"_s);
        w.writeAttribute(Style, u"font-weight-asian"_s, u"bold"_s);
    }
    w.writeAttribute(Fo, u"language"_s, u"zh"_s);
    w.writeAttribute(Fo, u"country"_s, u"CN"_s);
    w.writeAttribute(Style, u"language-asian"_s, u"zh"_s);
    w.writeAttribute(Style, u"country-asian"_s, u"CN"_s);
    w.writeEndElement();
}

// An outlineLevel above 0 makes this a heading style: it gets a default outline level, Text body
// as the following style, and keep-with-next so a heading does not end a page alone. An empty
// align or indent leaves that attribute out.
void paragraphStyle(QXmlStreamWriter &w, const QString &name, const QString &display, const QString &font,
                    const QString &size, bool bold, int outlineLevel, const QString &above,
                    const QString &below, const QString &align = {}, const QString &indent = {})
{
    w.writeStartElement(Style, u"style"_s);
    w.writeAttribute(Style, u"name"_s, name);
    w.writeAttribute(Style, u"display-name"_s, display);
    w.writeAttribute(Style, u"family"_s, u"paragraph"_s);
    if (outlineLevel > 0) {
        w.writeAttribute(Style, u"default-outline-level"_s, QString::number(outlineLevel));
        w.writeAttribute(Style, u"next-style-name"_s, u"Text_20_body"_s);
    }
    w.writeStartElement(Style, u"paragraph-properties"_s);
    w.writeAttribute(Fo, u"margin-top"_s, above);
    w.writeAttribute(Fo, u"margin-bottom"_s, below);
    w.writeAttribute(Fo, u"line-height"_s, u"150%"_s);
    if (!align.isEmpty())
        w.writeAttribute(Fo, u"text-align"_s, align);
    if (!indent.isEmpty())
        w.writeAttribute(Fo, u"text-indent"_s, indent);
    if (outlineLevel > 0)
        w.writeAttribute(Fo, u"keep-with-next"_s, u"always"_s);
    w.writeEndElement();
    textProperties(w, font, size, bold);
    w.writeEndElement();
}

// Only level 1 is defined because the parser has no nested lists. In label-alignment mode the
// label starts at margin-left plus text-indent (0.85 − 0.6 = 0.25cm) and the text starts at the
// 0.85cm tab stop.
void listStyle(QXmlStreamWriter &w, const QString &name, bool numbered)
{
    w.writeStartElement(Text, u"list-style"_s);
    w.writeAttribute(Style, u"name"_s, name);
    w.writeStartElement(Text, numbered ? u"list-level-style-number"_s : u"list-level-style-bullet"_s);
    w.writeAttribute(Text, u"level"_s, u"1"_s);
    if (numbered) {
        w.writeAttribute(Style, u"num-format"_s, u"1"_s);
        w.writeAttribute(Style, u"num-suffix"_s, u"."_s);
    } else {
        w.writeAttribute(Text, u"bullet-char"_s, u"•"_s);
    }
    w.writeStartElement(Style, u"list-level-properties"_s);
    w.writeAttribute(Text, u"list-level-position-and-space-mode"_s, u"label-alignment"_s);
    w.writeStartElement(Style, u"list-level-label-alignment"_s);
    w.writeAttribute(Text, u"label-followed-by"_s, u"listtab"_s);
    w.writeAttribute(Text, u"list-tab-stop-position"_s, u"0.85cm"_s);
    w.writeAttribute(Fo, u"text-indent"_s, u"-0.6cm"_s);
    w.writeAttribute(Fo, u"margin-left"_s, u"0.85cm"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
}

// One bordered, padded style is used for every table cell.
void cellStyle(QXmlStreamWriter &w, const QString &name)
{
    w.writeStartElement(Style, u"style"_s);
    w.writeAttribute(Style, u"name"_s, name);
    w.writeAttribute(Style, u"family"_s, u"table-cell"_s);
    w.writeStartElement(Style, u"table-cell-properties"_s);
    w.writeAttribute(Fo, u"border"_s, u"0.5pt solid #000000"_s);
    w.writeAttribute(Fo, u"padding"_s, u"0.1cm"_s);
    w.writeEndElement();
    w.writeEndElement();
}

// The text of one line, with "**bold**" runs as spans.
void inlineText(QXmlStreamWriter &w, const QString &line)
{
    // The lazy match keeps "**a** and **b**" as two spans rather than one. For "x **y** z", it
    // writes "x ", then a span "y", then sets at to 7 and writes " z" after the loop. An unmatched
    // "**" stays as literal text.
    static const QRegularExpression bold(u"\\*\\*(.+?)\\*\\*"_s);
    qsizetype at = 0;
    for (auto it = bold.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        w.writeCharacters(line.mid(at, match.capturedStart() - at));
        w.writeStartElement(Text, u"span"_s);
        w.writeAttribute(Text, u"style-name"_s, u"Strong"_s);
        w.writeCharacters(match.captured(1));
        w.writeEndElement();
        at = match.capturedEnd();
    }
    w.writeCharacters(line.mid(at));
}

void paragraph(QXmlStreamWriter &w, const QString &style, const QString &line)
{
    w.writeStartElement(Text, u"p"_s);
    w.writeAttribute(Text, u"style-name"_s, style);
    inlineText(w, line);
    w.writeEndElement();
}

// Writes the four style sections in the order the document element expects them before the body.
void styles(QXmlStreamWriter &w)
{
    w.writeStartElement(Office, u"font-face-decls"_s);
    fontFace(w, BodyFont, u"roman"_s);
    fontFace(w, HeadingFont, u"swiss"_s);
    w.writeEndElement();

    w.writeStartElement(Office, u"styles"_s);
    // Paragraphs without a style fall back to these text properties.
    w.writeStartElement(Style, u"default-style"_s);
    w.writeAttribute(Style, u"family"_s, u"paragraph"_s);
    textProperties(w, BodyFont, u"12pt"_s, false);
    w.writeEndElement();
    // The "_20_" in these names is the ODF encoding of a space, and display-name carries the
    // readable form.
    paragraphStyle(w, u"Standard"_s, u"Standard"_s, BodyFont, u"12pt"_s, false, 0, u"0cm"_s, u"0cm"_s);
    paragraphStyle(w, u"Text_20_body"_s, u"Text body"_s, BodyFont, u"12pt"_s, false, 0, u"0cm"_s, u"0.1cm"_s,
                   u"justify"_s, u"0.85cm"_s);
    paragraphStyle(w, u"List_20_item"_s, u"List item"_s, BodyFont, u"12pt"_s, false, 0, u"0cm"_s,
                   u"0.05cm"_s);
    paragraphStyle(w, u"Table_20_text"_s, u"Table text"_s, BodyFont, u"10.5pt"_s, false, 0, u"0cm"_s,
                   u"0cm"_s, u"center"_s);
    paragraphStyle(w, u"Table_20_heading"_s, u"Table heading"_s, HeadingFont, u"10.5pt"_s, true, 0, u"0cm"_s,
                   u"0cm"_s, u"center"_s);
    // Heading_20_1 through Heading_20_3 match the names write builds from the block level, which
    // the parser limits to 1–3.
    paragraphStyle(w, u"Heading_20_1"_s, u"Heading 1"_s, HeadingFont, u"18pt"_s, true, 1, u"0.4cm"_s,
                   u"0.4cm"_s, u"center"_s);
    paragraphStyle(w, u"Heading_20_2"_s, u"Heading 2"_s, HeadingFont, u"14pt"_s, true, 2, u"0.3cm"_s,
                   u"0.15cm"_s);
    paragraphStyle(w, u"Heading_20_3"_s, u"Heading 3"_s, HeadingFont, u"12pt"_s, true, 3, u"0.2cm"_s,
                   u"0.1cm"_s);
    // This is the text style that inlineText uses for the spans taken from "**bold**" runs.
    w.writeStartElement(Style, u"style"_s);
    w.writeAttribute(Style, u"name"_s, u"Strong"_s);
    w.writeAttribute(Style, u"family"_s, u"text"_s);
    w.writeStartElement(Style, u"text-properties"_s);
    w.writeAttribute(Fo, u"font-weight"_s, u"bold"_s);
    w.writeAttribute(Style, u"font-weight-asian"_s, u"bold"_s);
    w.writeEndElement();
    w.writeEndElement();
    listStyle(w, u"Bullets"_s, false);
    listStyle(w, u"Numbers"_s, true);
    w.writeEndElement();

    // The table width of 16cm is the 21cm page width minus two 2.5cm margins.
    w.writeStartElement(Office, u"automatic-styles"_s);
    cellStyle(w, u"Cell"_s);
    w.writeStartElement(Style, u"style"_s);
    w.writeAttribute(Style, u"name"_s, u"Grid"_s);
    w.writeAttribute(Style, u"family"_s, u"table"_s);
    w.writeStartElement(Style, u"table-properties"_s);
    w.writeAttribute(Style, u"width"_s, u"16cm"_s);
    w.writeAttribute(Table, u"align"_s, u"center"_s);
    w.writeAttribute(Fo, u"margin-top"_s, u"0.1cm"_s);
    w.writeAttribute(Fo, u"margin-bottom"_s, u"0.2cm"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(Style, u"page-layout"_s);
    w.writeAttribute(Style, u"name"_s, u"A4"_s);
    w.writeStartElement(Style, u"page-layout-properties"_s);
    w.writeAttribute(Fo, u"page-width"_s, u"21cm"_s);
    w.writeAttribute(Fo, u"page-height"_s, u"29.7cm"_s);
    w.writeAttribute(Fo, u"margin-top"_s, u"2.5cm"_s);
    w.writeAttribute(Fo, u"margin-bottom"_s, u"2.5cm"_s);
    w.writeAttribute(Fo, u"margin-left"_s, u"2.5cm"_s);
    w.writeAttribute(Fo, u"margin-right"_s, u"2.5cm"_s);
    w.writeAttribute(Style, u"print-orientation"_s, u"portrait"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();

    // The Standard master page binds the A4 layout that follows.
    w.writeStartElement(Office, u"master-styles"_s);
    w.writeStartElement(Style, u"master-page"_s);
    w.writeAttribute(Style, u"name"_s, u"Standard"_s);
    w.writeAttribute(Style, u"page-layout-name"_s, u"A4"_s);
    w.writeEndElement();
    w.writeEndElement();
}

// Tables are named 表1, 表2, and so on in document order. The column count comes from the first row,
// and the parser has already checked that every row has the same count.
void table(QXmlStreamWriter &w, const BriefingText::Block &block, int number)
{
    w.writeStartElement(Table, u"table"_s);
    w.writeAttribute(Table, u"name"_s, u"表%1"_s.arg(number));
    w.writeAttribute(Table, u"style-name"_s, u"Grid"_s);
    w.writeStartElement(Table, u"table-column"_s);
    w.writeAttribute(Table, u"number-columns-repeated"_s, QString::number(block.rows.first().size()));
    w.writeEndElement();
    for (int r = 0; r < block.rows.size(); ++r) {
        // Only row 0 can be the header, and only when the source had a rule line under it. That
        // row is wrapped in table-header-rows and its cells use the bold heading style.
        const bool header = r == 0 && block.headerRow;
        if (header)
            w.writeStartElement(Table, u"table-header-rows"_s);
        w.writeStartElement(Table, u"table-row"_s);
        for (const QString &cell : block.rows.at(r)) {
            w.writeStartElement(Table, u"table-cell"_s);
            w.writeAttribute(Table, u"style-name"_s, u"Cell"_s);
            w.writeAttribute(Office, u"value-type"_s, u"string"_s);
            paragraph(w, header ? u"Table_20_heading"_s : u"Table_20_text"_s, cell);
            w.writeEndElement();
        }
        w.writeEndElement();
        if (header)
            w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QByteArray FlatOdtWriter::write(const BriefingText &text)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeNamespace(Office, u"office"_s);
    w.writeNamespace(Style, u"style"_s);
    w.writeNamespace(Text, u"text"_s);
    w.writeNamespace(Table, u"table"_s);
    w.writeNamespace(Fo, u"fo"_s);
    w.writeNamespace(Dc, u"dc"_s);
    w.writeNamespace(Meta, u"meta"_s);
    w.writeNamespace(Svg, u"svg"_s);
    w.writeStartElement(Office, u"document"_s);
    w.writeAttribute(Office, u"version"_s, u"1.3"_s);
    w.writeAttribute(Office, u"mimetype"_s, u"application/vnd.oasis.opendocument.text"_s);

    w.writeStartElement(Office, u"meta"_s);
    w.writeTextElement(Dc, u"title"_s, text.title());
    w.writeTextElement(Meta, u"generator"_s, u"Tessel content build"_s);
    w.writeEndElement();
    styles(w);

    w.writeStartElement(Office, u"body"_s);
    w.writeStartElement(Office, u"text"_s);
    // Counts tables so that each one gets the next number in its name.
    int tables = 0;
    for (const BriefingText::Block &block : text.blocks()) {
        switch (block.kind) {
        case BriefingText::Block::Kind::Heading:
            w.writeStartElement(Text, u"h"_s);
            w.writeAttribute(Text, u"style-name"_s, u"Heading_20_%1"_s.arg(block.level));
            w.writeAttribute(Text, u"outline-level"_s, QString::number(block.level));
            // A heading block always holds exactly one line, its text.
            inlineText(w, block.lines.first());
            w.writeEndElement();
            break;
        case BriefingText::Block::Kind::Paragraph:
            // The parser joins a paragraph's lines into one entry, so the first line is the whole
            // paragraph.
            paragraph(w, u"Text_20_body"_s, block.lines.first());
            break;
        case BriefingText::Block::Kind::Bullets:
        case BriefingText::Block::Kind::Numbers:
            // Each block becomes its own list, so numbering is generated here and the source
            // numbers play no part.
            w.writeStartElement(Text, u"list"_s);
            w.writeAttribute(Text, u"style-name"_s,
                             block.kind == BriefingText::Block::Kind::Bullets ? u"Bullets"_s : u"Numbers"_s);
            for (const QString &item : block.lines) {
                w.writeStartElement(Text, u"list-item"_s);
                paragraph(w, u"List_20_item"_s, item);
                w.writeEndElement();
            }
            w.writeEndElement();
            break;
        case BriefingText::Block::Kind::Table:
            table(w, block, ++tables);
            break;
        }
    }
    // Closes the text element, then the body, then the document root.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

} // namespace tessel
