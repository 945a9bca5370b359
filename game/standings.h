// The standings and the prize table: ranking by points, the start-up simplification of
// the scores, and the growth of the prizes. Their files are the storage layer's business.
#pragma once

#include <string_view>

#include "game/state.h"

namespace brenvola {

// Refills ranked rows 1..3 from the by-player cells: highest points first, equal points in
// player order (Lidia, the human, Massimo). Only points count.
void SortStandings(GameState& s);
// Brings the last-placed score to zero and lowers the other two by the same amount.
void SimplifyScores(GameState& s);
// Which player a name in the standings stands for: Lidia and Massimo by their names (exactly),
// the human by any other.
Player PlayerNamed(std::string_view name);
// Every prize grows by its base value: 2, 6, 12, 30, 60, 120 (saturating at 32 bits).
void GrowPrizeTable(GameState& s);

}  // namespace brenvola
