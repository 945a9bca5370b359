// Design values of the record: what the main window holds before its initialisation.
#include "game/state.h"

#include "game/board_pattern.h"

namespace brenvola {

GameState::GameState() {
  for (Board* b : {&lblL, &lblG, &lblM})
    for (int c = 1; c <= 9; ++c)
      for (int cell : kPatternCells[c - 1]) (*b)(cell).number = kPlaceholder;
  lblN.Fill(StateColour::White);
  for (int k = 1; k <= 90; ++k) lblRimanenti(k) = k;
  lblCombPunti(0) = 1;
  for (int k = 1; k <= 6; ++k) lblCombPunti(k) = kBasePrize[k];
  combRow.Fill(StateColour::White);
  combRow(1) = StateColour::Pink;
  lblPresenza(0).value = 0;
  const char* names[] = {"Lidia", "Giocatore", "Massimo"};
  for (int i = 1; i <= 3; ++i) {
    lblClassN(i) = std::to_string(i);
    lblClassNome(i) = names[i - 1];
    lblClassN2(i) = std::to_string(i);
    lblClassNome2(i) = names[i - 1];
  }
  lblScritteVarie(0) = lblMemLidia;
  lblScritteVarie(1) = lblMemMassimo;
  const char* menu[] = {"Nuovo", "Regole", "Opzioni", "Esci"};
  for (int i = 1; i <= 4; ++i) lblPulsante(i).text = menu[i - 1];
}

std::string Path(const GameState& s, const std::string& relative) { return s.lblDir + relative; }

}  // namespace brenvola
