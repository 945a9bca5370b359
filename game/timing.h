// Every delay of the game in one place, and the names of its timers.
#pragma once

namespace brenvola {

// The game's timers. Each is single-shot by discipline: whoever needs a wait sets the
// interval if needed and enables the timer; its tick handler disables it first.
enum class TimerId : int {
  AutomaticStart,  // automatic start of the first game
  Bag,         // the bag: its tick draws a number
  LidiaMarks,           // Lidia marks
  MassimoMarks,         // Massimo marks
  NobodyHolds,  // nobody holds the number
  WaitBeforeVerify,   // wait after the last marking
  Farewell,   // farewell before the dedication panel
  SplashHandOver,     // the splash hands over the name and closes
  MusicSecond,           // one-second count of the music piece
};
inline constexpr int kTimerCount = 9;

namespace delay {
inline constexpr int kAutomaticStart = 8000;
inline constexpr int kBag[3] = {1100, 1900, 2700};       // with shuffling noise 91, 92, 93
inline constexpr int kNobodyHolds = 3000;
inline constexpr int kVerifyWait = 1250;
inline constexpr int kVerifyWaitAfterCombination = 3500;
inline constexpr int kFarewell = 1500;
inline constexpr int kSplashHandOver = 250;
inline constexpr int kMusicTick = 1000;
// Computer marking delays by RandomChoice(6): {Lidia, Massimo}.
inline constexpr int kComputerDelays[6][2] = {{1500, 2500}, {2500, 1500}, {1500, 3000},
                                              {3000, 1500}, {2500, 3000}, {3000, 2500}};
}  // namespace delay

// The interval a timer has before anybody sets one.
constexpr int DefaultInterval(TimerId id) {
  switch (id) {
    case TimerId::AutomaticStart: return delay::kAutomaticStart;
    case TimerId::Bag: return delay::kBag[0];
    case TimerId::LidiaMarks: return delay::kComputerDelays[0][0];
    case TimerId::MassimoMarks: return delay::kComputerDelays[0][1];
    case TimerId::NobodyHolds: return delay::kNobodyHolds;
    case TimerId::WaitBeforeVerify: return delay::kVerifyWait;
    case TimerId::Farewell: return delay::kFarewell;
    case TimerId::SplashHandOver: return delay::kSplashHandOver;
    case TimerId::MusicSecond: return delay::kMusicTick;
  }
  return 1000;
}

const char* TimerName(TimerId id);

}  // namespace brenvola
