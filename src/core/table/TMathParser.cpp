/*
 * Evaluates one arithmetic expression with a shift-reduce parser whose action and goto tables
 * makeTables() builds at compile time. evaluate() resets the per-call state, pushes state 0 and
 * loops: nextToken(), with scanNumber() for numerals, classifies the next token, and the table
 * entry for the top state and that token shifts it onto the fixed-size stack, reduces by a grammar
 * rule, accepts or stops. reduce() computes each value at once through binary() and apply(), so
 * the stack holds values, not a tree. Token and math errors land in member flags that evaluate()
 * turns into a result of 0, a callback call and parseError().
 */
#include "core/table/TMathParser.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessel {

namespace {

// Nonterminals of the grammar.
enum Symbol { E, T, F, P, S, Q, SymbolCount };

// A grammar rule: the nonterminal it produces and how many stack entries its right side pops;
// Rules[0] is a placeholder so rule numbers index the array directly.
struct Rule
{
    Symbol lhs;
    int length;
};

// r1 E→E+T  r2 E→E-T  r3 E→T  r4 T→T*F  r5 T→T/F  r6 T→F  r7 F→F MOD P  r8 F→P
// r9 P→S^P  r10 P→S  r11 S→-Q  r12 S→Q  r13 Q→num  r14 Q→(E)  r15 Q→f(E)
constexpr Rule Rules[] = {{E, 0}, {E, 3}, {E, 3}, {E, 1}, {T, 3}, {T, 3}, {T, 1}, {F, 3}, {F, 1},
                          {P, 3}, {P, 1}, {S, 2}, {S, 1}, {Q, 1}, {Q, 3}, {Q, 4}};

// Shift pushes the token and moves to state arg; Reduce applies rule arg; Accept ends with the top
// value; TokenError stops with error code arg; MathStop stops with a math error.
enum class Act : unsigned char { Shift, Reduce, Accept, TokenError, MathStop };
struct Action
{
    Act act = Act::TokenError;
    signed char arg = 3;
};

// The token columns are indexed by int(TMathParser::Kind), so K and Kind must keep the same order
// and count.
constexpr int StateCount = 29;
constexpr int KindCount = 13;
// Token kinds in the order of TMathParser::Kind.
enum K { Num, Fn, Plus, Minus, Times, Divide, Power, Mod, LParen, RParen, End, Bad, Err };

// action is indexed by [state][token kind], go by [state][nonterminal], where -1 marks no goto.
struct Tables
{
    Action action[StateCount][KindCount];
    signed char go[StateCount][SymbolCount];
};

// Gives every token kind of the state one default action; shifts written afterwards override
// single entries.
constexpr void fill(Tables &t, int state, Action fallback)
{
    for (int k = 0; k < KindCount; ++k)
        t.action[state][k] = fallback;
}
constexpr void shift(Tables &t, int state, int kind, int target)
{
    t.action[state][kind] = {Act::Shift, static_cast<signed char>(target)};
}
// A state that expects an operand: a number, a function, "(" or (unless after "-") "-".
constexpr void operand(Tables &t, int state, bool minusAllowed)
{
    // Any other token, End and stray operators included, is token error 3, operand expected.
    fill(t, state, {Act::TokenError, 3});
    shift(t, state, Num, 8);
    shift(t, state, LParen, 9);
    shift(t, state, Fn, 10);
    // State 6 follows a unary minus and refuses a second one, so "--2" is error 3.
    if (minusAllowed)
        shift(t, state, Minus, 6);
    t.action[state][Err] = {Act::MathStop, 0};
}
// Default reduction: the state reduces whatever token comes, so a wrong token is reported only
// once a state that checks tokens is reached.
constexpr void reduceBy(Tables &t, int state, int rule)
{
    fill(t, state, {Act::Reduce, static_cast<signed char>(rule)});
}
// Targets after reducing to E, T, F, P, S and Q from this state, in the order of Symbol.
constexpr void gotos(Tables &t, int state, int e, int tt, int f, int p, int s, int q)
{
    t.go[state][E] = static_cast<signed char>(e);
    t.go[state][T] = static_cast<signed char>(tt);
    t.go[state][F] = static_cast<signed char>(f);
    t.go[state][P] = static_cast<signed char>(p);
    t.go[state][S] = static_cast<signed char>(s);
    t.go[state][Q] = static_cast<signed char>(q);
}

// The LR(0) automaton of the grammar, with default reductions: errors surface in the states
// that expect an operand, an operator after a whole expression, or a closing parenthesis.
constexpr Tables makeTables()
{
    Tables t{};
    for (int s = 0; s < StateCount; ++s)
        gotos(t, s, -1, -1, -1, -1, -1, -1);
    // Operand states: 0 the start, 9 after "(", 11 and 12 after + and -, 13 and 14 after * and /,
    // 15 after MOD, 16 after ^, 19 after a function's "(". Their gotos below start at the highest
    // nonterminal the context allows, e.g. after "+" only a T may follow.
    for (int s : {0, 9, 11, 12, 13, 14, 15, 16, 19})
        operand(t, s, true);
    operand(t, 6, false);
    gotos(t, 0, 1, 2, 3, 4, 5, 7);
    gotos(t, 9, 18, 2, 3, 4, 5, 7);
    gotos(t, 19, 27, 2, 3, 4, 5, 7);
    gotos(t, 11, -1, 20, 3, 4, 5, 7);
    gotos(t, 12, -1, 21, 3, 4, 5, 7);
    gotos(t, 13, -1, -1, 22, 4, 5, 7);
    gotos(t, 14, -1, -1, 23, 4, 5, 7);
    gotos(t, 15, -1, -1, -1, 24, 5, 7);
    gotos(t, 16, -1, -1, -1, 25, 5, 7);
    // After a unary minus only a Q (number, parenthesis or call) may follow, through rule 11 S→-Q,
    // so -2^2 parses as (-2)^2.
    t.go[6][Q] = 17;

    fill(t, 1, {Act::TokenError, 4});  // whole expression: only + - or the end
    shift(t, 1, Plus, 11);
    shift(t, 1, Minus, 12);
    // Accept exists only here: the whole input has been read as one E.
    t.action[1][End] = {Act::Accept, 0};
    for (int s : {18, 27}) {  // inside parentheses: + - or )
        fill(t, s, {Act::TokenError, 6});
        shift(t, s, Plus, 11);
        shift(t, s, Minus, 12);
        // State 18 is "(" E and 27 is f( E; their ")" leads to 26 (rule 14) or 28 (rule 15).
        shift(t, s, RParen, s == 18 ? 26 : 28);
    }
    fill(t, 10, {Act::TokenError, 5});  // a function name must be followed by "("
    shift(t, 10, LParen, 19);

    // Term states 2, 20 and 21 reduce by rules 3, 1 and 2 unless * or / follows. Shifting those
    // first gives * and / precedence over + and -, and reducing E-T before the next operator makes
    // + and - left-associative: 8-3-2 = 3.
    const int termStates[][2] = {{2, 3}, {20, 1}, {21, 2}};
    for (const auto &[state, rule] : termStates) {
        reduceBy(t, state, rule);
        shift(t, state, Times, 13);
        shift(t, state, Divide, 14);
    }
    // Factor states reduce unless MOD follows, so MOD binds tighter than * and /: 2*7 MOD 4 = 2*3
    // = 6.
    const int factorStates[][2] = {{3, 6}, {22, 4}, {23, 5}};
    for (const auto &[state, rule] : factorStates) {
        reduceBy(t, state, rule);
        shift(t, state, Mod, 15);
    }
    // State 5 holds an S and shifts ^; since the right side of P→S^P is again a P, powers group to
    // the right: 2^3^2 = 2^(3^2).
    reduceBy(t, 5, 10);
    shift(t, 5, Power, 16);
    // States that always reduce: 4 F→P, 7 S→Q, 8 Q→num, 17 S→-Q, 24 F MOD P, 25 S^P, 26 (E), 28
    // f(E).
    const int plain[][2] = {{4, 8}, {7, 12}, {8, 13}, {17, 11}, {24, 7}, {25, 9}, {26, 14}, {28, 15}};
    for (const auto &[state, rule] : plain)
        reduceBy(t, state, rule);
    return t;
}

// Computed at compile time; evaluate() and reduce() only read it.
constexpr Tables Automaton = makeTables();

struct FunctionName
{
    const char *name;
    TMathParser::Function function;
};
// 22 upper-case names in the same order as the constructor's descriptions, so both picker lists
// line up by index. Names are matched whole, so SQR and SQR3 do not clash.
constexpr FunctionName Functions[] = {
    {"ABS", TMathParser::Function::Abs},     {"ATAN", TMathParser::Function::Atan},
    {"COS", TMathParser::Function::Cos},     {"SIN", TMathParser::Function::Sin},
    {"TAN", TMathParser::Function::Tan},     {"COT", TMathParser::Function::Cot},
    {"EXP", TMathParser::Function::Exp},     {"LN", TMathParser::Function::Ln},
    {"SQRT", TMathParser::Function::Sqrt},   {"SQR", TMathParser::Function::Sqr},
    {"SQR3", TMathParser::Function::Sqr3},   {"ROUND", TMathParser::Function::Round},
    {"TRUNC", TMathParser::Function::Trunc}, {"XSQZ", TMathParser::Function::Xsqz},
    {"JW", TMathParser::Function::Jw},       {"R0", TMathParser::Function::R0},
    {"R1", TMathParser::Function::R1},       {"R2", TMathParser::Function::R2},
    {"R3", TMathParser::Function::R3},       {"R4", TMathParser::Function::R4},
    {"R5", TMathParser::Function::R5},       {"R6", TMathParser::Function::R6},
};

constexpr long double Pi = 3.141592653589793238462643383279502884L;
// Largest magnitude of an exponent passed to exp() by ^ and exp(); anything beyond it, NaN
// included, is a math error.
constexpr long double ExpLimit = 11356.0L;

// Compares the upper-cased text with an upper-case name; the lengths must match too, so "sq" is
// not "SQR".
bool equalsIgnoringCase(QStringView text, const char *name)
{
    qsizetype i = 0;
    for (; name[i]; ++i) {
        if (i >= text.size() || text.at(i).toUpper() != QLatin1Char(name[i]))
            return false;
    }
    return i == text.size();
}

// Characters that continue a name, so "sqr3" and "r0" each scan as one token.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

TMathParser::TMathParser()
{
    // Entry i describes Functions[i]; the call templates below follow the same table.
    m_descriptions = {
        QStringLiteral("abs(D)  = D的绝对值"),
        QStringLiteral("atan(D) = D的反正切值,结果以弧度为单位"),
        QStringLiteral("cos(D)  = D的余弦值,D以度为单位"),
        QStringLiteral("sin(D)  = D的正弦值,D以度为单位"),
        QStringLiteral("tan(D)  = D的正切值,D以度为单位"),
        QStringLiteral("cot(D)  = D的余切值,D以度为单位"),
        QStringLiteral("exp(D)  = e的D次方"),
        QStringLiteral("ln(D)   = D的自然对数"),
        QStringLiteral("sqrt(D) = D的平方根"),
        QStringLiteral("sqr(D)  = D的平方"),
        QStringLiteral("sqr3(D) = D的立方"),
        QStringLiteral("round(D)= 取整,恰为0.5时取偶数"),
        QStringLiteral("trunc(D)= D的整数部分"),
        QStringLiteral("xsqz(D) = 向上取整"),
        QStringLiteral("jw(B)   = 小数点进位取整"),
        QStringLiteral("r0(B)= 四舍五入取整  "),
        QStringLiteral("r1(B)= 四舍五入取1位  "),
        QStringLiteral("r2(B)= 四舍五入取2位  "),
        QStringLiteral("r3(B)= 四舍五入取3位  "),
        QStringLiteral("r4(B)= 四舍五入取4位  "),
        QStringLiteral("r5(B)= 四舍五入取5位  "),
        QStringLiteral("r6(B)= 四舍五入取6位  "),
    };
    // The lower-case name with "()", e.g. "SQRT" gives "sqrt()".
    for (const FunctionName &f : Functions)
        m_callTemplates << QString::fromLatin1(f.name).toLower() + QStringLiteral("()");
}

// Linear search; *function is written only on a match.
bool TMathParser::functionByName(QStringView name, Function *function)
{
    for (const FunctionName &f : Functions) {
        if (equalsIgnoringCase(name, f.name)) {
            *function = f.function;
            return true;
        }
    }
    return false;
}

long double TMathParser::evaluate(QStringView text)
{
    // Every per-call field is reset, so one object can evaluate many texts in turn; the stack
    // starts with state 0 carrying value 0.
    m_text = text;
    m_position = 0;
    m_top = -1;
    m_parseError = false;
    m_mathError = false;
    m_tokenError = 0;
    long double result = 0;

    push(0, 0);
    // A bad number makes nextToken() return false with error 7 set, which ends the loop before any
    // action.
    bool running = nextToken();
    // For "1+2*3": 1 reduces through Q, S, P, F and T to E in state 1, + shifts to 11, 2 becomes T
    // in state 20, * shifts instead of reducing, 3 becomes F in 22, and End reduces T*F to 6 and
    // then E+T to 7 in state 1, which accepts.
    while (running) {
        const Action action = Automaton.action[m_stack[m_top].state][int(m_token.kind)];
        switch (action.act) {
        case Act::Shift:
            // A full stack stops with error 1. The next token is read only after a shift, never
            // after a reduce, so the same lookahead is checked again in the new state.
            if (!push(action.arg, m_token.value, m_token.function))
                running = false;
            else
                running = nextToken();
            break;
        case Act::Reduce:
            reduce(action.arg);
            // A math error from the reduction does not end the loop: binary() and apply() return 0
            // from then on and later syntax errors are still found. Only a token error ends it
            // here.
            running = m_tokenError == 0;
            break;
        case Act::Accept:
            // The top entry is state 1 holding the value of the whole E.
            result = m_stack[m_top].value;
            running = false;
            break;
        case Act::TokenError:
            setTokenError(action.arg);
            running = false;
            break;
        case Act::MathStop:
            // Reached on the "!" token where an operand is expected.
            m_mathError = true;
            running = false;
            break;
        }
    }
    if (m_mathError || m_tokenError != 0) {
        // The callback receives tokenError 0 for a pure math error; m_parseError is set only after
        // it, so parseError() still reads false during the call.
        if (m_callback)
            m_callback(*this, m_tokenError);
        m_parseError = true;
        return 0;
    }
    return result;
}

void TMathParser::setTokenError(int code)
{
    // Moves the scan position back to the start of the offending token, so position() points at it
    // rather than past it.
    m_tokenError = code;
    m_position = m_token.start;
}

bool TMathParser::push(int state, long double value, Function function)
{
    // At most StackSize entries; one more, e.g. from deeply nested parentheses, is error 1.
    if (m_top + 1 >= StackSize) {
        setTokenError(1);
        return false;
    }
    m_stack[++m_top] = {state, value, function};
    return true;
}

void TMathParser::reduce(int rule)
{
    const Rule r = Rules[rule];
    // rhs points at the first entry of the right side: for rule 15 f(E), rhs[0] carries the
    // function pushed with the Fn token and rhs[2] the argument.
    const Entry *rhs = &m_stack[m_top - r.length + 1];
    long double value = 0;
    switch (rule) {
    case 1: value = binary(Kind::Plus, rhs[0].value, rhs[2].value); break;
    case 2: value = binary(Kind::Minus, rhs[0].value, rhs[2].value); break;
    case 4: value = binary(Kind::Times, rhs[0].value, rhs[2].value); break;
    case 5: value = binary(Kind::Divide, rhs[0].value, rhs[2].value); break;
    case 7: value = binary(Kind::Mod, rhs[0].value, rhs[2].value); break;
    case 9: value = binary(Kind::Power, rhs[0].value, rhs[2].value); break;
    case 11: value = -rhs[1].value; break;
    case 14: value = rhs[1].value; break;
    case 15: value = apply(rhs[0].function, rhs[2].value); break;
    default: value = rhs[0].value; break;  // unit rules and a number
    }
    // Pop the right side, then take the goto of the uncovered state; after popping at least one
    // entry the push has room.
    m_top -= r.length;
    const int target = Automaton.go[m_stack[m_top].state][r.lhs];
    push(target, value);
}

long double TMathParser::binary(Kind op, long double a, long double b)
{
    // Once a math error is set, every later operation yields 0 without further checks.
    if (m_mathError)
        return 0;
    switch (op) {
    case Kind::Plus: return a + b;
    case Kind::Minus: return a - b;
    case Kind::Times: return a * b;
    case Kind::Divide:
        if (b == 0) {
            m_mathError = true;
            return 0;
        }
        return a / b;
    case Kind::Power: {
        // The power is computed as exp(log a · b), so the base must be positive: 0^2 and (-2)^2
        // are math errors.
        if (!(a > 0)) {
            m_mathError = true;
            return 0;
        }
        const long double exponent = std::log(a) * b;
        if (!(std::fabs(exponent) <= ExpLimit)) {
            m_mathError = true;
            return 0;
        }
        return std::exp(exponent);
    }
    case Kind::Mod: {
        // Operands are first rounded to integers (ties to even under the default rounding mode)
        // and must fit a long long; % truncates toward zero: 7.6 MOD 3 = 8 % 3 = 2, -7 MOD 3 = -1.
        const long double x = std::nearbyint(a);
        const long double y = std::nearbyint(b);
        constexpr long double limit = 9.2e18L;
        if (y == 0 || !(std::fabs(x) < limit) || !(std::fabs(y) < limit)) {
            m_mathError = true;
            return 0;
        }
        return static_cast<long double>(static_cast<long long>(x) % static_cast<long long>(y));
    }
    default: return 0;
    }
}

long double TMathParser::jw(long double x)
{
    const long double a = std::fabs(x);
    // Whole numbers, and those below a whole number by at most 1e-9 in magnitude, come back
    // unchanged: 1.9999999999 stays as it is, and 0 returns here.
    if (std::trunc(a + 1e-9L) >= a)
        return x;
    if (x > 0) {
        const long double whole = std::trunc(x);
        // Positive values round up, except those within 1e-9 above a whole number: 2.3 gives 3,
        // 2.0000000001 gives 2.
        return x - whole <= 1e-9L ? whole : whole + 1;
    }
    // Negative values round away from zero with no such allowance: -2.3 and -2.0000000001 both
    // give -3.
    if (x < 0)
        return -(std::trunc(a) + 1);
    // Reached only by NaN, which yields 0.
    return 0;
}

long double TMathParser::roundDecimal(long double x, int decimals)
{
    char text[64];
    // 15 significant digits keep binary noise out of the digits: 2.675 prints as "2.675", so two
    // places give 2.68.
    std::snprintf(text, sizeof text, "%.15Lg", x);
    const char *p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string digits;
    int point = -1;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.')
            point = int(digits.size());
        else
            digits += *p;
    }
    if (point < 0)
        point = int(digits.size());
    // Scientific form shifts the point by the exponent: "1.5e-05" gives digits "15" and point 1-5
    // = -4, then four leading zeros make "000015" with point 0.
    if (*p == 'e')
        point += std::atoi(p + 1);
    while (point < 0) {
        digits.insert(digits.begin(), '0');
        ++point;
    }
    // keep is the number of digits kept and the digit after them decides: 2.345 to two places
    // keeps "234", sees '5' and rounds to "235".
    const int keep = point + decimals;
    while (int(digits.size()) < keep + 1)
        digits += '0';
    // The sign is applied only at the end, so halves go away from zero: -2.5 to 0 places gives -3.
    const bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        // The carry runs through nines; a carry out of the first digit adds a leading 1 and moves
        // the point: 9.96 to one place turns "99" into "100" with point 2, i.e. 10.0.
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    std::string number = negative ? "-" : "";
    number += point > 0 ? digits.substr(0, size_t(point)) : std::string("0");
    if (int(digits.size()) > point)
        number += '.' + digits.substr(size_t(point));
    const long double rounded = std::strtold(number.c_str(), nullptr);
    // Folds a negative zero, e.g. -0.001 to two places, into 0.
    return rounded == 0 ? 0 : rounded;
}

long double TMathParser::apply(Function function, long double x)
{
    if (m_mathError)
        return 0;
    auto inRange = [this](bool ok) {
        if (!ok)
            m_mathError = true;
        return ok;
    };
    // Trigonometric arguments are in degrees; atan's result stays in radians.
    const long double radians = x / 180 * Pi;
    switch (function) {
    case Function::Abs: return std::fabs(x);
    case Function::Atan: return std::atan(x);
    case Function::Cos: return inRange(std::fabs(x) <= 9e18L) ? std::cos(radians) : 0;
    case Function::Sin: return inRange(std::fabs(x) <= 9e18L) ? std::sin(radians) : 0;
    case Function::Tan: return inRange(std::fabs(x) <= 9e18L) ? std::tan(radians) : 0;
    case Function::Cot: {
        if (!inRange(std::fabs(x) <= 9e18L))
            return 0;
        const long double tangent = std::tan(radians);
        // A tangent of exactly 0, as for cot(0), is a math error.
        return inRange(tangent != 0) ? 1 / tangent : 0;
    }
    case Function::Exp: return inRange(std::fabs(x) <= ExpLimit) ? std::exp(x) : 0;
    case Function::Ln: return inRange(x > 0) ? std::log(x) : 0;
    case Function::Sqrt: return inRange(x >= 0) ? std::sqrt(x) : 0;
    case Function::Sqr: return inRange(std::fabs(x) <= 1e2466L) ? x * x : 0;
    case Function::Sqr3: return inRange(std::fabs(x) <= 1e2466L) ? x * x * x : 0;
    // nearbyint follows the current rounding mode, ties to even by default: round(2.5) = 2,
    // round(3.5) = 4; arguments beyond 1e9 in magnitude are math errors.
    case Function::Round: return inRange(std::fabs(x) <= 1e9L) ? std::nearbyint(x) : 0;
    case Function::Trunc: return inRange(std::fabs(x) <= 1e9L) ? std::trunc(x) : 0;
    case Function::Xsqz: return inRange(std::fabs(x) <= 1e9L) ? std::ceil(x) : 0;
    case Function::Jw: return jw(x);
    // R0 to R6 are consecutive, so the offset is the number of decimals: R2 rounds to 2 places.
    default: return roundDecimal(x, int(function) - int(Function::R0));
    }
}

bool TMathParser::nextToken()
{
    // Only ' ' is skipped; a tab becomes a Bad token.
    while (m_position < m_text.size() && m_text.at(m_position) == u' ')
        ++m_position;
    m_token = Token{};
    m_token.start = m_position;
    if (m_position >= m_text.size()) {
        // End does not advance, so reading past the end keeps yielding End.
        m_token.kind = Kind::End;
        return true;
    }
    const QChar c = m_text.at(m_position);
    if ((c >= u'0' && c <= u'9') || c == u'.')
        return scanNumber(m_position);
    // A name runs over letters, digits and '_'; MOD is an operator, a known function a Func token,
    // anything else Bad, which the table reports as the state's error, e.g. 3 where an operand is
    // expected.
    if (c.isLetter()) {
        int end = m_position;
        while (end < m_text.size() && isNameChar(m_text.at(end)))
            ++end;
        const QStringView name = m_text.mid(m_position, end - m_position);
        m_position = end;
        if (equalsIgnoringCase(name, "MOD"))
            m_token.kind = Kind::Mod;
        else
            m_token.kind = functionByName(name, &m_token.function) ? Kind::Func : Kind::Bad;
        return true;
    }
    ++m_position;
    switch (c.unicode()) {
    // '!' becomes the Error kind, which stops with a math error where an operand is expected.
    case u'!': m_token.kind = Kind::Error; break;
    case u'+': m_token.kind = Kind::Plus; break;
    case u'-': m_token.kind = Kind::Minus; break;
    case u'*': m_token.kind = Kind::Times; break;
    case u'/': m_token.kind = Kind::Divide; break;
    case u'^': m_token.kind = Kind::Power; break;
    case u'(': m_token.kind = Kind::LParen; break;
    case u')': m_token.kind = Kind::RParen; break;
    default: m_token.kind = Kind::Bad; break;
    }
    return true;
}

bool TMathParser::scanNumber(int start)
{
    auto isAsciiDigit = [this](int i) { return i < m_text.size() && m_text.at(i) >= u'0' && m_text.at(i) <= u'9'; };
    int end = start;
    bool point = false;
    // Digits with at most one '.'; a second '.' starts a new number, so "1.2.3" reads 1.2 and then
    // .3.
    while (end < m_text.size() && (isAsciiDigit(end) || (m_text.at(end) == u'.' && !point))) {
        point = point || m_text.at(end) == u'.';
        ++end;
    }
    // A lone '.' is a Bad token left to the parser, not a number error.
    if (end - start == 1 && m_text.at(start) == u'.') {
        m_position = end;
        m_token.kind = Kind::Bad;
        return true;
    }
    // Optional exponent sign and at most four digits; "1e" or "1e+" leaves strtold stopping early,
    // which is error 7.
    if (end < m_text.size() && (m_text.at(end) == u'e' || m_text.at(end) == u'E')) {
        ++end;
        if (end < m_text.size() && (m_text.at(end) == u'+' || m_text.at(end) == u'-'))
            ++end;
        for (int n = 0; n < 4 && isAsciiDigit(end); ++n)
            ++end;
    }
    m_position = end;
    QByteArray number = m_text.mid(start, end - start).toLatin1();
    if (number.startsWith('.'))
        number.prepend('0');
    char *stop = nullptr;
    const long double value = std::strtold(number.constData(), &stop);
    // The whole text must convert and stay finite: "1e9999" overflows and is error 7.
    if (stop != number.constData() + number.size() || !std::isfinite(value)) {
        setTokenError(7);
        return false;
    }
    m_token.kind = Kind::Number;
    m_token.value = value;
    return true;
}

} // namespace tessel
