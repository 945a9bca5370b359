// Virtual-time timers: an ordered countdown per timer, ticked without any waiting.
#include "game/virtual_time.h"

namespace brenvola {

// Slots are indexed by the enum's integer value, so each TimerId from 0 to kTimerCount-1 starts
// disabled with its default interval.
VirtualTimers::VirtualTimers() {
  for (int i = 0; i < kTimerCount; ++i) slots_[i].interval = DefaultInterval(static_cast<TimerId>(i));
}

void VirtualTimers::Arm(Slot& s) {
  // An interval of zero or less counts as 1 ms, so a timer is never due again at the instant it
  // fired. Without this, Advance could loop forever. A fresh order number makes the most recently
  // armed timer lose ties.
  s.due = now_ + (s.interval > 0 ? s.interval : 1);
  s.order = ++counter_;
}

void VirtualTimers::SetInterval(TimerId id, int ms) {
  Slot& s = slots_[static_cast<int>(id)];
  s.interval = ms;
  // Changing the interval of a running timer restarts its countdown from now.
  if (s.enabled) Arm(s);
}

int VirtualTimers::Interval(TimerId id) const { return slots_[static_cast<int>(id)].interval; }

void VirtualTimers::SetEnabled(TimerId id, bool on) {
  Slot& s = slots_[static_cast<int>(id)];
  // Enabling a timer that is already enabled does not restart it.
  if (on && !s.enabled) Arm(s);
  s.enabled = on;
}

bool VirtualTimers::Enabled(TimerId id) const { return slots_[static_cast<int>(id)].enabled; }

bool VirtualTimers::AnyEnabled() const { return Earliest() >= 0; }

int VirtualTimers::Earliest() const {
  int best = -1;
  for (int i = 0; i < kTimerCount; ++i) {
    const Slot& s = slots_[i];
    if (!s.enabled) continue;
    if (best < 0 || s.due < slots_[best].due ||
        (s.due == slots_[best].due && s.order < slots_[best].order))
      best = i;
  }
  return best;
}

std::int64_t VirtualTimers::NextDue() const {
  const int i = Earliest();
  return i < 0 ? -1 : slots_[i].due - now_;
}

bool VirtualTimers::RunNext() {
  const int i = Earliest();
  if (i < 0) return false;
  Slot& s = slots_[i];
  now_ = s.due;
  // The timer is re-armed before its handler runs, so a handler that disables it or sets a new
  // interval has the last word.
  Arm(s);  // periodic until the handler disables it
  Tick(static_cast<TimerId>(i));
  return true;
}

void VirtualTimers::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  // Timers due exactly at the end still run, and so do timers armed by handlers within the window.
  // For example, from 0, Advance(2000) runs Bag at 1100, re-arms it for 2200, and stops with now
  // at 2000.
  for (int i = Earliest(); i >= 0 && slots_[i].due <= end; i = Earliest()) RunNext();
  now_ = end;
}

}  // namespace brenvola
