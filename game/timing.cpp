// Timer names, for logs and test messages.
#include "game/timing.h"

namespace brenvola {

const char* TimerName(TimerId id) {
  switch (id) {
    case TimerId::TmrInizioAutomatico: return "TmrInizioAutomatico";
    case TimerId::TmrSacchetto: return "TmrSacchetto";
    case TimerId::TimerLidia: return "TimerLidia";
    case TimerId::TimerMassimo: return "TimerMassimo";
    case TimerId::TmrNessunaSegnatura: return "TmrNessunaSegnatura";
    case TimerId::TmrAspettaVerifica: return "TmrAspettaVerifica";
    case TimerId::TmrAspettaAduscire: return "TmrAspettaAduscire";
    case TimerId::TmrScaricaSplash: return "TmrScaricaSplash";
    case TimerId::TmrMusiche: return "TmrMusiche";
  }
  return "?";
}

}  // namespace brenvola
