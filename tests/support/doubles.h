// Recording and fixed stand-ins for the services the rules call: they let a test set the
// random values and the clock, and see which sounds played and which files were saved.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/services.h"
#include "game/state.h"

namespace brenvola::testing {

// Gives the listed values in turn, then repeats the last one.
class ScriptedGenerator final : public RandomGenerator {
 public:
  explicit ScriptedGenerator(std::deque<float> values = {0.0f}) : values_(std::move(values)) {}
  float NextSingle() override {
    if (values_.size() > 1) {
      float v = values_.front();
      values_.pop_front();
      return v;
    }
    return values_.empty() ? 0.0f : values_.front();
  }
  void Seed(unsigned long long) override {}
  void Push(float v) { values_.push_back(v); }
  void Set(std::deque<float> values) { values_ = std::move(values); }

 private:
  std::deque<float> values_;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(int minute = 0, int second = 0) : t_{minute, second} {}
  MinuteSecond TimeOfDay() override { return t_; }
  void Set(int minute, int second) { t_ = {minute, second}; }

 private:
  MinuteSecond t_;
};

class RecordingSounds final : public Sounds {
 public:
  void PlaySound(int n) override { played.push_back(n); }
  void StopSound(int n) override { stopped.push_back(n); }
  std::vector<int> played, stopped;
};

// Keeps the five files' contents as copies of the record's fields, in memory.
class MemoryDataFiles final : public DataFiles {
 public:
  void LoadStandings(GameState&) override {}
  void SaveStandings(const GameState& s) override {
    ++standingsSaves;
    saves.push_back("Classifica");
    savedPoints = {s.standings(Player::Lidia).points, s.standings(Player::Human).points, s.standings(Player::Massimo).points};
  }
  void LoadPrizeTable(GameState&) override {}
  void SavePrizeTable(const GameState&) override {
    ++prizeSaves;
    saves.push_back("Montepremi");
  }
  void LoadGameNumber(GameState&) override {}
  void SaveGameNumber(const GameState&) override {
    ++gameNumberSaves;
    saves.push_back("Gioco");
  }
  void LoadOptions(GameState&) override {}
  void SaveOptions(const GameState&) override {
    ++optionSaves;
    saves.push_back("Opzioni");
  }
  void SaveName(const GameState&) override {
    ++nameSaves;
    saves.push_back("Nome");
  }
  std::string LoadName(const std::string&) override { return name; }
  // Every name, unless a test gives the data format's own check.
  bool CanStoreName(const std::string& n) const override { return !canStoreName || canStoreName(n); }
  std::function<bool(const std::string&)> canStoreName;

  int standingsSaves = 0, prizeSaves = 0, gameNumberSaves = 0, optionSaves = 0, nameSaves = 0;
  std::vector<std::int32_t> savedPoints;
  std::vector<std::string> saves;  // which file was written, in order
  std::string name;
};

}  // namespace brenvola::testing
