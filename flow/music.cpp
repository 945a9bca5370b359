// The background music's order, count-down and switching.
#include "flow/music.h"

#include "game/random.h"

namespace brenvola {
namespace {

struct Piece {
  int seconds;
  std::string_view caption;
};
// Entry 0 is an empty placeholder, so piece numbers 1..7 index the table directly.
constexpr Piece kPieces[kMusicPieces + 1] = {
    {0, ""},
    {154, "in sottofondo: 'Bianco Natale'"},
    {93, "in sottofondo: 'E' sbocciata una rosa'"},
    {159, "in sottofondo: 'Tu scendi dalle stelle'"},
    {149, "in sottofondo: 'L'albero di Natale'"},
    {125, "in sottofondo: 'Piva natalizia'"},
    {126, "in sottofondo: 'Venite, fedeli'"},
    {172, "in sottofondo: 'Astro del Ciel'"},
};

bool IsPiece(int p) { return p >= 1 && p <= kMusicPieces; }

}  // namespace

int MusicSeconds(int p) { return IsPiece(p) ? kPieces[p].seconds : 0; }
std::string_view MusicCaption(int p) { return IsPiece(p) ? kPieces[p].caption : std::string_view{}; }

Music::Music(GameState& s, RandomGenerator& rng, Clock& clock, Sounds& sounds, Timers& timers)
    : s_(s), rng_(rng), clock_(clock), sounds_(sounds), timers_(timers) {
  timers_.SetInterval(TimerId::MusicSecond, delay::kMusicTick);
}

// A position outside 1..7, such as 0 before any piece has started, yields 0, meaning no piece.
int Music::CurrentPiece() const {
  const int k = s_.musicPosition;
  return k >= 1 && k <= kMusicPieces ? s_.musicOrder(k) : 0;
}

void Music::DrawMusicOrder() {
  // Rejection drawing: a piece already marked is drawn again. Placing the third piece sets
  // musicOrder(0) to 3 and musicOrder(3) to that piece.
  while (s_.musicOrder(0) < kMusicPieces) {
    const int p = RandomChoice(kMusicPieces, rng_, clock_);
    if (s_.musicPlaced(p)) continue;  // already placed: draw again
    s_.musicPlaced(p) = true;
    s_.musicOrder(0) += 1;
    s_.musicOrder(s_.musicOrder(0)) = p;
  }
  s_.musicPlaced.Fill(false);
  s_.musicOrder(0) = 0;
}

void Music::StartNextPiece() {
  // The timer stops first, so the restart below begins a full one-second count.
  timers_.SetEnabled(TimerId::MusicSecond, false);
  if (const int p = CurrentPiece(); IsPiece(p)) sounds_.StopSound(sound::MusicPiece(p));
  // The position wraps: 7 becomes 1, and 0 becomes 1.
  s_.musicPosition = s_.musicPosition + 1 > kMusicPieces ? 1 : s_.musicPosition + 1;
  // Before the order is drawn a position holds no piece: the count goes on, nothing plays.
  if (const int p = CurrentPiece(); IsPiece(p)) {
    s_.musicSecondsLeft = kPieces[p].seconds;
    sounds_.PlaySound(sound::MusicPiece(p));
    s_.screen.musicLine = std::string(kPieces[p].caption);
  }
  // The timer restarts even when no piece is found, so the count keeps going on the unchanged
  // musicSecondsLeft.
  timers_.SetEnabled(TimerId::MusicSecond, true);
}

void Music::OnMusicSecond() {
  // The count never goes below zero. At 1 it reaches 0 and the next piece starts; at 0 it stays 0
  // and also starts the next.
  s_.musicSecondsLeft = s_.musicSecondsLeft - 1 < 0 ? 0 : s_.musicSecondsLeft - 1;
  if (s_.musicSecondsLeft == 0) {
    timers_.SetEnabled(TimerId::MusicSecond, false);
    StartNextPiece();
  }
}

// The position is kept, so switching the music back on advances to the next piece.
void Music::SwitchOff() {
  timers_.SetEnabled(TimerId::MusicSecond, false);
  if (const int p = CurrentPiece(); IsPiece(p)) sounds_.StopSound(sound::MusicPiece(p));
  s_.screen.musicLine = std::string(kMusicLineIdle);
}

}  // namespace brenvola
