// New game set-up and the ticks of the turn timers.
#include "flow/turns.h"

#include "game/standings.h"
#include "game/text.h"

namespace brenvola {

void Turns::StartNewGame() {
  s_.newGameAllowed = false;
  s_.screen.drawCaptionVisible = true;
  s_.target = Combination::Ambo;
  // The row of the last game's target turns white: Granpieno's after a game that ended with
  // it, or the row the target had reached when the bag ran out before Granpieno.
  s_.prizeRowHighlighted.Fill(false);
  s_.prizeRowHighlighted(1) = true;
  game_.ClearDraws();
  s_.gameNumber = SaturatingAdd(s_.gameNumber, 1);
  s_.screen.gameNumberCaption = "Gioco N. " + Text(s_.gameNumber);
  s_.screen.gameOverCaptionVisible = false;
  s_.screen.opponentsCaptionVisible = false;
  s_.gameOver = false;
  s_.screen.nameCaptionCheering.Fill(false);
  s_.screen.lidiaPortrait = Path(s_, "/Brenvola/Immagini/Lidia1.jpg");
  s_.screen.massimoPortrait = Path(s_, "/Brenvola/Immagini/Massimo1.jpg");
  GrowPrizeTable(s_);
  game_.VerifyTurn();
}

void Turns::StartFromMenu() {
  if (s_.menuButton(1).text != "Nuovo") return;
  s_.menuButton(1).text = "Gioca!";
  StartNewGame();
}

void Turns::OnAutomaticStart() {
  timers_.SetEnabled(TimerId::AutomaticStart, false);
  if (s_.menuButton(1).text == "Nuovo" && !s_.dedicationShown) {
    s_.menuButton(1).text = "Gioca!";
    StartNewGame();
  }
}

void Turns::OnNobodyHolds() {
  timers_.SetEnabled(TimerId::NobodyHolds, false);
  game_.VerifyTurn();
}

void Turns::OnWaitBeforeVerifyOver() {
  timers_.SetEnabled(TimerId::WaitBeforeVerify, false);
  timers_.SetInterval(TimerId::WaitBeforeVerify, delay::kVerifyWait);
  if (!s_.gameOver) game_.VerifyTurn();
}

void Turns::ShowDedication() {
  timers_.SetEnabled(TimerId::Farewell, false);
  s_.dedicationShown = true;
}

bool Turns::OnTick(TimerId id) {
  switch (id) {
    case TimerId::AutomaticStart: OnAutomaticStart(); return true;
    case TimerId::Bag: game_.DrawNextNumber(); return true;
    case TimerId::LidiaMarks: game_.ComputerMarks(Player::Lidia); return true;
    case TimerId::MassimoMarks: game_.ComputerMarks(Player::Massimo); return true;
    case TimerId::NobodyHolds: OnNobodyHolds(); return true;
    case TimerId::WaitBeforeVerify: OnWaitBeforeVerifyOver(); return true;
    case TimerId::Farewell: ShowDedication(); return true;
    default: return false;
  }
}

}  // namespace brenvola
