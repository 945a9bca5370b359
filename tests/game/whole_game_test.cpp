// Whole games in virtual time, from "Nuovo" to "Gioco terminato!", with a scripted human
// who also clicks wrong and already-marked cells; the rules' invariants are checked after
// every handler.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "game/text.h"
#include "tests/support/table.h"

namespace brenvola {
namespace {

using testing::Table;

struct Snapshot {
  int draws;
  bool flagged[4];
  int row;
  std::int32_t prize;
  std::int32_t points[4], tombola[4], granpieno[4];
};

class Referee {
 public:
  explicit Referee(Table& t) : t_(t) {}

  Snapshot Take() const {
    const GameState& s = t_.s;
    Snapshot n{};
    n.draws = s.lblNEstratti;
    n.row = s.lblCombPunti(0);
    n.prize = s.lblCombPunti(n.row);
    for (int i = 0; i <= 3; ++i) n.flagged[i] = s.lblPresenza(i).back == StateColour::Yellow;
    for (int i = 1; i <= 3; ++i) {
      n.points[i] = s.lblClassPunti2(i);
      n.tombola[i] = s.lblClassTomb2(i);
      n.granpieno[i] = s.lblClassTombsa2(i);
    }
    return n;
  }

  // Checks the record after one handler, knowing the record before it.
  void Check(const Snapshot& before) {
    const GameState& s = t_.s;
    int pinkBig = 0;
    for (int k = 1; k <= 90; ++k) pinkBig += s.lblN(k) == StateColour::Pink;
    ASSERT_EQ(s.lblNumeriRimasti + pinkBig, 90);
    int pos = 0;
    for (int k = 1; k <= 90; ++k)
      if (s.lblN(k) == StateColour::White) {
        ASSERT_EQ(s.lblRimanenti(++pos), k);
      }
    for (int k = pos + 1; k <= 90; ++k) ASSERT_EQ(s.lblRimanenti(k), 0);
    ASSERT_GE(s.lblPresenza(0).value, 0);
    ASSERT_LE(s.lblPresenza(0).value, 3);

    if (s.lblNumeriRimasti < lastRemaining_) {
      ASSERT_EQ(s.lblNumeriRimasti, lastRemaining_ - 1);
      ASSERT_TRUE(drawn_.insert(s.lblEstratto).second) << s.lblEstratto << " drawn twice";
    }
    lastRemaining_ = s.lblNumeriRimasti;
    if (targets_.empty() || targets_.back() != s.lblObiettivo) targets_.push_back(s.lblObiettivo);

    if (s.lblNEstratti != before.draws) {  // a verification ran (a new game restarts at 1)
      ++verifications_;
      ASSERT_EQ(t_.files.standingsSaves, verifications_);
      int winners = 0;
      for (int i = 1; i <= 3; ++i) winners += before.flagged[0] && before.flagged[i];
      for (int i = 1; i <= 3; ++i) {
        const bool won = before.flagged[0] && before.flagged[i];
        std::int32_t gain = 0;
        if (won && winners == 1) gain = before.prize;
        if (won && winners == 2) gain = static_cast<std::int32_t>(std::nearbyint(before.prize / 2.0));
        ASSERT_EQ(s.lblClassPunti2(i), SaturatingAdd(before.points[i], gain)) << "player " << i;
        const bool counts = won && winners < 3;
        ASSERT_EQ(s.lblClassTomb2(i), before.tombola[i] + (counts && before.row == 5));
        ASSERT_EQ(s.lblClassTombsa2(i), before.granpieno[i] + (counts && before.row == 6));
        if (counts && before.row == 6) ++granpienoWins[i];
      }
    }
  }

  void NewGame() {
    drawn_.clear();
    targets_.clear();
    lastRemaining_ = 90;
  }
  const std::vector<int>& targets() const { return targets_; }
  int draws() const { return static_cast<int>(drawn_.size()); }
  int granpienoWins[4] = {};

 private:
  Table& t_;
  std::set<int> drawn_;
  std::vector<int> targets_;
  int lastRemaining_ = 90;
  int verifications_ = 0;
};

// Plays one game to its end; the human clicks after a random pause, now and then trying
// a wrong cell or clicking an already-marked one.
void PlayGame(Table& t, Referee& ref, std::mt19937& human) {
  ref.NewGame();
  Snapshot before = ref.Take();
  t.turns.StartFromMenu();
  ref.Check(before);
  std::int64_t guard = 0;
  while (!t.s.lblFineGioco) {
    ASSERT_LT(++guard, 100000) << "the game does not end";
    const int owed = t.s.lblPresenza(kHuman).value;
    if (owed > 0 && t.game.MarkingOwed(owed)) {
      std::uniform_int_distribution<int> pause(0, 5000);
      t.timers.Advance(pause(human));  // the computers may mark meanwhile
      if (human() % 3 == 0) {
        before = ref.Take();
        t.game.lblG_Click(static_cast<int>(human() % 81) + 1);  // a stray click
        ref.Check(before);
      }
      before = ref.Take();
      t.game.lblG_Click(owed);
      ref.Check(before);
      if (human() % 4 == 0) {
        before = ref.Take();
        t.game.lblG_Click(owed);  // clicked twice
        ref.Check(before);
      }
      continue;
    }
    ASSERT_TRUE(t.timers.AnyEnabled()) << "the turn stalled";
    t.timers.RunNext();
  }
}

class WholeGames : public ::testing::TestWithParam<unsigned long long> {};

TEST_P(WholeGames, RunFromNuovoToTheEndWithEveryInvariantHolding) {
  Table t(GetParam());
  Referee ref(t);
  std::mt19937 human(static_cast<unsigned>(GetParam()));
  t.timers.SetTickHandler([&](TimerId id) {
    const Snapshot before = ref.Take();
    t.turns.OnTick(id);
    ref.Check(before);
  });
  t.game.cmdCreaCartelle_Click();
  const GameState boards = t.s;

  for (int game = 1; game <= 2; ++game) {
    PlayGame(t, ref, human);
    if (HasFatalFailure()) return;
    EXPECT_EQ(ref.targets(), (std::vector<int>{2, 3, 4, 5, 15, 45}));
    EXPECT_LE(ref.draws(), 90);
    EXPECT_TRUE(t.s.lblGiocoTerminatoVisible);
    EXPECT_EQ(t.s.lblPulsante(1).text, "Nuovo");
    for (TimerId id : {TimerId::TmrSacchetto, TimerId::TimerLidia, TimerId::TimerMassimo,
                       TimerId::TmrNessunaSegnatura, TimerId::TmrAspettaVerifica})
      EXPECT_FALSE(t.timers.Enabled(id)) << TimerName(id);
    EXPECT_EQ(t.s.lblNumeroGioco, game);
    // Every game of a run is played on the same numbers.
    for (int i = 1; i <= 81; ++i) {
      EXPECT_EQ(t.s.lblG(i).number, boards.lblG(i).number);
      EXPECT_EQ(t.s.lblL(i).number, boards.lblL(i).number);
    }
  }
  // A new game clears the marks.
  t.turns.StartFromMenu();
  for (const BoardCell& c : t.s.lblG) EXPECT_NE(c.back, StateColour::Yellow);
  int marked = 0;
  for (const BoardCell& c : t.s.lblL) marked += c.back != StateColour::White;
  EXPECT_EQ(marked, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGames, ::testing::Range(1ull, 26ull));

TEST(WholeGamesFairness, EachPlayerWinsGranpienoAboutEquallyOften) {
  int wins[4] = {};
  const int games = 3000;
  for (int g = 0; g < games; ++g) {
    Table t(50000 + g);
    t.game.cmdCreaCartelle_Click();
    t.turns.StartFromMenu();
    while (!t.s.lblFineGioco) {
      const int owed = t.s.lblPresenza(kHuman).value;
      if (owed > 0 && t.game.MarkingOwed(owed)) {
        t.timers.Advance(2000);
        t.game.lblG_Click(owed);
        continue;
      }
      ASSERT_TRUE(t.timers.RunNext());
    }
    for (int i = 1; i <= 3; ++i) wins[i] += t.s.lblClassTombsa2(i);
  }
  const double total = wins[1] + wins[2] + wins[3];
  ASSERT_GT(total, games * 0.9);
  double chi2 = 0;
  for (int i = 1; i <= 3; ++i) chi2 += std::pow(wins[i] - total / 3, 2) / (total / 3);
  EXPECT_LT(chi2, 13.8) << wins[1] << " " << wins[2] << " " << wins[3];  // p = 0.001, 2 df
}

}  // namespace
}  // namespace brenvola

namespace brenvola {
namespace {

TEST(WholeGamesSoak, TenThousandGamesInOneRunKeepEveryInvariant) {
  Table t(777);
  Referee ref(t);
  std::mt19937 human(777);
  t.timers.SetTickHandler([&](TimerId id) {
    const Snapshot before = ref.Take();
    t.turns.OnTick(id);
    ref.Check(before);
  });
  t.game.cmdCreaCartelle_Click();
  std::int64_t points = 0;
  for (int game = 1; game <= 10000; ++game) {
    PlayGame(t, ref, human);
    ASSERT_FALSE(HasFatalFailure()) << "game " << game;
    ASSERT_EQ(ref.targets().front(), 2) << "game " << game;
    ASSERT_LE(ref.draws(), 90);
  }
  EXPECT_EQ(t.s.lblNumeroGioco, 10000);
  for (int i = 1; i <= 3; ++i) points += t.s.lblClassPunti2(i);
  EXPECT_GT(points, 0);
  // Every game ended with Granpieno given or the bag run out; the wins add up.
  const int granpieno = ref.granpienoWins[1] + ref.granpienoWins[2] + ref.granpienoWins[3];
  EXPECT_EQ(granpieno, t.s.lblClassTombsa2(1) + t.s.lblClassTombsa2(2) + t.s.lblClassTombsa2(3));
  EXPECT_GT(granpieno, 9000);
}

}  // namespace
}  // namespace brenvola
