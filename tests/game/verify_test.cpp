// The turn verification: points for one, two or three winners, wins counted, the target
// raised, and the end of the game at Granpieno.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/scene.h"

namespace brenvola {
namespace {

using testing::Scene;

struct Award {
  const char* name;
  int row;                  // 1 Ambo … 6 Granpieno
  std::int32_t prize;
  std::vector<int> winners;
  std::vector<std::int32_t> points;  // for players 1, 2, 3
  std::vector<std::int32_t> tombola, granpieno;
  bool over;
};

class Verification : public ::testing::TestWithParam<Award> {};

TEST_P(Verification, GivesThePrizeToTheWinnersAndRaisesTheTarget) {
  const Award& a = GetParam();
  Scene t;
  t.s.target = CombinationAtRow(a.row);
  t.s.prizes(a.row) = a.prize;
  t.s.prizeRowHighlighted(1) = false;
  t.s.prizeRowHighlighted(a.row) = true;
  t.s.numbersLeft = 50;
  for (int w : a.winners) t.s.turn.reachedTarget(PlayerAt(w)) = true;
  t.s.turn.someoneReachedTarget = true;
  // Combination cells on each board, plus one cell that is only marked, must all end up Marked.
  t.s.humanBoard(1).state = CellState::InCombination;
  t.s.humanBoard(3).state = CellState::Marked;
  t.s.lidiaBoard(19).state = CellState::InCombination;
  t.s.massimoBoard(81).state = CellState::InCombination;
  t.game.VerifyTurn();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t.s.standings(PlayerAt(i)).points, a.points[i - 1]) << "player " << i;
    EXPECT_EQ(t.s.standings(PlayerAt(i)).tombolaWins, a.tombola[i - 1]) << "player " << i;
    EXPECT_EQ(t.s.standings(PlayerAt(i)).granpienoWins, a.granpieno[i - 1]) << "player " << i;
  }
  EXPECT_EQ(t.s.gameOver, a.over);
  // The target climbs one row and stays at row 6 once it reaches Granpieno.
  const int next = a.row < 6 ? a.row + 1 : 6;
  EXPECT_EQ(PrizeRow(t.s.target), next);
  EXPECT_EQ(t.s.target, CombinationAtRow(next));
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(t.s.prizeRowHighlighted(k), k == next) << "row " << k;
  EXPECT_EQ(t.s.humanBoard(1).state, CellState::Marked);
  EXPECT_EQ(t.s.humanBoard(3).state, CellState::Marked);
  EXPECT_EQ(t.s.lidiaBoard(19).state, CellState::Marked);
  EXPECT_EQ(t.s.massimoBoard(81).state, CellState::Marked);
  // Nothing of the combination outlives its verification, on any board.
  int inCombination = 0;
  for (const Board* b : {&t.s.lidiaBoard, &t.s.humanBoard, &t.s.massimoBoard})
    for (const BoardCell& c : *b) inCombination += c.state == CellState::InCombination;
  EXPECT_EQ(inCombination, 0);
  EXPECT_FALSE(t.s.turn.someoneReachedTarget);
  // Each verification saves the standings once. It arms the Bag timer for the next draw only while
  // the game goes on.
  EXPECT_EQ(t.files.standingsSaves, 1);
  EXPECT_EQ(t.timers.Enabled(TimerId::Bag), !a.over);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Verification,
    ::testing::Values(
        Award{"AmboToOne", 1, 2, {2}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"AmboSharedEven", 1, 2, {1, 3}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"SharedFiveHalvesToEven", 2, 5, {1, 2}, {2, 2, 0}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"SharedSevenHalvesToEven", 3, 7, {2, 3}, {0, 4, 4}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"AllThreeGetNothing", 4, 30, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"TombolaToOne", 5, 60, {3}, {0, 0, 60}, {0, 0, 1}, {0, 0, 0}, false},
        Award{"TombolaToTwo", 5, 60, {1, 3}, {30, 0, 30}, {1, 0, 1}, {0, 0, 0}, false},
        Award{"TombolaToThreeCountsNone", 5, 60, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
        Award{"GranpienoToOne", 6, 120, {2}, {0, 120, 0}, {0, 0, 0}, {0, 1, 0}, true},
        Award{"GranpienoToTwo", 6, 240, {1, 2}, {120, 120, 0}, {0, 0, 0}, {1, 1, 0}, true},
        Award{"GranpienoToThreeEndsWithoutPoints", 6, 120, {1, 2, 3}, {0, 0, 0}, {0, 0, 0},
              {0, 0, 0}, true}),
    [](const ::testing::TestParamInfo<Award>& i) { return std::string(i.param.name); });

// The first verification of a game scores nothing. It numbers the draw and the game, saves the
// standings and plays a shuffle sound that picks the bag delay.
TEST(Verification, TheFirstCallOfAGameScoresNothingAndSchedulesTheFirstDraw) {
  Scene t;
  t.s.menuButton(1).text = "Gioca!";
  t.turns.StartNewGame();
  EXPECT_EQ(t.s.currentDraw, 1);
  EXPECT_EQ(t.s.screen.drawCaption, "Estrazione n. 1");
  EXPECT_EQ(t.s.target, Combination::Ambo);
  EXPECT_EQ(t.s.gameNumber, 1);
  EXPECT_EQ(t.s.screen.gameNumberCaption, "Gioco N. 1");
  EXPECT_EQ(t.files.standingsSaves, 1);
  ASSERT_FALSE(t.sounds.played.empty());
  const int shuffle = t.sounds.played.back();
  ASSERT_GE(shuffle, 91);
  ASSERT_LE(shuffle, 93);
  // A shuffle sound in 91..93 selects one of three bag delays, delay::kBag[shuffle - 91].
  EXPECT_EQ(t.timers.Interval(TimerId::Bag), delay::kBag[shuffle - 91]);
  EXPECT_TRUE(t.timers.Enabled(TimerId::Bag));
  // The prize table grew by its base values for the new game.
  EXPECT_EQ(t.s.prizes(1), 4);
  EXPECT_EQ(t.s.prizes(6), 240);
}

// A bag that runs out before Granpieno ends the game at whatever target it had reached; the
// prize table shows that row pink, and the next game starts with Ambo's row pink alone.
class EmptyBag : public ::testing::TestWithParam<int> {};

// An empty bag ends the game at any target and leaves that row pink. StartFromMenu then resets the
// target to Ambo and the highlight to row 1.
TEST_P(EmptyBag, TheNextGameShowsOnlyAmbosRowPink) {
  const int row = GetParam();
  Scene t;
  t.s.menuButton(1).text = "Gioca!";
  t.s.target = CombinationAtRow(row);
  t.s.prizeRowHighlighted(1) = false;
  t.s.prizeRowHighlighted(row) = true;
  t.s.numbersLeft = 0;
  t.game.VerifyTurn();
  ASSERT_TRUE(t.s.gameOver) << "the empty bag ends the game";
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.s.prizeRowHighlighted(k), k == row) << "row " << k;
  ASSERT_EQ(t.s.menuButton(1).text, "Nuovo");
  t.turns.StartFromMenu();
  EXPECT_FALSE(t.s.gameOver);
  EXPECT_EQ(t.s.target, Combination::Ambo);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.s.prizeRowHighlighted(k), k == 1) << "row " << k;
}

// Range(1, 7) yields rows 1 to 6.
INSTANTIATE_TEST_SUITE_P(AtEveryTarget, EmptyBag, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "Row" + std::to_string(i.param); });

// 2147483000 + 1000 = 2147484000 exceeds the int32 maximum, so the points clamp at 2147483647.
TEST(Verification, SumsStopAtTheThirtyTwoBitBound) {
  Scene t;
  t.s.standings(Player::Human).points = 2147483000;
  t.s.prizes(1) = 1000;
  t.s.turn.reachedTarget(Player::Human) = true;
  t.s.turn.someoneReachedTarget = true;
  t.game.VerifyTurn();
  EXPECT_EQ(t.s.standings(Player::Human).points, 2147483647);
}

}  // namespace
}  // namespace brenvola
