#pragma once

#include "core/workbook/formula/FormulaContext.h"
#include "core/workbook/formula/FormulaNode.h"
#include "core/workbook/formula/FormulaValue.h"

namespace tessel {

/**
 * Evaluates a parsed formula against a FormulaContext. Functions: SUM, AVERAGE, MIN, MAX, COUNT,
 * ROUND, ABS, IF. Numbers, texts that read as numbers and truth values take part in arithmetic;
 * other texts give #VALUE!; errors propagate. Stateless.
 */
class FormulaEvaluator
{
public:
    static FormulaValue evaluate(const FormulaNode &node, const FormulaContext &context);
};

} // namespace tessel
