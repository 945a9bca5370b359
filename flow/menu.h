// The menu of the top bar, the exit question with its farewell and dedication, and the
// options panel: their handlers change the record; the window only mirrors it.
#pragma once

#include <functional>

#include "flow/turns.h"
#include "game/services.h"
#include "game/state.h"

namespace brenvola {

class Menu {
 public:
  // The music is reached through two calls: start the next piece, and switch it off.
  struct MusicSwitch {
    std::function<void()> startNext;
    std::function<void()> switchOff;
  };

  Menu(GameState& s, Turns& turns, Sounds& sounds, Timers& timers, DataFiles& files,
       MusicSwitch music);

  // The menu buttons "Nuovo", "Regole", "Opzioni", "Esci".
  void OnMenuButton(MenuButton button);
  // The exit question's "Sì" and "No".
  void OnExitAnswer(ExitAnswer answer);
  // "Ok!" of the dedication panel: the program may end now (everything was saved at "Sì").
  void OnDedicationOk();
  bool finished() const { return finished_; }
  // The system's close command: opens the exit question instead of dropping unsaved data.
  void CloseRequested();

  // The options "Musiche:", "Cartellone:", "Colore sfondo:".
  void OnOptionClicked(Option option);
  void OnOptionPressed(Option option);
  void OnOptionReleased(Option option);

 private:
  GameState& s_;
  Turns& turns_;
  Sounds& sounds_;
  Timers& timers_;
  DataFiles& files_;
  MusicSwitch music_;
  bool finished_ = false;
};


}  // namespace brenvola
