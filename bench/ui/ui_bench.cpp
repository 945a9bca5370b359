// How quickly the window answers: Enter on the splash to the main window fully painted
// (its loading from real data files, the widgets built, the pictures read), and the render
// pass that mirrors the record after the human marks one cell (offscreen platform).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "flow/startup.h"
#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "game/virtual_time.h"
#include "storage/data_files.h"
#include "tests/support/doubles.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;

// A game folder of its own: the built data files copied, the pictures linked.
const std::string& GameFolder() {
  static QTemporaryDir dir;
  static const std::string gameFolder = [] {
    const fs::path tree = BRENVOLA_TREE_DIR;
    const fs::path copy = fs::path(dir.path().toStdString()) / "Brenvola";
    fs::create_directories(copy);
    if (fs::exists(tree / "Dati")) fs::copy(tree / "Dati", copy / "Dati");
    for (const char* folder : {"Immagini", "Natale"})
      if (fs::exists(tree / folder)) fs::create_directory_symlink(tree / folder, copy / folder);
    return dir.path().toStdString() + "/";
  }();
  return gameFolder;
}

// Everything the program makes before the splash waits for Enter.
struct Program {
  Program() : game(s, rng, clock, sounds, timers, files), turns(game) {
    timers.SetTickHandler([this](TimerId id) { turns.OnTick(id); });
    MainWindowHooks mainHooks;
    mainHooks.GameFolder = [] { return GameFolder(); };
    mainHooks.PlacePanels = [this] { window->PlacePanels(); };
    mainHooks.ScaleMainWindow = [this] { window->ScaleMainWindow({1024, 768}); };
    Splash::Hooks hooks;
    hooks.GameFolder = [] { return GameFolder(); };
    hooks.ShowMainWindow = [this, mainHooks] {
      window = std::make_unique<MainWindow>(s, MainWindow::Handlers{});
      LoadMainWindow(game, rng, {1024, 768}, mainHooks);
      window->render(s);
      window->show();
      window->repaint();  // every element painted now, not at the next turn of the loop
    };
    splash = std::make_unique<Splash>(splashState, s, timers, rng, files, hooks);
    splashWindow = std::make_unique<SplashWindow>(splashState, SplashWindow::Handlers{});
    splash->Open({1024, 768});
    splashWindow->render(splashState);
  }

  GameState s;
  SplashState splashState;
  SeededGenerator rng{3};
  VirtualTimers timers;
  VirtualClock clock{timers, 12, 34};
  testing::RecordingSounds sounds;
  DiskDataFiles files;
  Game game;
  Turns turns;
  std::unique_ptr<Splash> splash;
  std::unique_ptr<SplashWindow> splashWindow;
  std::unique_ptr<MainWindow> window;
};

void BM_EnterToMainWindowPainted(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QPixmapCache::clear();  // the main window reads its pictures as on a first start
    auto program = std::make_unique<Program>();
    program->splashState.nameBox = "Ettore";
    state.ResumeTiming();

    program->splash->OnNameKey(kKeyEnter);

    state.PauseTiming();
    if (!program->window || !program->window->isVisible()) {
      state.SkipWithError("no main window");
      break;
    }
    auto* idle = dynamic_cast<PictureBox*>(program->window->element("opponentsPicture"));
    if (!idle || !idle->loaded()) {
      state.SkipWithError("the pictures were not found");
      break;
    }
    program.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnterToMainWindowPainted)->Unit(benchmark::kMillisecond)->Iterations(20);

// The record just before and just after one marking of the human.
struct Marking {
  Marking() {
    program.splashState.nameBox = "Ettore";
    program.splash->OnNameKey(kKeyEnter);
    for (int guard = 0; guard < 5000; ++guard) {
      const int i = program.s.turn.heldAt(Player::Human);
      if (i > 0 && program.game.MarkingOwed(i)) {
        index = i;
        break;
      }
      if (!program.timers.RunNext()) break;
    }
    before = program.s;
    program.game.OnHumanCellClicked(index);
    after = program.s;
  }
  Program program;
  int index = 0;
  GameState before, after;
};

// One marking undone and redone by render alone, or followed by the repaint that comes with
// it: the changed cell drawn again on the next turn of the event loop.
void RenderOneMarking(benchmark::State& state, bool repaint) {
  Marking m;
  if (m.index == 0) {
    state.SkipWithError("no marking reached");
    return;
  }
  MainWindow& w = *m.program.window;
  bool marked = false;
  for (auto _ : state) {
    marked = !marked;
    w.render(marked ? m.after : m.before);
    if (repaint) QApplication::processEvents();
  }
}

void BM_RenderAfterOneMarking(benchmark::State& state) { RenderOneMarking(state, false); }
BENCHMARK(BM_RenderAfterOneMarking)->Unit(benchmark::kMicrosecond);

void BM_RenderAndRepaintAfterOneMarking(benchmark::State& state) { RenderOneMarking(state, true); }
BENCHMARK(BM_RenderAndRepaintAfterOneMarking)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
