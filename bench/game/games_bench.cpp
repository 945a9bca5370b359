// How many whole games, from "Nuovo" to Granpieno, the rules play per second in virtual
// time: three boards generated once, the human clicking every number it holds.
#include <benchmark/benchmark.h>

#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "game/virtual_time.h"

namespace brenvola {
namespace {

// Plays whole games of the rules as fast as virtual time allows. Sounds that do nothing and data
// files that neither read nor write keep each game off the speakers and the disk. The boards are
// made once, and each iteration restarts the game from the menu. The human's owed markings are
// made between timer ticks, and games per second and the average number of draws per game are
// reported.
class Silent final : public Sounds {
 public:
  void PlaySound(int) override {}
  void StopSound(int) override {}
};

class NoFiles final : public DataFiles {
 public:
  void LoadStandings(GameState&) override {}
  void SaveStandings(const GameState&) override {}
  void LoadPrizeTable(GameState&) override {}
  void SavePrizeTable(const GameState&) override {}
  void LoadGameNumber(GameState&) override {}
  void SaveGameNumber(const GameState&) override {}
  void LoadOptions(GameState&) override {}
  void SaveOptions(const GameState&) override {}
  void SaveName(const GameState&) override {}
  std::string LoadName(const std::string&) override { return {}; }
  bool CanStoreName(const std::string&) const override { return true; }
};

void WholeGames(benchmark::State& state) {
  GameState s;
  SeededGenerator rng(42);
  VirtualTimers timers;
  VirtualClock clock(timers, 20, 15);
  Silent sounds;
  NoFiles files;
  Game game(s, rng, clock, sounds, timers, files);
  Turns turns(game);
  timers.SetTickHandler([&](TimerId id) { turns.OnTick(id); });
  game.MakeBoards();
  std::int64_t draws = 0;
  for (auto _ : state) {
    turns.StartFromMenu();
    while (!s.gameOver) {
      // Any number the human holds and still owes is clicked first, and `continue` checks again
      // before time moves on. RunNext returning false means no timer is left, so the loop stops
      // even if gameOver was never set.
      const int owed = s.turn.heldAt(Player::Human);
      if (owed > 0 && game.MarkingOwed(owed)) {
        game.OnHumanCellClicked(owed);
        continue;
      }
      if (!timers.RunNext()) break;
    }
    // The draws are 90 minus the numbers left, so 37 left adds 53.
    draws += 90 - s.numbersLeft;
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["draws/game"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
}
BENCHMARK(WholeGames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brenvola

BENCHMARK_MAIN();
