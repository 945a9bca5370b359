// The monkey: the game wired as the executable wires it (splash, main window, menu, music and
// the real data files) but offscreen, in virtual time and with a recording sound bank, played
// by thousands of random clicks and key presses: on the human's board, the menu, the panels,
// the options, the exit question and "Ok!", and anywhere at all. After every click, key and
// timer tick the rules' invariants must hold; at every exit the five files must read back
// into a fresh record exactly as they were saved, and the next run starts from them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flow/music.h"
#include "flow/startup.h"
#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "game/virtual_time.h"
#include "storage/data_files.h"
#include "storage/data_format.h"
#include "tests/support/doubles.h"
#include "ui/main_window.h"
#include "flow/menu.h"
#include "ui/splash_window.h"

namespace brenvola::testing {
namespace {

constexpr ScreenPixels kScreen{1024, 768};

// One run of the program, from the splash to "Ok!".
struct Program {
  Program(std::string folder, unsigned long long seed)
      : gameFolder(std::move(folder)),
        rng(seed),
        clock(timers, static_cast<int>(seed % 60), static_cast<int>(seed / 60 % 60)),
        game(s, rng, clock, sounds, timers, files),
        turns(game),
        music(s, rng, clock, sounds, timers),
        menu(s, turns, sounds, timers, files,
             Menu::MusicSwitch{[this] { music.StartNextPiece(); }, [this] { music.SwitchOff(); }}),
        splash(splashState, s, timers, rng, files, SplashHooks(seed)) {
    handlers.OnHumanCellClicked = [this](int i) { game.OnHumanCellClicked(i); };
    handlers.OnMenuButton = [this](MenuButton b) { menu.OnMenuButton(b); };
    handlers.OnExitAnswer = [this](ExitAnswer a) { menu.OnExitAnswer(a); };
    handlers.OnOptionClicked = [this](Option o) { menu.OnOptionClicked(o); };
    handlers.OnOptionPressed = [this](Option o) { menu.OnOptionPressed(o); };
    handlers.OnOptionReleased = [this](Option o) { menu.OnOptionReleased(o); };
    handlers.OnDedicationOk = [this] { menu.OnDedicationOk(); };
    handlers.CloseRequested = [this] { menu.CloseRequested(); };

    mainHooks.GameFolder = [this] { return gameFolder; };
    mainHooks.PlacePanels = [this] { window->PlacePanels(); };
    mainHooks.ScaleMainWindow = [this] { window->ScaleMainWindow(kScreen); };
    mainHooks.BindSounds = [](const std::string&) {};
    mainHooks.DrawMusicOrder = [this] { music.DrawMusicOrder(); };
    mainHooks.StartNextPiece = [this] { music.StartNextPiece(); };
    mainHooks.SeedSource = [seed] { return seed * 7919 + 1; };

    // Every tick goes to the handler of its timer, then the window mirrors the record.
    timers.SetTickHandler([this](TimerId id) {
      if (!turns.OnTick(id)) {
        if (id == TimerId::MusicSecond) music.OnMusicSecond();
        if (id == TimerId::SplashHandOver) splash.FinishHandOver();
      }
      if (window) window->render(s);
      if (afterTick) afterTick();
    });
  }

  Splash::Hooks SplashHooks(unsigned long long seed) {
    Splash::Hooks h;
    h.GameFolder = [this] { return gameFolder; };
    h.ScaleSplash = [this] { splashWindow->ScaleSplash(kScreen); };
    h.ShowMainWindow = [this] {
      if (!window) {
        window = std::make_unique<MainWindow>(s, handlers);
        LoadMainWindow(game, rng, kScreen, mainHooks);
      }
      window->render(s);
      window->show();
      window->raise();
      window->activateWindow();
    };
    h.UnloadSplash = [this] {
      if (splashWindow) splashWindow->hide();
    };
    h.SeedSource = [seed] { return seed; };
    return h;
  }

  // The splash opens and waits for the name.
  void Start() {
    SplashWindow::Handlers h;
    h.TextChanged = [this](const std::string& text) { splashState.nameBox = text; };
    h.OnNameKey = [this](int key) { splash.OnNameKey(key); };
    splashWindow = std::make_unique<SplashWindow>(splashState, h);
    splash.Open(kScreen);
    splashWindow->render(splashState);
    splashWindow->show();
    splashWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(splashWindow.get()));
  }

  bool loaded() const { return window != nullptr; }

  std::string gameFolder;
  GameState s;
  SplashState splashState;
  SeededGenerator rng;
  VirtualTimers timers;
  VirtualClock clock;
  RecordingSounds sounds;
  DiskDataFiles files;
  Game game;
  Turns turns;
  Music music;
  Menu menu;
  MainWindow::Handlers handlers;
  MainWindowHooks mainHooks;
  Splash splash;
  std::function<void()> afterTick;
  // The windows go before the services they reach.
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<SplashWindow> splashWindow;
};

// The rules' invariants, checked after every event of a run.
class Referee {
 public:
  void Check(const GameState& s) {
    if (s.gameNumber != game_) {  // a new game, or the counter loaded at start
      game_ = s.gameNumber;
      drawn_.clear();
      remaining_ = 90;
      target_ = 0;
      ended_ = s.screen.gameOverCaptionVisible;
    }
    // The bag holds exactly the numbers still white on the big board, in ascending order.
    int inBag = 0;
    for (int k = 1; k <= 90; ++k)
      if (!s.alreadyDrawn(k)) {
        ASSERT_EQ(s.bag(++inBag), k);
      }
    for (int k = inBag + 1; k <= 90; ++k) ASSERT_EQ(s.bag(k), 0);
    ASSERT_EQ(s.numbersLeft, inBag);
    ASSERT_GE(s.turn.markingsOwed, 0);
    ASSERT_LE(s.turn.markingsOwed, 3);
    // One number leaves the bag at a time, and none twice in a game.
    ASSERT_LE(s.numbersLeft, remaining_) << "the bag grew during game " << game_;
    if (s.numbersLeft < remaining_) {
      ASSERT_EQ(s.numbersLeft, remaining_ - 1);
      ASSERT_TRUE(drawn_.insert(s.turn.drawn).second)
          << s.turn.drawn << " drawn twice in game " << game_;
      remaining_ = s.numbersLeft;
      ++draws;
    }
    // The target only rises, through the six combinations.
    ASSERT_GE(NumbersNeeded(s.target), target_) << "the target fell in game " << game_;
    target_ = NumbersNeeded(s.target);
    ASSERT_TRUE(target_ == 2 || target_ == 3 || target_ == 4 || target_ == 5 || target_ == 15 ||
                target_ == 45);
    // Only drawn numbers are ever marked, on every board.
    for (const Board* b : {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard})
      for (const BoardCell& c : *b)
        if (c.state != CellState::Unmarked) {
          ASSERT_GT(c.number, 0);
          ASSERT_TRUE(s.alreadyDrawn(c.number)) << c.number << " marked, never drawn";
        }
    if (s.screen.gameOverCaptionVisible && !ended_) ++gamesPlayed;
    ended_ = s.screen.gameOverCaptionVisible;
  }

  int gamesPlayed = 0;
  int draws = 0;

 private:
  std::int32_t game_ = -1;
  std::set<int> drawn_;
  int remaining_ = 90;
  int target_ = 0;
  bool ended_ = false;
};

// What a screen reader would hear from the human's cell, said again here in the test's words.
QString Heard(const BoardCell& c) {
  if (c.number == 0) return QStringLiteral("vuota");
  const char* state = c.state == CellState::Unmarked  ? "non segnato"
                      : c.state == CellState::Marked ? "segnato"
                                                    : "combinazione";
  return QStringLiteral("%1, %2").arg(c.number).arg(state);
}

// The window mirrors the record: colours, captions and spoken names of the human's board,
// and the keyboard's focus never waits under the dedication.
void CheckMirror(const Program& p) {
  for (int i = 1; i <= 81; ++i) {
    TextCell* w = p.window->cell(ElementName("humanBoard", i));
    const BoardCell& c = p.s.humanBoard(i);
    ASSERT_EQ(w->back(), CellColour(c.state)) << "humanBoard(" << i << ")";
    ASSERT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), Heard(c))
        << "humanBoard(" << i << ")";
  }
  if (p.s.dedicationShown && p.window->isActiveWindow()) {
    ASSERT_EQ(QApplication::focusWidget(), p.window->element("dedicationOk"));
  }
}

// The five files read back into a fresh record hold what the record held when they were
// saved, and nothing was put aside as damaged.
void CheckFiles(const Program& p) {
  const GameState& s = p.s;
  GameState back;
  back.gameFolder = p.gameFolder;
  DiskDataFiles files;
  files.LoadStandings(back);
  files.LoadPrizeTable(back);
  files.LoadGameNumber(back);
  files.LoadOptions(back);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(back.rankedStandings(i).name, s.rankedStandings(i).name) << "row " << i;
    EXPECT_EQ(back.rankedStandings(i).points, s.rankedStandings(i).points) << "row " << i;
    EXPECT_EQ(back.rankedStandings(i).granpienoWins, s.rankedStandings(i).granpienoWins) << "row " << i;
    EXPECT_EQ(back.rankedStandings(i).tombolaWins, s.rankedStandings(i).tombolaWins) << "row " << i;
    EXPECT_EQ(back.standings(PlayerAt(i)).name, s.standings(PlayerAt(i)).name) << "player " << i;
    EXPECT_EQ(back.standings(PlayerAt(i)).points, s.standings(PlayerAt(i)).points) << "player " << i;
    EXPECT_EQ(back.standings(PlayerAt(i)).granpienoWins, s.standings(PlayerAt(i)).granpienoWins) << "player " << i;
    EXPECT_EQ(back.standings(PlayerAt(i)).tombolaWins, s.standings(PlayerAt(i)).tombolaWins) << "player " << i;
  }
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(back.prizes(k), s.prizes(k)) << "prize " << k;
  EXPECT_EQ(back.gameNumber, s.gameNumber);
  EXPECT_EQ(back.options, s.options);
  EXPECT_EQ(back.windowColourNumber, s.windowColourNumber);
  EXPECT_EQ(files.LoadName(p.gameFolder), s.standings(Player::Human).name);
  for (std::string_view name : kDataFileNames) {
    const DataFileContents f = ReadDataFile(DataFilePath(p.gameFolder, name));
    EXPECT_EQ(f.status, DataFileContents::Status::Read) << name;
    EXPECT_TRUE(f.complete) << name;
    for (const auto& value : f.values) EXPECT_TRUE(value.has_value()) << name;
  }
  const QStringList left =
      QDir(QString::fromStdString(p.gameFolder + "/Brenvola/Dati")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left.size(), 5) << left.join(' ').toStdString();
}

class Monkey {
 public:
  explicit Monkey(unsigned seed) : rng_(seed) {}

  // One run: the name at the splash, then random events until "Ok!" ends it or the budget
  // runs out, when the monkey leaves properly: "Esci", "Sì", "Ok!".
  void Run(Program& p, Referee& referee, int budget) {
    p.afterTick = [&] {
      if (p.loaded()) referee.Check(p.s);
    };
    TypeName(p);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(p.loaded()) << "the splash never let the player in";
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.window.get()));
    int event = 0;
    for (; event < budget && !p.menu.finished(); ++event) {
      RandomEvent(p);
      p.timers.Advance(Uniform(0, 2500));
      referee.Check(p.s);
      if (::testing::Test::HasFatalFailure()) return;
      if (event % 16 == 0) {
        CheckMirror(p);
        QApplication::processEvents();  // paint what changed
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
    std::printf("run: %d events, %d whole games, %s\n", event, referee.gamesPlayed,
                p.menu.finished() ? "left by the monkey" : "then leaves by Esci, S\xC3\xAC, Ok!");
    Leave(p);
    referee.Check(p.s);
    if (::testing::Test::HasFatalFailure()) return;
    ++exits;
  }

  long clicks = 0, keys = 0, exits = 0, keyboardMarkings = 0;

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  QWindow* Window(Program& p) { return p.window->windowHandle(); }

  // A random point of a widget, in the window's coordinates.
  QPoint PointIn(Program& p, QWidget* w) {
    const QPoint local(Uniform(0, std::max(0, w->width() - 1)), Uniform(0, std::max(0, w->height() - 1)));
    return w->mapTo(p.window.get(), local);
  }

  void Click(Program& p, QPoint at) {
    QTest::mouseClick(Window(p), Qt::LeftButton, Qt::NoModifier, at);
    ++clicks;
  }
  void Key(Program& p, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Window(p), key, mods);
    ++keys;
  }
  // A random key, but a monkey in no hurry to leave: on "Sì" it mostly presses something else.
  void RandomKeyOn(Program& p, Qt::Key key) {
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (activates && QApplication::focusWidget() == p.window->element("exitAnswer(1)") && !Chance(0.05))
      key = Qt::Key_Right;
    Key(p, key);
  }

  // At the splash: keep the saved name, or type another (now and then one the game refuses).
  void TypeName(Program& p) {
    p.Start();
    if (::testing::Test::HasFatalFailure()) return;
    NameBox* box = p.splashWindow->nameBox();
    const char* names[] = {"Anna", "Lidia", "Massimo", "Zio \"Tore\"", "", "Giulia", "Pietro"};
    for (int attempt = 0; attempt < 5 && !p.loaded(); ++attempt) {
      if (attempt > 0 || Chance(0.6)) {
        const std::string name = attempt >= 3 ? "Anna" : names[Uniform(0, 6)];
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QString::fromStdString(name));
        keys += 2 + static_cast<long>(name.size());
      }
      QTest::keyClick(box, Qt::Key_Return);
      ++keys;
    }
  }

  // The widget a click aims at: mostly the game's own controls, the drawn number's cell
  // often while its marking is owed, sometimes any element of the window.
  QWidget* Target(Program& p) {
    const int owed = p.s.turn.heldAt(Player::Human);
    if (owed > 0 && p.game.MarkingOwed(owed) && Chance(0.5))
      return p.window->element(ElementName("humanBoard", owed));
    const int r = Uniform(0, 99);
    if (r < 35) return p.window->element(ElementName("humanBoard", Uniform(1, 81)));
    if (r < 55) return p.window->element(ElementName("menuButton", Uniform(1, 4)));
    if (r < 67)
      return p.window->element(ElementName(Chance(0.7) ? "optionName" : "optionValue", Uniform(1, 3)));
    // "Sì" ends the run: only one click in ten on the answers is for it.
    if (r < 70) return p.window->element(Chance(0.1) ? "exitAnswer(1)" : "exitAnswer(2)");
    if (r < 74) return p.window->element("dedicationOk");
    const auto& elements = p.window->layout().elements;
    return p.window->element(elements[static_cast<std::size_t>(Uniform(0, static_cast<int>(elements.size()) - 1))].name);
  }

  Qt::Key RandomKey() {
    static const Qt::Key keys[] = {
        Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,
        Qt::Key_Down,   Qt::Key_Left,     Qt::Key_Right, Qt::Key_Tab,    Qt::Key_Tab,
        Qt::Key_Space,  Qt::Key_Return,   Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Home,
        Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_A,   Qt::Key_Z,
        Qt::Key_F1,     Qt::Key_F10,      Qt::Key_Delete, Qt::Key_Backspace};
    return keys[Uniform(0, static_cast<int>(std::size(keys)) - 1)];
  }

  void RandomEvent(Program& p) {
    const int r = Uniform(0, 99);
    if (r < 45) {
      QWidget* target = Target(p);
      if (target) Click(p, PointIn(p, target));
    } else if (r < 55) {
      Click(p, {Uniform(0, p.window->width() - 1), Uniform(0, p.window->height() - 1)});
    } else if (r < 75) {
      RandomKeyOn(p, RandomKey());
    } else if (r < 79) {
      Key(p, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (r < 82) {
      // The menu's keys; Esci's only now and then, as it leads towards the end.
      const Qt::Key menuKeys[] = {Qt::Key_N, Qt::Key_R, Qt::Key_O, Qt::Key_E};
      Key(p, menuKeys[Uniform(0, Chance(0.3) ? 3 : 2)], Qt::AltModifier);
    } else if (r < 88) {
      PlayByKeyboard(p);
    } else if (r < 93) {
      // A press here and a release there, with time passing in between.
      const QPoint from = PointIn(p, Target(p));
      const QPoint to = Chance(0.5) ? from : PointIn(p, Target(p));
      QTest::mousePress(Window(p), Qt::LeftButton, Qt::NoModifier, from);
      p.timers.Advance(Uniform(0, 2000));
      QTest::mouseMove(Window(p), to);
      QTest::mouseRelease(Window(p), Qt::LeftButton, Qt::NoModifier, to);
      ++clicks;
    } else if (r < 96) {
      // Space held while the game goes on.
      if (QApplication::focusWidget() == p.window->element("exitAnswer(1)")) Key(p, Qt::Key_Right);
      QTest::keyPress(Window(p), Qt::Key_Space);
      p.timers.Advance(Uniform(0, 2000));
      if (Chance(0.3)) Key(p, Qt::Key_Tab);
      QTest::keyRelease(Window(p), Qt::Key_Space);
      ++keys;
    } else if (r < 97) {
      p.window->close();  // the system's close command
    }
    // Otherwise the player just waits.
  }

  // A player at the keyboard: onto the board with Tab, the arrows to the drawn number, then
  // Enter or Space.
  void PlayByKeyboard(Program& p) {
    const int owed = p.s.turn.heldAt(Player::Human);
    if (owed <= 0 || !p.game.MarkingOwed(owed)) return;
    auto boardCell = [&]() -> int {
      for (int i = 1; i <= 81; ++i)
        if (QApplication::focusWidget() == p.window->element(ElementName("humanBoard", i))) return i;
      return 0;
    };
    for (int tab = 0; tab < 12 && boardCell() == 0; ++tab) Key(p, Qt::Key_Tab);
    int at = boardCell();
    if (at == 0) return;  // under the dedication the board cannot be reached
    const int dRow = (owed - 1) % 9 - (at - 1) % 9;
    const int dColumn = (owed - 1) / 9 - (at - 1) / 9;
    for (int k = 0; k < std::abs(dRow); ++k) Key(p, dRow > 0 ? Qt::Key_Down : Qt::Key_Up);
    for (int k = 0; k < std::abs(dColumn); ++k) Key(p, dColumn > 0 ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(boardCell(), owed) << "the arrows did not lead to the drawn number";
    Key(p, Chance(0.5) ? Qt::Key_Return : Qt::Key_Space);
    EXPECT_NE(p.s.humanBoard(owed).state, CellState::Unmarked) << "Enter or Space on the drawn number did not mark it";
    ++keyboardMarkings;
  }

  // The proper way out, by clicks: "Esci", "Sì", the farewell, then "Ok!".
  void Leave(Program& p) {
    auto centre = [&](const char* name) {
      QWidget* w = p.window->element(name);
      return w->mapTo(p.window.get(), w->rect().center());
    };
    for (int step = 0; step < 10 && !p.menu.finished(); ++step) {
      if (p.s.dedicationShown) {
        Click(p, centre("dedicationOk"));
      } else if (p.s.exitConfirmed) {
        p.timers.Advance(1500);
      } else if (!p.s.menuPanels.exitQuestion) {
        Click(p, centre("menuButton(4)"));
      } else {
        Click(p, centre("exitAnswer(1)"));
      }
    }
    ASSERT_TRUE(p.menu.finished()) << "Esci, Sì and Ok! did not end the run";
    CheckFiles(p);
  }

  std::mt19937 rng_;
};

TEST(Monkey, RandomClicksAndKeysThroughWholeGamesAndExitsKeepTheRulesAndTheFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString dati = folder.path() + QStringLiteral("/Brenvola/Dati");
  ASSERT_TRUE(QDir().mkpath(dati));
  const QDir first(QStringLiteral(BRENVOLA_FIRST_DATA_DIR));
  for (std::string_view name : kDataFileNames) {
    const QString file = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    ASSERT_TRUE(QFile::copy(first.filePath(file), dati + "/" + file))
        << "no first data file " << first.filePath(file).toStdString();
  }
  const std::string gameFolder = folder.path().toStdString() + "/";

  constexpr int kRuns = 8;
  constexpr int kEventsPerRun = 3000;
  Monkey monkey(20241224);
  int games = 0, draws = 0;
  QElapsedTimer clock;
  clock.start();
  for (int run = 1; run <= kRuns; ++run) {
    Program p(gameFolder, 1000 + static_cast<unsigned long long>(run));
    Referee referee;
    monkey.Run(p, referee, kEventsPerRun);
    games += referee.gamesPlayed;
    draws += referee.draws;
    ASSERT_FALSE(HasFatalFailure()) << "in run " << run;
  }
  std::printf(
      "monkey: %ld clicks, %ld keys (%ld markings made from the keyboard), %ld runs each ended "
      "at \"Ok!\", %d whole games, %d draws, %lld ms\n",
      monkey.clicks, monkey.keys, monkey.keyboardMarkings, monkey.exits, games, draws,
      static_cast<long long>(clock.elapsed()));
  RecordProperty("clicks", static_cast<int>(monkey.clicks));
  RecordProperty("keys", static_cast<int>(monkey.keys));
  RecordProperty("games", games);
  EXPECT_GE(monkey.clicks + monkey.keys, 5000);
  EXPECT_GE(games, 3) << "the monkey should see several games through to their end";
}

}  // namespace
}  // namespace brenvola::testing

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
