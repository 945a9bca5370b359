// Named timers over QTimer. A QTimer repeats until stopped, like the timers the game's
// handlers expect: each handler stops its own timer first.
#include "flow/qt_timers.h"

namespace brenvola {

QtTimers::QtTimers() {
  for (int i = 0; i < kTimerCount; ++i) {
    auto t = std::make_unique<QTimer>();
    const auto id = static_cast<TimerId>(i);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(DefaultInterval(id));
    QObject::connect(t.get(), &QTimer::timeout, [this, id] { Tick(id); });
    timers_[i] = std::move(t);
  }
}

QtTimers::~QtTimers() = default;

void QtTimers::SetInterval(TimerId id, int ms) {
  QTimer& t = *timers_[static_cast<int>(id)];
  t.setInterval(ms);  // an active QTimer restarts with the new interval
}

int QtTimers::Interval(TimerId id) const { return timers_[static_cast<int>(id)]->interval(); }

void QtTimers::SetEnabled(TimerId id, bool on) {
  QTimer& t = *timers_[static_cast<int>(id)];
  if (on && !t.isActive()) t.start();
  if (!on) t.stop();
}

bool QtTimers::Enabled(TimerId id) const { return timers_[static_cast<int>(id)]->isActive(); }

}  // namespace brenvola
