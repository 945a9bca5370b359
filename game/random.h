// RandomChoice, the only random pick of the game, and the generators and clocks behind it.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

#include "game/services.h"

namespace brenvola {

// An integer from 1 to n (n >= 1), mixed from the generator and the time of day:
// x = floor(n * (r + m/60 - s/61)), result = floored remainder of x by n, plus 1.
int RandomChoice(int n, RandomGenerator& rng, Clock& clock);

// A seeded generator giving single-precision values in [0, 1) from 24 random bits.
class SeededGenerator final : public RandomGenerator {
 public:
  explicit SeededGenerator(unsigned long long seed = 1) : engine_(seed) {}
  float NextSingle() override {
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
  }
  void Seed(unsigned long long seed) override { engine_.seed(seed); }

 private:
  std::mt19937 engine_;
};

// A seed from the system timer, as each window takes when it opens.
unsigned long long SeedFromSystemTimer();

// The wall clock's time of day.
class SystemClock final : public Clock {
 public:
  MinuteSecond TimeOfDay() override;
};

}  // namespace brenvola
