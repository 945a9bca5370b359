// The rules of a game of Tombola on the record: boards, the draw, combinations, the
// markings of the human and of Lidia and Massimo, and the turn verification that scores.
// Every handler is named for what happens in the game.
#pragma once

#include <array>
#include <string>

#include "game/services.h"
#include "game/sounds.h"
#include "game/state.h"

namespace brenvola {

class Game {
 public:
  Game(GameState& s, RandomGenerator& rng, Clock& clock, Sounds& sounds, Timers& timers,
       DataFiles& files);

  GameState& state() { return s_; }
  const GameState& state() const { return s_; }

  // An integer 1..n from the generator and the time of day.
  int RandomChoice(int n);

  // Boards: once per run, Lidia's, Massimo's, then the human's; resets bag and big board.
  void MakeBoards();
  void GenerateBoard(Board& board);
  // The draws start again (a new game, new boards): no cell marked, every number back in the
  // bag and off the big board, nobody holding a number, no marking owed.
  void ClearDraws();

  // The draw.
  // The bag's tick: the drawn number's panel (or the big board) opens and a number is drawn.
  void DrawNextNumber();
  void DrawNumber();
  void LocateDrawnNumber();

  // Combination detection for the current target on a player's board.
  void CheckTarget(Player p);
  void CheckLines(Player p, int t);
  void CheckCards(Player p);
  void CheckFullBoard(Player p);

  // The human's click on cell index (1..81) of its board.
  void OnHumanCellClicked(int index);
  // True while a click on that cell would be a marking.
  bool MarkingOwed(int index) const;

  // Lidia or Massimo marks the drawn number, when the wait of their timer is over.
  void ComputerMarks(Player p);

  // Closes a turn: scores the target, raises it, saves the standings, ends or goes on.
  void VerifyTurn();

  Board& BoardOf(Player p);
  Sounds& sounds() { return sounds_; }
  Timers& timers() { return timers_; }
  DataFiles& files() { return files_; }

 private:
  void CloseMarkingWindow();
  void ShowEndOfGame();
  using CellSet = std::array<bool, 82>;  // by cell index 1..81
  void MarkCombination(Board& b, const CellSet& inReachedLine);

  GameState& s_;
  RandomGenerator& rng_;
  Clock& clock_;
  Sounds& sounds_;
  Timers& timers_;
  DataFiles& files_;
};

}  // namespace brenvola
