// The sound bank's table: which file each of the 119 elements plays, and which elements
// are voices (spoken numbers and remarks) and which are the background music.
#pragma once

#include <string>

#include "game/sounds.h"

namespace brenvola {


// The path of element n below the installation folder, e.g. "/Brenvola/Numeri/07.wav";
// "" for an index outside 0..118.
std::string SoundFile(int n);

// A spoken number or a remark of Lidia or Massimo: while one
// of them sounds, the music steps back so the words come through.
bool IsVoiceSound(int n);
// One of the seven music pieces.
bool IsMusicSound(int n);

}  // namespace brenvola
