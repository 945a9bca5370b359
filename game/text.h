// The canonical texts of the game: numbers as plain decimal text, truth as "Sì"/"No".
// Every text the player sees or a file holds is produced here or quoted where it is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/combination.h"

namespace brenvola {

inline constexpr std::string_view kYes = "S\xC3\xAC";  // "Sì", UTF-8 inside the program
inline constexpr std::string_view kNo = "No";

// "7", "45", "0", "-12": no sign for positives, no leading zeros.
std::string Text(std::int64_t n);
// "Sì" or "No".
std::string YesNo(bool b);
// Parses a whole number in canonical or loosely written form (" 12 ", "+3", "007").
// Returns nothing for anything that is not a number or lies outside 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// Adds with saturation at the signed 32-bit bounds, so points never wrap around.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b);
// The longest name a player can have, in characters: it fits every cell that shows it and
// keeps the standings file a few hundred bytes long.
inline constexpr std::size_t kLongestName = 40;
// A name as the game keeps it (UTF-8): cut after kLongestName characters, and "" when it
// holds nothing but blanks, so that the player then plays as "Giocatore".
std::string FitName(std::string_view utf8);
// "Ambo", "Terno", "Quaterna", "Cinquina", "Tombola", "Granpieno".
std::string_view CombinationName(Combination c);
// Two digits with a leading zero: "01" … "90", as the picture and sound files are named.
std::string TwoDigits(int n);

}  // namespace brenvola
