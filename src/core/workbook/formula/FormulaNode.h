#pragma once

#include "core/workbook/formula/FormulaRef.h"

#include <QString>

#include <vector>

namespace tessel {

/**
 * A node of a parsed formula. Leaves are literals, references, ranges, names and error literals;
 * inner nodes are operators and function calls. A formula that does not parse is a single
 * SyntaxError node.
 */
struct FormulaNode
{
    enum class Kind {
        Number,
        Text,
        Bool,
        Reference,
        Range,
        Error,
        Name,     // an unknown name: evaluates to #NAME?
        Negate,   // unary minus, one child
        Percent,  // postfix %, one child
        Binary,   // text is the operator, two children
        Function, // text is the upper-case name, children are the arguments
        SyntaxError,
    };

    Kind kind = Kind::SyntaxError;
    double number = 0;
    bool boolean = false;
    QString text;
    FormulaRef ref1;
    FormulaRef ref2;
    std::vector<FormulaNode> children;
};

} // namespace tessel
