// A hand-made table for marking and scoring cases: known boards, a scripted generator
// (with the clock at 00:00, RandomChoice(n) picks floor(n r) + 1) and virtual timers.
#pragma once

#include <gtest/gtest.h>

#include "flow/turns.h"
#include "game/board_pattern.h"
#include "game/game.h"
#include "game/virtual_time.h"
#include "tests/support/doubles.h"

namespace brenvola::testing {

struct Scene {
  Scene() : game(s, rng, clock, sounds, timers, files), turns(game) {
    timers.SetTickHandler([this](TimerId id) { turns.OnTick(id); });
    // Every board holds 10(c-1)+1 .. 10(c-1)+5 in column c, in pattern order.
    for (Board* b : {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard})
      for (int c = 1; c <= 9; ++c)
        for (int j = 0; j < 5; ++j) (*b)(kPatternCells[c - 1][j]).number = 10 * (c - 1) + 1 + j;
    s.gameFolder = "/opt/";
  }
  // The value that makes RandomChoice(n) return k.
  static float Pick(int k, int n) { return (static_cast<float>(k) - 0.5f) / static_cast<float>(n); }
  // Draws number v from the full, sorted bag with computer delays pair p (1..6).
  void Draw(int v, int p = 1) {
    rng.Set({Pick(Position(v), s.numbersLeft), Pick(p, 6), 0.5f});
    game.DrawNumber();
  }
  int Position(int v) const {
    for (int k = 1; k <= s.numbersLeft; ++k)
      if (s.bag(k) == v) return k;
    ADD_FAILURE() << v << " is not in the bag";
    return 1;
  }
  // Moves a number off a board: the cell holding v gets another number of its column.
  void Remove(Board& b, int v) {
    for (BoardCell& c : b)
      if (c.number == v) c.number = v + 5;
  }

  GameState s;
  ScriptedGenerator rng;
  FixedClock clock;
  RecordingSounds sounds;
  MemoryDataFiles files;
  VirtualTimers timers;
  Game game;
  Turns turns;
};

}  // namespace brenvola::testing
