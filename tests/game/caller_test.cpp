// The caller's bag: every number once through the game's own pick, evenly drawn, the last
// five and the count, the prizes in order and which saved records are believable.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "game/caller.h"
#include "game/random.h"
#include "tests/support/doubles.h"

namespace brenvola {
namespace {

using cards::Prize;
using testing::FixedClock;
using testing::ScriptedGenerator;

// Each seed runs a whole evening of 90 draws. The set catches any repeat, and the counters must
// move in step: after the i-th draw, drawnCount is i and remainingCount is 90 − i.
TEST(CallerDraw, DrawsEveryNumberOnceThenNothing) {
  for (unsigned long long seed : {1ULL, 2ULL, 99ULL, 123456ULL}) {
    CallerRecord r;
    CallerDraw draw(r);
    SeededGenerator rng(seed);
    FixedClock clock(41, 17);
    std::set<int> seen;
    for (int i = 1; i <= 90; ++i) {
      const int n = draw.Draw(rng, clock);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 90);
      ASSERT_TRUE(seen.insert(n).second) << n << " drawn twice, seed " << seed;
      EXPECT_EQ(draw.last(), n);
      EXPECT_EQ(draw.drawnCount(), i);
      EXPECT_EQ(draw.remainingCount(), 90 - i);
      EXPECT_TRUE(draw.drawnSet()[n]);
    }
    // With the bag empty, Draw returns 0, the same value last() gives on an empty record. It
    // appends nothing, so the record still holds exactly 90 numbers.
    EXPECT_EQ(draw.Draw(rng, clock), 0);
    EXPECT_EQ(r.drawn.size(), 90u);
  }
}

TEST(CallerDraw, PicksThroughTheGamesOwnChoiceAmongTheNumbersLeft) {
  // RandomChoice(n) = floor(n × (r + m/60 − s/61)) mod n, plus 1, over the numbers left in
  // rising order. r = 0 at 0:00 takes the smallest left; r = 0.5 the middle one.
  CallerRecord r;
  CallerDraw draw(r);
  ScriptedGenerator rng({0.0f, 0.0f, 0.5f, 0.99f});
  FixedClock clock(0, 0);
  EXPECT_EQ(draw.Draw(rng, clock), 1);
  EXPECT_EQ(draw.Draw(rng, clock), 2);
  EXPECT_EQ(draw.Draw(rng, clock), 3 + 44);  // 88 left (3..90): index floor(88 × 0.5) = 44
  // floor(87 × 0.99) = 86, plus 1, so the 87th and last of the numbers left. Since 1, 2 and 47 are
  // gone, that is 90.
  EXPECT_EQ(draw.Draw(rng, clock), 90);      // 87 left: the last
  // A quarter of an hour shifts the pick by a quarter of the bag.
  CallerRecord r2;
  CallerDraw draw2(r2);
  ScriptedGenerator zero({0.0f});
  FixedClock quarter(15, 0);
  // floor(90 × 15/60) = floor(22.5) = 22, plus 1, so the 23rd of 1..90. The integer division 90 /
  // 4 also gives 22.
  EXPECT_EQ(draw2.Draw(zero, quarter), 1 + 90 / 4);
}

TEST(CallerDraw, EveryNumberIsEquallyLikelyFirst) {
  std::array<int, 91> first{};
  // 45000 evenings over 90 numbers gives the 500 expected per number that the bounds below use.
  constexpr int kEvenings = 45000;
  SeededGenerator rng(2024);
  // The clock offset stays the same through the whole loop, so by the formula above it only
  // rotates which number each generator value lands on and should leave the counts even.
  FixedClock clock(37, 12);
  for (int i = 0; i < kEvenings; ++i) {
    CallerRecord r;
    CallerDraw draw(r);
    ++first[draw.Draw(rng, clock)];
  }
  // A fresh record always has numbers left, so Draw must never give the empty-bag value 0 as a
  // first number.
  EXPECT_EQ(first[0], 0);
  // 500 expected each; ±25 % is more than six standard deviations (√500 ≈ 22).
  for (int n = 1; n <= 90; ++n) {
    EXPECT_GT(first[n], 375) << n;
    EXPECT_LT(first[n], 625) << n;
  }
}

TEST(CallerDraw, LastFiveNewestFirstAndTheCount) {
  CallerRecord r;
  r.drawn = {10, 20, 30};
  CallerDraw draw(r);
  EXPECT_EQ(draw.LastFive(), (std::vector<int>{30, 20, 10}));
  // The record is changed after the CallerDraw was built and LastFive sees the change, so the draw
  // reads the record it was given; only the newest five come back.
  r.drawn = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(draw.LastFive(), (std::vector<int>{7, 6, 5, 4, 3}));
  r.drawn.clear();
  EXPECT_TRUE(draw.LastFive().empty());
  EXPECT_EQ(draw.last(), 0);
  EXPECT_EQ(DrawCount(23, 67), "Estratti 23 \xC2\xB7 Rimasti 67");
}

TEST(CallerDraw, PrizesAreGivenInOrderAndANewDrawKeepsThePrints) {
  CallerRecord r;
  r.prints = {{4821, 10}};
  CallerDraw draw(r);
  EXPECT_EQ(draw.lastPrintSeed(), 4821);
  // nextPrize only looks ahead, while GiveNextPrize hands out and records that same prize, so the
  // loop walks kPrizesInOrder exactly once.
  for (Prize p : cards::kPrizesInOrder) {
    EXPECT_EQ(draw.nextPrize(), p);
    EXPECT_EQ(draw.GiveNextPrize(), p);
  }
  EXPECT_EQ(draw.GiveNextPrize(), Prize::None);
  EXPECT_EQ(r.prizesGiven.size(), 5u);
  // NewDraw empties the evening's numbers and prizes but keeps the print list, so cards printed
  // earlier can still be checked in the next draw.
  r.drawn = {5, 6};
  draw.NewDraw();
  EXPECT_TRUE(r.drawn.empty());
  EXPECT_TRUE(r.prizesGiven.empty());
  EXPECT_EQ(r.prints, (std::vector<CardPrint>{{4821, 10}}));
}

TEST(CallerRecordCheck, BelievableRecordsOnly) {
  struct Case {
    const char* name;
    CallerRecord record;
    bool sound;
  };
  // Builds the accepted "evening under way" record and applies one change to it, so each refused
  // case differs from an accepted record by exactly that change.
  auto with = [](auto change) {
    CallerRecord r;
    r.drawn = {7, 90, 1};
    r.prizesGiven = {Prize::Ambo};
    r.prints = {{48213, 12}};
    change(r);
    return r;
  };
  const Case cases[] = {
      {"fresh", CallerRecord{}, true},
      {"an evening under way", with([](CallerRecord&) {}), true},
      {"a number twice", with([](CallerRecord& r) { r.drawn.push_back(7); }), false},
      {"number 0", with([](CallerRecord& r) { r.drawn.push_back(0); }), false},
      {"number 91", with([](CallerRecord& r) { r.drawn.push_back(91); }), false},
      {"terno before ambo", with([](CallerRecord& r) { r.prizesGiven = {Prize::Terno}; }), false},
      {"ambo twice", with([](CallerRecord& r) { r.prizesGiven = {Prize::Ambo, Prize::Ambo}; }), false},
      {"every prize", with([](CallerRecord& r) {
         r.prizesGiven.assign(cards::kPrizesInOrder.begin(), cards::kPrizesInOrder.end());
       }), true},
      {"print seed 0", with([](CallerRecord& r) { r.prints.push_back({0, 3}); }), false},
      {"print of no series", with([](CallerRecord& r) { r.prints.push_back({5, 0}); }), false},
      {"7 seconds between draws", with([](CallerRecord& r) { r.autoDrawSeconds = 7; }), false},
      {"30 seconds between draws", with([](CallerRecord& r) { r.autoDrawSeconds = 30; }), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSound(c.record), c.sound) << c.name;
}

}  // namespace
}  // namespace brenvola
