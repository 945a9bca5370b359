// A game on stand-in services: scripted or seeded randomness, a fixed or virtual clock,
// virtual timers, recorded sounds and in-memory data files.
#pragma once

#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "game/virtual_time.h"
#include "tests/support/doubles.h"

namespace brenvola::testing {

struct Table {
  explicit Table(unsigned long long seed = 1)
      : rng(seed), clock(timers, 17, 23), game(s, rng, clock, sounds, timers, files), turns(game) {
    timers.SetTickHandler([this](TimerId id) { turns.OnTick(id); });
  }
  GameState s;
  SeededGenerator rng;
  VirtualTimers timers;
  VirtualClock clock;
  RecordingSounds sounds;
  MemoryDataFiles files;
  Game game;
  Turns turns;
};

}  // namespace brenvola::testing
