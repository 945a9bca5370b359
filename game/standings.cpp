// Ranking, simplification and prize growth on the record's standings cells.
#include "game/standings.h"

#include "game/state.h"
#include "game/text.h"

namespace brenvola {

void SortStandings(GameState& s) {
  // First place: Lidia unless a later player has strictly more points.
  Player first = Player::Lidia;
  for (Player p : {Player::Human, Player::Massimo})
    if (s.standings(p).points > s.standings(first).points) first = p;
  // Second place: of the two left, the later one only with strictly more points.
  Player left[2]{};
  int n = 0;
  for (Player p : kPlayers)
    if (p != first) left[n++] = p;
  const Player second = s.standings(left[1]).points > s.standings(left[0]).points ? left[1] : left[0];
  const Player third = static_cast<Player>(6 - Index(first) - Index(second));
  const Player order[3] = {first, second, third};
  for (int place = 1; place <= 3; ++place) s.rankedStandings(place) = s.standings(order[place - 1]);
}

void SimplifyScores(GameState& s) {
  const std::int32_t a = s.rankedStandings(3).points;
  s.rankedStandings(3).points = 0;
  for (int p = 1; p <= 2; ++p) s.rankedStandings(p).points = SaturatingAdd(s.rankedStandings(p).points, -static_cast<std::int64_t>(a));
  for (int p = 1; p <= 3; ++p) {
    s.standings(PlayerNamed(s.rankedStandings(p).name)).points = s.rankedStandings(p).points;
  }
}

Player PlayerNamed(std::string_view name) {
  return name == "Lidia" ? Player::Lidia : name == "Massimo" ? Player::Massimo : Player::Human;
}

void GrowPrizeTable(GameState& s) {
  for (int k = 1; k <= 6; ++k) s.prizes(k) = SaturatingAdd(s.prizes(k), kBasePrize[k]);
}

}  // namespace brenvola
