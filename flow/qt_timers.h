// The game's timers on Qt's event loop: one QTimer per named timer.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <memory>

#include "game/services.h"

namespace brenvola {

class QtTimers final : public Timers {
 public:
  QtTimers();
  ~QtTimers() override;
  void SetInterval(TimerId id, int ms) override;
  int Interval(TimerId id) const override;
  void SetEnabled(TimerId id, bool on) override;
  bool Enabled(TimerId id) const override;

 private:
  std::array<std::unique_ptr<QTimer>, kTimerCount> timers_;
};

}  // namespace brenvola
