/*
 * Turns a workbook into a JSON object and into a line-oriented text dump. toJson builds one object
 * per sheet through sheetObject, which lists merges, floating images and a cellObject for each
 * used cell. cellObject writes only the attributes that differ from a default-constructed Cell,
 * resolving colours through the palette and fonts through fontName. toText calls toJson and
 * flattens each sheet into a header line, one line per floating image and one line per cell, using
 * flatten and quoted.
 */
#include "WorkbookDump.h"

#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"

#include <QColor>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tessel::cli {

namespace {

// Both corners go through CellName, giving a form such as "A1:C3".
QString rangeName(const CellRange &r)
{
    return CellName::name(r.col1, r.row1) + u':' + CellName::name(r.col2, r.row2);
}

// An index outside the palette is written as text instead of a colour. With 8 palette entries,
// index 9 gives "index 9", and so does -2.
QJsonValue colorValue(const Workbook &wb, int index)
{
    if (index < 0 || index >= wb.palette().size())
        return u"index %1"_s.arg(index);
    return QColor(wb.palette()[index]).name();
}

QJsonObject borderValue(const Workbook &wb, const CellBorder &border)
{
    QJsonObject o{{u"style"_s, border.lineStyle}};
    // A colour of -1 leaves out the color key, so the object holds only the style.
    if (border.color != -1)
        o.insert(u"color"_s, colorValue(wb, border.color));
    return o;
}

QJsonObject cellObject(const Workbook &wb, int sheet, CellPos pos, const Cell &cell)
{
    // A static default Cell is the reference. An unformatted cell yields only sheet, cell, text
    // and note, which are always present even when empty.
    static const Cell empty;
    const CellFormat &f = cell.format;
    const CellFormat &d = empty.format;
    QJsonObject o{{u"sheet"_s, sheet},
                  {u"cell"_s, CellName::name(pos.col, pos.row)},
                  {u"text"_s, cell.text},
                  {u"note"_s, cell.note}};
    if (cell.hasFormula())
        o.insert(u"formula"_s, cell.formula);
    if (!cell.tip.isEmpty())
        o.insert(u"tip"_s, cell.tip);
    if (cell.inputKind != empty.inputKind)
        o.insert(u"inputKind"_s, cell.inputKind);
    if (cell.controlKind != empty.controlKind)
        o.insert(u"controlKind"_s, cell.controlKind);
    if (!cell.listItems.isEmpty())
        o.insert(u"listItems"_s, QJsonArray::fromStringList(cell.listItems));
    if (cell.image != empty.image)
        o.insert(u"image"_s, QJsonObject{{u"index"_s, cell.image.index},
                                         {u"style"_s, cell.image.style},
                                         {u"horizontal"_s, cell.image.horizontal},
                                         {u"vertical"_s, cell.image.vertical}});
    if (f.textColor != d.textColor)
        o.insert(u"textColor"_s, colorValue(wb, f.textColor));
    if (f.backColor != d.backColor)
        o.insert(u"backColor"_s, colorValue(wb, f.backColor));
    if (f.font != d.font)
        o.insert(u"font"_s, wb.fontName(f.font));
    if (f.fontSize != d.fontSize)
        o.insert(u"fontSize"_s, f.fontSize);
    if (f.fontStyle != d.fontStyle)
        o.insert(u"fontStyle"_s, f.fontStyle);
    if (f.alignment != d.alignment)
        o.insert(u"alignment"_s, f.alignment);
    // wrap and shrinkToFit are written only when true, not compared with the default.
    if (f.wrap)
        o.insert(u"wrap"_s, true);
    if (f.shrinkToFit)
        o.insert(u"shrinkToFit"_s, true);
    if (f.formatCode != d.formatCode)
        o.insert(u"formatCode"_s, f.formatCode);
    // The six sides with their JSON names. A side is listed only when its border differs from the
    // default cell's.
    const struct
    {
        const char16_t *name;
        BorderSide side;
    } sides[] = {{u"left", BorderSide::Left},
                 {u"top", BorderSide::Top},
                 {u"right", BorderSide::Right},
                 {u"bottom", BorderSide::Bottom},
                 {u"diagonalUp", BorderSide::DiagonalUp},
                 {u"diagonalDown", BorderSide::DiagonalDown}};
    QJsonObject borders;
    for (const auto &s : sides)
        if (f.border(s.side) != d.border(s.side))
            borders.insert(QString::fromUtf16(s.name), borderValue(wb, f.border(s.side)));
    // The borders key appears only when at least one side differs.
    if (!borders.isEmpty())
        o.insert(u"borders"_s, borders);
    return o;
}

QJsonObject sheetObject(const Workbook &wb, int index)
{
    const Sheet &s = wb.sheet(index);
    QJsonArray cells;
    // Only stored cells are listed; other positions do not appear at all.
    for (const CellPos &pos : s.usedCells())
        cells.append(cellObject(wb, index, pos, s.cell(pos.col, pos.row)));
    QJsonArray merges;
    for (const CellRange &m : s.merges())
        merges.append(rangeName(m));
    QJsonArray floating;
    for (const FloatingImage &f : s.floatingImages())
        floating.append(QJsonObject{{u"name"_s, f.name},
                                    {u"image"_s, f.imageIndex},
                                    {u"cell"_s, CellName::name(f.col, f.row)},
                                    {u"x"_s, f.x},
                                    {u"y"_s, f.y},
                                    {u"width"_s, f.width},
                                    {u"height"_s, f.height}});
    return QJsonObject{{u"index"_s, index},       {u"label"_s, s.label()}, {u"columns"_s, s.colCount()},
                       {u"rows"_s, s.rowCount()}, {u"merges"_s, merges},   {u"floatingImages"_s, floating},
                       {u"cells"_s, cells}};
}

// Wraps the text in double quotes and backslash-escapes quotes, backslashes, newlines, tabs and
// carriage returns. For example, a"b followed by a newline becomes "a\"b\n".
QString quoted(const QString &text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out + u'"';
}

// key=value pairs of a JSON object; nested objects as key.sub=value, lists joined by "|".
void flatten(const QString &prefix, const QJsonObject &object, QStringList *out)
{
    // QJsonObject iterates its keys in sorted order, so the flattened fields come alphabetically.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix + it.key();
        const QJsonValue v = it.value();
        if (v.isObject()) {
            // Nested objects recurse with a dotted prefix: borders {left {style 1}} becomes
            // borders.left.style=1.
            flatten(key + u'.', v.toObject(), out);
        } else if (v.isArray()) {
            QStringList items;
            for (const QJsonValue &item : v.toArray())
                items << item.toVariant().toString();
            *out << key + u'=' + quoted(items.join(u'|'));
        } else if (v.isString()) {
            *out << key + u'=' + quoted(v.toString());
        } else {
            *out << key + u'=' + v.toVariant().toString();
        }
    }
}

} // namespace

QJsonObject WorkbookDump::toJson(const Workbook &workbook, int onlySheet)
{
    QJsonArray sheets;
    // A negative onlySheet keeps all sheets. A number with no matching sheet leaves the array
    // empty.
    for (int i = 0; i < workbook.sheetCount(); ++i)
        if (onlySheet < 0 || i == onlySheet)
            sheets.append(sheetObject(workbook, i));
    return QJsonObject{
        {u"sheets"_s, sheets}, {u"images"_s, workbook.imageCount()}, {u"readOnly"_s, workbook.isReadOnly()}};
}

QString WorkbookDump::toText(const Workbook &workbook, int onlySheet)
{
    QString text;
    // Built from toJson, so the text and JSON forms come from the same objects.
    for (const QJsonValue &sheetValue : toJson(workbook, onlySheet).value(u"sheets"_s).toArray()) {
        QJsonObject sheet = sheetValue.toObject();
        // take removes cells and floating images, so the header line is flattened only from the
        // sheet's own fields and merges.
        const QJsonArray cells = sheet.take(u"cells"_s).toArray();
        const QJsonArray floating = sheet.take(u"floatingImages"_s).toArray();
        QStringList header{u"sheet"_s};
        flatten(QString(), sheet, &header);
        text += header.join(u' ') + u'\n';
        for (const QJsonValue &image : floating) {
            QStringList line{u"floating"_s};
            flatten(QString(), image.toObject(), &line);
            text += u"  "_s + line.join(u' ') + u'\n';
        }
        for (const QJsonValue &cellValue : cells) {
            QJsonObject cell = cellValue.toObject();
            // Sheet, cell name, text and note lead the line; the other attributes follow.
            QStringList line{QString::number(cell.take(u"sheet"_s).toInt()), cell.take(u"cell"_s).toString()};
            // text and note are flattened one at a time. A single object holding both would sort
            // note before text.
            QJsonObject lead;
            lead.insert(u"text"_s, cell.take(u"text"_s));
            flatten(QString(), lead, &line);
            lead = {{u"note"_s, cell.take(u"note"_s)}};
            flatten(QString(), lead, &line);
            // What remains after take is written in sorted key order, for example "0 A1 text="x"
            // note="" fontSize=12".
            flatten(QString(), cell, &line);
            text += u"  "_s + line.join(u' ') + u'\n';
        }
    }
    return text;
}

} // namespace tessel::cli
