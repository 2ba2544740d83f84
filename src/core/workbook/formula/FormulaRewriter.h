#pragma once

#include "core/workbook/LineSpan.h"

#include <QString>

#include <functional>

namespace tessel {

/**
 * Rewrites the cell references of formula text and keeps everything else as typed. Used when a
 * formula is copied (paste, fill: relative references shift) and when rows or columns are
 * inserted or deleted (every reference at or after the place moves; references to deleted cells
 * become #REF!, ranges shrink). Stateless.
 */
class FormulaRewriter
{
public:
    // Relative parts move by (dCol, dRow); a reference pushed outside the limits becomes #REF!.
    static QString shifted(const QString &formula, int dCol, int dRow);
    // Every reference moves along one axis as map says (LineSpan); a span that is gone is #REF!.
    static QString moved(const QString &formula, GridAxis axis,
                         const std::function<LineSpan::Span(int, int)> &map);
    static QString afterInsert(const QString &formula, GridAxis axis, int at, int count);
    static QString afterRemove(const QString &formula, GridAxis axis, int at, int count);
};

} // namespace tessel
