/*
 * Builds a FormulaNode tree from the lexer's tokens by recursive descent, with one method per
 * precedence level. parse tokenizes the text and runs parseComparison from the first token. It
 * returns a default, SyntaxError, node when the input is empty or too long, or when the tokens are
 * not all consumed. parseLevel folds each binary level left to right, so "1-2-3" is (1-2)-3.
 * parsePrimary re-enters parseComparison for parentheses and for function arguments, and that is
 * where m_depth counts nesting. A parser object lives for one parse call and holds the token list,
 * the read position and the depth.
 */
#include "core/workbook/formula/FormulaParser.h"

#include "core/workbook/formula/FormulaLexer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {
// Deeply nested or very long input must not exhaust the stack, here or when evaluating the tree.
constexpr int MaxDepth = 200;
// Left-associative chains such as "1+1+...+1" and "%" runs build trees as deep as the chain
// without raising m_depth, so this cap is what bounds them.
constexpr int MaxTokens = 4096;

// Both operands are moved into the new node, so the caller's trees are consumed.
FormulaNode binary(const QString &op, FormulaNode left, FormulaNode right)
{
    FormulaNode node;
    node.kind = FormulaNode::Kind::Binary;
    node.text = op;
    node.children.push_back(std::move(left));
    node.children.push_back(std::move(right));
    return node;
}
} // namespace

FormulaNode FormulaParser::parse(const QString &formula)
{
    const QList<FormulaToken> tokens = FormulaLexer::tokenize(formula);
    FormulaParser parser(tokens);
    FormulaNode node;
    // The size check runs before parsing, so an over-long formula is never walked. The final
    // position check rejects trailing tokens, as in "1 2" or an unmatched ")".
    if (tokens.isEmpty() || tokens.size() > MaxTokens || !parser.parseComparison(&node) ||
        parser.m_pos != tokens.size())
        return FormulaNode{};
    return node;
}

const FormulaToken *FormulaParser::peek() const
{
    // Returns nullptr at the end of input, so every caller must handle running out of tokens.
    return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr;
}

bool FormulaParser::peekOperator(QStringView op) const
{
    const FormulaToken *t = peek();
    return t && t->kind == FormulaToken::Kind::Operator && t->text == op;
}

bool FormulaParser::parseLevel(FormulaNode *out, std::initializer_list<QStringView> ops,
                               bool (FormulaParser::*operand)(FormulaNode *))
{
    if (!(this->*operand)(out))
        return false;
    for (;;) {
        const FormulaToken *t = peek();
        // An operator that is not in this level ends the level successfully; an enclosing level
        // may still use it.
        if (!t || t->kind != FormulaToken::Kind::Operator ||
            std::find(ops.begin(), ops.end(), t->text) == ops.end())
            return true;
        const QString op = t->text;
        ++m_pos;
        FormulaNode right;
        if (!(this->*operand)(&right))
            return false;
        *out = binary(op, std::move(*out), std::move(right));
    }
}

bool FormulaParser::parseComparison(FormulaNode *out)
{
    // Parentheses and function arguments both pass through here, so nesting past 200 levels fails
    // instead of exhausting the stack.
    if (++m_depth > MaxDepth)
        return false;
    // "=" here is comparison, since the lexer drops only a leading "=".
    const bool ok = parseLevel(out, {u"=", u"<>", u"<", u">", u"<=", u">="}, &FormulaParser::parseConcat);
    --m_depth;
    return ok;
}

bool FormulaParser::parseConcat(FormulaNode *out)
{
    return parseLevel(out, {u"&"}, &FormulaParser::parseAdditive);
}

bool FormulaParser::parseAdditive(FormulaNode *out)
{
    return parseLevel(out, {u"+", u"-"}, &FormulaParser::parseTerm);
}

bool FormulaParser::parseTerm(FormulaNode *out)
{
    return parseLevel(out, {u"*", u"/"}, &FormulaParser::parsePower);
}

bool FormulaParser::parsePower(FormulaNode *out)
{
    return parseLevel(out, {u"^"}, &FormulaParser::parseUnary);
}

bool FormulaParser::parseUnary(FormulaNode *out)
{
    // parsePower takes its operands from this level, so a sign binds tighter than "^": "-2^2"
    // parses as (-2)^2, and "2^-1" also parses.
    if (peekOperator(u"-") || peekOperator(u"+")) {
        const bool negate = peekOperator(u"-");
        ++m_pos;
        if (++m_depth > MaxDepth)
            return false;
        FormulaNode operand;
        // Recursion handles repeated signs: "--1" gives Negate(Negate(1)), and "-+1" gives
        // Negate(1).
        const bool ok = parseUnary(&operand);
        --m_depth;
        if (!ok)
            return false;
        // Unary plus adds no node, so "+A1" parses the same as "A1".
        if (!negate) {
            *out = std::move(operand);
            return true;
        }
        out->kind = FormulaNode::Kind::Negate;
        out->children.clear();
        out->children.push_back(std::move(operand));
        return true;
    }
    return parsePostfix(out);
}

bool FormulaParser::parsePostfix(FormulaNode *out)
{
    if (!parsePrimary(out))
        return false;
    // Several "%" stack, so "50%%" is Percent(Percent(50)).
    while (peekOperator(u"%")) {
        ++m_pos;
        FormulaNode node;
        node.kind = FormulaNode::Kind::Percent;
        node.children.push_back(std::move(*out));
        *out = std::move(node);
    }
    return true;
}

bool FormulaParser::parsePrimary(FormulaNode *out)
{
    const FormulaToken *t = peek();
    if (!t)
        return false;
    // The token is consumed before the switch; if a case fails, the whole parse fails anyway.
    ++m_pos;
    FormulaNode node;
    switch (t->kind) {
    case FormulaToken::Kind::Number:
        node.kind = FormulaNode::Kind::Number;
        node.number = t->number;
        break;
    case FormulaToken::Kind::String:
        node.kind = FormulaNode::Kind::Text;
        node.text = t->text;
        break;
    case FormulaToken::Kind::Reference:
        node.kind = FormulaNode::Kind::Reference;
        node.ref1 = t->ref1;
        break;
    case FormulaToken::Kind::Range:
        node.kind = FormulaNode::Kind::Range;
        node.ref1 = t->ref1;
        node.ref2 = t->ref2;
        break;
    case FormulaToken::Kind::Error:
        node.kind = FormulaNode::Kind::Error;
        node.text = t->text;
        break;
    case FormulaToken::Kind::Name: {
        // Function names are stored upper-case, so "sum(" and "SUM(" give the same node. A name is
        // a call only when "(" follows it directly as the next token.
        const QString upper = t->text.toUpper();
        const FormulaToken *next = peek();
        if (next && next->kind == FormulaToken::Kind::LeftParen) {
            ++m_pos;
            node.kind = FormulaNode::Kind::Function;
            node.text = upper;
            if (!parseArguments(&node))
                return false;
        } else if (upper == u"TRUE" || upper == u"FALSE") {
            node.kind = FormulaNode::Kind::Bool;
            node.boolean = upper == u"TRUE";
        } else {
            // Any other name keeps its spelling as typed.
            node.kind = FormulaNode::Kind::Name;
            node.text = t->text;
        }
        break;
    }
    case FormulaToken::Kind::LeftParen: {
        // Parentheses add no node; the inner tree takes their place.
        if (!parseComparison(&node))
            return false;
        const FormulaToken *close = peek();
        if (!close || close->kind != FormulaToken::Kind::RightParen)
            return false;
        ++m_pos;
        break;
    }
    // Operators, commas, a stray ")" and Invalid tokens cannot start an operand.
    default:
        return false;
    }
    *out = std::move(node);
    return true;
}

bool FormulaParser::parseArguments(FormulaNode *call)
{
    const FormulaToken *t = peek();
    // "F()" has no arguments. An empty slot such as "F(1,)" fails, because parseComparison meets
    // ")" where an operand must be.
    if (t && t->kind == FormulaToken::Kind::RightParen) {
        ++m_pos;
        return true;
    }
    for (;;) {
        FormulaNode arg;
        if (!parseComparison(&arg))
            return false;
        call->children.push_back(std::move(arg));
        t = peek();
        if (!t)
            return false;
        ++m_pos;
        // Each argument must be followed by "," or ")"; running out of tokens before ")" fails.
        if (t->kind == FormulaToken::Kind::RightParen)
            return true;
        if (t->kind != FormulaToken::Kind::Comma)
            return false;
    }
}

} // namespace tessel
