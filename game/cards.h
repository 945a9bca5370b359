// The paper cards of a family game (cartelle): the standard Italian card of 3 rows × 9
// columns, the serie of six cards that holds 1–90 once, the code printed on every card that
// rebuilds it, and what a card holds against the numbers drawn so far (the claim check).
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services.h"

namespace brenvola::cards {

inline constexpr int kRows = 3;
inline constexpr int kColumns = 9;
inline constexpr int kNumbersPerRow = 5;
inline constexpr int kNumbersPerCard = 15;
inline constexpr int kCardsPerSerie = 6;

// The first and last number column c (0..8) may hold: its decade, 1–9, 10–19, …, 80–90.
constexpr int ColumnFirst(int c) { return c == 0 ? 1 : 10 * c; }
constexpr int ColumnLast(int c) { return c == 8 ? 90 : 10 * c + 9; }
constexpr int ColumnOfNumber(int n) { return n >= 90 ? 8 : n / 10; }

// One card: 0 where the card is blank.
struct Cartella {
  std::array<std::array<int, kColumns>, kRows> cells{};
  int at(int row, int column) const { return cells[row][column]; }
  // The card's 15 numbers, row by row, left to right.
  std::vector<int> Numbers() const;
  bool operator==(const Cartella&) const = default;
};

// Six cards that together hold every number from 1 to 90 exactly once.
using Serie = std::array<Cartella, kCardsPerSerie>;

// A whole serie, drawn from the generator alone (no clock), so that the same seed gives the
// same cards on every machine.
Serie GenerateSerie(RandomGenerator& rng);

// --- The code on every card --------------------------------------------------------------------

// A print is made from one seed; serie k of it, and card c of that serie, follow from it.
inline constexpr int kLargestPrintSeed = 99999;
inline constexpr int kLargestSerie = 9999;

struct CardCode {
  int printSeed = 1;  // 1 .. kLargestPrintSeed
  int serie = 1;      // 1 .. kLargestSerie
  int cartella = 1;   // 1 .. 6
  bool operator==(const CardCode&) const = default;
};

// The generator's seed for serie `serie` of the print made from `printSeed`: a different one
// for every serie of every print.
unsigned long long SerieSeed(int printSeed, int serie);
// Serie `serie` of that print.
Serie SerieOf(int printSeed, int serie);
// The card a code stands for, rebuilt exactly as it was printed.
Cartella CardOf(const CardCode& code);

// "48213-12-3": what the caller types to check a card.
std::string CodeText(const CardCode& code);
// "Serie 12 · Cartella 3": the card's name on paper and on screen.
std::string CardCaption(const CardCode& code);
// Reads a typed code: three whole numbers with anything but digits between them
// ("48213-12-3", "48213 12 3", " 48213/12/3 "), or only the serie and the card ("12-3",
// "12 3") when the print is the one whose seed is given. Nothing for anything else, or for
// numbers out of range.
std::optional<CardCode> ParseCardCode(std::string_view typed, std::optional<int> printSeed = std::nullopt);

// --- What a card holds -------------------------------------------------------------------------

// The prizes of a family game, in the order they are won.
enum class Prize { None = 0, Ambo = 2, Terno = 3, Quaterna = 4, Cinquina = 5, Tombola = 15 };
inline constexpr std::array<Prize, 5> kPrizesInOrder = {Prize::Ambo, Prize::Terno, Prize::Quaterna,
                                                        Prize::Cinquina, Prize::Tombola};
// "Ambo", "Terno", "Quaterna", "Cinquina", "Tombola"; "" for None.
std::string_view PrizeName(Prize p);

using Drawn = std::bitset<91>;  // drawn[n] for n in 1..90

// The best a card holds now: Tombola when all 15 of its numbers are drawn, otherwise the most
// drawn numbers in one row (2 Ambo … 5 Cinquina) and the rows (1..3) that hold that many.
struct Holding {
  Prize best = Prize::None;
  std::vector<int> rows;
  int drawnOnCard = 0;
};
Holding WhatCardHolds(const Cartella& card, const Drawn& drawn);

// "Ambo sulla riga 2", "Terno sulle righe 1 e 3", "Tombola", "Niente ancora (1 numero estratto)".
std::string DescribeHolding(const Holding& h);

// Whether a claim of `prize` holds on the card: a row with at least that many numbers drawn,
// or for Tombola the whole card.
bool ClaimHolds(const Cartella& card, const Drawn& drawn, Prize prize);

// The prize a claim is for next: the first in the usual order not yet given (None after Tombola).
Prize NextPrize(const std::vector<Prize>& given);

// The caller's answer to a card shown for `next`: "Terno valido: Terno sulla riga 2",
// "Terno non valido: Ambo sulla riga 1", "Tombola non valida: Cinquina sulla riga 2".
std::string ClaimVerdict(const Cartella& card, const Drawn& drawn, Prize next);

}  // namespace brenvola::cards
