// New game set-up and the ticks of the turn timers.
#include "flow/turns.h"

#include "game/standings.h"
#include "game/text.h"

namespace brenvola {

void Turns::cmdInizia_Click() {
  s_.cmdIniziaEnabled = false;
  s_.lblNumeroEstrazioneVisible = true;
  s_.lblObiettivo = 2;
  // The row of the last game's target turns white: Granpieno's after a game that ended with
  // it, or the row the target had reached when the bag ran out before Granpieno.
  s_.combRow.Fill(StateColour::White);
  s_.combRow(1) = StateColour::Pink;
  for (int i = 1; i <= 81; ++i) {
    s_.lblL(i).back = StateColour::White;
    s_.lblG(i).back = StateColour::White;
    s_.lblM(i).back = StateColour::White;
  }
  s_.lblNumeroGioco = SaturatingAdd(s_.lblNumeroGioco, 1);
  s_.lblScrittaNumeroGioco = "Gioco N. " + Text(s_.lblNumeroGioco);
  s_.lblNumeriRimasti = 90;
  s_.lblNEstratti = 0;
  s_.lblCombPunti(0) = 1;
  s_.lblObiettivo = 2;
  for (int i = 1; i <= 90; ++i) {
    s_.lblN(i) = StateColour::White;
    s_.lblRimanenti(i) = i;
  }
  s_.lblGiocoTerminatoVisible = false;
  s_.lblLidiaeMassimoVisible = false;
  for (int k = 1; k <= 3; ++k) s_.lblPresenza(k) = PresenceCell{};
  s_.lblPresenza(0).value = 0;
  s_.lblFineGioco = false;
  s_.lblScritteVarie(0) = s_.lblMemLidia;
  s_.lblScritteVarie(1) = s_.lblMemMassimo;
  s_.ImgLidia = Path(s_, "/Brenvola/Immagini/Lidia1.jpg");
  s_.ImgMassimo = Path(s_, "/Brenvola/Immagini/Massimo1.jpg");
  GrowPrizeTable(s_);
  game_.VerifyTurn();
}

void Turns::StartFromMenu() {
  if (s_.lblPulsante(1).text != "Nuovo") return;
  s_.lblPulsante(1).text = "Gioca!";
  cmdInizia_Click();
}

void Turns::TmrInizioAutomatico_Timer() {
  timers_.SetEnabled(TimerId::TmrInizioAutomatico, false);
  if (s_.lblPulsante(1).text == "Nuovo" && !s_.FraPubblicitaVisible) {
    s_.lblPulsante(1).text = "Gioca!";
    cmdInizia_Click();
  }
}

void Turns::TmrNessunaSegnatura_Timer() {
  timers_.SetEnabled(TimerId::TmrNessunaSegnatura, false);
  game_.VerifyTurn();
}

void Turns::TmrAspettaVerifica_Timer() {
  timers_.SetEnabled(TimerId::TmrAspettaVerifica, false);
  timers_.SetInterval(TimerId::TmrAspettaVerifica, delay::kVerifyWait);
  if (!s_.lblFineGioco) game_.VerifyTurn();
}

void Turns::TmrAspettaAduscire_Timer() {
  timers_.SetEnabled(TimerId::TmrAspettaAduscire, false);
  s_.FraPubblicitaVisible = true;
}

bool Turns::OnTick(TimerId id) {
  switch (id) {
    case TimerId::TmrInizioAutomatico: TmrInizioAutomatico_Timer(); return true;
    case TimerId::TmrSacchetto: game_.TmrSacchetto_Timer(); return true;
    case TimerId::TimerLidia: game_.TimerLidia_Timer(); return true;
    case TimerId::TimerMassimo: game_.TimerMassimo_Timer(); return true;
    case TimerId::TmrNessunaSegnatura: TmrNessunaSegnatura_Timer(); return true;
    case TimerId::TmrAspettaVerifica: TmrAspettaVerifica_Timer(); return true;
    case TimerId::TmrAspettaAduscire: TmrAspettaAduscire_Timer(); return true;
    default: return false;
  }
}

}  // namespace brenvola
