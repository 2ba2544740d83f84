#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>

namespace tessel {

/**
 * Evaluates one arithmetic expression: numbers, + - * / ^, MOD, parentheses, a single unary
 * minus in front of a number, parenthesis or function, and a fixed set of one-argument
 * functions (angles in degrees). No variables, no cell references: callers replace their
 * placeholders by numbers first.
 *
 * A table-driven shift-reduce parser whose reductions compute the values directly. evaluate()
 * returns 0 with parseError() set on any error; tokenError() tells which token error (1 stack
 * full, 3 operand expected, 4 only + - or end may follow, 5 function without "(", 6 + - or ")"
 * expected in parentheses, 7 bad number), mathError() a computation outside a function's range.
 * One object can evaluate many expressions; it is not thread-safe.
 */
class TMathParser
{
public:
    using ErrorCallback = std::function<void(TMathParser &parser, int tokenError)>;

    static constexpr int StackSize = 30;

    TMathParser();

    long double evaluate(QStringView text);

    bool parseError() const { return m_parseError; }
    int tokenError() const { return m_tokenError; }
    bool mathError() const { return m_mathError; }
    // 1-based scan position; after a token error, the start of the offending token.
    int position() const { return m_position + 1; }
    void setErrorCallback(ErrorCallback callback) { m_callback = std::move(callback); }

    // One description line and one call template per function, for pickers.
    const QStringList &descriptions() const { return m_descriptions; }
    const QStringList &callTemplates() const { return m_callTemplates; }

    enum class Function : unsigned char {
        Abs, Atan, Cos, Sin, Tan, Cot, Exp, Ln, Sqrt, Sqr, Sqr3, Round, Trunc, Xsqz, Jw, R0, R1, R2, R3, R4, R5, R6
    };
    // The function of the name (any case), false when it is none.
    static bool functionByName(QStringView name, Function *function);
    // Rounds to `decimals` places, halves away from zero, on the 15-digit decimal text of x.
    static long double roundDecimal(long double x, int decimals);
    static long double jw(long double x);

private:
    enum class Kind : unsigned char { Number, Func, Plus, Minus, Times, Divide, Power, Mod, LParen, RParen, End, Bad, Error };
    struct Token
    {
        Kind kind = Kind::End;
        long double value = 0;
        Function function = Function::Abs;
        int start = 0;
    };
    struct Entry
    {
        int state = 0;
        long double value = 0;
        Function function = Function::Abs;
    };

    bool nextToken();
    bool scanNumber(int start);
    bool push(int state, long double value, Function function = Function::Abs);
    void reduce(int rule);
    long double apply(Function function, long double x);
    long double binary(Kind op, long double a, long double b);
    void setTokenError(int code);

    QStringView m_text;
    int m_position = 0;
    Token m_token;
    std::array<Entry, StackSize> m_stack{};
    int m_top = -1;
    bool m_parseError = false;
    bool m_mathError = false;
    int m_tokenError = 0;
    ErrorCallback m_callback;
    QStringList m_descriptions;
    QStringList m_callTemplates;
};

} // namespace tessel
