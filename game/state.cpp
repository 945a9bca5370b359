// Design values of the record: what the main window holds before its initialisation.
#include "game/state.h"

#include "game/board_pattern.h"

namespace brenvola {

// Only the pattern cells of each board show the placeholder; every other cell keeps number 0 and
// so shows empty until GenerateBoard fills the boards.
GameState::GameState() {
  for (Board* b : {&lidiaBoard, &humanBoard, &massimoBoard})
    for (int c = 1; c <= 9; ++c)
      for (int cell : kPatternCells[c - 1]) (*b)(cell).number = kPlaceholder;
  alreadyDrawn.Fill(false);
  for (int k = 1; k <= 90; ++k) bag(k) = k;
  for (int k = 1; k <= 6; ++k) prizes(k) = kBasePrize[k];
  // Prize row 1 stands out from the start.
  prizeRowHighlighted(1) = true;
  const char* names[] = {"Lidia", "Giocatore", "Massimo"};
  for (Player p : kPlayers) {
    // Each ranked row starts as the player of the same index, the order SortStandings gives when
    // all points are equal.
    rankedStandings(Index(p)).name = names[Index(p) - 1];
    standings(p).name = names[Index(p) - 1];
  }
  const char* menu[] = {"Nuovo", "Regole", "Opzioni", "Esci"};
  for (int i = 1; i <= 4; ++i) menuButton(i).text = menu[i - 1];
}

// Plain concatenation: with an empty gameFolder the relative path comes back unchanged.
std::string Path(const GameState& s, const std::string& relative) { return s.gameFolder + relative; }

}  // namespace brenvola
