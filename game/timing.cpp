// Timer names, for logs and test messages.
#include "game/timing.h"

namespace brenvola {

// Each enumerator maps to its own spelling. A value outside the nine, such as one cast from a
// stray int, falls through to "?".
const char* TimerName(TimerId id) {
  switch (id) {
    case TimerId::AutomaticStart: return "AutomaticStart";
    case TimerId::Bag: return "Bag";
    case TimerId::LidiaMarks: return "LidiaMarks";
    case TimerId::MassimoMarks: return "MassimoMarks";
    case TimerId::NobodyHolds: return "NobodyHolds";
    case TimerId::WaitBeforeVerify: return "WaitBeforeVerify";
    case TimerId::Farewell: return "Farewell";
    case TimerId::SplashHandOver: return "SplashHandOver";
    case TimerId::MusicSecond: return "MusicSecond";
  }
  return "?";
}

}  // namespace brenvola
