// The background music: seven Christmas pieces in an order drawn once per run, each played
// for its fixed length, counted down by the one-second timer MusicSecond.
#pragma once

#include <string_view>

#include "game/services.h"
#include "game/sounds.h"
#include "game/state.h"

namespace brenvola {

inline constexpr int kMusicPieces = 7;
inline constexpr std::string_view kMusicLineIdle = "Clicca sulla voce per modificarla";

// Piece p (1..7): its length in seconds and the music line while it plays. It sounds on
// element sound::MusicPiece(p).
int MusicSeconds(int p);
std::string_view MusicCaption(int p);

// The music's handlers on the record. MusicSecond's ticks are delivered by whoever owns the
// timers, by calling OnMusicSecond.
class Music {
 public:
  Music(GameState& s, RandomGenerator& rng, Clock& clock, Sounds& sounds, Timers& timers);

  // Draws the play order into musicOrder(1..7), each piece once; musicOrder(0) counts the
  // pieces placed and musicPlaced marks them while drawing, both cleared at the end.
  void DrawMusicOrder();
  // Stops the current piece and starts the one at the next position (7 wraps to 1), with
  // its full count in musicSecondsLeft and its caption on the music line.
  void StartNextPiece();
  // One second of the current piece has gone; at zero the next piece starts.
  void OnMusicSecond();
  // The music option switched off: the count stops, the current piece falls silent and the
  // music line shows the hint again. Switching it on again is StartNextPiece, so the music
  // resumes with the next piece, not the interrupted one.
  void SwitchOff();

 private:
  int CurrentPiece() const;

  GameState& s_;
  RandomGenerator& rng_;
  Clock& clock_;
  Sounds& sounds_;
  Timers& timers_;
};

}  // namespace brenvola
