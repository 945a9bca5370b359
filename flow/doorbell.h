// A second start on a data folder that a running game holds rings that game's doorbell: the
// running game brings its window forward, and the second start ends without touching
// anything. The bell is a local socket of the system's abstract namespace (no file to leave
// behind), named after the user and the data folder.
#pragma once

#include <functional>
#include <string>

#include <QObject>

class QSocketNotifier;

namespace brenvola {

// The bell's name for the data folder dati: the same for every start of this user's game
// on that folder, whatever way the folder is written.
std::string DoorbellName(const std::string& dati);

// The running game's side: answer is called on the game's thread at every ring, and the
// caller then hears that the game answered.
class Doorbell final : public QObject {
 public:
  Doorbell(const std::string& dati, std::function<void()> answer, QObject* parent = nullptr);
  ~Doorbell() override;
  Doorbell(const Doorbell&) = delete;
  Doorbell& operator=(const Doorbell&) = delete;
  // Whether the bell can be rung (the name was free).
  bool listening() const { return fd_ >= 0; }

 private:
  void Rung();

  std::function<void()> answer_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

// The second start's side: rings, and tells whether the running game answered. A game just
// started may not have hung its bell out yet, so the ring is tried again for up to ms.
bool RingDoorbell(const std::string& dati, int ms);

}  // namespace brenvola
