// Brenvola: wires the real services to the game and starts with the splash.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "audio/music.h"
#include "audio/sound_bank.h"
#include "flow/qt_timers.h"
#include "flow/startup.h"
#include "flow/turns.h"
#include "game/game.h"
#include "game/random.h"
#include "storage/data_files.h"
#include "storage/install_folder.h"
#include "ui/desktop_window.h"
#include "ui/layout.h"
#include "ui/main_window.h"
#include "ui/menu.h"
#include "ui/picture_prefetch.h"
#include "ui/splash_window.h"

using namespace brenvola;

int main(int argc, char* argv[]) {
  // Fontconfig reads some fifty configuration files and its caches the first time a font is
  // needed, and the splash needs fonts at once: that reading is done on another thread while
  // the connection to the window system is set up. Qt then finds the configuration loaded.
  // (Without a thread to spare, Qt reads it itself as usual.)
  std::thread fonts;
  try {
    fonts = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
  }
  QApplication app(argc, argv);
  if (fonts.joinable()) fonts.join();
  QApplication::setApplicationName(QStringLiteral("Brenvola"));
  // The desktop entry the windows belong to, so that a taskbar groups them with its launcher.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));

  const QSize size = QGuiApplication::primaryScreen()->size();
  const ScreenPixels screen{size.width(), size.height()};

  // The splash's pictures are decoded on other threads while the game's services and the
  // splash's widgets are set up, at the sizes their boxes will have. (Where the player's own
  // folder is still to be set up the paths differ and the boxes decode them themselves.)
  {
    Layout splashLayout = SplashLayout();
    if (NeedsScaling(screen)) ScaleSplash(splashLayout, screen);
    const std::string folder = FindInstallFolder(InstallFolderCandidates());
    for (const Element& e : splashLayout.elements)
      if (e.kind == ElementKind::Picture && !e.picture.empty())
        PrefetchPicture(folder + e.picture, QSize(TwipsToPixels(e.width), TwipsToPixels(e.height)));
  }

  GameState s;
  SplashState splashState;
  // Every window of the game carries its icon, from the game folder's own copy. Reading it
  // wakes Qt's image readers, some milliseconds: it waits until the splash has been painted,
  // and a taskbar takes it a moment later.
  bool iconGiven = false;
  auto giveIcon = [&iconGiven, &splashState] {
    if (std::exchange(iconGiven, true)) return;
    QApplication::setWindowIcon(GameIcon(splashState.lblDir));
  };
  SeededGenerator rng;
  SystemClock clock;
  QtTimers timers;
  DiskDataFiles files;
  SoundBank bank;
  Game game(s, rng, clock, bank, timers, files);
  Turns turns(game);
  Music music(s, rng, clock, bank, timers);
  Menu menu(s, turns, bank, timers, files,
            Menu::MusicSwitch{[&] { music.cmdMusica_Click(); }, [&] { music.SwitchOff(); }});

  std::unique_ptr<MainWindow> window;
  std::unique_ptr<SplashWindow> splashWindow;

  // The program ends only from the dedication's "Ok!" (or a close once everything is saved).
  auto endIfFinished = [&] {
    if (menu.finished()) QCoreApplication::quit();
  };
  MainWindow::Handlers handlers;
  handlers.lblG_Click = [&](int i) { game.lblG_Click(i); };
  handlers.lblPulsante_Click = [&](int i) { menu.lblPulsante_Click(i); };
  handlers.lblESci_Click = [&](int i) { menu.lblESci_Click(i); };
  handlers.lblOpzione_Click = [&](int i) { menu.lblOpzione_Click(i); };
  handlers.lblOpzione_MouseDown = [&](int i) { menu.lblOpzione_MouseDown(i); };
  handlers.lblOpzione_MouseUp = [&](int i) { menu.lblOpzione_MouseUp(i); };
  handlers.cmdOk_Click = [&] {
    menu.cmdOk_Click();
    endIfFinished();
  };
  handlers.CloseRequested = [&] {
    menu.CloseRequested();
    endIfFinished();
  };

  MainWindowHooks mainHooks;
  mainHooks.FindInstallFolder = [] { return FindInstallFolder(); };
  mainHooks.PlacePanels = [&] { window->PlacePanels(); };
  mainHooks.ScaleMainWindow = [&] { window->ScaleMainWindow(screen); };
  mainHooks.BindSounds = [&](const std::string& lblDir) { bank.Bind(lblDir); };
  mainHooks.cmdOrdineMusiche_Click = [&] { music.cmdOrdineMusiche_Click(); };
  mainHooks.cmdMusica_Click = [&] { music.cmdMusica_Click(); };

  Splash::Hooks splashHooks;
  splashHooks.FindInstallFolder = [] { return FindInstallFolder(); };
  splashHooks.ScaleSplash = [&] { splashWindow->ScaleSplash(screen); };
  splashHooks.ShowMainWindow = [&] {
    // The main window loads once, the first time it is shown.
    if (!window) {
      window = std::make_unique<MainWindow>(s, handlers);
      frmBrenvola_Form_Load(game, rng, screen, mainHooks);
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

  // Every tick goes to the handler of its timer, then the window mirrors the record.
  timers.SetTickHandler([&](TimerId id) {
    if (!turns.OnTick(id)) {
      if (id == TimerId::TmrMusiche) music.TmrMusiche_Timer();
      if (id == TimerId::TmrScaricaSplash) splash.TmrScaricaSplash_Timer();
    }
    if (window) window->render(s);
  });

  SplashWindow::Handlers splashHandlers;
  splashHandlers.TextChanged = [&](const std::string& text) { splashState.TxtNomeGiocatore = text; };
  splashHandlers.TxtNomeGiocatore_KeyDown = [&](int key) { splash.TxtNomeGiocatore_KeyDown(key); };
  splashWindow = std::make_unique<SplashWindow>(splashState, splashHandlers);
  splash.Form_Load(screen);
  splashWindow->render(splashState);
  ShowOnDesktop(*splashWindow);
  AfterFirstPaint(*splashWindow, giveIcon);
  splashWindow->activateWindow();

  const int code = QApplication::exec();
  // The windows go before the services they reach.
  window.reset();
  splashWindow.reset();
  return code;
}
