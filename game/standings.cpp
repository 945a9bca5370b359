// Ranking, simplification and prize growth on the record's standings cells.
#include "game/standings.h"

#include "game/state.h"
#include "game/text.h"

namespace brenvola {

void SortStandings(GameState& s) {
  // First place: player 1 unless a later player has strictly more points.
  int first = 1;
  for (int i = 2; i <= 3; ++i)
    if (s.standings(i).points > s.standings(first).points) first = i;
  // Second place: of the two left, the later one only with strictly more points.
  int a = 0, b = 0;
  for (int i = 1; i <= 3; ++i) {
    if (i == first) continue;
    if (a == 0) a = i; else b = i;
  }
  const int second = s.standings(b).points > s.standings(a).points ? b : a;
  const int third = 6 - first - second;
  const int order[3] = {first, second, third};
  for (int p = 1; p <= 3; ++p) {
    const int i = order[p - 1];
    s.rankedStandings(p).name = s.standings(i).name;
    s.rankedStandings(p).points = s.standings(i).points;
    s.rankedStandings(p).granpienoWins = s.standings(i).granpienoWins;
    s.rankedStandings(p).tombolaWins = s.standings(i).tombolaWins;
  }
}

void SimplifyScores(GameState& s) {
  const std::int32_t a = s.rankedStandings(3).points;
  s.rankedStandings(3).points = 0;
  for (int p = 1; p <= 2; ++p) s.rankedStandings(p).points = SaturatingAdd(s.rankedStandings(p).points, -static_cast<std::int64_t>(a));
  for (int p = 1; p <= 3; ++p) {
    const std::string& name = s.rankedStandings(p).name;
    const int player = name == "Lidia" ? kLidia : name == "Massimo" ? kMassimo : kHuman;
    s.standings(player).points = s.rankedStandings(p).points;
  }
}

void GrowPrizeTable(GameState& s) {
  for (int k = 1; k <= 6; ++k) s.prizes(k) = SaturatingAdd(s.prizes(k), kBasePrize[k]);
}

}  // namespace brenvola
