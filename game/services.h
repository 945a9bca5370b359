// What the rules call out to: randomness and the clock, sounds, timers and the data files.
// Each is a small interface so that a test or a benchmark can fix it and replay a game.
#pragma once

#include <functional>
#include <string>

#include "game/timing.h"

namespace brenvola {

struct GameState;

// The pseudo-random generator: uniform single-precision values in [0, 1).
class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  virtual float NextSingle() = 0;
  // Seeds it again; windows reseed from the system timer when they open.
  virtual void Seed(unsigned long long seed) = 0;
};

// Minutes and seconds of the time of day, the clock part of RandomChoice.
struct MinuteSecond {
  int minute = 0;
  int second = 0;
};
class Clock {
 public:
  virtual ~Clock() = default;
  virtual MinuteSecond TimeOfDay() = 0;
};

// The sound bank: element n (0..118) plays from its start, restarting if it still
// sounds, and the call returns at once; StopSound silences it. Never fails the caller.
class Sounds {
 public:
  virtual ~Sounds() = default;
  virtual void PlaySound(int n) = 0;
  virtual void StopSound(int n) = 0;
};

// The game's timers. Enabling starts a fresh countdown of the current interval (enabling
// an enabled timer changes nothing); disabling cancels it; setting the interval of an
// enabled timer restarts its countdown. A due timer calls the tick handler with its id
// and, like any periodic timer, is due again an interval later unless its handler
// disables it, which every handler of the game does first.
class Timers {
 public:
  using TickHandler = std::function<void(TimerId)>;
  virtual ~Timers() = default;
  virtual void SetInterval(TimerId id, int ms) = 0;
  virtual int Interval(TimerId id) const = 0;
  virtual void SetEnabled(TimerId id, bool on) = 0;
  virtual bool Enabled(TimerId id) const = 0;
  void SetTickHandler(TickHandler h) { tick_ = std::move(h); }

 protected:
  void Tick(TimerId id) {
    if (tick_) tick_(id);
  }

 private:
  TickHandler tick_;
};

// The five data files. Loads fill the record from the files (first contents for anything
// missing or unreadable); saves write them from the record, whole or not at all.
class DataFiles {
 public:
  virtual ~DataFiles() = default;
  virtual void LoadStandings(GameState& s) = 0;
  virtual void SaveStandings(const GameState& s) = 0;
  virtual void LoadPrizeTable(GameState& s) = 0;
  virtual void SavePrizeTable(const GameState& s) = 0;
  virtual void LoadGameNumber(GameState& s) = 0;
  virtual void SaveGameNumber(const GameState& s) = 0;
  virtual void LoadOptions(GameState& s) = 0;
  virtual void SaveOptions(const GameState& s) = 0;
  virtual void SaveName(const GameState& s) = 0;
  // The name saved last below the installation folder gameFolder, for the splash's name box.
  virtual std::string LoadName(const std::string& gameFolder) = 0;
  // Whether a name (UTF-8) goes into the data files as it is: their code page holds each of
  // its letters, and it has no quote and no control character.
  virtual bool CanStoreName(const std::string& name) const = 0;
};

}  // namespace brenvola
