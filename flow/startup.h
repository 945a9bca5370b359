// Start-up: the splash splashWindow that takes the player's name and hands it over, and
// the main window's loading (mainWindow's Open), in the order the game needs them.
// The windows themselves are reached through small hooks, so this runs without widgets.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/design_screen.h"
#include "game/game.h"
#include "game/rules_text.h"
#include "game/random.h"

namespace brenvola {


// What the main window's loading reaches outside the rules: the installation folder, the
// window's own layout steps, the sound bank and the music.
struct MainWindowHooks {
  std::function<std::string()> GameFolder;
  std::function<void()> PlacePanels;
  std::function<void()> ScaleMainWindow;  // called only on a screen that is not 768 high
  std::function<void(const std::string& gameFolder)> BindSounds;
  std::function<void()> DrawMusicOrder;
  std::function<void()> StartNextPiece;
  std::function<unsigned long long()> SeedSource = SeedFromSystemTimer;
};

// mainWindow's Open: seed; find the folder; arm the automatic start; load the
// standings, the prize table (grown once), the game number and the options, simplify the
// scores; place the panels; scale; fill the rules; bind the sounds; draw the music order;
// make the boards; start the music when the option says so.
void LoadMainWindow(Game& game, RandomGenerator& rng, ScreenPixels screen,
                           const MainWindowHooks& hooks);

// --- The splash ----------------------------------------------------------------------------

inline constexpr std::string_view kSplashPrompt =
    "Digita il tuo nome nella casella di testo e poi premi INVIO!";
inline constexpr std::string_view kRefuseLidia = "Digita un nome diverso da 'Lidia'!";
inline constexpr std::string_view kRefuseMassimo = "Digita un nome diverso da 'Massimo'!";
// The data files hold each value between double quotes, one a line, in Windows-1252: a
// name with a quote, a control character or a letter that code page lacks cannot be kept.
inline constexpr std::string_view kRefuseUnwritable =
    "Il nome non pu\xC3\xB2 contenere virgolette o caratteri speciali!";
inline constexpr std::string_view kDefaultName = "Giocatore";
inline constexpr int kKeyEnter = 13;

// The name typed in the box as the game takes it (UTF-8): a pasted line break or a tab
// becomes a blank; a letter typed with a separate accent is composed with it (NFC), as the
// data files' code page holds accented letters whole; blanks at either end go; and the name
// is cut to the longest a name may be. "" when nothing but blanks is left.
std::string CleanName(const std::string& typed);

// The splash's own cells.
struct SplashState {
  std::string gameFolder;            // the installation folder found at start
  std::string nameBox;  // the name box
  std::string prompt = std::string(kSplashPrompt);  // prompt and message line
  bool loaded = false;           // from Open until the hand-over unloads it
};

class Splash {
 public:
  struct Hooks {
    std::function<std::string()> GameFolder;
    std::function<void()> ScaleSplash;     // called only on a screen that is not 768 high
    std::function<void()> ShowMainWindow;  // shows the main window; its loading runs inside
    std::function<void()> UnloadSplash;    // closes the splash window
    std::function<unsigned long long()> SeedSource = SeedFromSystemTimer;
  };

  // The splash works on its own cells and hands the name to the main window's record,
  // whose timer SplashHandOver finishes the hand-over.
  Splash(SplashState& splash, GameState& main, Timers& mainTimers, RandomGenerator& rng,
         DataFiles& files, Hooks hooks);

  // Seed, scale when needed, find the folder, read the saved name into the box.
  void Open(ScreenPixels screen);
  void LoadName();
  // Enter (key code 13) checks the name and opens the main window; other keys are the box's.
  void OnNameKey(int keyCode, int shift = 0);
  void OpenMainWindow();
  // 250 ms after the hand-over: the name goes into the standings and the splash closes.
  void FinishHandOver();

  const SplashState& state() const { return s_; }

 private:
  SplashState& s_;
  GameState& main_;
  Timers& mainTimers_;
  RandomGenerator& rng_;
  DataFiles& files_;
  Hooks hooks_;
};

}  // namespace brenvola
