// Menu buttons, the exit question with its farewell, and the options panel.
#include "ui/menu.h"

#include "flow/session_end.h"
#include "game/game.h"

namespace brenvola {

namespace {
constexpr Rgb kReleasedShape = 0xEAF5F9;
constexpr Rgb kPressedShape = 0xFF8080;

bool& PanelOf(GameState& s, int index) {
  return index == 2 ? s.FraRegoleVisible : index == 3 ? s.FraOpzioniVisible : s.FraEsciVisible;
}
}  // namespace

Menu::Menu(GameState& s, Turns& turns, Sounds& sounds, Timers& timers, DataFiles& files,
           MusicSwitch music)
    : s_(s), turns_(turns), sounds_(sounds), timers_(timers), files_(files), music_(std::move(music)) {}

void Menu::lblPulsante_Click(int index) {
  if (index == 1) {
    turns_.StartFromMenu();  // only while it reads "Nuovo"; no sound
    return;
  }
  if (index < 2 || index > 4) return;
  MenuButton& b = s_.lblPulsante(index);
  if (b.fore == kBlack) {  // released: press it and open its panel
    b.shape = kPressedShape;
    b.fore = kWhite;
    PanelOf(s_, index) = true;
  } else {
    b.shape = kReleasedShape;
    b.fore = kBlack;
    PanelOf(s_, index) = false;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::lblESci_Click(int index) {
  if (!s_.lblESciVisible) return;  // the answers are gone once the exit is confirmed
  if (index == 1) {
    s_.lblFineGioco = true;
    // Every timer of the stopped game, so that nothing of it happens behind the farewell.
    for (TimerId id : {TimerId::TimerLidia, TimerId::TimerMassimo, TimerId::TmrSacchetto,
                       TimerId::TmrInizioAutomatico, TimerId::TmrNessunaSegnatura,
                       TimerId::TmrAspettaVerifica})
      timers_.SetEnabled(id, false);
    s_.lblESciVisible = false;
    s_.lblCiaoCiaoVisible = true;
    sounds_.PlaySound(sound::kMassimoGoodbye);
    SaveEverything(files_, s_);
    timers_.SetEnabled(TimerId::TmrAspettaAduscire, true);
    return;
  }
  MenuButton& b = s_.lblPulsante(4);
  b.shape = kReleasedShape;
  b.fore = kBlack;
  s_.FraEsciVisible = false;
  sounds_.PlaySound(sound::kLidiaStays);
}

void Menu::cmdOk_Click() { finished_ = true; }

void Menu::CloseRequested() {
  // Once "Sì" has saved everything, closing the window is as good as "Ok!".
  if (s_.lblCiaoCiaoVisible) {
    finished_ = true;
    return;
  }
  if (!s_.FraEsciVisible) lblPulsante_Click(4);
}

void Menu::lblOpzione_Click(int index) {
  OptionValues& o = s_.lblVoceOpzioni;
  switch (index) {
    case 1:
      if (!o.musiche) {
        o.musiche = true;
        if (music_.startNext) music_.startNext();
      } else {
        o.musiche = false;
        if (music_.switchOff) music_.switchOff();
      }
      break;
    case 2:
      if (!o.cartellone) {
        o.cartellone = true;
        if (s_.FraEstrattoVisible) {
          s_.FraEstrattoVisible = false;
          s_.FraCartelloneVisible = true;
        }
      } else {
        o.cartellone = false;
        if (s_.FraCartelloneVisible) {
          s_.FraCartelloneVisible = false;
          s_.FraEstrattoVisible = true;
        }
      }
      break;
    case 3:
      if (o.coloreSfondo >= 1 && o.coloreSfondo <= 7) {
        o.coloreSfondo = o.coloreSfondo % 7 + 1;
        s_.backColor = kBackgroundColours[o.coloreSfondo];
      }
      break;
    default: return;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::lblOpzione_MouseDown(int index) {
  if (index >= 1 && index <= 3) s_.lblVoceOpzioniOpaque(index) = true;
}

void Menu::lblOpzione_MouseUp(int index) {
  if (index >= 1 && index <= 3) s_.lblVoceOpzioniOpaque(index) = false;
}

}  // namespace brenvola
