// Where the 45 numbers of a board lie: the same fixed pattern on all three boards.
#pragma once

namespace brenvola {

// For column c (1..9, index c-1) the five cells that hold its numbers (10c-9 .. 10c),
// in the order they are filled. Every row and column holds five numbers, every card 15.
inline constexpr int kPatternCells[9][5] = {
    {1, 3, 5, 6, 7},      {11, 13, 15, 17, 18}, {19, 21, 23, 25, 26},
    {28, 29, 31, 33, 35}, {37, 39, 41, 43, 45}, {47, 49, 51, 53, 54},
    {56, 57, 59, 61, 63}, {64, 65, 67, 69, 71}, {75, 76, 77, 79, 81}};

constexpr int ColumnOf(int cell) { return (cell - 1) / 9 + 1; }
constexpr int RowOf(int cell) { return (cell - 1) % 9 + 1; }
constexpr int CellAt(int column, int row) { return (column - 1) * 9 + row; }

}  // namespace brenvola
