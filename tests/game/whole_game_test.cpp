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

// Snapshot records what a verification can change. Indexes 1..3 follow PlayerAt, and flagged[0]
// holds someoneReachedTarget.
struct Snapshot {
  int draws;
  bool flagged[4];
  int row;
  std::int32_t prize;
  std::int32_t points[4], tombola[4], granpieno[4];
};

// Referee checks the invariants after each handler. Per game it tracks the numbers drawn and the
// sequence of targets; across games it tracks the verification count and the Granpieno wins.
class Referee {
 public:
  explicit Referee(Table& t) : t_(t) {}

  Snapshot Take() const {
    const GameState& s = t_.s;
    Snapshot n{};
    n.draws = s.currentDraw;
    n.row = PrizeRow(s.target);
    n.prize = s.prizes(n.row);
    n.flagged[0] = s.turn.someoneReachedTarget;
    for (int i = 1; i <= 3; ++i) n.flagged[i] = s.turn.reachedTarget(PlayerAt(i));
    for (int i = 1; i <= 3; ++i) {
      n.points[i] = s.standings(PlayerAt(i)).points;
      n.tombola[i] = s.standings(PlayerAt(i)).tombolaWins;
      n.granpieno[i] = s.standings(PlayerAt(i)).granpienoWins;
    }
    return n;
  }

  // Checks the record after one handler, knowing the record before it.
  void Check(const Snapshot& before) {
    const GameState& s = t_.s;
    int pinkBig = 0;
    for (int k = 1; k <= 90; ++k) pinkBig += s.alreadyDrawn(k);
    // Drawn plus left always make 90. Each undrawn number must sit at the front of the bag in
    // ascending order, and every later slot must be zero.
    ASSERT_EQ(s.numbersLeft + pinkBig, 90);
    int pos = 0;
    for (int k = 1; k <= 90; ++k)
      if (!s.alreadyDrawn(k)) {
        ASSERT_EQ(s.bag(++pos), k);
      }
    for (int k = pos + 1; k <= 90; ++k) ASSERT_EQ(s.bag(k), 0);
    ASSERT_GE(s.turn.markingsOwed, 0);
    ASSERT_LE(s.turn.markingsOwed, 3);

    // A draw shows as numbersLeft dropping by exactly one, and the drawn number must be new in
    // this game.
    if (s.numbersLeft < lastRemaining_) {
      ASSERT_EQ(s.numbersLeft, lastRemaining_ - 1);
      ASSERT_TRUE(drawn_.insert(s.turn.drawn).second) << s.turn.drawn << " drawn twice";
    }
    lastRemaining_ = s.numbersLeft;
    const int needed = NumbersNeeded(s.target);
    // A target is recorded only when it changes, so a full game yields 2, 3, 4, 5, 15, 45.
    if (targets_.empty() || targets_.back() != needed) targets_.push_back(needed);

    // currentDraw changes only through a verification or a new game, and each of these saves the
    // standings once.
    if (s.currentDraw != before.draws) {  // a verification ran (a new game restarts at 1)
      ++verifications_;
      ASSERT_EQ(t_.files.standingsSaves, verifications_);
      int winners = 0;
      for (int i = 1; i <= 3; ++i) winners += before.flagged[0] && before.flagged[i];
      for (int i = 1; i <= 3; ++i) {
        // A player counts as a winner only when both someoneReachedTarget and that player's own
        // flag were set before the handler.
        const bool won = before.flagged[0] && before.flagged[i];
        std::int32_t gain = 0;
        if (won && winners == 1) gain = before.prize;
        // nearbyint rounds a half to even under the default rounding mode, so 2.5 gives 2 and 3.5
        // gives 4.
        if (won && winners == 2) gain = static_cast<std::int32_t>(std::nearbyint(before.prize / 2.0));
        ASSERT_EQ(s.standings(PlayerAt(i)).points, SaturatingAdd(before.points[i], gain)) << "player " << i;
        // Wins are counted only with fewer than three winners: a Tombola win at row 5, a Granpieno
        // win at row 6.
        const bool counts = won && winners < 3;
        ASSERT_EQ(s.standings(PlayerAt(i)).tombolaWins, before.tombola[i] + (counts && before.row == 5));
        ASSERT_EQ(s.standings(PlayerAt(i)).granpienoWins, before.granpieno[i] + (counts && before.row == 6));
        if (counts && before.row == 6) ++granpienoWins[i];
      }
    }
  }

  // Only the per-game records are reset. verifications_ and granpienoWins carry across games.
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
  while (!t.s.gameOver) {
    // The loop is capped so that a game that never ends fails instead of hanging.
    ASSERT_LT(++guard, 100000) << "the game does not end";
    const int owed = t.s.turn.heldAt(Player::Human);
    // While the human owes a marking, a pause of up to 5 s lets timers fire first. Sometimes a
    // stray click on a cell from 1 to 81 comes before the right one, and sometimes the right cell
    // is clicked twice.
    if (owed > 0 && t.game.MarkingOwed(owed)) {
      std::uniform_int_distribution<int> pause(0, 5000);
      t.timers.Advance(pause(human));  // the computers may mark meanwhile
      if (human() % 3 == 0) {
        before = ref.Take();
        t.game.OnHumanCellClicked(static_cast<int>(human() % 81) + 1);  // a stray click
        ref.Check(before);
      }
      before = ref.Take();
      t.game.OnHumanCellClicked(owed);
      ref.Check(before);
      if (human() % 4 == 0) {
        before = ref.Take();
        t.game.OnHumanCellClicked(owed);  // clicked twice
        ref.Check(before);
      }
      continue;
    }
    // Otherwise some timer must be running; if none is, the turn has stalled.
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
  t.game.MakeBoards();
  // A copy of the boards, used to check that later games keep the same numbers.
  const GameState boards = t.s;

  for (int game = 1; game <= 2; ++game) {
    PlayGame(t, ref, human);
    // An ASSERT inside PlayGame returns only from PlayGame, so the test stops here.
    if (HasFatalFailure()) return;
    EXPECT_EQ(ref.targets(), (std::vector<int>{2, 3, 4, 5, 15, 45}));
    EXPECT_LE(ref.draws(), 90);
    EXPECT_TRUE(t.s.screen.gameOverCaptionVisible);
    EXPECT_EQ(t.s.menuButton(1).text, "Nuovo");
    for (TimerId id : {TimerId::Bag, TimerId::LidiaMarks, TimerId::MassimoMarks,
                       TimerId::NobodyHolds, TimerId::WaitBeforeVerify})
      EXPECT_FALSE(t.timers.Enabled(id)) << TimerName(id);
    EXPECT_EQ(t.s.gameNumber, game);
    // Every game of a run is played on the same numbers.
    for (int i = 1; i <= 81; ++i) {
      EXPECT_EQ(t.s.humanBoard(i).number, boards.humanBoard(i).number);
      EXPECT_EQ(t.s.lidiaBoard(i).number, boards.lidiaBoard(i).number);
    }
  }
  // A new game clears the marks.
  t.turns.StartFromMenu();
  for (const BoardCell& c : t.s.humanBoard) EXPECT_NE(c.state, CellState::InCombination);
  int marked = 0;
  for (const BoardCell& c : t.s.lidiaBoard) marked += c.state != CellState::Unmarked;
  EXPECT_EQ(marked, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGames, ::testing::Range(1ull, 26ull));

// Over 3000 seeded games in which the human always clicks after 2000 ms, the Granpieno wins per
// player must fit a uniform spread.
TEST(WholeGamesFairness, EachPlayerWinsGranpienoAboutEquallyOften) {
  int wins[4] = {};
  const int games = 3000;
  for (int g = 0; g < games; ++g) {
    Table t(50000 + g);
    t.game.MakeBoards();
    t.turns.StartFromMenu();
    while (!t.s.gameOver) {
      const int owed = t.s.turn.heldAt(Player::Human);
      if (owed > 0 && t.game.MarkingOwed(owed)) {
        t.timers.Advance(2000);
        t.game.OnHumanCellClicked(owed);
        continue;
      }
      ASSERT_TRUE(t.timers.RunNext());
    }
    for (int i = 1; i <= 3; ++i) wins[i] += t.s.standings(PlayerAt(i)).granpienoWins;
  }
  const double total = wins[1] + wins[2] + wins[3];
  // Three-way ties and empty bags can leave a game without a counted Granpieno, but at least 90%
  // of games must have one.
  ASSERT_GT(total, games * 0.9);
  double chi2 = 0;
  for (int i = 1; i <= 3; ++i) chi2 += std::pow(wins[i] - total / 3, 2) / (total / 3);
  // 13.8 is the chi-square critical value for 2 degrees of freedom at p = 0.001.
  EXPECT_LT(chi2, 13.8) << wins[1] << " " << wins[2] << " " << wins[3];  // p = 0.001, 2 df
}

}  // namespace
}  // namespace brenvola

namespace brenvola {
namespace {

// One table plays 10000 games in a row. The referee checks every handler, and each game must start
// again at Ambo.
TEST(WholeGamesSoak, TenThousandGamesInOneRunKeepEveryInvariant) {
  Table t(777);
  Referee ref(t);
  std::mt19937 human(777);
  t.timers.SetTickHandler([&](TimerId id) {
    const Snapshot before = ref.Take();
    t.turns.OnTick(id);
    ref.Check(before);
  });
  t.game.MakeBoards();
  std::int64_t points = 0;
  for (int game = 1; game <= 10000; ++game) {
    PlayGame(t, ref, human);
    ASSERT_FALSE(HasFatalFailure()) << "game " << game;
    ASSERT_EQ(ref.targets().front(), 2) << "game " << game;
    ASSERT_LE(ref.draws(), 90);
  }
  EXPECT_EQ(t.s.gameNumber, 10000);
  for (int i = 1; i <= 3; ++i) points += t.s.standings(PlayerAt(i)).points;
  EXPECT_GT(points, 0);
  // Every game ended with Granpieno given or the bag run out; the wins add up.
  const int granpieno = ref.granpienoWins[1] + ref.granpienoWins[2] + ref.granpienoWins[3];
  // The Granpieno wins the referee counted must equal those the standings accumulated across all
  // games.
  EXPECT_EQ(granpieno, t.s.standings(Player::Lidia).granpienoWins + t.s.standings(Player::Human).granpienoWins + t.s.standings(Player::Massimo).granpienoWins);
  EXPECT_GT(granpieno, 9000);
}

}  // namespace
}  // namespace brenvola
