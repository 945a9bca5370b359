// Combination detection: exact counts in lines, cards and the whole board, horizontally
// and vertically, with exactly the cells of the reached lines turned into the combination.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/table.h"

namespace brenvola {
namespace {

struct Case {
  const char* name;
  int target;
  std::vector<int> pink;            // marked cells before the check
  std::vector<int> yellowBefore;    // cells left yellow (not counted as marked)
  bool reached;
  std::vector<int> yellowAfter;     // every cell expected yellow after the check
};

std::vector<int> Rows(int r0, int r1) {  // the pattern cells of rows r0..r1
  std::vector<int> v;
  const std::set<int> pattern = {1,  3,  5,  6,  7,  11, 13, 15, 17, 18, 19, 21, 23, 25, 26,
                                 28, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 54,
                                 56, 57, 59, 61, 63, 64, 65, 67, 69, 71, 75, 76, 77, 79, 81};
  for (int i : pattern)
    if ((i - 1) % 9 + 1 >= r0 && (i - 1) % 9 + 1 <= r1) v.push_back(i);
  return v;
}
std::vector<int> Columns(int c0, int c1) {
  std::vector<int> v;
  for (int i : Rows(1, 9))
    if ((i - 1) / 9 + 1 >= c0 && (i - 1) / 9 + 1 <= c1) v.push_back(i);
  return v;
}
std::vector<int> DropFirst(std::vector<int> v) {
  v.erase(v.begin());
  return v;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  std::set<int> s(a.begin(), a.end());
  s.insert(b.begin(), b.end());
  return {s.begin(), s.end()};
}

class Combinations : public ::testing::TestWithParam<Case> {};

TEST_P(Combinations, ReachesExactlyTheTargetAndHighlightsItsCells) {
  const Case& c = GetParam();
  testing::Table t;
  t.game.MakeBoards();
  t.s.target = CombinationNeeding(c.target);
  Board& b = t.s.massimoBoard;
  for (int i : c.pink) b(i).state = CellState::Marked;
  for (int i : c.yellowBefore) b(i).state = CellState::InCombination;
  t.game.CheckTarget(Player::Massimo);
  EXPECT_EQ(t.s.turn.reachedTarget(Player::Massimo), c.reached);
  const std::set<int> yellow(c.yellowAfter.begin(), c.yellowAfter.end());
  const std::set<int> pink(c.pink.begin(), c.pink.end());
  for (int i = 1; i <= 81; ++i) {
    const CellState want = yellow.count(i) ? CellState::InCombination
                             : pink.count(i) ? CellState::Marked
                             : std::count(c.yellowBefore.begin(), c.yellowBefore.end(), i)
                                 ? CellState::InCombination
                                 : CellState::Unmarked;
    EXPECT_EQ(b(i).state, want) << "cell " << i;
  }
  // Nobody else's board or flag is touched.
  EXPECT_FALSE(t.s.turn.reachedTarget(Player::Lidia));
  EXPECT_FALSE(t.s.turn.reachedTarget(Player::Human));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Combinations,
    ::testing::Values(
        Case{"AmboInAColumn", 2, {1, 3}, {}, true, {1, 3}},
        Case{"AmboInARow", 2, {1, 19}, {}, true, {1, 19}},
        Case{"AmboRowAndColumnAtOnce", 2, {1, 3, 19}, {}, true, {1, 3, 19}},
        Case{"OneMarkIsNoAmbo", 2, {1}, {}, false, {}},
        Case{"TernoCountsExactly", 3, {1, 19, 28, 37, 11, 13, 15}, {}, true, {11, 13, 15}},
        Case{"FourInARowIsNoTerno", 3, {1, 19, 28, 37}, {}, false, {}},
        Case{"YellowIsNotMarked", 2, {}, {1, 3}, false, {}},
        Case{"YellowAndOnePinkIsNoAmbo", 2, {5}, {1, 3}, false, {}},
        Case{"QuaternaInARow", 4, {11, 29, 47, 56}, {}, true, {11, 29, 47, 56}},
        Case{"CinquinaFullColumn", 5, {1, 3, 5, 6, 7}, {}, true, {1, 3, 5, 6, 7}},
        Case{"FourInARowIsNoCinquina", 5, {1, 19, 28, 37}, {}, false, {}},
        Case{"TombolaHorizontalCard", 15, Rows(4, 6), {}, true, Rows(4, 6)},
        Case{"TombolaVerticalCard", 15, Columns(7, 9), {}, true, Columns(7, 9)},
        Case{"TombolaBothCards", 15, Join(Rows(4, 6), Columns(7, 9)), {}, true,
             Join(Rows(4, 6), Columns(7, 9))},
        Case{"FourteenIsNoTombola", 15, DropFirst(Rows(4, 6)),
             {}, false, {}},
        Case{"GranpienoNeeds45", 45, DropFirst(Rows(1, 9)), {},
             false, {}},
        Case{"Granpieno", 45, Rows(1, 9), {}, true, Rows(1, 9)}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// No target the detection does not know: a game starts at Ambo and each verification moves
// the target to the next combination, where Granpieno stays, so it never passes the sixth.
static_assert([] {
  for (Combination c : kCombinations)
    if (PrizeRow(Next(c)) < 1 || PrizeRow(Next(c)) > 6) return false;
  return Next(Combination::Granpieno) == Combination::Granpieno;
}());

TEST(CombinationCheck, NeverTurnsAReachedFlagBackToWhite) {
  testing::Table t;
  t.game.MakeBoards();
  t.s.turn.reachedTarget(Player::Lidia) = true;
  t.s.target = Combination::Ambo;
  t.game.CheckTarget(Player::Lidia);  // nothing marked: no Ambo, but the flag stays
  EXPECT_TRUE(t.s.turn.reachedTarget(Player::Lidia));
}

}  // namespace
}  // namespace brenvola
