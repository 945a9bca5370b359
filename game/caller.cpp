// The caller's bag, board and prizes.
#include "game/caller.h"

#include <algorithm>

#include "game/random.h"
#include "game/text.h"

namespace brenvola {

// Returns false at the first rule broken. An empty record passes as long as its interval is one of
// the choices.
bool IsSound(const CallerRecord& r) {
  cards::Drawn seen;
  for (int n : r.drawn) {
    if (n < 1 || n > 90 || seen[n]) return false;
    seen[n] = true;
  }
  // Prizes are given in the usual order only, so those given are always the first few.
  if (r.prizesGiven.size() > cards::kPrizesInOrder.size()) return false;
  for (std::size_t i = 0; i < r.prizesGiven.size(); ++i)
    if (r.prizesGiven[i] != cards::kPrizesInOrder[i]) return false;
  for (const CardPrint& p : r.prints)
    if (p.seed < 1 || p.seed > cards::kLargestPrintSeed || p.series < 1 || p.series > cards::kLargestSerie)
      return false;
  return std::find(std::begin(kAutoDrawChoices), std::end(kAutoDrawChoices), r.autoDrawSeconds) !=
         std::end(kAutoDrawChoices);
}

int CallerDraw::Draw(RandomGenerator& rng, Clock& clock) {
  std::vector<int> bag;
  bag.reserve(90);
  const cards::Drawn drawn = drawnSet();
  for (int n = 1; n <= 90; ++n)
    if (!drawn[n]) bag.push_back(n);
  if (bag.empty()) return 0;
  // The choice is taken as 1-based. With {4, 17, 88} left in the bag, a choice of 2 gives 17.
  const int n = bag[RandomChoice(static_cast<int>(bag.size()), rng, clock) - 1];
  r_.drawn.push_back(n);
  return n;
}

void CallerDraw::NewDraw() {
  r_.drawn.clear();
  r_.prizesGiven.clear();
}

cards::Prize CallerDraw::GiveNextPrize() {
  const cards::Prize p = nextPrize();
  // None is not recorded, so calls after Tombola leave the record unchanged.
  if (p != cards::Prize::None) r_.prizesGiven.push_back(p);
  return p;
}

std::vector<int> CallerDraw::LastFive() const {
  std::vector<int> out;
  for (auto it = r_.drawn.rbegin(); it != r_.drawn.rend() && out.size() < 5; ++it) out.push_back(*it);
  return out;
}

cards::Drawn CallerDraw::drawnSet() const {
  cards::Drawn d;
  for (int n : r_.drawn)
    if (n >= 1 && n <= 90) d[n] = true;
  return d;
}

std::optional<int> CallerDraw::lastPrintSeed() const {
  if (r_.prints.empty()) return std::nullopt;
  return r_.prints.back().seed;
}

std::string DrawCount(int drawn, int remaining) {
  return "Estratti " + Text(drawn) + " \xC2\xB7 Rimasti " + Text(remaining);
}

}  // namespace brenvola
