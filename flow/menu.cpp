// Menu buttons, the exit question with its farewell, and the options panel.
#include "flow/menu.h"

#include "flow/session_end.h"
#include "game/game.h"

namespace brenvola {

namespace {

// Rules and Options map to their own panel flags; every other button, Exit included, falls through
// to the exit question's flag, returned by reference so callers set it directly.
bool& PanelOf(GameState& s, MenuButton button) {
  return button == MenuButton::Rules     ? s.menuPanels.rules
         : button == MenuButton::Options ? s.menuPanels.options
                                         : s.menuPanels.exitQuestion;
}
}  // namespace

Menu::Menu(GameState& s, Turns& turns, Sounds& sounds, Timers& timers, DataFiles& files,
           MusicSwitch music)
    : s_(s), turns_(turns), sounds_(sounds), timers_(timers), files_(files), music_(std::move(music)) {}

// "Nuovo" goes straight to the turns without a look change. Rules, Options and Exit toggle their
// pressed look and their panel together, so the two never disagree. Any other button is ignored
// without a click.
void Menu::OnMenuButton(MenuButton button) {
  if (button == MenuButton::New) {
    turns_.StartFromMenu();  // only while it reads "Nuovo"; no sound
    return;
  }
  if (button != MenuButton::Rules && button != MenuButton::Options && button != MenuButton::Exit) return;
  MenuButtonLook& b = s_.menuButton(Index(button));
  // A second press on a pressed button releases it and closes the same panel.
  if (!b.pressed) {  // released: press it and open its panel
    b.pressed = true;
    PanelOf(s_, button) = true;
  } else {
    b.pressed = false;
    PanelOf(s_, button) = false;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::OnExitAnswer(ExitAnswer answer) {
  if (!s_.screen.exitAnswersVisible) return;  // the answers are gone once the exit is confirmed
  // The order matters: the answers are hidden before saving, so a second "Sì" stops at the
  // visibility check above. exitConfirmed is set, so a close request now ends the run. The
  // farewell timer starts only after every file is saved.
  if (answer == ExitAnswer::Yes) {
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
  // "No" releases "Esci" and closes the question, leaving the game as it was.
  MenuButtonLook& b = s_.menuButton(Index(MenuButton::Exit));
  b.pressed = false;
  s_.menuPanels.exitQuestion = false;
  sounds_.PlaySound(sound::kLidiaStays);
}

void Menu::OnDedicationOk() { finished_ = true; }

// Before the confirmed exit, closing the window only opens the exit question.
void Menu::CloseRequested() {
  // Once "Sì" has saved everything, closing the window is as good as "Ok!".
  if (s_.exitConfirmed) {
    finished_ = true;
    return;
  }
  // When the question is already open nothing happens, since pressing Exit again would toggle it
  // closed.
  if (!s_.menuPanels.exitQuestion) OnMenuButton(MenuButton::Exit);
}

void Menu::OnOptionClicked(Option option) {
  OptionValues& o = s_.options;
  switch (option) {
    case Option::Music:
      if (!o.music) {
        o.music = true;
        if (music_.startNext) music_.startNext();
      } else {
        o.music = false;
        if (music_.switchOff) music_.switchOff();
      }
      break;
    case Option::BigBoard:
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
    case Option::Background:
      // Cycles 1 through 7: 3 % 7 + 1 = 4, and 7 % 7 + 1 = 1. A stored value outside 1..7 is left
      // unchanged, though the click still plays.
      if (o.backgroundColour >= 1 && o.backgroundColour <= 7) {
        o.backgroundColour = o.backgroundColour % 7 + 1;
        s_.windowColourNumber = kWindowColourNumbers[o.backgroundColour];
      }
      break;
    // Options other than these three return without a click.
    default: return;
  }
  sounds_.PlaySound(sound::kClick);
}

void Menu::OnOptionPressed(Option option) {
  const int i = Index(option);
  // Only option indices 1 to 3 have a value highlight; other indices are ignored.
  if (i >= 1 && i <= 3) s_.screen.optionValueHighlighted(i) = true;
}

void Menu::OnOptionReleased(Option option) {
  const int i = Index(option);
  if (i >= 1 && i <= 3) s_.screen.optionValueHighlighted(i) = false;
}

}  // namespace brenvola
