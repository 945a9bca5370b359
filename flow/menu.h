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

  // Menu buttons 1 "Nuovo", 2 "Regole", 3 "Opzioni", 4 "Esci".
  void OnMenuButton(int index);
  // Exit question: 1 "Sì", 2 "No".
  void OnExitAnswer(int index);
  // "Ok!" of the dedication panel: the program may end now (everything was saved at "Sì").
  void OnDedicationOk();
  bool finished() const { return finished_; }
  // The system's close command: opens the exit question instead of dropping unsaved data.
  void CloseRequested();

  // Options 1 "Musiche:", 2 "Cartellone:", 3 "Colore sfondo:".
  void OnOptionClicked(int index);
  void OnOptionPressed(int index);
  void OnOptionReleased(int index);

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
