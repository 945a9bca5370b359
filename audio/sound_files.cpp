// The sound bank's table of files.
#include "audio/sound_files.h"

#include "game/text.h"

namespace brenvola {

std::string SoundFile(int n) {
  if (n == 0) return "/Brenvola/Rumori/Click.wav";
  if (n >= 1 && n <= 90) return "/Brenvola/Numeri/" + TwoDigits(n) + ".wav";
  if (n >= 91 && n <= 93) return "/Brenvola/Rumori/Mescola" + std::to_string(n - 90) + ".wav";
  if (n >= 94 && n <= 100) return "/Brenvola/Commenti/Lidia" + std::to_string(n - 93) + ".wav";
  if (n >= 101 && n <= 107) return "/Brenvola/Commenti/Massimo" + std::to_string(n - 100) + ".wav";
  if (n == 108) return "/Brenvola/Rumori/Combinazione.wav";
  if (n == 109) return "/Brenvola/Rumori/Fine.wav";
  if (n >= 110 && n <= 116) return "/Brenvola/Musiche/" + std::to_string(n - 109) + ".wav";
  if (n == 117) return "/Brenvola/Commenti/Lidia8.wav";
  if (n == 118) return "/Brenvola/Commenti/Massimo8.wav";
  return {};
}

bool IsVoiceSound(int n) {
  return (n >= 1 && n <= 90) || (n >= 94 && n <= 107) || n == 117 || n == 118;
}

bool IsMusicSound(int n) { return n >= kFirstMusicSound && n <= kLastMusicSound; }

}  // namespace brenvola
