// Canonical number and truth texts.
#include "game/text.h"

#include <charconv>
#include <limits>

namespace brenvola {

std::string Text(std::int64_t n) { return std::to_string(n); }

std::string YesNo(bool b) { return std::string(b ? kYes : kNo); }

// Spaces and tabs are trimmed from both ends and one leading '+' is dropped before parsing, so "
// +007 " reads as 7. Parsing into 64 bits lets a value just past the 32-bit range, such as
// "2147483648", be caught by the range check instead of failing inside from_chars.
std::optional<std::int32_t> ParseInt32(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // Text that is empty after trimming, or only "+", is no number.
  if (t.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Anything left unparsed, such as "12a" or "1 2", rejects the whole text.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// The sum is taken in 64 bits and clamped, e.g. a = 2147483600 and b = 100 give 2147483700, which
// returns 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Characters are counted by lead byte, so "Sì" is 3 bytes but 2 characters. The cut always falls
// between characters, never inside a multi-byte one.
std::string FitName(std::string_view utf8) {
  std::size_t end = 0, characters = 0;
  bool blank = true;
  while (end < utf8.size() && characters < kLongestName) {
    const unsigned char lead = static_cast<unsigned char>(utf8[end]);
    // A character is its lead byte and the continuation bytes 10xxxxxx after it.
    std::size_t next = end + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    // Only an ASCII space or tab counts as blank; a multi-byte lead byte is never one of them.
    if (lead != ' ' && lead != '\t') blank = false;
    end = next;
    ++characters;
  }
  return blank ? std::string() : std::string(utf8.substr(0, end));
}

std::string_view CombinationName(Combination c) {
  switch (c) {
    case Combination::Ambo: return "Ambo";
    case Combination::Terno: return "Terno";
    case Combination::Quaterna: return "Quaterna";
    case Combination::Cinquina: return "Cinquina";
    case Combination::Tombola: return "Tombola";
    case Combination::Granpieno: return "Granpieno";
  }
  // Reached only for a value outside the six enumerators, which gets an empty name.
  return {};
}

// Examples: 7 gives "07" and 45 gives "45"; numbers of two or more digits are left as they are.
std::string TwoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace brenvola
