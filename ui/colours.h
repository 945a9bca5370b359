// Every colour of the windows, and what the game's states look like: the record holds states,
// the window turns them into these colours.
#pragma once

#include <cstdint>

#include "game/state.h"

namespace brenvola {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kPink = 0xFF8080;
inline constexpr Rgb kYellow = 0xFFFF00;
inline constexpr Rgb kRed = 0xFF0000;
inline constexpr Rgb kBlack = 0x000000;

// A board cell: white, pink once marked, yellow while in the combination just reached.
constexpr Rgb CellColour(CellState c) {
  return c == CellState::Unmarked ? kWhite : c == CellState::Marked ? kPink : kYellow;
}
// A number of the big board: pink once drawn.
constexpr Rgb BigBoardColour(bool drawn) { return drawn ? kPink : kWhite; }
// A row of the prize table: pink for the target's row.
constexpr Rgb PrizeRowColour(bool highlighted) { return highlighted ? kPink : kWhite; }

// The name captions of Lidia and Massimo: their own colour, red with white letters while
// they cheer a combination.
struct CaptionColours {
  Rgb back = kWhite;
  Rgb fore = kBlack;
  bool operator==(const CaptionColours&) const = default;
};
inline constexpr CaptionColours kLidiaCaption{0x2DCA68, kBlack};
inline constexpr CaptionColours kMassimoCaption{0x67BBFF, kBlack};
inline constexpr CaptionColours kCheeringCaption{kRed, kWhite};

// Menu buttons: black caption on light blue, white on pink while pressed.
inline constexpr Rgb kReleasedButton = 0xEAF5F9;
inline constexpr Rgb kPressedButton = 0xFF8080;
constexpr Rgb MenuButtonFore(bool pressed) { return pressed ? kWhite : kBlack; }
constexpr Rgb MenuButtonShape(bool pressed) { return pressed ? kPressedButton : kReleasedButton; }

// The number under which a colour is stored in Opzioni.txt: blue × 65536 + green × 256 + red.
constexpr std::uint32_t StoredColourNumber(Rgb c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Rgb FromStoredColourNumber(std::uint32_t n) {
  return ((n & 0xFF) << 16) | (n & 0xFF00) | ((n >> 16) & 0xFF);
}
// The window colour of background option 1..7.
constexpr Rgb BackgroundColour(int option) { return FromStoredColourNumber(kWindowColourNumbers[option]); }

}  // namespace brenvola
