// The standings and the prize table: ranking by points with ties in player order, the
// start-up simplification, the growth of the prizes, and the 32-bit bounds.
#include "game/standings.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "game/state.h"
#include "game/text.h"

namespace brenvola {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

using Three = std::array<std::int32_t, 3>;

// Builds a state whose player slots 1..3, reached through PlayerAt, get the given points and
// Tombola wins in order; each slot's granpieno wins are set to 100 plus its slot number, so a test
// can tell after sorting that a whole row moved together.
GameState WithPoints(const Three& points, const Three& tombole = {0, 0, 0}) {
  GameState s;
  for (int i = 1; i <= 3; ++i) {
    s.standings(PlayerAt(i)).points = points[i - 1];
    s.standings(PlayerAt(i)).tombolaWins = tombole[i - 1];
    s.standings(PlayerAt(i)).granpienoWins = 100 + i;
  }
  return s;
}

// The slot order is Lidia, Giocatore, Massimo, so {10, 10, 5} ties the first two and keeps that
// order, while {1, 2, 3} reverses it to Massimo, Giocatore, Lidia.
TEST(Standings, RankByPointsOnlyWithTiesInPlayerOrder) {
  const struct {
    Three points;
    Three tombole;
    std::array<const char*, 3> ranked;
  } cases[] = {
      {{10, 10, 5}, {0, 0, 0}, {"Lidia", "Giocatore", "Massimo"}},
      {{5, 10, 10}, {0, 0, 0}, {"Giocatore", "Massimo", "Lidia"}},
      {{7, 7, 7}, {0, 0, 0}, {"Lidia", "Giocatore", "Massimo"}},
      {{0, 0, 0}, {0, 0, 0}, {"Lidia", "Giocatore", "Massimo"}},
      {{1, 2, 3}, {0, 0, 0}, {"Massimo", "Giocatore", "Lidia"}},
      {{3, 1, 2}, {0, 0, 0}, {"Lidia", "Massimo", "Giocatore"}},
      {{5, 5, 9}, {0, 0, 0}, {"Massimo", "Lidia", "Giocatore"}},
      {{-3, -1, -2}, {0, 0, 0}, {"Giocatore", "Massimo", "Lidia"}},
      {{kMin, kMax, 0}, {0, 0, 0}, {"Giocatore", "Massimo", "Lidia"}},
      // More Tombola wins but fewer points ranks lower.
      {{20, 30, 10}, {9, 0, 0}, {"Giocatore", "Lidia", "Massimo"}},
  };
  for (const auto& c : cases) {
    GameState s = WithPoints(c.points, c.tombole);
    SortStandings(s);
    for (int p = 1; p <= 3; ++p) {
      SCOPED_TRACE(::testing::Message() << c.points[0] << "/" << c.points[1] << "/" << c.points[2] << " place " << p);
      EXPECT_EQ(s.rankedStandings(p).name, c.ranked[p - 1]);
      // Maps a ranked row back to its slot by name (Lidia 1, Giocatore 2, anything else 3), so the
      // row's points, wins and 100 + i tag can be checked against what that slot was given.
      const int i = s.rankedStandings(p).name == "Lidia" ? 1 : s.rankedStandings(p).name == "Giocatore" ? 2 : 3;
      EXPECT_EQ(s.rankedStandings(p).points, c.points[i - 1]);
      EXPECT_EQ(s.rankedStandings(p).tombolaWins, c.tombole[i - 1]);
      EXPECT_EQ(s.rankedStandings(p).granpienoWins, 100 + i);
    }
  }
}

// Each ranked row loses the last row's points with saturation: {120, 80, 50} becomes {70, 30, 0},
// and {kMax, 0, kMin} gives kMax - kMin, which exceeds the bound and stays at kMax.
TEST(Standings, SimplifyingBringsTheLastPlaceToZero) {
  const struct {
    Three ranked;  // points in ranked rows 1..3
    Three simplified;
  } cases[] = {
      {{120, 80, 50}, {70, 30, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{10, -5, -20}, {30, 15, 0}},
      {{kMax, 0, kMin}, {kMax, kMax, 0}},  // stops at the bound instead of wrapping
      {{kMin + 1, kMin + 1, kMax}, {kMin, kMin, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ranked[0] << "/" << c.ranked[1] << "/" << c.ranked[2]);
    GameState s;
    // Rows 1 to 3 belong to Massimo, the human and Lidia, and the checks below expect the
    // simplified points in the by-player store as well as in the ranked rows.
    const char* names[] = {"Massimo", "Anna", "Lidia"};  // as a human named Anna left them
    for (int p = 1; p <= 3; ++p) {
      s.rankedStandings(p).name = names[p - 1];
      s.rankedStandings(p).points = c.ranked[p - 1];
      s.rankedStandings(p).tombolaWins = 10 + p;
      s.rankedStandings(p).granpienoWins = 20 + p;
    }
    SimplifyScores(s);
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(s.rankedStandings(p).points, c.simplified[p - 1]) << p;
      EXPECT_EQ(s.rankedStandings(p).name, names[p - 1]);
      EXPECT_EQ(s.rankedStandings(p).tombolaWins, 10 + p);
      EXPECT_EQ(s.rankedStandings(p).granpienoWins, 20 + p);
    }
    EXPECT_EQ(s.standings(Player::Massimo).points, c.simplified[0]);
    EXPECT_EQ(s.standings(Player::Human).points, c.simplified[1]);
    EXPECT_EQ(s.standings(Player::Lidia).points, c.simplified[2]);
    // The ranked row here holds 13 wins, so the by-player store keeps its own wins, still 0, and
    // only points reach it.
    EXPECT_EQ(s.standings(Player::Lidia).tombolaWins, 0);  // wins stay as they were in both stores
  }
}

// Each growth adds the saved base values once more: the first prize goes 2, 4, 6 and the sixth
// 120, 240, 360.
TEST(PrizeTable, GrowsByTheBaseValues) {
  GameState s;  // saved values 2, 6, 12, 30, 60, 120
  GrowPrizeTable(s);  // at start-up
  const std::int32_t startUp[] = {4, 12, 24, 60, 120, 240};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), startUp[k - 1]) << k;
  GrowPrizeTable(s);  // the first game of the run
  const std::int32_t firstGame[] = {6, 18, 36, 90, 180, 360};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), firstGame[k - 1]) << k;
  EXPECT_EQ(PrizeRow(s.target), 1);  // the current row is not a prize
}

// kMax - 1 plus any base value of at least 2 would pass the bound, so all six rows stop at kMax;
// from kMin the first row grows by its base of 2 without clamping.
TEST(PrizeTable, StopsAtThe32BitBound) {
  GameState s;
  for (int k = 1; k <= 6; ++k) s.prizes(k) = kMax - 1;
  GrowPrizeTable(s);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), kMax) << k;
  s.prizes(1) = kMin;
  GrowPrizeTable(s);
  EXPECT_EQ(s.prizes(1), kMin + 2);
}

// The second operand is 64-bit, so sums far beyond 32 bits, such as 0 + 5'000'000'000, must clamp
// to kMax, while kMin + kMax stays in range and gives exactly -1.
TEST(Points, SaturatingAdditionTable) {
  const struct {
    std::int32_t a;
    std::int64_t b;
    std::int32_t sum;
  } cases[] = {
      {1, 2, 3},         {kMax, 1, kMax},      {kMax - 1, 1, kMax}, {kMin, -1, kMin},
      {kMin, kMax, -1},  {0, 5'000'000'000, kMax}, {0, -5'000'000'000, kMin}, {-7, 7, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace brenvola
