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
  const int targets[7] = {0, 2, 3, 4, 5, 15, 45};
  t.s.lblObiettivo = targets[a.row];
  t.s.lblCombPunti(0) = a.row;
  t.s.lblCombPunti(a.row) = a.prize;
  t.s.combRow(1) = StateColour::White;
  t.s.combRow(a.row) = StateColour::Pink;
  t.s.lblNumeriRimasti = 50;
  for (int w : a.winners) t.s.lblPresenza(w).back = StateColour::Yellow;
  t.s.lblPresenza(0).back = StateColour::Yellow;
  t.s.lblG(1).back = StateColour::Yellow;
  t.s.lblG(3).back = StateColour::Pink;
  t.game.VerifyTurn();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t.s.lblClassPunti2(i), a.points[i - 1]) << "player " << i;
    EXPECT_EQ(t.s.lblClassTomb2(i), a.tombola[i - 1]) << "player " << i;
    EXPECT_EQ(t.s.lblClassTombsa2(i), a.granpieno[i - 1]) << "player " << i;
  }
  EXPECT_EQ(t.s.lblFineGioco, a.over);
  const int next = a.row < 6 ? a.row + 1 : 6;
  EXPECT_EQ(t.s.lblCombPunti(0), next);
  EXPECT_EQ(t.s.lblObiettivo, targets[next]);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(t.s.combRow(k), k == next ? StateColour::Pink : StateColour::White) << "row " << k;
  EXPECT_EQ(t.s.lblG(1).back, StateColour::Pink);
  EXPECT_EQ(t.s.lblPresenza(0).back, StateColour::White);
  EXPECT_EQ(t.files.standingsSaves, 1);
  EXPECT_EQ(t.timers.Enabled(TimerId::TmrSacchetto), !a.over);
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

TEST(Verification, TheFirstCallOfAGameScoresNothingAndSchedulesTheFirstDraw) {
  Scene t;
  t.s.lblPulsante(1).text = "Gioca!";
  t.turns.cmdInizia_Click();
  EXPECT_EQ(t.s.lblNEstratti, 1);
  EXPECT_EQ(t.s.lblNumeroEstrazione, "Estrazione n. 1");
  EXPECT_EQ(t.s.lblObiettivo, 2);
  EXPECT_EQ(t.s.lblNumeroGioco, 1);
  EXPECT_EQ(t.s.lblScrittaNumeroGioco, "Gioco N. 1");
  EXPECT_EQ(t.files.standingsSaves, 1);
  ASSERT_FALSE(t.sounds.played.empty());
  const int shuffle = t.sounds.played.back();
  ASSERT_GE(shuffle, 91);
  ASSERT_LE(shuffle, 93);
  EXPECT_EQ(t.timers.Interval(TimerId::TmrSacchetto), delay::kBag[shuffle - 91]);
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrSacchetto));
  // The prize table grew by its base values for the new game.
  EXPECT_EQ(t.s.lblCombPunti(1), 4);
  EXPECT_EQ(t.s.lblCombPunti(6), 240);
}

// A bag that runs out before Granpieno ends the game at whatever target it had reached; the
// prize table shows that row pink, and the next game starts with Ambo's row pink alone.
class EmptyBag : public ::testing::TestWithParam<int> {};

TEST_P(EmptyBag, TheNextGameShowsOnlyAmbosRowPink) {
  const int row = GetParam();
  const int targets[7] = {0, 2, 3, 4, 5, 15, 45};
  Scene t;
  t.s.lblPulsante(1).text = "Gioca!";
  t.s.lblObiettivo = targets[row];
  t.s.lblCombPunti(0) = row;
  t.s.combRow(1) = StateColour::White;
  t.s.combRow(row) = StateColour::Pink;
  t.s.lblNumeriRimasti = 0;
  t.game.VerifyTurn();
  ASSERT_TRUE(t.s.lblFineGioco) << "the empty bag ends the game";
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.s.combRow(k), k == row ? StateColour::Pink : StateColour::White) << "row " << k;
  ASSERT_EQ(t.s.lblPulsante(1).text, "Nuovo");
  t.turns.StartFromMenu();
  EXPECT_FALSE(t.s.lblFineGioco);
  EXPECT_EQ(t.s.lblObiettivo, 2);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.s.combRow(k), k == 1 ? StateColour::Pink : StateColour::White) << "row " << k;
}

INSTANTIATE_TEST_SUITE_P(AtEveryTarget, EmptyBag, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "Row" + std::to_string(i.param); });

TEST(Verification, SumsStopAtTheThirtyTwoBitBound) {
  Scene t;
  t.s.lblClassPunti2(kHuman) = 2147483000;
  t.s.lblCombPunti(1) = 1000;
  t.s.lblPresenza(kHuman).back = StateColour::Yellow;
  t.s.lblPresenza(0).back = StateColour::Yellow;
  t.game.VerifyTurn();
  EXPECT_EQ(t.s.lblClassPunti2(kHuman), 2147483647);
}

}  // namespace
}  // namespace brenvola
