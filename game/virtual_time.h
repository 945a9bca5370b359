// Timers and a clock in virtual time: whole games run in milliseconds of real time, in
// tests, benchmarks and anything else that wants a game without waiting for it.
#pragma once

#include <array>
#include <cstdint>

#include "game/services.h"

namespace brenvola {

class VirtualTimers final : public Timers {
 public:
  VirtualTimers();
  void SetInterval(TimerId id, int ms) override;
  int Interval(TimerId id) const override;
  void SetEnabled(TimerId id, bool on) override;
  bool Enabled(TimerId id) const override;

  // Virtual milliseconds since construction.
  std::int64_t Now() const { return now_; }
  // True when some timer is enabled.
  bool AnyEnabled() const;
  // Milliseconds until the earliest enabled timer is due, or -1 when none is.
  std::int64_t NextDue() const;
  // Moves time to the earliest due timer and ticks it. Returns false when none is enabled.
  bool RunNext();
  // Moves time forward by ms, ticking every timer that falls due on the way, in order.
  void Advance(std::int64_t ms);

 private:
  struct Slot {
    int interval = 0;
    bool enabled = false;
    std::int64_t due = 0;
    std::uint64_t order = 0;  // enabling order breaks ties between timers due together
  };
  int Earliest() const;
  void Arm(Slot& s);
  std::array<Slot, kTimerCount> slots_{};
  std::int64_t now_ = 0;
  std::uint64_t counter_ = 0;
};

// A time of day that follows the virtual timers, starting at a given minute and second.
class VirtualClock final : public Clock {
 public:
  VirtualClock(const VirtualTimers& timers, int minute = 0, int second = 0)
      : timers_(timers), start_s_(minute * 60 + second) {}
  MinuteSecond TimeOfDay() override {
    const std::int64_t t = (start_s_ + timers_.Now() / 1000) % 3600;
    return {static_cast<int>(t / 60), static_cast<int>(t % 60)};
  }

 private:
  const VirtualTimers& timers_;
  std::int64_t start_s_;
};

}  // namespace brenvola
