// RandomChoice: the range for every n and time of day, the exact mixing, and uniformity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/random.h"
#include "tests/support/doubles.h"

namespace brenvola {
namespace {

using testing::FixedClock;
using testing::ScriptedGenerator;

TEST(RandomChoice, StaysWithinOneToNForEveryTimeOfDay) {
  // The extremes of the generator, including r + m/60 < s/61 (e.g. r = 0, m = 0, s = 59).
  const float rs[] = {0.0f, 1e-7f, 0.25f, 0.5f, 0.99999994f};
  for (int n = 1; n <= 90; ++n)
    for (int m = 0; m < 60; m += 1)
      for (int s = 0; s < 60; s += 1)
        for (float r : rs) {
          ScriptedGenerator g({r});
          FixedClock c(m, s);
          const int v = RandomChoice(n, g, c);
          ASSERT_GE(v, 1) << n << " " << m << " " << s << " " << r;
          ASSERT_LE(v, n) << n << " " << m << " " << s << " " << r;
        }
}

TEST(RandomChoice, OneAlwaysGivesOne) {
  SeededGenerator g(7);
  FixedClock c(13, 47);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(RandomChoice(1, g, c), 1);
}

TEST(RandomChoice, MixesGeneratorAndClockByFlooredRemainder) {
  struct Case {
    int n;
    float r;
    int m, s;
    int expected;
  };
  // x = floor(n (r + m/60 - s/61)); result = x - floor(x/n) n + 1.
  const Case cases[] = {
      {10, 0.25f, 0, 0, 3},    // x = 2
      {10, 0.0f, 0, 30, 6},    // x = floor(-4.918) = -5 → 5 + 1
      {6, 0.5f, 30, 0, 1},     // x = floor(6) = 6 → 0 + 1
      {90, 0.99f, 59, 0, 88},  // x = floor(89.1 + 88.5) = 177 → 87 + 1
      {7, 0.1f, 0, 59, 1},     // x = floor(7 * (0.1 - 0.967)) = -7 → 0 + 1
  };
  for (const Case& k : cases) {
    ScriptedGenerator g({k.r});
    FixedClock c(k.m, k.s);
    EXPECT_EQ(RandomChoice(k.n, g, c), k.expected) << "n=" << k.n << " r=" << k.r;
  }
}

TEST(RandomChoice, IsUniformOverManySeededPicks) {
  for (int n : {2, 3, 6, 7, 10, 90}) {
    SeededGenerator g(1000 + n);
    FixedClock c;
    const int picks = 2000 * n;
    std::vector<int> counts(n + 1, 0);
    for (int i = 0; i < picks; ++i) {
      c.Set(i % 60, (i / 60) % 60);  // the clock moves on as picks are taken
      ++counts[RandomChoice(n, g, c)];
    }
    const double expected = static_cast<double>(picks) / n;
    double chi2 = 0;
    for (int v = 1; v <= n; ++v) chi2 += (counts[v] - expected) * (counts[v] - expected) / expected;
    // Critical value at p = 0.001 (Wilson–Hilferty approximation).
    const double df = n - 1;
    const double z = 3.09;
    const double crit = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi2, crit) << "n=" << n;
  }
}

}  // namespace
}  // namespace brenvola
