#pragma once

namespace tessel {

class Sheet;

/**
 * Keeps an imported sheet's values intact: a formula written by another program that our engine
 * cannot compute (a function it lacks, a reference to another sheet) would replace the file's
 * cached result with an error as soon as the workbook recalculates. Such formulas are dropped and
 * their cells keep the cached result as plain text; formulas our engine computes stay. Stateless.
 */
class ForeignFormulaFilter
{
public:
    // Returns how many formulas were dropped.
    static int dropUncomputable(Sheet *sheet);
};

} // namespace tessel
