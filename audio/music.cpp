// The background music's order, count-down and switching.
#include "audio/music.h"

#include "game/random.h"

namespace brenvola {
namespace {

struct Piece {
  int seconds;
  std::string_view caption;
};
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
  timers_.SetInterval(TimerId::TmrMusiche, delay::kMusicTick);
}

int Music::CurrentPiece() const {
  const int k = s_.lblContatore;
  return k >= 1 && k <= kMusicPieces ? s_.lblMusiche(k) : 0;
}

void Music::cmdOrdineMusiche_Click() {
  while (s_.lblMusiche(0) < kMusicPieces) {
    const int p = RandomChoice(kMusicPieces, rng_, clock_);
    if (s_.lblMusichePlaced(p)) continue;  // already placed: draw again
    s_.lblMusichePlaced(p) = true;
    s_.lblMusiche(0) += 1;
    s_.lblMusiche(s_.lblMusiche(0)) = p;
  }
  s_.lblMusichePlaced.Fill(false);
  s_.lblMusiche(0) = 0;
}

void Music::cmdMusica_Click() {
  timers_.SetEnabled(TimerId::TmrMusiche, false);
  if (const int p = CurrentPiece(); IsPiece(p)) sounds_.StopSound(MusicSound(p));
  s_.lblContatore = s_.lblContatore + 1 > kMusicPieces ? 1 : s_.lblContatore + 1;
  // Before the order is drawn a position holds no piece: the count goes on, nothing plays.
  if (const int p = CurrentPiece(); IsPiece(p)) {
    s_.lblSecondi = kPieces[p].seconds;
    sounds_.PlaySound(MusicSound(p));
    s_.lblScritteVarie6 = std::string(kPieces[p].caption);
  }
  timers_.SetEnabled(TimerId::TmrMusiche, true);
}

void Music::TmrMusiche_Timer() {
  s_.lblSecondi = s_.lblSecondi - 1 < 0 ? 0 : s_.lblSecondi - 1;
  if (s_.lblSecondi == 0) {
    timers_.SetEnabled(TimerId::TmrMusiche, false);
    cmdMusica_Click();
  }
}

void Music::SwitchOff() {
  timers_.SetEnabled(TimerId::TmrMusiche, false);
  if (const int p = CurrentPiece(); IsPiece(p)) sounds_.StopSound(MusicSound(p));
  s_.lblScritteVarie6 = std::string(kMusicLineIdle);
}

}  // namespace brenvola
