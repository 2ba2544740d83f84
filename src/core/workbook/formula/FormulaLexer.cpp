/*
 * Turns formula text into a flat list of tokens, and each token keeps its start and length in the
 * source so callers can splice new text back in. tokenize skips one leading "=". At each non-space
 * position it tries the readings in a fixed order: a cell reference or range, a number, a name, a
 * quoted string, an error literal, punctuation, then operators. Any other character becomes a
 * one-character Invalid token. The reference check runs before the name branch, so readReference
 * is what separates "A1" from a name such as "LOG10".
 */
#include "core/workbook/formula/FormulaLexer.h"

#include "core/workbook/CellName.h"

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Only ASCII counts here, so a letter from another script cannot start a name or reference and
// falls through to the Invalid branch.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Dots count as name characters, so "A1.5" is not a reference followed by a number; the name
// branch reads it as one Name.
bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'.';
}

// Reads "$A$1" at pos; the length read, 0 when there is no reference. A reference must not run
// on into a name or a function call ("LOG10(" is a name).
int readReference(const QString &s, int pos, FormulaRef *ref)
{
    int i = pos;
    const int n = int(s.size());
    FormulaRef r;
    if (i < n && s[i] == u'$') {
        r.colAbsolute = true;
        ++i;
    }
    int letters = 0;
    // Counting stops at four letters, so a run like "ABCDE1" is rejected early; four letters is
    // already too many for a column, and the name branch then reads the text whole.
    while (i < n && isAsciiLetter(s[i]) && letters < 4) {
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3)
        return 0;
    // Beyond column IV it is still a reference (and an invalid one), not a name.
    const int col = CellName::letterNumber(QStringView(s).mid(i - letters, letters));
    if (i < n && s[i] == u'$') {
        r.rowAbsolute = true;
        ++i;
    }
    int digits = 0;
    qint64 row = 0;
    while (i < n && isDigit(s[i])) {
        // Once the value reaches the cap, further digits are consumed but not added, so the row
        // stays at most eight digits and int(row) fits. The returned length still covers every
        // digit typed.
        if (row < 10'000'000)
            row = row * 10 + (s[i].unicode() - u'0');
        ++i;
        ++digits;
    }
    if (digits == 0)
        return 0;
    // A trailing name character or "(" means the text is a name or a call, so "A1B" and "LOG10("
    // give 0 here.
    if (i < n && (isNameChar(s[i]) || s[i] == u'('))
        return 0;
    // The reference is written only on success, so *ref is untouched when 0 is returned.
    r.col = col;
    r.row = int(row);
    *ref = r;
    return i - pos;
}

int skipSpaces(const QString &s, int i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

} // namespace

// Built once, on the first call; tokenize takes the first entry that prefixes the input.
const QStringList &FormulaLexer::errorTexts()
{
    static const QStringList texts{u"#DIV/0!"_s, u"#REF!"_s, u"#VALUE!"_s, u"#NAME?"_s,
                                   u"#CYCLE!"_s, u"#N/A"_s,  u"#NUM!"_s,   u"#NULL!"_s};
    return texts;
}

QList<FormulaToken> FormulaLexer::tokenize(const QString &formula)
{
    QList<FormulaToken> tokens;
    const QString &s = formula;
    const int n = int(s.size());
    // Only one "=" at the very start is skipped; any later "=" becomes a comparison Operator
    // token.
    int i = skipSpaces(s, 0);
    if (i < n && s[i] == u'=')
        ++i;
    while ((i = skipSpaces(s, i)) < n) {
        FormulaToken t;
        t.start = i;
        const QChar c = s[i];
        FormulaRef ref;
        // References are tried first, so "A1" is a Reference, while letters with no digits such as
        // "A" fall through to the name branch.
        if (const int len = readReference(s, i, &ref)) {
            t.kind = FormulaToken::Kind::Reference;
            t.ref1 = ref;
            i += len;
            // "A1 : B2" is still one range.
            const int colon = skipSpaces(s, i);
            // When no reference follows the colon, nothing past the first reference is consumed.
            // The colon is then lexed on the next pass as an Invalid token.
            if (colon < n && s[colon] == u':') {
                FormulaRef second;
                const int at = skipSpaces(s, colon + 1);
                if (const int len2 = readReference(s, at, &second)) {
                    t.kind = FormulaToken::Kind::Range;
                    t.ref2 = second;
                    i = at + len2;
                }
            }
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            int j = i;
            while (j < n && isDigit(s[j]))
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            // The exponent is taken only when digits follow. For "2E" or "2e+", j stays before the
            // "e", and the letters and sign become separate tokens.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && isDigit(s[k])) {
                    while (k < n && isDigit(s[k]))
                        ++k;
                    j = k;
                }
            }
            t.kind = FormulaToken::Kind::Number;
            // The span holds only ASCII digits, at most one dot and an exponent that has digits.
            t.number = s.mid(i, j - i).toDouble();
            i = j;
        } else if (isAsciiLetter(c) || c == u'_') {
            int j = i;
            // A name cannot start with a digit or a dot, but it may contain them after its first
            // character.
            while (j < n && isNameChar(s[j]))
                ++j;
            t.kind = FormulaToken::Kind::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'"') {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == u'"') {
                    if (j + 1 < n && s[j + 1] == u'"') {
                        text += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            t.kind = closed ? FormulaToken::Kind::String : FormulaToken::Kind::Invalid;
            t.text = text;
            i = j;
        } else if (c == u'#') {
            t.kind = FormulaToken::Kind::Invalid;
            for (const QString &error : errorTexts()) {
                // Matching ignores case, but the token keeps the canonical spelling, so "#ref!"
                // becomes "#REF!". The consumed length equals that text's length.
                if (QStringView(s).mid(i).startsWith(error, Qt::CaseInsensitive)) {
                    t.kind = FormulaToken::Kind::Error;
                    t.text = error;
                    break;
                }
            }
            // An unrecognised "#" consumes only itself, and whatever follows is lexed normally.
            i += t.kind == FormulaToken::Kind::Error ? int(t.text.size()) : 1;
        } else if (c == u'(' || c == u')' || c == u',') {
            t.kind = c == u'('   ? FormulaToken::Kind::LeftParen
                     : c == u')' ? FormulaToken::Kind::RightParen
                                 : FormulaToken::Kind::Comma;
            ++i;
        } else if (QStringView(u"+-*/^&=%").contains(c)) {
            t.kind = FormulaToken::Kind::Operator;
            t.text = QString(c);
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.kind = FormulaToken::Kind::Operator;
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            // "<=", ">=" and "<>" are the two-character operators; "><" is read as ">" and then
            // "<".
            if (next == u'=' || (c == u'<' && next == u'>')) {
                t.text = s.mid(i, 2);
                i += 2;
            } else {
                t.text = QString(c);
                ++i;
            }
        } else {
            t.kind = FormulaToken::Kind::Invalid;
            t.text = QString(c);
            ++i;
        }
        // The length covers everything consumed, including spaces inside "A1 : B2" (length 7), so
        // a rewrite replaces the whole range text.
        t.length = i - t.start;
        tokens << t;
    }
    return tokens;
}

} // namespace tessel
