// The splash's name entry and hand-over, and the main window's loading sequence.
#include "flow/startup.h"

#include <QString>

#include "game/standings.h"
#include "game/text.h"

namespace brenvola {

void LoadMainWindow(Game& game, RandomGenerator& rng, ScreenPixels screen,
                           const MainWindowHooks& hooks) {
  GameState& s = game.state();
  Timers& timers = game.timers();
  DataFiles& files = game.files();

  rng.Seed(hooks.SeedSource ? hooks.SeedSource() : SeedFromSystemTimer());
  if (hooks.GameFolder) s.gameFolder = hooks.GameFolder();
  // The photos Lidia and Massimo show before the first game.
  s.screen.lidiaPortrait = Path(s, "/Brenvola/Immagini/Lidia1.jpg");
  s.screen.massimoPortrait = Path(s, "/Brenvola/Immagini/Massimo1.jpg");

  // The first game starts by itself 8 seconds from now, unless "Nuovo" comes first. The
  // timer ticks only once the loading and the splash's hand-over are over.
  timers.SetInterval(TimerId::AutomaticStart, delay::kAutomaticStart);
  timers.SetEnabled(TimerId::AutomaticStart, true);

  // The prize table grows once at every start as well as at every new game.
  files.LoadStandings(s);
  files.LoadPrizeTable(s);
  GrowPrizeTable(s);
  files.LoadGameNumber(s);
  files.LoadOptions(s);
  SimplifyScores(s);

  // The panels are placed before the scaling, so their places are scaled too.
  if (hooks.PlacePanels) hooks.PlacePanels();
  if (NeedsScaling(screen) && hooks.ScaleMainWindow) hooks.ScaleMainWindow();

  s.screen.rulesText = RulesText();
  if (hooks.BindSounds) hooks.BindSounds(s.gameFolder);
  if (hooks.DrawMusicOrder) hooks.DrawMusicOrder();
  // The boards made here serve every game of the run.
  game.MakeBoards();
  if (s.options.music && hooks.StartNextPiece) hooks.StartNextPiece();
}

std::string CleanName(const std::string& typed) {
  QString name = QString::fromStdString(typed);
  name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : name) {
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
      c = QLatin1Char(' ');
  }
  name = name.normalized(QString::NormalizationForm_C).trimmed();
  // A cut may leave a blank at the new end.
  return QString::fromStdString(FitName(name.toStdString())).trimmed().toStdString();
}

namespace {
// A computer player's name in any letter case: "lidia" and "MASSIMO" would otherwise stand in
// the standings as a second Lidia or Massimo.
bool IsName(const std::string& name, std::string_view computer) {
  return QString::fromStdString(name).compare(QLatin1String(computer.data(), static_cast<qsizetype>(computer.size())),
                                              Qt::CaseInsensitive) == 0;
}
}  // namespace

Splash::Splash(SplashState& splash, GameState& main, Timers& mainTimers, RandomGenerator& rng,
               DataFiles& files, Hooks hooks)
    : s_(splash),
      main_(main),
      mainTimers_(mainTimers),
      rng_(rng),
      files_(files),
      hooks_(std::move(hooks)) {}

void Splash::Open(ScreenPixels screen) {
  s_.loaded = true;
  rng_.Seed(hooks_.SeedSource ? hooks_.SeedSource() : SeedFromSystemTimer());
  if (NeedsScaling(screen) && hooks_.ScaleSplash) hooks_.ScaleSplash();
  if (hooks_.GameFolder) s_.gameFolder = hooks_.GameFolder();
  LoadName();
}

void Splash::LoadName() { s_.nameBox = FitName(files_.LoadName(s_.gameFolder)); }

void Splash::OnNameKey(int keyCode, int /*shift*/) {
  if (keyCode != kKeyEnter) return;
  // A name pasted past the longest a name may be is cut, not refused; blanks alone are no
  // name. The box shows the name as it is taken.
  s_.nameBox = CleanName(s_.nameBox);
  const std::string& name = s_.nameBox;
  if (IsName(name, "Lidia")) {
    s_.prompt = kRefuseLidia;
    return;
  }
  if (IsName(name, "Massimo")) {
    s_.prompt = kRefuseMassimo;
    return;
  }
  if (!files_.CanStoreName(name)) {
    s_.prompt = kRefuseUnwritable;
    return;
  }
  if (name.empty()) s_.nameBox = kDefaultName;
  OpenMainWindow();
}

void Splash::OpenMainWindow() {
  if (hooks_.ShowMainWindow) hooks_.ShowMainWindow();
  main_.playerName = s_.nameBox;
  mainTimers_.SetInterval(TimerId::SplashHandOver, delay::kSplashHandOver);
  mainTimers_.SetEnabled(TimerId::SplashHandOver, true);
}

void Splash::FinishHandOver() {
  mainTimers_.SetEnabled(TimerId::SplashHandOver, false);
  main_.standings(Player::Human).name = main_.playerName;
  // The ranked row of the human, whatever name the saved standings gave it, takes the new one.
  for (int i = 1; i <= 3; ++i)
    if (PlayerNamed(main_.rankedStandings(i).name) == Player::Human)
      main_.rankedStandings(i).name = main_.standings(Player::Human).name;
  s_.loaded = false;
  if (hooks_.UnloadSplash) hooks_.UnloadSplash();
}

}  // namespace brenvola
