#pragma once

#include "core/workbook/formula/FormulaRef.h"

#include <QString>

namespace tessel {

/**
 * One lexical token of a formula with its place in the source text, so that a rewrite can replace
 * references and keep everything else exactly as typed.
 */
struct FormulaToken
{
    enum class Kind {
        Number,
        String,    // text is the unquoted content
        Reference, // ref1
        Range,     // ref1:ref2 as written
        Name,      // function or other name, text as written
        Error,     // an error literal such as #REF!, text upper-case
        Operator,  // + - * / ^ & = <> < > <= >= %
        LeftParen,
        RightParen,
        Comma,
        Invalid, // a character no formula may contain
    };

    Kind kind = Kind::Invalid;
    int start = 0;
    int length = 0;
    QString text;
    double number = 0;
    FormulaRef ref1;
    FormulaRef ref2;
};

} // namespace tessel
