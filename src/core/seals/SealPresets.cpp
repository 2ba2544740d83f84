/*
 * Holds the stock parameter sets for the six seal kinds and applies "KEY=value" lines to
 * SealParameters. table() renders one kind's column of Rows as such lines. apply() parses lines
 * and hands each known key to a setter built over a pointer to a SealParameters member. choose()
 * sets the kind and the centre picture mode, then applies that kind's table.
 */
#include "core/seals/SealPresets.h"

#include "core/seals/SealParameters.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Columns: 圆形章, 椭圆章, 方形章, 扁形章, 菱形章, 三角章.
struct Row
{
    // The key is upper case and must match a key in setters() for the row to have any effect.
    const char16_t *key;
    const char16_t *values[SealParameters::KindCount];
};

// Most number cells are ten times the field value, so SPE_W 33 is a 3.3 outline. SPE_F_B, SPE_JD,
// CODE_JD and CODE_WT are taken as whole numbers.
const Row Rows[] = {
    {u"PLAN_W", {u"150", u"170", u"100", u"43", u"100", u"170"}},
    {u"PLAN_H", {u"150", u"130", u"100", u"25", u"100", u"150"}},
    {u"SPE_W", {u"33", u"53", u"3", u"43", u"53", u"53"}},
    {u"SPE_STAR", {u"250", u"180", u"50", u"50", u"50", u"40"}},
    {u"SPB_H", {u"50", u"50", u"50", u"50", u"50", u"50"}},
    {u"SPB_W", {u"50", u"50", u"50", u"50", u"50", u"50"}},
    {u"SPB_L", {u"0", u"0", u"0", u"0", u"0", u"0"}},
    {u"SPB_T", {u"0", u"0", u"0", u"0", u"0", u"0"}},
    {u"FONTD", {u"宋体", u"宋体", u"宋体", u"宋体", u"宋体", u"宋体"}},
    {u"LE_TXT",
     {u"示例建设工程有限公司", u"示例建设工程有限公司", u"示例建设公司", u"张三", u"验收", u"示例公司"}},
    {u"SPE_F_R", {u"15", u"70", u"70", u"70", u"70", u"70"}},
    {u"SPE_JD", {u"230", u"145", u"230", u"230", u"230", u"230"}},
    {u"SPE_F_H", {u"24", u"24", u"27", u"27", u"20", u"23"}},
    {u"SPE_F_W", {u"8", u"6", u"8", u"8", u"6", u"7"}},
    {u"SPE_F_B", {u"60", u"4", u"4", u"4", u"4", u"4"}},
    {u"CB_F1_STYLE", {u"环排", u"环排", u"环排", u"环排", u"平排", u"环排"}},
    {u"F1_L", {u"0", u"0", u"0", u"0", u"0", u"0"}},
    {u"F1_T", {u"0", u"0", u"0", u"0", u"-20", u"0"}},
    {u"FONTD2", {u"宋体", u"宋体", u"宋体", u"宋体", u"宋体", u"宋体"}},
    {u"SPE_TXT_2", {u"", u"合同专用章", u"财务专用章", u"", u"合格", u"转讫"}},
    {u"SPE_F2_H", {u"27", u"27", u"27", u"20", u"25", u"25"}},
    {u"SPE_F2_W", {u"6", u"6", u"8", u"8", u"6", u"9"}},
    {u"SPE_F2_T", {u"24", u"20", u"-13", u"-5", u"6", u"14"}},
    {u"SPE_F2_L", {u"13", u"16", u"2", u"12", u"7", u"10"}},
    {u"SPE_F2_XW", {u"70", u"90", u"95", u"55", u"35", u"50"}},
    {u"FONT_CODE", {u"宋体", u"宋体", u"宋体", u"宋体", u"宋体", u"宋体"}},
    {u"TXT_CODE", {u"3201000000001", u"", u"", u"", u"", u""}},
    {u"CODE_R", {u"61.8", u"60", u"60", u"60", u"60", u"60"}},
    {u"CODE_JD", {u"80", u"60", u"60", u"60", u"60", u"60"}},
    {u"CODE_H", {u"10", u"10", u"27", u"27", u"27", u"20"}},
    {u"CODE_W", {u"5", u"5", u"8", u"8", u"8", u"6"}},
    {u"CODE_WT", {u"4", u"4", u"4", u"4", u"4", u"4"}},
    {u"CODE_STYLE", {u"环排", u"环排", u"环排", u"环排", u"环排", u"环排"}},
    {u"CODE_L", {u"0", u"0", u"4", u"4", u"4", u"-3"}},
    {u"CODE_T", {u"40", u"40", u"18", u"18", u"18", u"16"}},
};

using Setter = std::function<void(SealParameters &, const QString &)>;

Setter text(QString SealParameters::*member)
{
    // An empty value is stored too, so an empty cell clears the text, as SPE_TXT_2 does for the
    // circle.
    return [member](SealParameters &p, const QString &value) { p.*member = value; };
}

Setter arrangement(bool SealParameters::*member)
{
    return [member](SealParameters &p, const QString &value) {
        // An empty value leaves the field alone. Any other text except "平排" selects arc layout
        // (true).
        if (!value.isEmpty())
            p.*member = value != u"平排"_s;
    };
}

Setter tenths(double SealParameters::*member)
{
    return [member](SealParameters &p, const QString &value) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // An unparseable value changes nothing; "61.8" becomes 6.18 and "-20" becomes -2.
        if (ok)
            p.*member = number / 10;
    };
}

Setter whole(int SealParameters::*member)
{
    return [member](SealParameters &p, const QString &value) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Fractions are truncated toward zero, not rounded, and there is no division by ten.
        if (ok)
            p.*member = int(number);
    };
}

const QHash<QString, Setter> &setters()
{
    using P = SealParameters;
    // The table is built once on first use. Its keys are upper case because apply() upper-cases
    // the name it looks up.
    static const QHash<QString, Setter> table{
        {u"SPE_W"_s, tenths(&P::outlineWidth)},
        {u"PLAN_H"_s, tenths(&P::height)},
        {u"PLAN_W"_s, tenths(&P::width)},
        {u"SPE_STAR"_s, tenths(&P::starRadius)},
        {u"SPB_H"_s, tenths(&P::pictureHeight)},
        {u"SPB_W"_s, tenths(&P::pictureWidth)},
        {u"SPB_L"_s, tenths(&P::pictureLeft)},
        {u"SPB_T"_s, tenths(&P::pictureTop)},
        {u"FONTD"_s, text(&P::mainFont)},
        {u"LE_TXT"_s, text(&P::mainText)},
        {u"SPE_F_H"_s, tenths(&P::mainHeight)},
        {u"SPE_F_W"_s, tenths(&P::mainWidth)},
        {u"SPE_F_R"_s, tenths(&P::mainRadius)},
        {u"SPE_F_B"_s, whole(&P::mainBold)},
        {u"SPE_JD"_s, whole(&P::mainAngle)},
        {u"CB_F1_STYLE"_s, arrangement(&P::mainArc)},
        {u"F1_L"_s, tenths(&P::mainLeft)},
        {u"F1_T"_s, tenths(&P::mainTop)},
        {u"FONTD2"_s, text(&P::font2)},
        {u"SPE_TXT_2"_s, text(&P::text2)},
        {u"SPE_F2_H"_s, tenths(&P::height2)},
        {u"SPE_F2_W"_s, tenths(&P::width2)},
        {u"SPE_F2_L"_s, tenths(&P::left2)},
        {u"SPE_F2_T"_s, tenths(&P::top2)},
        {u"SPE_F2_XW"_s, tenths(&P::rowWidth2)},
        {u"FONT_CODE"_s, text(&P::codeFont)},
        {u"TXT_CODE"_s, text(&P::codeText)},
        {u"CODE_H"_s, tenths(&P::codeHeight)},
        {u"CODE_W"_s, tenths(&P::codeWidth)},
        {u"CODE_R"_s, tenths(&P::codeRadius)},
        {u"CODE_WT"_s, whole(&P::codeBold)},
        {u"CODE_JD"_s, whole(&P::codeAngle)},
        {u"CODE_STYLE"_s, arrangement(&P::codeArc)},
        {u"CODE_L"_s, tenths(&P::codeLeft)},
        {u"CODE_T"_s, tenths(&P::codeTop)},
    };
    return table;
}

} // namespace

QStringList SealPresets::kindNames()
{
    return {u"圆形章"_s, u"椭圆章"_s, u"方形章"_s, u"扁形章"_s, u"菱形章"_s, u"三角章"_s};
}

QStringList SealPresets::table(int kind)
{
    QStringList lines;
    // An unknown kind gives no lines, so applying its table changes nothing.
    if (kind < 0 || kind >= SealParameters::KindCount)
        return lines;
    for (const Row &row : Rows)
        lines << QString::fromUtf16(row.key) + u'=' + QString::fromUtf16(row.values[kind]);
    return lines;
}

void SealPresets::apply(const QStringList &table, SealParameters &parameters)
{
    for (const QString &line : table) {
        const qsizetype equals = line.indexOf(u'=');
        // Lines without '=' (index -1) or with nothing before it (index 0) are skipped.
        if (equals <= 0)
            continue;
        // The name is trimmed and upper-cased, so " spe_w =33" matches SPE_W. The value after '='
        // is passed as it stands, and unknown names are ignored.
        const auto setter = setters().constFind(line.left(equals).trimmed().toUpper());
        if (setter != setters().constEnd())
            (*setter)(parameters, line.mid(equals + 1));
    }
}

void SealPresets::choose(int kind, SealParameters &parameters)
{
    if (kind < 0 || kind >= SealParameters::KindCount)
        return;
    parameters.kind = kind;
    // Only circle and ellipse get the star, and other kinds also drop any loaded centre picture.
    // No table row sets star or picture, so these values survive the apply() below.
    parameters.star = kind == SealParameters::Circle || kind == SealParameters::Ellipse;
    if (!parameters.star)
        parameters.picture = QImage();
    apply(table(kind), parameters);
}

} // namespace tessel
