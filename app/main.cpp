// Brenvola: wires the real services to the game and starts with the splash.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "app/family.h"
#include "flow/music.h"
#include "audio/sound_bank.h"
#include "flow/doorbell.h"
#include "flow/qt_timers.h"
#include "flow/session_end.h"
#include "flow/startup.h"
#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "storage/data_files.h"
#include "storage/data_problems.h"
#include "storage/install_folder.h"
#include "ui/desktop_window.h"
#include "ui/layout.h"
#include "ui/main_window.h"
#include "flow/menu.h"
#include "ui/picture_prefetch.h"
#include "ui/splash_window.h"

using namespace brenvola;

namespace {

// A second start on a data folder that a running game holds: the running game is asked to
// bring its window forward; when it does not answer, the player is told that Brenvola is
// already open (in a small box when there is a screen to show it on). Nothing is written.
int AlreadyOpen(int argc, char* argv[], const std::string& dati) {
  const bool answered = RingDoorbell(dati, 3000);
  std::fprintf(stderr, "brenvola: Brenvola \xC3\xA8 gi\xC3\xA0 aperto (dati in %s)%s\n", dati.c_str(),
               answered ? ": ecco la sua finestra." : ".");
  if (answered) return 0;
  // A box only where someone can see it and close it: not without a display, nor on the
  // platforms that draw nowhere.
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  const bool screen = (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) &&
                      !platform.startsWith(QLatin1String("offscreen")) && !platform.startsWith(QLatin1String("minimal"));
  if (!screen) return 0;
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::Information, QStringLiteral("Brenvola"),
                  QStringLiteral("Brenvola \u00E8 gi\u00E0 aperto."), QMessageBox::Ok);
  box.exec();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --tabellone, --stampa-cartelle and --help go their own way; without them, the game.
  if (const auto code = RunFamilyWays(argc, argv)) return *code;
  // Fontconfig reads some fifty configuration files and its caches the first time a font is
  // needed, and the splash needs fonts at once: that reading is done on another thread while
  // the connection to the window system is set up. Qt then finds the configuration loaded.
  // (Without a thread to spare, Qt reads it itself as usual.)
  std::thread fonts;
  try {
    fonts = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
  }

  // Whatever keeps the data files from being kept is told on the terminal at once and, in
  // the record, to the player in the main window.
  GameState s;
  DataProblems problems([&s](const std::string& sentence) {
    std::fprintf(stderr, "brenvola: %s\n", sentence.c_str());
    s.dataProblem = sentence;
  });

  // One game per data folder: the folder is found and locked before anything is written,
  // and a second start on it ends here.
  OpenedFolder folder = OpenDataFolder(InstallFolderCandidates(), UserDataFolder(), &problems);
  if (folder.alreadyOpen) {
    if (fonts.joinable()) fonts.join();
    return AlreadyOpen(argc, argv, folder.dati);
  }

  QApplication app(argc, argv);
  if (fonts.joinable()) fonts.join();
  QApplication::setApplicationName(QStringLiteral("Brenvola"));
  // The desktop entry the windows belong to, so that a taskbar groups them with its launcher.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));

  const ScreenPixels screen = PrimaryScreenPixels();

  // The splash's pictures are decoded on other threads while the game's services and the
  // splash's widgets are set up, at the sizes their boxes will have in the screen's own pixels.
  // (What was decoded ahead is dropped once the splash has its pictures.)
  {
    Layout splashLayout = SplashLayout();
    if (NeedsScaling(screen)) ScaleSplash(splashLayout, screen);
    // The ratio a box reads before its window is shown (the largest of the screens').
    const qreal ratio = app.devicePixelRatio();
    for (const Element& e : splashLayout.elements)
      if (e.kind == ElementKind::Picture && !e.picture.empty())
        PrefetchPicture(folder.gameFolder + e.picture,
                        DevicePixels(QSize(TwipsToPixels(e.width), TwipsToPixels(e.height)), ratio));
  }

  // Every window of the game carries its icon, from the game folder's own copy. Reading it
  // wakes Qt's image readers, some milliseconds: it waits until the splash has been painted,
  // and a taskbar takes it a moment later.
  bool iconGiven = false;
  auto giveIcon = [&iconGiven, &folder] {
    if (std::exchange(iconGiven, true)) return;
    QApplication::setWindowIcon(GameIcon(folder.gameFolder));
  };

  SplashState splashState;
  SeededGenerator rng;
  SystemClock clock;
  QtTimers timers;
  DiskDataFiles files(&problems);
  if (!folder.canSave) files.StopSaving();
  SoundBank bank;
  Game game(s, rng, clock, bank, timers, files);
  Turns turns(game);
  Music music(s, rng, clock, bank, timers);
  Menu menu(s, turns, bank, timers, files,
            Menu::MusicSwitch{[&] { music.StartNextPiece(); }, [&] { music.SwitchOff(); }});

  std::unique_ptr<MainWindow> window;
  std::unique_ptr<SplashWindow> splashWindow;

  // Once the main window has loaded the files, every event ends with the files kept as the
  // record stands: a run that ends without "Esci" (the display gone, a kill) loses nothing.
  bool loaded = false;
  auto keep = [&] {
    if (loaded) files.SaveChanged(s);
  };

  // The program ends only from the dedication's "Ok!" (or a close once everything is saved).
  auto endIfFinished = [&] {
    if (menu.finished()) QCoreApplication::quit();
  };
  MainWindow::Handlers handlers;
  handlers.OnHumanCellClicked = [&](int i) {
    game.OnHumanCellClicked(i);
    keep();
  };
  handlers.OnMenuButton = [&](MenuButton b) {
    menu.OnMenuButton(b);
    keep();
  };
  handlers.OnExitAnswer = [&](ExitAnswer a) {
    menu.OnExitAnswer(a);
    keep();
  };
  handlers.OnOptionClicked = [&](Option o) {
    menu.OnOptionClicked(o);
    keep();
  };
  handlers.OnOptionPressed = [&](Option o) { menu.OnOptionPressed(o); };
  handlers.OnOptionReleased = [&](Option o) { menu.OnOptionReleased(o); };
  handlers.OnDedicationOk = [&] {
    menu.OnDedicationOk();
    endIfFinished();
  };
  handlers.CloseRequested = [&] {
    menu.CloseRequested();
    keep();
    endIfFinished();
  };

  MainWindowHooks mainHooks;
  mainHooks.GameFolder = [&] { return folder.gameFolder; };
  mainHooks.PlacePanels = [&] { window->PlacePanels(); };
  mainHooks.ScaleMainWindow = [&] { window->ScaleMainWindow(screen); };
  mainHooks.BindSounds = [&](const std::string& gameFolder) { bank.Bind(gameFolder); };
  mainHooks.DrawMusicOrder = [&] { music.DrawMusicOrder(); };
  mainHooks.StartNextPiece = [&] { music.StartNextPiece(); };

  Splash::Hooks splashHooks;
  splashHooks.GameFolder = [&] { return folder.gameFolder; };
  splashHooks.ScaleSplash = [&] { splashWindow->ScaleSplash(screen); };
  splashHooks.ShowMainWindow = [&] {
    // The main window loads once, the first time it is shown.
    if (!window) {
      window = std::make_unique<MainWindow>(s, handlers);
      LoadMainWindow(game, rng, screen, mainHooks);
      // From now on the files follow the record. What this start changed (the prize table
      // grown, the scores simplified) is saved with the name at the hand-over a quarter of a
      // second from now, so that the disk's flushes do not delay the window's first paint.
      loaded = true;
    }
    window->render(s);
    giveIcon();
    ShowOnDesktop(*window);
    window->raise();
    window->activateWindow();
  };
  // Unloaded, the splash goes for good, its pictures with it: it never shows again.
  splashHooks.UnloadSplash = [&] {
    if (splashWindow) {
      splashWindow->hide();
      splashWindow.release()->deleteLater();
    }
  };
  Splash splash(splashState, s, timers, rng, files, splashHooks);

  // Every tick goes to the handler of its timer, then the window mirrors the record. The
  // music's ticks (every second, even while the game waits for a click) change nothing that
  // is saved, so they alone do not look for changes.
  timers.SetTickHandler([&](TimerId id) {
    if (turns.OnTick(id)) {
      keep();
    } else {
      if (id == TimerId::MusicSecond) music.OnMusicSecond();
      if (id == TimerId::SplashHandOver) {
        splash.FinishHandOver();
        keep();  // the name handed over
      }
    }
    if (window) window->render(s);
  });

  // The session ends without "Esci" (a logout, a shutdown, the terminal closed): what the
  // confirmed exit saves is saved, the name just typed included, without the farewell.
  bool ended = false;
  auto saveAtTheEnd = [&] {
    if (!loaded || menu.finished() || ended) return;
    if (timers.Enabled(TimerId::SplashHandOver)) splash.FinishHandOver();
    SaveEverything(files, s);
  };
  SessionEnd sessionEnd([&](int) {
    saveAtTheEnd();
    ended = true;
    QCoreApplication::exit(0);
  });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { saveAtTheEnd(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
    saveAtTheEnd();
    ended = true;
  });

  // A second start on this folder brings this game's window forward.
  std::unique_ptr<Doorbell> doorbell;
  if (folder.lock.held())
    doorbell = std::make_unique<Doorbell>(folder.dati, [&] {
      QWidget* front = window && window->isVisible() ? static_cast<QWidget*>(window.get()) : splashWindow.get();
      if (!front) return;
      front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
      front->show();
      front->raise();
      front->activateWindow();
    });

  SplashWindow::Handlers splashHandlers;
  splashHandlers.TextChanged = [&](const std::string& text) { splashState.nameBox = text; };
  splashHandlers.OnNameKey = [&](int key) { splash.OnNameKey(key); };
  splashWindow = std::make_unique<SplashWindow>(splashState, splashHandlers);
  splash.Open(screen);
  splashWindow->render(splashState);
  // The folder is chosen and the splash's boxes hold their pictures: anything still decoded
  // ahead was for a folder or size not used.
  DropPrefetchedPictures();
  ShowOnDesktop(*splashWindow);
  AfterFirstPaint(*splashWindow, giveIcon);
  splashWindow->activateWindow();

  const int code = QApplication::exec();
  // The windows go before the services they reach.
  doorbell.reset();
  window.reset();
  splashWindow.reset();
  return code;
}
