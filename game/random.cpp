// RandomChoice and the real clock.
#include "game/random.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace brenvola {

// Picks 1..n by flooring n times the sum of r, minute/60 and minus second/61, then taking the
// floored remainder, so that a negative sum still lands in range. For example, with n = 6, r = 0,
// minute 0 and second 30, x = floor(6 × −0.49) = −3, and the remainder −3 − floor(−0.5) × 6 = 3
// gives 4.
int RandomChoice(int n, RandomGenerator& rng, Clock& clock) {
  if (n < 1) throw std::invalid_argument("RandomChoice needs n >= 1");
  const float r = rng.NextSingle();
  const MinuteSecond t = clock.TimeOfDay();
  const double x = std::floor(static_cast<double>(n) *
                              (static_cast<double>(r) + t.minute / 60.0 - t.second / 61.0));
  const double rem = x - std::floor(x / n) * n;
  return static_cast<int>(rem) + 1;
}

// XOR of the steady and wall clock tick counts, cast to unsigned.
unsigned long long SeedFromSystemTimer() {
  return static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^
      std::chrono::system_clock::now().time_since_epoch().count());
}

MinuteSecond SystemClock::TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The POSIX re-entrant form fills the local struct instead of a shared static one.
  localtime_r(&now, &local);
  return {local.tm_min, local.tm_sec};
}

}  // namespace brenvola
