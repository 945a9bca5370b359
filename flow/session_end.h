// How a run ends without "Esci": the system asks the game to stop (TERM at a logout or a
// shutdown, HUP when its terminal goes, INT for Ctrl+C). The game then saves what the
// confirmed exit saves, without the farewell, and ends.
#pragma once

#include <csignal>
#include <functional>

#include <QObject>

#include "game/services.h"
#include "game/state.h"

class QSocketNotifier;

namespace brenvola {

// The five data files as the confirmed exit saves them: the prize table, the game number,
// the standings, the options and the name.
void SaveEverything(DataFiles& files, const GameState& s);

// Catches TERM, HUP and INT for as long as it lives. A signal handler may do next to
// nothing, so it only writes a byte to a pipe; the pipe wakes the game's own thread, which
// calls ending with the signal's number once the handler it was in has returned. Only one
// may exist at a time. When it goes, the signals get their usual effect back.
class SessionEnd final : public QObject {
 public:
  explicit SessionEnd(std::function<void(int signal)> ending, QObject* parent = nullptr);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // Whether the signals are caught (a pipe could be made).
  bool watching() const { return notifier_ != nullptr; }

  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

 private:
  void Arrived();

  std::function<void(int)> ending_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace brenvola
