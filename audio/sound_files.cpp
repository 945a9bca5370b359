// The sound bank's table of files.
#include "audio/sound_files.h"

#include "game/text.h"

namespace brenvola {

using namespace sound;

std::string SoundFile(int n) {
  if (n == kClick) return "/Brenvola/Rumori/Click.wav";
  if (n >= kNumberFirst && n <= kNumberLast) return "/Brenvola/Numeri/" + TwoDigits(n - kNumberFirst + 1) + ".wav";
  if (n >= kShuffleFirst && n <= kShuffleLast)
    return "/Brenvola/Rumori/Mescola" + std::to_string(n - kShuffleFirst + 1) + ".wav";
  if (n >= kLidiaRemarkFirst && n <= kLidiaGranpieno)
    return "/Brenvola/Commenti/Lidia" + std::to_string(n - kLidiaRemarkFirst + 1) + ".wav";
  if (n >= kMassimoRemarkFirst && n <= kMassimoGranpieno)
    return "/Brenvola/Commenti/Massimo" + std::to_string(n - kMassimoRemarkFirst + 1) + ".wav";
  if (n == kCombination) return "/Brenvola/Rumori/Combinazione.wav";
  if (n == kEndOfGame) return "/Brenvola/Rumori/Fine.wav";
  if (n >= kMusicFirst && n <= kMusicLast) return "/Brenvola/Musiche/" + std::to_string(n - kMusicFirst + 1) + ".wav";
  if (n == kLidiaStays) return "/Brenvola/Commenti/Lidia8.wav";
  if (n == kMassimoGoodbye) return "/Brenvola/Commenti/Massimo8.wav";
  return {};
}

bool IsVoiceSound(int n) {
  return (n >= kNumberFirst && n <= kNumberLast) || (n >= kLidiaRemarkFirst && n <= kMassimoGranpieno) ||
         n == kLidiaStays || n == kMassimoGoodbye;
}

bool IsMusicSound(int n) { return n >= kMusicFirst && n <= kMusicLast; }

}  // namespace brenvola
