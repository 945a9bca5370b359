// A game's pace: the new-game set-up and the single-shot timers that chain its turns
// (verification, bag, draw, markings or timeout, wait, verification again).
#pragma once

#include "game/game.h"

namespace brenvola {

class Turns {
 public:
  explicit Turns(Game& game) : game_(game), s_(game.state()), timers_(game.timers()) {}

  // New game: clears the marks and the per-game cells, grows the prizes, verifies once.
  void StartNewGame();
  // The menu entry "Nuovo": starts a game only while it reads "Nuovo" (no game running).
  void StartFromMenu();

  void OnAutomaticStart();
  void OnNobodyHolds();
  void OnWaitBeforeVerifyOver();
  void ShowDedication();

  // Delivers a tick of one of the game's timers to its handler; false for timers that
  // belong to others (the music's, the splash's).
  bool OnTick(TimerId id);

 private:
  Game& game_;
  GameState& s_;
  Timers& timers_;
};

}  // namespace brenvola
