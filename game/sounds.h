// The game's 119 sound elements by number, the one table everybody plays them by: the rules,
// the music and the sound bank that binds each to its file.
#pragma once

namespace brenvola::sound {

inline constexpr int kCount = 119;              // elements 0..118
inline constexpr int kClick = 0;
inline constexpr int kNumberFirst = 1;          // 1..90 speak the numbers
inline constexpr int kNumberLast = 90;
inline constexpr int kShuffleFirst = 91;        // 91, 92, 93: the bag shaken
inline constexpr int kShuffleLast = 93;
inline constexpr int kLidiaRemarkFirst = 94;    // 94..99, Granpieno 100
inline constexpr int kLidiaGranpieno = 100;
inline constexpr int kMassimoRemarkFirst = 101;  // 101..106, Granpieno 107
inline constexpr int kMassimoGranpieno = 107;
inline constexpr int kCombination = 108;
inline constexpr int kEndOfGame = 109;
inline constexpr int kMusicFirst = 110;         // pieces 1..7 on 110..116
inline constexpr int kMusicLast = 116;
inline constexpr int kLidiaStays = 117;         // the "No" at the exit question
inline constexpr int kMassimoGoodbye = 118;     // the "Sì"

// The element of the drawn number n, and of music piece p (1..7).
constexpr int Number(int n) { return kNumberFirst + n - 1; }
constexpr int MusicPiece(int p) { return kMusicFirst + p - 1; }

}  // namespace brenvola::sound
