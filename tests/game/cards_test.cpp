// The paper cards: every serie of many seeds checked against the rules of the Italian card,
// each card rebuilt from its printed code, typed codes read, and the claim check's answers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/cards.h"
#include "game/random.h"

namespace brenvola {
namespace {

using namespace cards;

// What is wrong with a serie, or "" when nothing is.
using SerieCheck = std::function<std::string(const Serie&)>;

// Pairs a rule's readable name with its check. Tests below pick checks by their place in
// Properties(), so the table's order matters: 0 is coverage, 1 the counts, 2 decades, 3 column
// sizes, 4 rising columns.
struct Property {
  const char* name;
  SerieCheck check;
};

// Turns a zero-based card, row and column into the one-based words of a failure message; for
// example, Where(0, 2, 8) gives "card 1 row 3 column 9".
std::string Where(int k, int r, int c) {
  return "card " + std::to_string(k + 1) + " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
}

const std::vector<Property>& Properties() {
  // Built once on the first call and then shared by every test in the file.
  static const std::vector<Property> table = {
      {"the six cards hold every number 1-90 exactly once",
       [](const Serie& s) -> std::string {
         std::map<int, int> seen;
         for (const Cartella& card : s)
           for (int n : card.Numbers()) ++seen[n];
         // If there are fewer or more than 90 distinct numbers, the check fails at once with the
         // count. Otherwise the loop below still refuses a number outside 1-90 or one held more
         // than once.
         if (seen.size() != 90) return std::to_string(seen.size()) + " different numbers";
         for (auto [n, times] : seen)
           if (n < 1 || n > 90 || times != 1) return std::to_string(n) + " held " + std::to_string(times) + " times";
         return "";
       }},
      {"15 numbers per card, 5 in every row",
       [](const Serie& s) -> std::string {
         for (int k = 0; k < kCardsPerSerie; ++k) {
           if (s[k].Numbers().size() != 15) return "card " + std::to_string(k + 1) + " holds " +
                                                  std::to_string(s[k].Numbers().size());
           for (int r = 0; r < kRows; ++r) {
             int inRow = 0;
             // A cell of 0 is a blank, so the row's count is its nonzero cells.
             for (int n : s[k].cells[r]) inRow += n != 0;
             if (inRow != 5) return Where(k, r, 0) + ": " + std::to_string(inRow) + " in the row";
           }
         }
         return "";
       }},
      {"column c holds only its decade (1-9, 10-19, ..., 80-90)",
       [](const Serie& s) -> std::string {
         for (int k = 0; k < kCardsPerSerie; ++k)
           for (int r = 0; r < kRows; ++r)
             for (int c = 0; c < kColumns; ++c) {
               const int n = s[k].at(r, c);
               // Column 0 holds 1-9, column 8 holds 80-90, and each column c between them holds
               // 10c to 10c + 9; for example, c = 3 gives 30-39. A 0 is a blank and is skipped.
               const int first = c == 0 ? 1 : 10 * c, last = c == 8 ? 90 : 10 * c + 9;
               if (n != 0 && (n < first || n > last)) return Where(k, r, c) + " holds " + std::to_string(n);
             }
         return "";
       }},
      {"one to three numbers in every column of every card",
       [](const Serie& s) -> std::string {
         for (int k = 0; k < kCardsPerSerie; ++k)
           for (int c = 0; c < kColumns; ++c) {
             int inColumn = 0;
             for (int r = 0; r < kRows; ++r) inColumn += s[k].at(r, c) != 0;
             if (inColumn < 1 || inColumn > 3) return Where(k, 0, c) + ": " + std::to_string(inColumn) + " in the column";
           }
         return "";
       }},
      {"numbers rise down every column",
       [](const Serie& s) -> std::string {
         for (int k = 0; k < kCardsPerSerie; ++k)
           for (int c = 0; c < kColumns; ++c) {
             // above starts at 0, so the first number of a column always passes. Blanks are
             // skipped, so numbers are compared across gaps, and an equal pair fails just as a
             // falling one does.
             int above = 0;
             for (int r = 0; r < kRows; ++r) {
               const int n = s[k].at(r, c);
               if (n == 0) continue;
               if (n <= above) return Where(k, r, c) + ": " + std::to_string(n) + " below " + std::to_string(above);
               above = n;
             }
           }
         return "";
       }},
  };
  return table;
}

// Each of these seeds builds one serie, which is checked against all five properties.
constexpr unsigned long long kSeeds = 3000;

TEST(CardSeries, EveryPropertyHoldsOnTheSeriesOfManySeeds) {
  for (unsigned long long seed = 1; seed <= kSeeds; ++seed) {
    SeededGenerator rng(seed);
    const Serie s = GenerateSerie(rng);
    for (const Property& p : Properties()) {
      const std::string fault = p.check(s);
      // ASSERT ends the test at the first failing seed and names the property and the seed, rather
      // than repeating messages for the seeds after it.
      ASSERT_EQ(fault, "") << p.name << ", seed " << seed;
    }
  }
}

// The print seeds and series include both ends of the code range: 1 and the largest allowed.
TEST(CardSeries, EveryPropertyHoldsOnThePrintedSeries) {
  // The series of a print come from SerieOf, through the seeds the codes stand for.
  for (int printSeed : {1, 2, 777, 48213, kLargestPrintSeed})
    for (int serie : {1, 2, 3, 50, kLargestSerie}) {
      const Serie s = SerieOf(printSeed, serie);
      for (const Property& p : Properties())
        ASSERT_EQ(p.check(s), "") << p.name << ", print " << printSeed << " serie " << serie;
    }
}

TEST(CardSeries, EachPropertyCatchesTheFaultItIsFor) {
  // A serie spoilt in one way each, so that the table above cannot pass by checking nothing.
  SeededGenerator rng(5);
  const Serie good = GenerateSerie(rng);
  // The untouched serie must pass every check first, so each failure below comes only from the
  // single change made to its copy.
  for (const Property& p : Properties()) ASSERT_EQ(p.check(good), "") << p.name;

  Serie twice = good;  // one number on two cards, another on none
  // The loop stops as soon as card 2 differs. Copying a first-row number of card 1 into card 2 in
  // the same column keeps the decade right, but that number is then held twice and card 2's old
  // number is held by none.
  for (int c = 0; c < kColumns && twice[1].Numbers() == good[1].Numbers(); ++c)
    if (twice[0].at(0, c) != 0 && twice[1].at(0, c) != 0) twice[1].cells[0][c] = twice[0].at(0, c);
  EXPECT_NE(Properties()[0].check(twice), "");

  Serie sixInRow = good;  // a number moved from the second row into the first
  // Takes the first column of card 1 that is blank in row 1 and filled in row 2. The swap gives
  // row 1 six numbers and row 2 four, while the column keeps its size.
  for (int c = 0; c < kColumns; ++c)
    if (sixInRow[0].at(0, c) == 0 && sixInRow[0].at(1, c) != 0) {
      std::swap(sixInRow[0].cells[0][c], sixInRow[0].cells[1][c]);
      break;
    }
  EXPECT_NE(Properties()[1].check(sixInRow), "");

  Serie wrongDecade = good;  // two columns' numbers swapped
  // Swaps two neighbouring filled cells in row 2 of card 3, so each number sits one decade off.
  for (int c = 0; c + 1 < kColumns; ++c)
    if (wrongDecade[2].at(1, c) != 0 && wrongDecade[2].at(1, c + 1) != 0) {
      std::swap(wrongDecade[2].cells[1][c], wrongDecade[2].cells[1][c + 1]);
      break;
    }
  EXPECT_NE(Properties()[2].check(wrongDecade), "");

  Serie emptyColumn = good;
  // Blanking the fifth column (index 4) of card 5 in all three rows leaves a column with no
  // numbers. Other properties may fail too, but only the column-size check is asserted.
  for (int r = 0; r < kRows; ++r) emptyColumn[4].cells[r][4] = 0;
  EXPECT_NE(Properties()[3].check(emptyColumn), "");

  Serie falling = good;  // a column of two or three turned upside down
  // In the first column of card 6 holding two or more numbers, the top and bottom numbers are
  // swapped, so the column falls.
  for (int c = 0; c < kColumns; ++c) {
    std::vector<int> rows;
    for (int r = 0; r < kRows; ++r)
      if (falling[5].at(r, c) != 0) rows.push_back(r);
    if (rows.size() >= 2) {
      std::swap(falling[5].cells[rows.front()][c], falling[5].cells[rows.back()][c]);
      break;
    }
  }
  EXPECT_NE(Properties()[4].check(falling), "");
}

TEST(CardSeries, TheSameSeedGivesTheSameSerieAndOthersDiffer) {
  // 200 distinct first cards means no two of these seeds give the same card 1.
  std::set<std::vector<int>> firstCards;
  for (unsigned long long seed = 1; seed <= 200; ++seed) {
    SeededGenerator a(seed), b(seed);
    const Serie sa = GenerateSerie(a), sb = GenerateSerie(b);
    // Series are compared whole, so the same seed must agree on all six cards.
    EXPECT_EQ(sa, sb) << "seed " << seed;
    firstCards.insert(sa[0].Numbers());
  }
  EXPECT_EQ(firstCards.size(), 200u);
}

TEST(CardSeries, CardsLookLikeRealOnesWithColumnsOfOneTwoAndThree) {
  // Over many series every shape of column turns up, and the rows differ from card to card.
  std::map<int, int> columnsHolding;
  // A card's shape is 27 filled-or-blank flags at index r × 9 + c; for example, row 1 column 0 is
  // flag 9.
  std::set<std::array<bool, 27>> shapes;
  for (unsigned long long seed = 1; seed <= 500; ++seed) {
    SeededGenerator rng(seed);
    for (const Cartella& card : GenerateSerie(rng)) {
      std::array<bool, 27> shape{};
      for (int c = 0; c < kColumns; ++c) {
        int inColumn = 0;
        for (int r = 0; r < kRows; ++r) {
          inColumn += card.at(r, c) != 0;
          shape[r * kColumns + c] = card.at(r, c) != 0;
        }
        ++columnsHolding[inColumn];
      }
      shapes.insert(shape);
    }
  }
  EXPECT_GT(columnsHolding[1], 0);
  EXPECT_GT(columnsHolding[2], 0);
  EXPECT_GT(columnsHolding[3], 0);
  // 500 series give 3000 cards; more than 1000 distinct shapes must turn up among them.
  EXPECT_GT(shapes.size(), 1000u);
}

TEST(CardSeries, AnAlreadyPrintedCardKeepsItsNumbers) {
  // Cards printed by one version of the game are checked by the next: the serie a code stands
  // for must never change. These are the numbers of card 1 of serie 1 of print 1.
  const Cartella card = CardOf({1, 1, 1});
  // Codes count cards from 1 and a Serie counts from 0, so card 1 of the code is element 0.
  const Cartella again = SerieOf(1, 1)[0];
  EXPECT_EQ(card, again);
  EXPECT_EQ(card.Numbers(), (std::vector<int>{9, 38, 42, 72, 80, 17, 39, 44, 62, 89, 19, 26, 48, 58, 90}));
}

// --- Codes ---------------------------------------------------------------------------------------

TEST(CardCodes, EveryCardIsRebuiltFromItsCode) {
  for (int printSeed : {1, 9, 48213, kLargestPrintSeed})
    for (int serie : {1, 12, 499, kLargestSerie}) {
      const Serie printed = SerieOf(printSeed, serie);
      for (int k = 1; k <= kCardsPerSerie; ++k) {
        // Card numbers run from 1 to 6. Each code goes through its text and back, and the card it
        // gives is compared with printed[k − 1].
        const CardCode code{printSeed, serie, k};
        const std::string typed = CodeText(code);
        const auto read = ParseCardCode(typed);
        ASSERT_TRUE(read.has_value()) << typed;
        EXPECT_EQ(*read, code) << typed;
        EXPECT_EQ(CardOf(*read), printed[k - 1]) << typed;
      }
    }
}

TEST(CardCodes, SeriesOfDifferentPrintsDiffer) {
  std::set<std::vector<int>> seen;
  for (int printSeed = 1; printSeed <= 20; ++printSeed)
    for (int serie = 1; serie <= 20; ++serie) seen.insert(SerieOf(printSeed, serie)[0].Numbers());
  EXPECT_EQ(seen.size(), 400u);
  // Swapping print seed and serie must change the seed, so the seed is not a symmetric mix of the
  // two.
  EXPECT_NE(SerieSeed(1, 2), SerieSeed(2, 1));
  // Even the largest print seed and serie give a seed below 2^32.
  EXPECT_LT(SerieSeed(kLargestPrintSeed, kLargestSerie), 1ULL << 32);
}

TEST(CardCodes, TextAndCaption) {
  EXPECT_EQ(CodeText({48213, 12, 3}), "48213-12-3");
  EXPECT_EQ(CardCaption({48213, 12, 3}), "Serie 12 \xC2\xB7 Cartella 3");
}

TEST(CardCodes, TypedCodesAreReadOrRefused) {
  struct Case {
    const char* typed;
    std::optional<int> printSeed;
    std::optional<CardCode> expected;
  };
  // Dashes, slashes or spaces may separate the parts, and words may come before the code. A
  // three-part code ignores the given print seed (7 is passed, 48213 is read). A two-part code is
  // serie and card, with the seed taken from the second argument. Codes need a card from 1 to 6, a
  // positive in-range seed and serie, and two or three parts.
  const Case cases[] = {
      {"48213-12-3", std::nullopt, CardCode{48213, 12, 3}},
      {" 48213 12 3 ", std::nullopt, CardCode{48213, 12, 3}},
      {"48213/12/3", 7, CardCode{48213, 12, 3}},
      {"Codice 48213 - 12 - 3", std::nullopt, CardCode{48213, 12, 3}},
      {"12-3", 777, CardCode{777, 12, 3}},
      {"12 3", 777, CardCode{777, 12, 3}},
      {"12-3", std::nullopt, std::nullopt},          // no print to take the seed from
      {"48213-12-7", std::nullopt, std::nullopt},    // six cards a serie
      {"48213-12-0", std::nullopt, std::nullopt},
      {"48213-0-3", std::nullopt, std::nullopt},
      {"0-12-3", std::nullopt, std::nullopt},
      {"100000-12-3", std::nullopt, std::nullopt},   // beyond the largest seed
      {"48213-10000-3", std::nullopt, std::nullopt}, // beyond the largest serie
      {"99999999999999999999-1-1", std::nullopt, std::nullopt},
      {"48213-12-3-4", std::nullopt, std::nullopt},
      {"", 777, std::nullopt},
      {"tombola", 777, std::nullopt},
      {"3", 777, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCardCode(c.typed, c.printSeed), c.expected) << c.typed;
}

// --- The claim check -----------------------------------------------------------------------------

// A card as printed:   3 15  . 34  . 52  . 77  .
//                      . 18 27  . 46  . 63  . 85
//                      9  . 29 38  . 57  .  . 90
Cartella HandMadeCard() {
  // All three rows are set in full, nine cells each, so nothing relies on a Cartella's default
  // cells.
  Cartella c;
  c.cells[0] = {3, 15, 0, 34, 0, 52, 0, 77, 0};
  c.cells[1] = {0, 18, 27, 0, 46, 0, 63, 0, 85};
  c.cells[2] = {9, 0, 29, 38, 0, 57, 0, 0, 90};
  return c;
}

Drawn DrawnOf(std::initializer_list<int> numbers) {
  Drawn d;
  // Drawn is indexed by the number itself, so number n sets entry n.
  for (int n : numbers) d[n] = true;
  return d;
}

TEST(ClaimCheck, HandMadeCardIsARealCard) {
  Serie withIt{};
  withIt[0] = HandMadeCard();
  // Only card 1 is filled. rfind(..., 0) == 0 checks that the message begins with "card 2", so
  // card 1 passed the counts. The coverage and column-size checks are left out because the five
  // empty cards fail them.
  EXPECT_EQ(Properties()[1].check(withIt).rfind("card 2", 0), 0u);  // only the empty cards fail
  EXPECT_EQ(Properties()[2].check(withIt), "");
  EXPECT_EQ(Properties()[4].check(withIt), "");
}

TEST(ClaimCheck, WhatTheCardHoldsAndWhichClaimsHold) {
  const std::vector<int> all = HandMadeCard().Numbers();
  Drawn everything;
  for (int n : all) everything[n] = true;
  Drawn allButOne = everything;
  // Taking away 38 leaves row 3 with four numbers while rows 1 and 2 stay full: two cinquine, but
  // no tombola.
  allButOne[38] = false;

  struct Case {
    const char* name;
    Drawn drawn;
    Prize best;
    std::string said;
    Prize highestClaimHolding;  // every prize up to this one holds, none above it
  };
  // Prizes count drawn numbers along one row only, so 3 and 9, which share column 0, give nothing.
  // best is the highest prize reached, and the description names each row that holds it.
  const Case cases[] = {
      {"nothing drawn", Drawn{}, Prize::None, "Nessun numero estratto", Prize::None},
      {"numbers not on the card", DrawnOf({1, 2, 10, 88}), Prize::None, "Nessun numero estratto", Prize::None},
      {"one number", DrawnOf({3}), Prize::None, "Nessuna combinazione (1 numero estratto)", Prize::None},
      {"one in each row", DrawnOf({3, 18, 29}), Prize::None, "Nessuna combinazione (3 numeri estratti)", Prize::None},
      {"two in a column are no ambo", DrawnOf({3, 9}), Prize::None, "Nessuna combinazione (2 numeri estratti)", Prize::None},
      {"ambo on the first row", DrawnOf({3, 15}), Prize::Ambo, "Ambo sulla riga 1", Prize::Ambo},
      {"ambo on the second row", DrawnOf({18, 27, 1, 2}), Prize::Ambo, "Ambo sulla riga 2", Prize::Ambo},
      {"ambo on two rows", DrawnOf({3, 15, 18, 27}), Prize::Ambo, "Ambo sulle righe 1 e 2", Prize::Ambo},
      {"ambo on every row", DrawnOf({3, 15, 18, 27, 9, 29}), Prize::Ambo, "Ambo sulle righe 1, 2 e 3", Prize::Ambo},
      {"terno beside an ambo", DrawnOf({3, 15, 34, 9, 29}), Prize::Terno, "Terno sulla riga 1", Prize::Terno},
      {"terno on the last row", DrawnOf({9, 38, 90}), Prize::Terno, "Terno sulla riga 3", Prize::Terno},
      {"quaterna", DrawnOf({3, 15, 34, 52, 18}), Prize::Quaterna, "Quaterna sulla riga 1", Prize::Quaterna},
      {"cinquina", DrawnOf({18, 27, 46, 63, 85}), Prize::Cinquina, "Cinquina sulla riga 2", Prize::Cinquina},
      {"two cinquine, one short of tombola", allButOne, Prize::Cinquina, "Cinquina sulle righe 1 e 2", Prize::Cinquina},
      {"tombola", everything, Prize::Tombola, "Tombola", Prize::Tombola},
  };
  const Cartella card = HandMadeCard();
  for (const Case& c : cases) {
    const Holding h = WhatCardHolds(card, c.drawn);
    EXPECT_EQ(h.best, c.best) << c.name;
    EXPECT_EQ(DescribeHolding(h), c.said) << c.name;
    // Comparing the casts relies on Prize values rising in prize order. Every claim up to the
    // highest holding passes and each one above it fails.
    for (Prize p : kPrizesInOrder)
      EXPECT_EQ(ClaimHolds(card, c.drawn, p), static_cast<int>(p) <= static_cast<int>(c.highestClaimHolding))
          << c.name << ": claim of " << PrizeName(p);
    // A claim of None never holds, not even on a full card.
    EXPECT_FALSE(ClaimHolds(card, c.drawn, Prize::None)) << c.name;
  }
}

TEST(ClaimCheck, PrizesGoInTheUsualOrderAndTheVerdictSaysWhy) {
  // NextPrize takes the prizes given so far and returns the first one not yet given in the usual
  // order, then None once all five are out.
  EXPECT_EQ(NextPrize({}), Prize::Ambo);
  EXPECT_EQ(NextPrize({Prize::Ambo}), Prize::Terno);
  EXPECT_EQ(NextPrize({Prize::Ambo, Prize::Terno, Prize::Quaterna}), Prize::Cinquina);
  EXPECT_EQ(NextPrize({Prize::Ambo, Prize::Terno, Prize::Quaterna, Prize::Cinquina, Prize::Tombola}), Prize::None);

  const Cartella card = HandMadeCard();
  struct Case {
    Drawn drawn;
    Prize next;
    std::string verdict;
  };
  // A claim is valid when the card holds that prize or a higher one, as Terno with a quaterna
  // shows. The verdict ends with the card's holding, and a next prize of None means every prize is
  // gone.
  const Case cases[] = {
      {DrawnOf({3, 15}), Prize::Ambo, "Ambo valido: Ambo sulla riga 1"},
      {DrawnOf({3, 15}), Prize::Terno, "Terno non valido: Ambo sulla riga 1"},
      {DrawnOf({3, 15, 34, 52}), Prize::Terno, "Terno valido: Quaterna sulla riga 1"},
      {DrawnOf({3, 18}), Prize::Ambo, "Ambo non valido: Nessuna combinazione (2 numeri estratti)"},
      {DrawnOf({18, 27, 46, 63, 85}), Prize::Tombola, "Tombola non valida: Cinquina sulla riga 2"},
      {DrawnOf({18, 27, 46, 63, 85}), Prize::Cinquina, "Cinquina valida: Cinquina sulla riga 2"},
      {DrawnOf({3}), Prize::None, "Premi tutti assegnati: Nessuna combinazione (1 numero estratto)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClaimVerdict(card, c.drawn, c.next), c.verdict);
}

}  // namespace
}  // namespace brenvola
