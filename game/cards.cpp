// The cards of a family game: a serie drawn from a seed, the printed code, the claim check.
#include "game/cards.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "game/random.h"
#include "game/text.h"

namespace brenvola::cards {
namespace {

// How many numbers each column has across a serie: 1–9, 10–19 … 70–79, 80–90.
constexpr std::array<int, kColumns> kColumnSize = {9, 10, 10, 10, 10, 10, 10, 10, 11};
// A card holds one to three numbers in every column.
constexpr int kMostInColumn = 3;

using Counts = std::array<std::array<int, kColumns>, kCardsPerSerie>;

// 0 .. n-1, evenly, from the generator alone.
int Pick(RandomGenerator& rng, int n) {
  const int i = static_cast<int>(rng.NextSingle() * static_cast<float>(n));
  return std::clamp(i, 0, n - 1);
}

// The values put in a random order, every order equally likely.
void Shuffle(std::span<int> a, RandomGenerator& rng) {
  for (std::size_t i = a.size(); i > 1; --i) {
    const std::size_t j = static_cast<std::size_t>(Pick(rng, static_cast<int>(i)));
    const int kept = a[i - 1];
    a[i - 1] = a[j];
    a[j] = kept;
  }
}

// How many numbers of each column each card gets. Every card starts with one in every column
// (9 numbers); the other 36 numbers of the serie go one at a time to a card that still lacks
// some of its 15 and has fewer than three in that column. Drawn freely this can corner
// itself (a card still short with every remaining column full on it): then it starts over.
bool DealColumnCountsFreely(Counts& counts, RandomGenerator& rng) {
  for (auto& card : counts) card.fill(1);
  std::array<int, kCardsPerSerie> missing;
  missing.fill(kNumbersPerCard - kColumns);
  std::array<int, kColumns> columns;
  std::iota(columns.begin(), columns.end(), 0);
  Shuffle(columns, rng);
  for (int c : columns) {
    for (int extra = kColumnSize[c] - kCardsPerSerie; extra > 0; --extra) {
      std::array<int, kCardsPerSerie> open;
      std::size_t n = 0;
      for (int k = 0; k < kCardsPerSerie; ++k)
        if (missing[k] > 0 && counts[k][c] < kMostInColumn) open[n++] = k;
      if (n == 0) return false;
      const int k = open[Pick(rng, static_cast<int>(n))];
      ++counts[k][c];
      --missing[k];
    }
  }
  return true;
}

// The same, giving each number to a card among those that lack the most: this never corners
// itself (the cards stay within one number of each other), so it ends the search for sure.
void DealColumnCountsEvenly(Counts& counts, RandomGenerator& rng) {
  for (auto& card : counts) card.fill(1);
  std::array<int, kCardsPerSerie> missing;
  missing.fill(kNumbersPerCard - kColumns);
  for (int c = kColumns - 1; c >= 0; --c) {
    for (int extra = kColumnSize[c] - kCardsPerSerie; extra > 0; --extra) {
      int most = 0;
      for (int k = 0; k < kCardsPerSerie; ++k)
        if (counts[k][c] < kMostInColumn) most = std::max(most, missing[k]);
      std::array<int, kCardsPerSerie> open;
      std::size_t n = 0;
      for (int k = 0; k < kCardsPerSerie; ++k)
        if (counts[k][c] < kMostInColumn && missing[k] == most) open[n++] = k;
      const int k = open[Pick(rng, static_cast<int>(n))];
      ++counts[k][c];
      --missing[k];
    }
  }
}

// Which rows of a card hold a number in each column, given how many each column holds: five
// in every row. Columns holding more are placed first, each in the rows with the most room
// left (ties drawn at random), which always fills the three rows to exactly five.
std::array<std::array<bool, kRows>, kColumns> PlaceInRows(const std::array<int, kColumns>& count,
                                                          RandomGenerator& rng) {
  std::array<int, kColumns> order;
  std::iota(order.begin(), order.end(), 0);
  Shuffle(order, rng);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
  std::array<int, kRows> room;
  room.fill(kNumbersPerRow);
  std::array<std::array<bool, kRows>, kColumns> used{};
  for (int c : order) {
    std::array<int, kRows> rows = {0, 1, 2};
    Shuffle(rows, rng);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return room[a] > room[b]; });
    for (int i = 0; i < count[c]; ++i) {
      used[c][rows[i]] = true;
      --room[rows[i]];
    }
  }
  return used;
}

}  // namespace

std::vector<int> Cartella::Numbers() const {
  std::vector<int> out;
  for (const auto& row : cells)
    for (int n : row)
      if (n != 0) out.push_back(n);
  return out;
}

Serie GenerateSerie(RandomGenerator& rng) {
  Counts counts{};
  bool dealt = false;
  for (int attempt = 0; attempt < 100 && !dealt; ++attempt) dealt = DealColumnCountsFreely(counts, rng);
  if (!dealt) DealColumnCountsEvenly(counts, rng);

  Serie serie{};
  std::array<std::array<std::array<bool, kRows>, kColumns>, kCardsPerSerie> used;
  for (int k = 0; k < kCardsPerSerie; ++k) used[k] = PlaceInRows(counts[k], rng);

  // Each column's numbers shuffled and dealt to the cards, then rising down the column.
  for (int c = 0; c < kColumns; ++c) {
    std::array<int, 11> numbers{};
    const int size = kColumnSize[c];
    for (int i = 0; i < size; ++i) numbers[i] = ColumnFirst(c) + i;
    Shuffle(std::span<int>(numbers.data(), static_cast<std::size_t>(size)), rng);
    int next = 0;
    for (int k = 0; k < kCardsPerSerie; ++k) {
      std::sort(numbers.begin() + next, numbers.begin() + next + counts[k][c]);
      for (int r = 0; r < kRows; ++r)
        if (used[k][c][r]) serie[k].cells[r][c] = numbers[next++];
    }
  }
  return serie;
}

unsigned long long SerieSeed(int printSeed, int serie) {
  // Both within their ranges this stays below 2^32, the generator's seed width, and no two
  // (print, serie) pairs share it.
  return static_cast<unsigned long long>(printSeed) * (kLargestSerie + 1ULL) +
         static_cast<unsigned long long>(serie);
}

Serie SerieOf(int printSeed, int serie) {
  SeededGenerator rng(SerieSeed(printSeed, serie));
  return GenerateSerie(rng);
}

Cartella CardOf(const CardCode& code) { return SerieOf(code.printSeed, code.serie)[code.cartella - 1]; }

std::string CodeText(const CardCode& code) {
  return Text(code.printSeed) + "-" + Text(code.serie) + "-" + Text(code.cartella);
}

std::string CardCaption(const CardCode& code) {
  return "Serie " + Text(code.serie) + " \xC2\xB7 Cartella " + Text(code.cartella);
}

std::optional<CardCode> ParseCardCode(std::string_view typed, std::optional<int> printSeed) {
  std::vector<int> numbers;
  std::size_t i = 0;
  while (i < typed.size()) {
    if (typed[i] < '0' || typed[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < typed.size() && typed[j] >= '0' && typed[j] <= '9') ++j;
    if (j - i > 6) return std::nullopt;  // longer than any part of a code
    numbers.push_back(std::stoi(std::string(typed.substr(i, j - i))));
    i = j;
  }
  CardCode code;
  if (numbers.size() == 3) {
    code = {numbers[0], numbers[1], numbers[2]};
  } else if (numbers.size() == 2 && printSeed) {
    code = {*printSeed, numbers[0], numbers[1]};
  } else {
    return std::nullopt;
  }
  if (code.printSeed < 1 || code.printSeed > kLargestPrintSeed || code.serie < 1 ||
      code.serie > kLargestSerie || code.cartella < 1 || code.cartella > kCardsPerSerie)
    return std::nullopt;
  return code;
}

std::string_view PrizeName(Prize p) {
  return p == Prize::None ? std::string_view{} : CombinationName(CombinationNeeding(static_cast<int>(p)));
}

Holding WhatCardHolds(const Cartella& card, const Drawn& drawn) {
  Holding h;
  std::array<int, kRows> inRow{};
  for (int r = 0; r < kRows; ++r)
    for (int n : card.cells[r])
      if (n >= 1 && n <= 90 && drawn[n]) ++inRow[r];
  h.drawnOnCard = inRow[0] + inRow[1] + inRow[2];
  if (h.drawnOnCard == kNumbersPerCard) {
    h.best = Prize::Tombola;
    return h;
  }
  const int most = *std::max_element(inRow.begin(), inRow.end());
  if (most < 2) return h;
  h.best = static_cast<Prize>(most);
  for (int r = 0; r < kRows; ++r)
    if (inRow[r] == most) h.rows.push_back(r + 1);
  return h;
}

std::string DescribeHolding(const Holding& h) {
  if (h.best == Prize::Tombola) return std::string(PrizeName(h.best));
  if (h.best == Prize::None) {
    if (h.drawnOnCard == 0) return "Nessun numero estratto";
    return "Nessuna combinazione (" + Text(h.drawnOnCard) +
           (h.drawnOnCard == 1 ? " numero estratto)" : " numeri estratti)");
  }
  std::string out(PrizeName(h.best));
  if (h.rows.size() == 1) return out + " sulla riga " + Text(h.rows[0]);
  out += " sulle righe ";
  for (std::size_t i = 0; i < h.rows.size(); ++i) {
    if (i > 0) out += i + 1 == h.rows.size() ? " e " : ", ";
    out += Text(h.rows[i]);
  }
  return out;
}

bool ClaimHolds(const Cartella& card, const Drawn& drawn, Prize prize) {
  if (prize == Prize::None) return false;
  const Holding h = WhatCardHolds(card, drawn);
  if (prize == Prize::Tombola) return h.best == Prize::Tombola;
  return static_cast<int>(h.best) >= static_cast<int>(prize);
}

Prize NextPrize(const std::vector<Prize>& given) {
  for (Prize p : kPrizesInOrder)
    if (std::find(given.begin(), given.end(), p) == given.end()) return p;
  return Prize::None;
}

std::string ClaimVerdict(const Cartella& card, const Drawn& drawn, Prize next) {
  const std::string holds = DescribeHolding(WhatCardHolds(card, drawn));
  if (next == Prize::None) return "Premi tutti assegnati: " + holds;
  // Ambo and Terno are masculine, Quaterna, Cinquina and Tombola feminine.
  const bool feminine = next != Prize::Ambo && next != Prize::Terno;
  const std::string valid = feminine ? " valida: " : " valido: ";
  return std::string(PrizeName(next)) + (ClaimHolds(card, drawn, next) ? valid : " non" + valid) + holds;
}

}  // namespace brenvola::cards
