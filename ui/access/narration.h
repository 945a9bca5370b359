// What the game tells a player who cannot see the window: each moment worth hearing (a draw,
// the player's own mark, a combination, the end of a game, the exit question, the options),
// in a few Italian words, found by comparing the record with the one of the last render.
#pragma once

#include <QString>
#include <array>

#include "game/state.h"

namespace brenvola {

class Narration {
 public:
  // The window's own captions that some moments repeat.
  struct Captions {
    QString exitQuestion;            // "Vuoi davvero uscire?"
    QString farewell;                // "Ciao Ciao!"
    QString dedication;              // the dedication's lines, one after the other
    std::array<QString, 3> options;  // "Musiche:", "Cartellone:", "Colore sfondo:"
  };
  explicit Narration(Captions captions);

  // Takes the record as it is now, with nothing to say about it.
  void Reset(const GameState& s);
  // What happened since the last call, in one line; "" when nothing worth saying did.
  QString Next(const GameState& s);

  // The game at a glance, for the player who asks: the draw, the last number, the target,
  // the player's place and points.
  static QString Status(const GameState& s);
  // The last drawn number and whether the player holds it (and where).
  static QString Drawn(const GameState& s);
  // The human's cell (1..81) of the last drawn number, 0 when the board does not hold it.
  static int DrawnCell(const GameState& s);
  // "Sei al secondo posto con 34 punti".
  static QString Place(const GameState& s);

 private:
  // The few fields the moments are told from, as they were at the last call.
  struct Seen {
    int numbersLeft = 90;
    int currentDraw = 0;
    Combination target = Combination::Ambo;
    std::int32_t gameNumber = 0;
    bool gameOverShown = false;
    bool exitQuestionOpen = false;
    bool exitConfirmed = false;
    bool dedicationShown = false;
    bool optionsOpen = false;
    OptionValues options;
    std::array<CellState, 81> human{};
  };
  static Seen Take(const GameState& s);

  Captions captions_;
  Seen seen_;
};

}  // namespace brenvola
