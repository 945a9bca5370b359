// The splash's name entry and hand-over, and the main window's loading sequence.
#include "flow/startup.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include "game/standings.h"
#include "game/text.h"

namespace brenvola {

std::string RulesText() {
  std::string text;
  for (std::string_view piece : kRulesPieces) text += piece;
  return text;
}

void frmBrenvola_Form_Load(Game& game, RandomGenerator& rng, ScreenPixels screen,
                           const MainWindowHooks& hooks) {
  GameState& s = game.state();
  Timers& timers = game.timers();
  DataFiles& files = game.files();

  rng.Seed(hooks.SeedSource ? hooks.SeedSource() : SeedFromSystemTimer());
  if (hooks.FindInstallFolder) s.lblDir = hooks.FindInstallFolder();
  // The photos Lidia and Massimo show before the first game.
  s.ImgLidia = Path(s, "/Brenvola/Immagini/Lidia1.jpg");
  s.ImgMassimo = Path(s, "/Brenvola/Immagini/Massimo1.jpg");

  // The first game starts by itself 8 seconds from now, unless "Nuovo" comes first. The
  // timer ticks only once the loading and the splash's hand-over are over.
  timers.SetInterval(TimerId::TmrInizioAutomatico, delay::kAutomaticStart);
  timers.SetEnabled(TimerId::TmrInizioAutomatico, true);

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

  s.TxtCaratteristiche = RulesText();
  if (hooks.BindSounds) hooks.BindSounds(s.lblDir);
  if (hooks.cmdOrdineMusiche_Click) hooks.cmdOrdineMusiche_Click();
  // The boards made here serve every game of the run.
  game.cmdCreaCartelle_Click();
  if (s.lblVoceOpzioni.musiche && hooks.cmdMusica_Click) hooks.cmdMusica_Click();
}

bool NameFitsDataFiles(const std::string& name) {
  const QString text = QString::fromStdString(name);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'"' || u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) return false;
  }
  // A fresh encoder each time, and the bytes read back: a character the code page lacks
  // must not slip through as a substitute.
  QStringEncoder encoder("windows-1252");
  const QByteArray bytes = encoder.encode(text);
  if (!encoder.isValid() || encoder.hasError() || bytes.size() != text.size()) return false;
  QStringDecoder decoder("windows-1252");
  const QString back = decoder.decode(bytes);
  return decoder.isValid() && !decoder.hasError() && back == text;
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

void Splash::Form_Load(ScreenPixels screen) {
  s_.loaded = true;
  rng_.Seed(hooks_.SeedSource ? hooks_.SeedSource() : SeedFromSystemTimer());
  if (NeedsScaling(screen) && hooks_.ScaleSplash) hooks_.ScaleSplash();
  if (hooks_.FindInstallFolder) s_.lblDir = hooks_.FindInstallFolder();
  LoadName();
}

void Splash::LoadName() { s_.TxtNomeGiocatore = FitName(files_.LoadName(s_.lblDir)); }

void Splash::TxtNomeGiocatore_KeyDown(int keyCode, int /*shift*/) {
  if (keyCode != kKeyEnter) return;
  // A name pasted past the longest a name may be is cut, not refused; blanks alone are no
  // name. The box shows the name as it is taken.
  s_.TxtNomeGiocatore = CleanName(s_.TxtNomeGiocatore);
  const std::string& name = s_.TxtNomeGiocatore;
  if (IsName(name, "Lidia")) {
    s_.lblSplash0 = kRefuseLidia;
    return;
  }
  if (IsName(name, "Massimo")) {
    s_.lblSplash0 = kRefuseMassimo;
    return;
  }
  if (!NameFitsDataFiles(name)) {
    s_.lblSplash0 = kRefuseUnwritable;
    return;
  }
  if (name.empty()) s_.TxtNomeGiocatore = kDefaultName;
  OpenMainWindow();
}

void Splash::OpenMainWindow() {
  if (hooks_.ShowMainWindow) hooks_.ShowMainWindow();
  main_.lblGiocatore = s_.TxtNomeGiocatore;
  mainTimers_.SetInterval(TimerId::TmrScaricaSplash, delay::kSplashHandOver);
  mainTimers_.SetEnabled(TimerId::TmrScaricaSplash, true);
}

void Splash::TmrScaricaSplash_Timer() {
  mainTimers_.SetEnabled(TimerId::TmrScaricaSplash, false);
  main_.lblClassNome2(kHuman) = main_.lblGiocatore;
  // The ranked row of the human, whatever name the saved standings gave it, takes the new one.
  for (int i = 1; i <= 3; ++i)
    if (main_.lblClassNome(i) != "Lidia" && main_.lblClassNome(i) != "Massimo")
      main_.lblClassNome(i) = main_.lblClassNome2(kHuman);
  s_.loaded = false;
  if (hooks_.UnloadSplash) hooks_.UnloadSplash();
}

}  // namespace brenvola
