// Menu buttons, the exit question with its farewell, and the options panel.
#include "flow/menu.h"

#include "flow/session_end.h"
#include "game/game.h"

namespace brenvola {

namespace {

bool& PanelOf(GameState& s, int index) {
  return index == 2 ? s.menuPanels.rules : index == 3 ? s.menuPanels.options : s.menuPanels.exitQuestion;
}
}  // namespace

Menu::Menu(GameState& s, Turns& turns, Sounds& sounds, Timers& timers, DataFiles& files,
           MusicSwitch music)
    : s_(s), turns_(turns), sounds_(sounds), timers_(timers), files_(files), music_(std::move(music)) {}

void Menu::OnMenuButton(int index) {
  if (index == 1) {
    turns_.StartFromMenu();  // only while it reads "Nuovo"; no sound
    return;
  }
  if (index < 2 || index > 4) return;
  MenuButton& b = s_.menuButton(index);
  if (!b.pressed) {  // released: press it and open its panel
    b.pressed = true;
    PanelOf(s_, index) = true;
  } else {
    b.pressed = false;
    PanelOf(s_, index) = false;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::OnExitAnswer(int index) {
  if (!s_.screen.exitAnswersVisible) return;  // the answers are gone once the exit is confirmed
  if (index == 1) {
    s_.gameOver = true;
    // Every timer of the stopped game, so that nothing of it happens behind the farewell.
    for (TimerId id : {TimerId::LidiaMarks, TimerId::MassimoMarks, TimerId::Bag,
                       TimerId::AutomaticStart, TimerId::NobodyHolds,
                       TimerId::WaitBeforeVerify})
      timers_.SetEnabled(id, false);
    s_.screen.exitAnswersVisible = false;
    s_.exitConfirmed = true;
    sounds_.PlaySound(sound::kMassimoGoodbye);
    SaveEverything(files_, s_);
    timers_.SetEnabled(TimerId::Farewell, true);
    return;
  }
  MenuButton& b = s_.menuButton(4);
  b.pressed = false;
  s_.menuPanels.exitQuestion = false;
  sounds_.PlaySound(sound::kLidiaStays);
}

void Menu::OnDedicationOk() { finished_ = true; }

void Menu::CloseRequested() {
  // Once "Sì" has saved everything, closing the window is as good as "Ok!".
  if (s_.exitConfirmed) {
    finished_ = true;
    return;
  }
  if (!s_.menuPanels.exitQuestion) OnMenuButton(4);
}

void Menu::OnOptionClicked(int index) {
  OptionValues& o = s_.options;
  switch (index) {
    case 1:
      if (!o.music) {
        o.music = true;
        if (music_.startNext) music_.startNext();
      } else {
        o.music = false;
        if (music_.switchOff) music_.switchOff();
      }
      break;
    case 2:
      if (!o.showBigBoard) {
        o.showBigBoard = true;
        if (s_.drawPanel == DrawPanel::DrawnNumber) {
          s_.drawPanel = DrawPanel::BigBoard;
        }
      } else {
        o.showBigBoard = false;
        if (s_.drawPanel == DrawPanel::BigBoard) {
          s_.drawPanel = DrawPanel::DrawnNumber;
        }
      }
      break;
    case 3:
      if (o.backgroundColour >= 1 && o.backgroundColour <= 7) {
        o.backgroundColour = o.backgroundColour % 7 + 1;
        s_.windowColourNumber = kWindowColourNumbers[o.backgroundColour];
      }
      break;
    default: return;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::OnOptionPressed(int index) {
  if (index >= 1 && index <= 3) s_.screen.optionValueHighlighted(index) = true;
}

void Menu::OnOptionReleased(int index) {
  if (index >= 1 && index <= 3) s_.screen.optionValueHighlighted(index) = false;
}

}  // namespace brenvola
