/*
 * Moves an inclusive span of lines when lines are inserted or removed; a span that ends up empty
 * becomes nullopt.
 */
#include "core/workbook/LineSpan.h"

namespace tessel {

LineSpan::Span LineSpan::afterInsert(int first, int last, int at, int count)
{
    return std::pair(first >= at ? first + count : first, last >= at ? last + count : last);
}

LineSpan::Span LineSpan::afterRemove(int first, int last, int at, int count)
{
    const int end = at + count - 1;
    if (first >= at && last <= end)
        return std::nullopt;
    // Span 3..8, removing 2 lines at 5 (end 6), gives 3..6.
    const int newFirst = first < at ? first : first > end ? first - count : at;
    const int newLast = last < at ? last : last > end ? last - count : at - 1;
    if (newLast < newFirst)
        return std::nullopt;
    return std::pair(newFirst, newLast);
}

} // namespace tessel
