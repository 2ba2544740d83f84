#pragma once

#include <optional>
#include <utility>

namespace tessel {

// The two directions of a grid.
enum class GridAxis { Rows, Columns };

/**
 * Where a span of rows or columns (first..last, inclusive) ends up when lines are inserted or
 * deleted: the one rule shared by cells, merges, sizes and formula references. Stateless.
 */
class LineSpan
{
public:
    using Span = std::optional<std::pair<int, int>>;

    // count lines inserted before line at: lines at or after it move on; a span across it grows.
    static Span afterInsert(int first, int last, int at, int count);
    // Lines at..at+count-1 deleted: a span inside them is gone (nothing), one across them
    // shrinks, one after them moves back.
    static Span afterRemove(int first, int last, int at, int count);
};

} // namespace tessel
