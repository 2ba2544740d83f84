#pragma once

#include "core/workbook/formula/FormulaNode.h"
#include "core/workbook/formula/FormulaToken.h"

#include <QList>

namespace tessel {

/**
 * Parses formula text into a FormulaNode tree with the usual spreadsheet precedence, lowest
 * first: comparisons, "&", "+ -", "* /", "^", unary minus, postfix "%". Unary minus binds
 * tighter than "^" (-2^2 is 4) and "^" groups to the left, as spreadsheet users expect.
 */
class FormulaParser
{
public:
    static FormulaNode parse(const QString &formula);

private:
    explicit FormulaParser(const QList<FormulaToken> &tokens) : m_tokens(tokens) {}

    bool parseComparison(FormulaNode *out);
    bool parseConcat(FormulaNode *out);
    bool parseAdditive(FormulaNode *out);
    bool parseTerm(FormulaNode *out);
    bool parsePower(FormulaNode *out);
    bool parseUnary(FormulaNode *out);
    bool parsePostfix(FormulaNode *out);
    bool parsePrimary(FormulaNode *out);
    bool parseArguments(FormulaNode *call);

    // Parses a left-associative level: operand (op operand)*.
    bool parseLevel(FormulaNode *out, std::initializer_list<QStringView> ops,
                    bool (FormulaParser::*operand)(FormulaNode *));
    const FormulaToken *peek() const;
    bool peekOperator(QStringView op) const;

    const QList<FormulaToken> &m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace tessel
