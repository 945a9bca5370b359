// Ranking, simplification and prize growth on the record's standings cells.
#include "game/standings.h"

#include "game/state.h"
#include "game/text.h"

namespace brenvola {

void SortStandings(GameState& s) {
  // First place: player 1 unless a later player has strictly more points.
  int first = 1;
  for (int i = 2; i <= 3; ++i)
    if (s.lblClassPunti2(i) > s.lblClassPunti2(first)) first = i;
  // Second place: of the two left, the later one only with strictly more points.
  int a = 0, b = 0;
  for (int i = 1; i <= 3; ++i) {
    if (i == first) continue;
    if (a == 0) a = i; else b = i;
  }
  const int second = s.lblClassPunti2(b) > s.lblClassPunti2(a) ? b : a;
  const int third = 6 - first - second;
  const int order[3] = {first, second, third};
  for (int p = 1; p <= 3; ++p) {
    const int i = order[p - 1];
    s.lblClassNome(p) = s.lblClassNome2(i);
    s.lblClassPunti(p) = s.lblClassPunti2(i);
    s.lblClassTombsa(p) = s.lblClassTombsa2(i);
    s.lblClassTomb(p) = s.lblClassTomb2(i);
  }
}

void SimplifyScores(GameState& s) {
  const std::int32_t a = s.lblClassPunti(3);
  s.lblClassPunti(3) = 0;
  for (int p = 1; p <= 2; ++p) s.lblClassPunti(p) = SaturatingAdd(s.lblClassPunti(p), -static_cast<std::int64_t>(a));
  for (int p = 1; p <= 3; ++p) {
    const std::string& name = s.lblClassNome(p);
    const int player = name == "Lidia" ? kLidia : name == "Massimo" ? kMassimo : kHuman;
    s.lblClassPunti2(player) = s.lblClassPunti(p);
  }
}

void GrowPrizeTable(GameState& s) {
  for (int k = 1; k <= 6; ++k) s.lblCombPunti(k) = SaturatingAdd(s.lblCombPunti(k), kBasePrize[k]);
}

}  // namespace brenvola
