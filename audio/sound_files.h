// The sound bank's table: which file each of the 119 elements plays, and which elements
// are voices (spoken numbers and remarks) and which are the background music.
#pragma once

#include <string>

namespace brenvola {

inline constexpr int kSoundCount = 119;   // elements 0..118
inline constexpr int kClickSound = 0;
inline constexpr int kFirstMusicSound = 110;  // piece p plays on element 109 + p
inline constexpr int kLastMusicSound = 116;

// The path of element n below the installation folder, e.g. "/Brenvola/Numeri/07.wav";
// "" for an index outside 0..118.
std::string SoundFile(int n);

// A spoken number (1..90) or a remark of Lidia or Massimo (94..107, 117, 118): while one
// of them sounds, the music steps back so the words come through.
bool IsVoiceSound(int n);
// One of the seven music pieces (110..116).
bool IsMusicSound(int n);

}  // namespace brenvola
