// The caller's evening (Tabellone): the bag of 90 drawn from without putting back, the numbers
// called so far in their order, the prizes already given, the prints made and the caller's
// choices, as one record that is saved after every change and taken up again at the next start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/cards.h"
#include "game/services.h"

namespace brenvola {

// The seconds between two draws when the caller draws by itself.
inline constexpr int kAutoDrawChoices[] = {5, 10, 15, 20, 25, 30};
inline constexpr int kAutoDrawDefault = 10;

// One print of card sheets: its seed and how many series it held.
struct CardPrint {
  int seed = 1;
  int series = 0;
  bool operator==(const CardPrint&) const = default;
};

struct CallerRecord {
  std::vector<int> drawn;                 // the numbers called, first to last
  std::vector<cards::Prize> prizesGiven;  // in the order they were given
  std::vector<CardPrint> prints;          // oldest first
  int autoDrawSeconds = kAutoDrawDefault;
  bool music = false;
  bool operator==(const CallerRecord&) const = default;
};

// Whether a record could have come from a real evening: each drawn number 1..90 at most once,
// each prize given once, print seeds and series within the code's ranges, and the interval one
// of the choices.
bool IsSound(const CallerRecord& r);

class CallerDraw {
 public:
  explicit CallerDraw(CallerRecord& record) : r_(record) {}

  // Draws a number from those still in the bag, every one of them equally likely, with the
  // game's own pick (the generator and the time of day); 0 when the bag is empty.
  int Draw(RandomGenerator& rng, Clock& clock);
  // Empties the board: every number back in the bag, no prize given (prints are kept).
  void NewDraw();
  // Gives the next prize in the usual order; returns it (None once Tombola is given).
  cards::Prize GiveNextPrize();

  int drawnCount() const { return static_cast<int>(r_.drawn.size()); }
  int remainingCount() const { return 90 - drawnCount(); }
  // The last number called, or 0.
  int last() const { return r_.drawn.empty() ? 0 : r_.drawn.back(); }
  // Up to five numbers, the newest first.
  std::vector<int> LastFive() const;
  cards::Drawn drawnSet() const;
  cards::Prize nextPrize() const { return cards::NextPrize(r_.prizesGiven); }
  // The seed of the newest print, for codes typed without it.
  std::optional<int> lastPrintSeed() const;

 private:
  CallerRecord& r_;
};

// "Estratti 23 · Rimasti 67".
std::string DrawCount(int drawn, int remaining);

}  // namespace brenvola
