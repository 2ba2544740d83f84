/*
 * Rewrites formula text by lexing it and letting an edit function change each Reference or Range
 * token. The new text is spliced into the original, so the text between reference tokens stays
 * exactly as typed. shifted applies a plain offset to the parts not marked with "$". moved, which
 * afterInsert and afterRemove both use, maps the first and last line of each reference along one
 * axis with a LineSpan function.
 */
#include "core/workbook/formula/FormulaRewriter.h"

#include "core/workbook/formula/FormulaLexer.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Lets edit change every reference and range of the formula; a false return or a reference
// outside the limits writes #REF! in its place.
QString rewrite(const QString &formula, const std::function<bool(FormulaRef *, FormulaRef *)> &edit)
{
    const QList<FormulaToken> tokens = FormulaLexer::tokenize(formula);
    QString out;
    int copied = 0;
    for (const FormulaToken &t : tokens) {
        if (t.kind != FormulaToken::Kind::Reference && t.kind != FormulaToken::Kind::Range)
            continue;
        FormulaRef a = t.ref1;
        // A single reference is passed as both corners, so edit treats it as a one-cell span; only
        // a is written back.
        FormulaRef b = t.kind == FormulaToken::Kind::Range ? t.ref2 : t.ref1;
        QString replacement;
        // A false edit or either corner outside the limits replaces the whole token, a full range
        // included, with a single #REF!.
        if (!edit(&a, &b) || !a.isInLimits() || !b.isInLimits())
            replacement = u"#REF!"_s;
        else
            replacement =
                t.kind == FormulaToken::Kind::Range ? a.toString() + u':' + b.toString() : a.toString();
        out += QStringView(formula).mid(copied, t.start - copied);
        out += replacement;
        copied = t.start + t.length;
    }
    // Every reference token has a nonzero end, so copied is still 0 only when the formula has no
    // references, and the text comes back unchanged.
    if (copied == 0)
        return formula;
    out += QStringView(formula).mid(copied);
    return out;
}

} // namespace

QString FormulaRewriter::moved(const QString &formula, GridAxis axis,
                               const std::function<LineSpan::Span(int, int)> &map)
{
    return rewrite(formula, [&](FormulaRef *a, FormulaRef *b) {
        int &first = axis == GridAxis::Rows ? a->row : a->col;
        int &last = axis == GridAxis::Rows ? b->row : b->col;
        // Ranges may be written with their corners in any order.
        const bool swapped = first > last;
        // For "B5:B2" the rows are mapped as 2..5 and written back in the typed order, larger row
        // first.
        const LineSpan::Span span = swapped ? map(last, first) : map(first, last);
        // A span that is gone makes edit return false, and rewrite then writes #REF!.
        if (!span)
            return false;
        first = swapped ? span->second : span->first;
        last = swapped ? span->first : span->second;
        return true;
    });
}

QString FormulaRewriter::shifted(const QString &formula, int dCol, int dRow)
{
    return rewrite(formula, [&](FormulaRef *a, FormulaRef *b) {
        // Absolute parts stay put: shifting "$A1" by (2, 3) gives "$A4". Shifting "A1" by (-1, 0)
        // gives column 0, which is outside the limits, so it becomes #REF!.
        for (FormulaRef *r : {a, b}) {
            if (!r->colAbsolute)
                r->col += dCol;
            if (!r->rowAbsolute)
                r->row += dRow;
        }
        return true;
    });
}

QString FormulaRewriter::afterInsert(const QString &formula, GridAxis axis, int at, int count)
{
    return moved(formula, axis,
                 [&](int first, int last) { return LineSpan::afterInsert(first, last, at, count); });
}

QString FormulaRewriter::afterRemove(const QString &formula, GridAxis axis, int at, int count)
{
    return moved(formula, axis,
                 [&](int first, int last) { return LineSpan::afterRemove(first, last, at, count); });
}

} // namespace tessel
