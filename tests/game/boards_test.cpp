// Board generation: the fixed pattern, five numbers of its own ten in every column,
// drawing order kept, and the state left behind for the first game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/board_pattern.h"
#include "tests/support/table.h"

namespace brenvola {
namespace {

using testing::Table;

bool IsPatternCell(int i) {
  for (const auto& col : kPatternCells)
    if (std::find(std::begin(col), std::end(col), i) != std::end(col)) return true;
  return false;
}

class BoardGeneration : public ::testing::TestWithParam<unsigned long long> {};

TEST_P(BoardGeneration, FillsThePatternWithFiveNumbersOfEachColumnsTen) {
  Table t(GetParam());
  t.game.cmdCreaCartelle_Click();
  for (int k = 1; k <= 3; ++k) {
    const Board& b = t.game.BoardOf(k);
    std::set<int> seen;
    int rows[10] = {}, cols[10] = {};
    for (int i = 1; i <= 81; ++i) {
      const int n = b(i).number;
      if (!IsPatternCell(i)) {
        EXPECT_EQ(n, 0) << "cell " << i << " must stay empty";
        continue;
      }
      const int c = ColumnOf(i);
      ASSERT_GE(n, 10 * c - 9) << "cell " << i;
      ASSERT_LE(n, 10 * c) << "cell " << i;
      EXPECT_TRUE(seen.insert(n).second) << "number " << n << " twice on board " << k;
      ++rows[RowOf(i)];
      ++cols[c];
    }
    EXPECT_EQ(seen.size(), 45u);
    for (int j = 1; j <= 9; ++j) {
      EXPECT_EQ(rows[j], 5) << "row " << j;
      EXPECT_EQ(cols[j], 5) << "column " << j;
    }
    for (int card = 1; card <= 3; ++card) {
      int horizontal = 0, vertical = 0;
      for (int i = 1; i <= 81; ++i) {
        if (b(i).number <= 0) continue;
        horizontal += (RowOf(i) - 1) / 3 + 1 == card;
        vertical += (ColumnOf(i) - 1) / 3 + 1 == card;
      }
      EXPECT_EQ(horizontal, 15);
      EXPECT_EQ(vertical, 15);
    }
  }
}

TEST_P(BoardGeneration, LeavesEverythingReadyForTheFirstGame) {
  Table t(GetParam());
  t.s.lblPresenza(2) = {40, StateColour::Yellow};
  t.s.lblG(5).back = StateColour::Pink;
  t.game.cmdCreaCartelle_Click();
  for (int k = 1; k <= 3; ++k)
    for (const BoardCell& c : t.game.BoardOf(k)) EXPECT_EQ(c.back, StateColour::White);
  for (int k = 1; k <= 90; ++k) {
    EXPECT_EQ(t.s.lblN(k), StateColour::White);
    EXPECT_EQ(t.s.lblRimanenti(k), k);
  }
  EXPECT_EQ(t.s.lblNumeriRimasti, 90);
  EXPECT_EQ(t.s.lblNEstratti, 0);
  EXPECT_EQ(t.s.lblEstratto, 0);
  EXPECT_EQ(t.s.lblEstratto2, 0);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(t.s.lblPresenza(k), PresenceCell{});
}

TEST_P(BoardGeneration, SameSeedSameBoards) {
  Table a(GetParam()), b(GetParam());
  a.game.cmdCreaCartelle_Click();
  b.game.cmdCreaCartelle_Click();
  EXPECT_EQ(a.s.lblL, b.s.lblL);
  EXPECT_EQ(a.s.lblG, b.s.lblG);
  EXPECT_EQ(a.s.lblM, b.s.lblM);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoardGeneration, ::testing::Range(1ull, 21ull));

TEST(BoardGenerationOverSeeds, KeepsDrawingOrderAndSharesNumbersBetweenBoards) {
  int unsortedColumns = 0, shared = 0;
  for (unsigned long long seed = 1; seed <= 20; ++seed) {
    Table t(seed);
    t.game.cmdCreaCartelle_Click();
    for (int c = 1; c <= 9; ++c) {
      const auto& cells = kPatternCells[c - 1];
      if (!std::is_sorted(std::begin(cells), std::end(cells), [&](int x, int y) {
            return t.s.lblG(x).number < t.s.lblG(y).number;
          }))
        ++unsortedColumns;
    }
    for (const BoardCell& c : t.s.lblL)
      for (const BoardCell& d : t.s.lblM) shared += c.number > 0 && c.number == d.number;
  }
  // Sorted columns would be a 1-in-120 chance each; over 180 columns most are unsorted.
  EXPECT_GT(unsortedColumns, 150);
  // Two boards of 45 numbers out of 90 share about half of them.
  EXPECT_GT(shared, 20 * 10);
}

TEST(BoardGenerationDesign, NumberCellsShowAPlaceholderBeforeTheFirstGeneration) {
  GameState s;
  int placeholders = 0;
  for (int i = 1; i <= 81; ++i) {
    if (IsPatternCell(i)) {
      EXPECT_EQ(s.lblG(i).number, kPlaceholder);
      ++placeholders;
    } else {
      EXPECT_EQ(s.lblG(i).number, 0);
    }
  }
  EXPECT_EQ(placeholders, 45);
}

// A generator that always gives the same value places one number per column in its 500
// picks; the rest of each column is then picked among the numbers still free, so every board
// is whole and no cell keeps a placeholder or a number of an earlier generation.
TEST(BoardGenerationDesign, AColumnStuckAfter500AttemptsIsCompletedFromItsFreeNumbers) {
  struct Case {
    const char* what;
    unsigned long long earlierSeed;  // 0: a fresh record, its placeholders showing
  };
  for (const Case& k : {Case{"a fresh record", 0}, Case{"boards generated before", 7}}) {
    GameState s;
    if (k.earlierSeed) {
      Table earlier(k.earlierSeed);
      earlier.game.cmdCreaCartelle_Click();
      s.lblL = earlier.s.lblL;
      s.lblG = earlier.s.lblG;
      s.lblM = earlier.s.lblM;
    }
    // With the clock at 00:00, RandomChoice(n) is floor(0.05 n) + 1 = 1: always the first
    // candidate, the first number of the column's ten and then the lowest still free.
    testing::ScriptedGenerator g({0.05f});
    testing::FixedClock c;
    testing::RecordingSounds snd;
    VirtualTimers timers;
    testing::MemoryDataFiles files;
    Game game(s, g, c, snd, timers, files);
    game.cmdCreaCartelle_Click();
    for (int player = 1; player <= 3; ++player)
      for (int col = 1; col <= 9; ++col)
        for (int j = 0; j < 5; ++j)
          EXPECT_EQ(game.BoardOf(player)(kPatternCells[col - 1][j]).number, 10 * (col - 1) + 1 + j)
              << k.what << ", board " << player << ", column " << col << ", place " << j + 1;
    for (int n = 1; n <= 90; ++n) EXPECT_EQ(s.lblN(n), StateColour::White) << k.what;
  }
}

}  // namespace
}  // namespace brenvola
