// The six combinations a game goes through, from Ambo to Granpieno: how many marked numbers
// each needs, the next one once it is reached, and its row of the prize table.
#pragma once

#include <cstdint>

namespace brenvola {

// The value is the combination's row of the prize table, 1..6.
enum class Combination : std::uint8_t { Ambo = 1, Terno, Quaterna, Cinquina, Tombola, Granpieno };
inline constexpr Combination kCombinations[6] = {Combination::Ambo,     Combination::Terno,
                                                 Combination::Quaterna, Combination::Cinquina,
                                                 Combination::Tombola,  Combination::Granpieno};

// Ambo to Cinquina: 2 to 5 marked numbers in one line (row or column of the board); Tombola:
// a whole card of 15; Granpieno: all 45 numbers of the board.
constexpr int NumbersNeeded(Combination c) {
  constexpr int kNeeded[7] = {0, 2, 3, 4, 5, 15, 45};
  return kNeeded[static_cast<int>(c)];
}
constexpr int PrizeRow(Combination c) { return static_cast<int>(c); }
constexpr Combination CombinationAtRow(int row) { return static_cast<Combination>(row); }
// The combination of that many numbers (2, 3, 4, 5, 15 or 45).
constexpr Combination CombinationNeeding(int numbers) {
  for (Combination c : kCombinations)
    if (NumbersNeeded(c) == numbers) return c;
  return Combination::Ambo;
}
// The target after the one reached; Granpieno stays.
constexpr Combination Next(Combination c) {
  return c == Combination::Granpieno ? c : CombinationAtRow(PrizeRow(c) + 1);
}

}  // namespace brenvola
