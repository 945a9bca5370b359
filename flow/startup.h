// Start-up: the splash frmSplashBrenvola that takes the player's name and hands it over, and
// the main window's loading (frmBrenvola's Form_Load), in the order the game needs them.
// The windows themselves are reached through small hooks, so this runs without widgets.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "game/random.h"

namespace brenvola {

// The screen in pixels. The game is designed for 1024 × 768 at 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kDesignHeightTwips = 11520;
struct ScreenPixels {
  int width = 1024;
  int height = 768;
};
// Only the height decides: a screen 11520 twips high keeps the design whatever its width.
constexpr bool NeedsScaling(ScreenPixels screen) {
  return screen.height * kTwipsPerPixel != kDesignHeightTwips;
}

// The rules shown in the rules panel: fifteen pieces joined with nothing between them.
inline constexpr std::string_view kRulesPieces[15] = {
    "Questo software (del Novembre 2019) \xC3\xA8 la versione elettronica dell'omonimo gioco "
    "da tavolo",
    " che inventai e realizzai nell'Ottobre 1995: un'originalissima Tombola che permette di "
    "ottenere",
    " le combinazioni della Tombola tradizionale (Ambo, Terno, Quaterna, Cinquina, Tombola) "
    "non solo",
    " in orizzontale, ma anche in verticale! In questo caso \xC3\xA8 prevista anche la "
    "combinazione della",
    " 'Granpieno' che prevede la marcatura di tutti i 45 numeri della scheda a disposizione di",
    " ciascun giocatore (la quale risulta costituita da 3 cartelle orizzontali e 3 verticali - "
    "e la cui",
    " composizione cambia ad ogni nuovo gioco, poich\xC3\xA9 i numeri vengono ogni volta scelti "
    "e assegnati a",
    " caso dal Programma). Al raggiungimento di ogni combinazione il giocatore ottiene il "
    "punteggio previsto (che viene",
    " per\xC3\xB2 dimezzato se ottenuto assieme ad un altro giocatore). Nel caso - raro! - che "
    "tutti e tre i giocatori",
    " ottengano la combinazione attesa il punteggio non viene assegnato. Ad ogni nuovo gioco il "
    "'montepremi'",
    " dettagliato (visibile nel riquadro in alto a destra) aumenta per ciascuna combinazione: "
    "ci\xC3\xB2 permette ai",
    " giocatori in svantaggio di 'recuperare' posizioni in classifica con maggior rapidit\xC3\xA0. "
    "Ad ogni nuova",
    " riapertura del Programma il software procede ad una 'semplificazione' dei punteggi "
    "memorizzati",
    " nei giochi precedenti portando a '0 punti' l'ultimo giocatore in classifica e riducendo "
    "della stessa quantit\xC3\xA0'",
    " di punti gli altri due concorrenti.",
};
std::string RulesText();

// What the main window's loading reaches outside the rules: the installation folder, the
// window's own layout steps, the sound bank and the music.
struct MainWindowHooks {
  std::function<std::string()> FindInstallFolder;
  std::function<void()> PlacePanels;
  std::function<void()> ScaleMainWindow;  // called only on a screen that is not 768 high
  std::function<void(const std::string& lblDir)> BindSounds;
  std::function<void()> cmdOrdineMusiche_Click;
  std::function<void()> cmdMusica_Click;
  std::function<unsigned long long()> SeedSource = SeedFromSystemTimer;
};

// frmBrenvola's Form_Load: seed; find the folder; arm the automatic start; load the
// standings, the prize table (grown once), the game number and the options, simplify the
// scores; place the panels; scale; fill the rules; bind the sounds; draw the music order;
// make the boards; start the music when the option says so.
void frmBrenvola_Form_Load(Game& game, RandomGenerator& rng, ScreenPixels screen,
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

// Whether a name (UTF-8) can be written into the data files as it is.
bool NameFitsDataFiles(const std::string& name);

// The name typed in the box as the game takes it (UTF-8): a pasted line break or a tab
// becomes a blank; a letter typed with a separate accent is composed with it (NFC), as the
// data files' code page holds accented letters whole; blanks at either end go; and the name
// is cut to the longest a name may be. "" when nothing but blanks is left.
std::string CleanName(const std::string& typed);

// The splash's own cells.
struct SplashState {
  std::string lblDir;            // the installation folder found at start
  std::string TxtNomeGiocatore;  // the name box
  std::string lblSplash0 = std::string(kSplashPrompt);  // prompt and message line
  bool loaded = false;           // from Form_Load until the hand-over unloads it
};

class Splash {
 public:
  struct Hooks {
    std::function<std::string()> FindInstallFolder;
    std::function<void()> ScaleSplash;     // called only on a screen that is not 768 high
    std::function<void()> ShowMainWindow;  // shows the main window; its loading runs inside
    std::function<void()> UnloadSplash;    // closes the splash window
    std::function<unsigned long long()> SeedSource = SeedFromSystemTimer;
  };

  // The splash works on its own cells and hands the name to the main window's record,
  // whose timer TmrScaricaSplash finishes the hand-over.
  Splash(SplashState& splash, GameState& main, Timers& mainTimers, RandomGenerator& rng,
         DataFiles& files, Hooks hooks);

  // Seed, scale when needed, find the folder, read the saved name into the box.
  void Form_Load(ScreenPixels screen);
  void LoadName();
  // Enter (key code 13) checks the name and opens the main window; other keys are the box's.
  void TxtNomeGiocatore_KeyDown(int keyCode, int shift = 0);
  void OpenMainWindow();
  // 250 ms after the hand-over: the name goes into the standings and the splash closes.
  void TmrScaricaSplash_Timer();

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
