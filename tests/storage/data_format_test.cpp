// The line format of the data files: the bytes written, the values read back, the safe
// replacement of what the format cannot hold, and loosely written numbers.
#include "storage/data_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvola {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

struct EncodeCase {
  std::vector<DataLine> lines;
  const char* hex;
};

TEST(DataFormat, WritesWindows1252QuotedLinesEndingInCrLf) {
  const EncodeCase cases[] = {
      {{{"12"}}, "223132220d0a"},                          // Gioco.txt for game 12
      {{{"S\xC3\xAC"}}, "2253ec220d0a"},                   // "Sì" is 53 EC
      {{{"13626110", false}}, "31333632363131300d0a"},    // the bare colour number
      {{{"-5", false}}, "2d350d0a"},
      {{{"Rossi, Mario"}}, "22526f7373692c204d6172696f220d0a"},
      {{{""}}, "22220d0a"},
      {{{"No"}, {"1"}}, "224e6f220d0a2231220d0a"},
      {{{"\xE2\x82\xAC"}}, "2280220d0a"},                  // "€" has its own byte, 80
  };
  for (const EncodeCase& c : cases) {
    QByteArray expected = Hex(c.hex);
    EXPECT_EQ(EncodeDataFile(c.lines).toHex(' '), expected.toHex(' ')) << c.lines.front().text;
  }
}

TEST(DataFormat, ReplacesWhatTheFormatCannotHold) {
  const std::pair<const char*, const char*> cases[] = {
      {"Giocatore", "Giocatore"},
      {"Niccol\xC3\xB2", "Niccol\xC3\xB2"},              // ò is in the code page
      {"Mario \"Il Grande\"", "Mario 'Il Grande'"},       // a quote would end the value
      {"riga\r\nnuova\tfine", "riga  nuova fine"},        // no line break inside a value
      {"\xC4\x83" "a", "aa"},                               // ă: its letter without the breve
      {"\xEF\xAC\x81" "ne", "fine"},                        // the ligature ﬁ: its letters
      {"\xC5\x81ukasz", "?ukasz"},                          // Ł has no plain form
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                   // 日本
      {"\xF0\x9F\x98\x80", "?"},                            // an emoji, outside the BMP
      {"a\xFF" "b", "a?b"},                                 // not UTF-8 at all
      {"\xC2\x81", " "},                                    // a C1 control character
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(StorableText(in), out) << in;
    // The writer makes the same replacement by itself, and the result reads back whole.
    const DataFileContents back = DecodeDataFile(EncodeDataFile({{in}}));
    ASSERT_EQ(back.values.size(), 1u) << in;
    EXPECT_EQ(back.values[0], std::optional<std::string>(out)) << in;
  }
}

struct DecodeCase {
  const char* name;
  QByteArray bytes;
  std::vector<std::optional<std::string>> values;
};

TEST(DataFormat, ReadsOneValuePerLine) {
  using V = std::optional<std::string>;
  const DecodeCase cases[] = {
      {"CR LF", "\"a\"\r\n\"b\"\r\n", {V("a"), V("b")}},
      {"LF only", "\"a\"\n\"b\"\n", {V("a"), V("b")}},
      {"CR only", "\"a\"\r\"b\"\r", {V("a"), V("b")}},
      {"no final line end", "\"a\"\r\n\"b\"", {V("a"), V("b")}},
      {"unquoted is trimmed", "  13626110 \t\r\n", {V("13626110")}},
      {"quoted keeps its blanks", "\" a b \"\r\n", {V(" a b ")}},
      {"blanks around the quotes", "  \"x\"  \r\n", {V("x")}},
      {"Windows-1252 letters", "\"S\xEC\"\r\n\"Niccol\xF2\"\r\n", {V("S\xC3\xAC"), V("Niccol\xC3\xB2")}},
      {"trailing blank lines dropped", "\"a\"\r\n\r\n  \r\n", {V("a")}},
      {"a blank line inside is an empty value", "\"a\"\r\n\r\n\"b\"\r\n", {V("a"), V(""), V("b")}},
      {"cut before the closing quote", "\"Giocat", {std::nullopt}},
      {"something after the value", "\"a\"b\r\n\"c\"\r\n", {std::nullopt, V("c")}},
      {"control bytes", QByteArray("\"a\0b\"\r\n\x01\x02\r\n", 11), {std::nullopt, std::nullopt}},
      {"a byte the code page leaves undefined", "\"a\x81\"\r\n", {std::nullopt}},
      {"empty file", "", {}},
  };
  for (const DecodeCase& c : cases) {
    const DataFileContents f = DecodeDataFile(c.bytes);
    EXPECT_EQ(f.status, DataFileContents::Status::Read) << c.name;
    EXPECT_EQ(f.values, c.values) << c.name;
  }
}

TEST(DataFormat, ReadsNumbersLooselyAndStopsAtThe32BitBounds) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"12", 12},
      {" 12 ", 12},
      {"+3", 3},
      {"007", 7},
      {"-5", -5},
      {"-0", 0},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"99999999999999999999999", kMax},
      {"-99999999999999999999999", kMin},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1a", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
      {"Sì", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseStoredNumber(text), value) << text;
}

}  // namespace
}  // namespace brenvola
