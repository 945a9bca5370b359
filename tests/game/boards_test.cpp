// Board generation: the fixed pattern, five numbers of its own ten in every column,
// drawing order kept, and the state left behind for the first game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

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
  t.game.MakeBoards();
  for (Player k : kPlayers) {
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
      EXPECT_TRUE(seen.insert(n).second) << "number " << n << " twice on board " << Index(k);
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
  t.s.turn.heldAt(Player::Human) = 40;
  t.s.turn.reachedTarget(Player::Human) = true;
  t.s.humanBoard(5).state = CellState::Marked;
  t.game.MakeBoards();
  for (Player k : kPlayers)
    for (const BoardCell& c : t.game.BoardOf(k)) EXPECT_EQ(c.state, CellState::Unmarked);
  for (int k = 1; k <= 90; ++k) {
    EXPECT_FALSE(t.s.alreadyDrawn(k));
    EXPECT_EQ(t.s.bag(k), k);
  }
  EXPECT_EQ(t.s.numbersLeft, 90);
  EXPECT_EQ(t.s.currentDraw, 0);
  EXPECT_EQ(t.s.turn.drawn, 0);  // on the drawn number's disc and beside the big board
  EXPECT_EQ(t.s.turn, Turn{});
}

TEST_P(BoardGeneration, SameSeedSameBoards) {
  Table a(GetParam()), b(GetParam());
  a.game.MakeBoards();
  b.game.MakeBoards();
  EXPECT_EQ(a.s.lidiaBoard, b.s.lidiaBoard);
  EXPECT_EQ(a.s.humanBoard, b.s.humanBoard);
  EXPECT_EQ(a.s.massimoBoard, b.s.massimoBoard);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoardGeneration, ::testing::Range(1ull, 21ull));

TEST(BoardGenerationOverSeeds, KeepsDrawingOrderAndSharesNumbersBetweenBoards) {
  int unsortedColumns = 0, shared = 0;
  for (unsigned long long seed = 1; seed <= 20; ++seed) {
    Table t(seed);
    t.game.MakeBoards();
    for (int c = 1; c <= 9; ++c) {
      const auto& cells = kPatternCells[c - 1];
      if (!std::is_sorted(std::begin(cells), std::end(cells), [&](int x, int y) {
            return t.s.humanBoard(x).number < t.s.humanBoard(y).number;
          }))
        ++unsortedColumns;
    }
    for (const BoardCell& c : t.s.lidiaBoard)
      for (const BoardCell& d : t.s.massimoBoard) shared += c.number > 0 && c.number == d.number;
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
      EXPECT_EQ(s.humanBoard(i).number, kPlaceholder);
      ++placeholders;
    } else {
      EXPECT_EQ(s.humanBoard(i).number, 0);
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
      earlier.game.MakeBoards();
      s.lidiaBoard = earlier.s.lidiaBoard;
      s.humanBoard = earlier.s.humanBoard;
      s.massimoBoard = earlier.s.massimoBoard;
    }
    // With the clock at 00:00, RandomChoice(n) is floor(0.05 n) + 1 = 1: always the first
    // candidate, the first number of the column's ten and then the lowest still free.
    testing::ScriptedGenerator g({0.05f});
    testing::FixedClock c;
    testing::RecordingSounds snd;
    VirtualTimers timers;
    testing::MemoryDataFiles files;
    Game game(s, g, c, snd, timers, files);
    game.MakeBoards();
    for (int player = 1; player <= 3; ++player)
      for (int col = 1; col <= 9; ++col)
        for (int j = 0; j < 5; ++j)
          EXPECT_EQ(game.BoardOf(PlayerAt(player))(kPatternCells[col - 1][j]).number, 10 * (col - 1) + 1 + j)
              << k.what << ", board " << player << ", column " << col << ", place " << j + 1;
    for (int n = 1; n <= 90; ++n) EXPECT_FALSE(s.alreadyDrawn(n)) << k.what;
  }
}

// The boards of a seed, column by column in the pattern's order, as the game has always made
// them: the picks of each board are its own (a board never looks at the draws nor at another
// board), so a change in how boards are made shows here as a change of numbers.
TEST(BoardGenerationDesign, TheBoardsOfASeedStayTheSame) {
  const std::vector<int> lidia = {10, 2,  7,  3,  4,  19, 17, 14, 13, 15, 22, 25, 30, 24, 26,
                                  38, 33, 40, 36, 32, 46, 49, 47, 42, 43, 54, 59, 52, 60, 57,
                                  66, 62, 69, 68, 61, 75, 77, 79, 71, 74, 85, 83, 87, 86, 81};
  const std::vector<int> human = {6,  7,  9,  4,  10, 11, 13, 16, 15, 12, 28, 29, 21, 24, 26,
                                  34, 36, 38, 31, 35, 43, 50, 44, 41, 47, 58, 54, 51, 56, 53,
                                  65, 63, 64, 67, 61, 79, 74, 72, 75, 77, 88, 84, 85, 81, 87};
  const std::vector<int> massimo = {4,  1,  2,  6,  3,  19, 14, 13, 12, 18, 24, 27, 29, 23, 21,
                                    35, 31, 32, 40, 34, 45, 43, 46, 42, 49, 54, 57, 59, 51, 53,
                                    67, 63, 64, 65, 66, 76, 75, 72, 74, 80, 86, 90, 84, 87, 85};
  Table t(7);
  t.s.alreadyDrawn(10) = true;  // a draw left over from an earlier game changes nothing
  t.game.MakeBoards();
  const std::pair<Player, const std::vector<int>*> expected[] = {
      {Player::Lidia, &lidia}, {Player::Human, &human}, {Player::Massimo, &massimo}};
  for (const auto& [player, numbers] : expected) {
    std::vector<int> got;
    for (int c = 1; c <= 9; ++c)
      for (int j = 0; j < 5; ++j) got.push_back(t.game.BoardOf(player)(kPatternCells[c - 1][j]).number);
    EXPECT_EQ(got, *numbers) << "board " << Index(player);
  }
}

}  // namespace
}  // namespace brenvola
