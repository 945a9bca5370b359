// The splash: the saved name offered, Enter with the two refusals, the names the data files
// cannot hold, "Giocatore" for an empty box, and the standings renamed at the hand-over.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <filesystem>

#include "flow/startup.h"
#include "game/virtual_time.h"
#include "storage/data_format.h"
#include "tests/support/doubles.h"
#include "ui/splash_window.h"
#include "ui/widgets.h"

namespace brenvola::testing {
namespace {

struct SplashTable {
  explicit SplashTable(std::string savedName = "Anna") {
    files.name = std::move(savedName);
    files.canStoreName = [](const std::string& name) { return StoredAsItIs(name); };  // the data format's own check
    timers.SetTickHandler([this](TimerId id) {
      if (id == TimerId::SplashHandOver) splash.FinishHandOver();
    });
  }
  Splash::Hooks Hooks() {
    Splash::Hooks h;
    h.GameFolder = [] { return std::string("/games/"); };
    h.ScaleSplash = [this] { ++scalings; };
    h.ShowMainWindow = [this] { ++shown; };
    h.UnloadSplash = [this] { ++unloaded; };
    h.SeedSource = [] { return 42ull; };
    return h;
  }
  void Enter(const std::string& name) {
    state.nameBox = name;
    splash.OnNameKey(kKeyEnter);
  }

  SplashState state;
  GameState main;
  VirtualTimers timers;
  ScriptedGenerator rng;
  MemoryDataFiles files;
  int scalings = 0, shown = 0, unloaded = 0;
  Splash splash{state, main, timers, rng, files, Hooks()};
};

TEST(Splash, LoadsTheSavedNameFromTheFolderItFinds) {
  for (auto [screen, scaled] : {std::pair{ScreenPixels{1024, 768}, 0},
                                std::pair{ScreenPixels{1366, 768}, 0},
                                std::pair{ScreenPixels{1920, 1080}, 1}}) {
    SplashTable t("Anna");
    t.splash.Open(screen);
    EXPECT_EQ(t.state.gameFolder, "/games/");
    EXPECT_EQ(t.state.nameBox, "Anna");
    EXPECT_EQ(t.state.prompt, kSplashPrompt);
    EXPECT_EQ(t.scalings, scaled) << screen.width << "x" << screen.height;
    EXPECT_EQ(t.shown, 0);
  }
}

TEST(Splash, EnterChecksTheName) {
  const std::string quoted = "Anna \"la Rossa\"";
  struct Case {
    std::string typed;
    std::string_view message;  // empty: accepted
    std::string taken;         // the name handed over, or the refused name left in the box
  };
  const Case cases[] = {
      {"Lidia", kRefuseLidia, "Lidia"},
      {"Massimo", kRefuseMassimo, "Massimo"},
      // The computer players' names in any letter case and with blanks around them.
      {"lidia", kRefuseLidia, "lidia"},
      {"LIDIA", kRefuseLidia, "LIDIA"},
      {" Lidia", kRefuseLidia, "Lidia"},
      {"Lidia ", kRefuseLidia, "Lidia"},
      {"Massimo ", kRefuseMassimo, "Massimo"},
      {"MASSIMO ", kRefuseMassimo, "MASSIMO"},
      {"\tmAsSiMo\r\n", kRefuseMassimo, "mAsSiMo"},
      {"Lidia\xC2\xA0", kRefuseLidia, "Lidia"},  // a no-break space after it
      {"Lidia B.", "", "Lidia B."},
      {"", "", "Giocatore"},
      {"   ", "", "Giocatore"},  // blanks alone are no name
      {"\t\r\n ", "", "Giocatore"},
      {"  Anna Maria  ", "", "Anna Maria"},
      // A pasted line break or a tab becomes a blank.
      {"Tab\tName", "", "Tab Name"},
      {"Anna\r\nRossi", "", "Anna Rossi"},
      {"Anna\nRossi\n", "", "Anna Rossi"},
      {"Anna\rRossi", "", "Anna Rossi"},
      {"Anna\xE2\x80\xA8Rossi", "", "Anna Rossi"},  // Unicode's line separator
      // Accents typed as separate marks are composed with their letters.
      {"Jose\xCC\x81", "", "Jos\xC3\xA9"},
      {"A\xCC\x8Asa N\xCC\x83u\xCC\x88", "", "\xC3\x85sa \xC3\x91\xC3\xBC"},
      {"x\xCC\x83", kRefuseUnwritable, "x\xCC\x83"},  // no such letter in Windows-1252
      {std::string(32767, 'a'), "", std::string(40, 'a')},  // cut, not refused
      {std::string(39, 'a') + " bbbbb", "", std::string(39, 'a')},  // cut at a blank
      {"Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC", "", "Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC"},
      {quoted, kRefuseUnwritable, quoted},
      {"\xC5\x81ukasz", kRefuseUnwritable, "\xC5\x81ukasz"},    // Ł is not in Windows-1252
      {"Bell\x07", kRefuseUnwritable, "Bell\x07"},                // a control character
      {"\xF0\x9F\x8E\x84", kRefuseUnwritable, "\xF0\x9F\x8E\x84"},  // a Christmas tree emoji
  };
  for (const Case& c : cases) {
    SplashTable t;
    t.splash.Open({1024, 768});
    t.Enter(c.typed);
    EXPECT_EQ(t.state.nameBox, c.taken) << c.typed;
    if (c.message.empty()) {
      EXPECT_EQ(t.shown, 1) << c.typed;
      EXPECT_EQ(t.main.playerName, c.taken) << c.typed;
      EXPECT_EQ(t.state.prompt, kSplashPrompt) << c.typed;
      EXPECT_TRUE(t.timers.Enabled(TimerId::SplashHandOver));
    } else {
      EXPECT_EQ(t.shown, 0) << c.typed;
      EXPECT_EQ(t.state.prompt, c.message) << c.typed;
      EXPECT_FALSE(t.timers.Enabled(TimerId::SplashHandOver));
    }
  }
}

TEST(Splash, ASavedNameIsOfferedCutAndBlanksAreNotOffered) {
  for (const auto& [saved, offered] : {std::pair{std::string(300, 'b'), std::string(40, 'b')},
                                       std::pair{std::string("    "), std::string()}}) {
    SplashTable t(saved);
    t.splash.Open({1024, 768});
    EXPECT_EQ(t.state.nameBox, offered);
  }
}

TEST(Splash, OnlyEnterActsAndACorrectedNameGoesThrough) {
  SplashTable t;
  t.splash.Open({1024, 768});
  t.state.nameBox = "Lidia";
  for (int key : {9, 27, 32, 65, 10}) t.splash.OnNameKey(key);
  EXPECT_EQ(t.state.prompt, kSplashPrompt);
  t.Enter("Lidia");
  EXPECT_EQ(t.shown, 0);
  t.Enter("Lidia B.");
  EXPECT_EQ(t.shown, 1);
  EXPECT_EQ(t.main.playerName, "Lidia B.");
}

TEST(Splash, TheStandingsRowTakesTheNewName250msAfterTheHandOver) {
  SplashTable t;
  // Saved standings: the human, once "Anna", ranked second.
  const char* ranked[3] = {"Massimo", "Anna", "Lidia"};
  for (int i = 1; i <= 3; ++i) t.main.rankedStandings(i).name = ranked[i - 1];
  t.main.standings(Player::Human).name = "Anna";
  t.splash.Open({1024, 768});
  t.Enter("Bruno");
  t.timers.Advance(249);
  EXPECT_EQ(t.main.rankedStandings(2).name, "Anna");
  EXPECT_EQ(t.main.standings(Player::Human).name, "Anna");
  EXPECT_EQ(t.unloaded, 0);
  EXPECT_TRUE(t.state.loaded);
  t.timers.Advance(1);
  EXPECT_EQ(t.main.rankedStandings(1).name, "Massimo");
  EXPECT_EQ(t.main.rankedStandings(2).name, "Bruno");
  EXPECT_EQ(t.main.rankedStandings(3).name, "Lidia");
  EXPECT_EQ(t.main.standings(Player::Human).name, "Bruno");
  EXPECT_EQ(t.main.standings(Player::Lidia).name, "Lidia");
  EXPECT_EQ(t.unloaded, 1);
  EXPECT_FALSE(t.state.loaded);
  EXPECT_FALSE(t.timers.Enabled(TimerId::SplashHandOver));
}

// The same through the widgets: keys typed into the name box, the message line read back.
TEST(SplashWindow, TypedNamesAndTheMessageLine) {
  SplashTable t("Anna");
  SplashWindow::Handlers h;
  h.TextChanged = [&](const std::string& text) { t.state.nameBox = text; };
  h.OnNameKey = [&](int key) { t.splash.OnNameKey(key); };
  SplashWindow window(t.state, h);
  t.splash.Open({1024, 768});
  window.render(t.state);
  NameBox* box = window.nameBox();
  auto* message = dynamic_cast<TextCell*>(window.element("splashPrompt"));
  ASSERT_TRUE(box && message);
  EXPECT_EQ(box->text(), "Anna");
  EXPECT_EQ(message->text(), QString::fromUtf8(kSplashPrompt.data(), kSplashPrompt.size()));

  // The offered name is selected: typing replaces it.
  QTest::keyClicks(box, "Massimo");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(message->text(), "Digita un nome diverso da 'Massimo'!");
  EXPECT_EQ(box->text(), "Massimo");
  EXPECT_EQ(t.shown, 0);

  // Typing or pasting past the longest name stops at it.
  box->selectAll();
  QTest::keyClicks(box, QString(50, QLatin1Char('z')));
  EXPECT_EQ(box->text(), QString(40, QLatin1Char('z')));
  box->selectAll();
  box->insert(QString(60, QLatin1Char('y')));
  EXPECT_EQ(box->text(), QString(40, QLatin1Char('y')));

  box->clear();
  QTest::keyClick(box, Qt::Key_Enter);  // the keypad's Enter counts as well
  EXPECT_EQ(t.shown, 1);
  EXPECT_EQ(box->text(), "Giocatore");
  EXPECT_EQ(t.main.playerName, "Giocatore");
}

// A name pasted into the box from the clipboard, with an accent typed as a separate mark, a
// line break and blanks around it, is taken as the player meant it; the computer players'
// names typed in capitals are refused.
TEST(SplashWindow, PastedAndTypedNamesAreTakenAsMeant) {
  SplashTable t("Anna");
  SplashWindow::Handlers h;
  h.TextChanged = [&](const std::string& text) { t.state.nameBox = text; };
  h.OnNameKey = [&](int key) { t.splash.OnNameKey(key); };
  SplashWindow window(t.state, h);
  t.splash.Open({1024, 768});
  window.render(t.state);
  NameBox* box = window.nameBox();
  auto* message = dynamic_cast<TextCell*>(window.element("splashPrompt"));
  ASSERT_TRUE(box && message);

  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("LIDIA "));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(message->text(), "Digita un nome diverso da 'Lidia'!");
  EXPECT_EQ(box->text(), "LIDIA");
  EXPECT_EQ(t.shown, 0);

  QGuiApplication::clipboard()->setText(QStringLiteral(" Jose\u0301\r\nRossi\t"));
  box->selectAll();
  QTest::keySequence(box, QKeySequence::Paste);
  ASSERT_TRUE(box->text().contains(QStringLiteral("Rossi"))) << "the paste did not reach the box";
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(t.shown, 1);
  EXPECT_EQ(box->text(), QStringLiteral("Jos\u00E9 Rossi"));
  EXPECT_EQ(t.main.playerName, "Jos\xC3\xA9 Rossi");
}

TEST(SplashWindow, ShowsItsElementsWithTheVersionLine) {
  SplashState state;
  SplashWindow window(state, {});
  auto* version = dynamic_cast<TextCell*>(window.element("splashVersionLine"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), " Vers. 1.0 - Novembre 2019");
  EXPECT_EQ(version->fore(), kWhite);
  EXPECT_EQ(window.element("splashTitleLine")->font().pixelSize(), 19);
  EXPECT_TRUE(window.element("splashTitleLine")->font().bold());
  // Without pictures the window's own blue shows.
  const QImage img = window.grab().toImage();
  EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x4E9CCBu);
}

// With its pictures the big one fills the window, corner to corner, and the title lies on it.
TEST(SplashWindow, TheBigPictureFillsTheWindow) {
  SplashState state;
  state.gameFolder = std::filesystem::path(BRENVOLA_TREE_DIR).parent_path().string();
  SplashWindow window(state, {});
  auto* background = dynamic_cast<PictureBox*>(window.element("splashBackground"));
  auto* title = dynamic_cast<PictureBox*>(window.element("titlePicture"));
  ASSERT_TRUE(background && title);
  ASSERT_TRUE(background->loaded());
  ASSERT_TRUE(title->loaded());
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage alone(background->size(), QImage::Format_RGB32);
  alone.fill(Qt::magenta);
  background->render(&alone);
  ASSERT_EQ(shown.size(), alone.size());
  for (QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(1023, 0), QPoint(0, 767), QPoint(1023, 767),
                   QPoint(512, 700)})
    EXPECT_EQ(shown.pixel(p), alone.pixel(p)) << p.x() << "," << p.y();
  EXPECT_NE(alone.pixel(10, 10) & 0xFFFFFF, 0x4E9CCBu);
  EXPECT_NE(alone.pixel(10, 10), QColor(Qt::magenta).rgb());
  const QPoint inTitle = title->geometry().center();
  EXPECT_NE(shown.pixel(inTitle), alone.pixel(inTitle));
}

}  // namespace
}  // namespace brenvola::testing
