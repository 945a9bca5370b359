// The main window's loading: what it calls and in which order, what the record holds at
// its end, and the rules text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/startup.h"
#include "game/virtual_time.h"
#include "tests/support/doubles.h"
#include "ui/colours.h"

namespace brenvola::testing {
namespace {

// Data files that log each call and what the record held at that moment.
class LoggingFiles final : public DataFiles {
 public:
  // Holds a reference to the caller's log, so the vector must outlive these files. Loading
  // declares its log before its files for this reason.
  explicit LoggingFiles(std::vector<std::string>& log) : log_(log) {}
  void LoadStandings(GameState& s) override {
    log_.push_back("LoadStandings");
    const std::int32_t points[4] = {0, 50, 120, 80};  // Lidia 50, human 120, Massimo 80
    // Entry 0 of each table is a filler, so k and i run 1..3 like the record's own accessors.
    for (int k = 1; k <= 3; ++k) s.standings(PlayerAt(k)).points = points[k];
    const char* ranked[4] = {"", "Anna", "Massimo", "Lidia"};
    const std::int32_t rankedPoints[4] = {0, 120, 80, 50};
    // The ranked store is filled already sorted by points (120, 80, 50), matching the per-player
    // points set above.
    for (int i = 1; i <= 3; ++i) {
      s.rankedStandings(i).name = ranked[i];
      s.rankedStandings(i).points = rankedPoints[i];
    }
    s.standings(Player::Human).name = "Anna";
  }
  void LoadPrizeTable(GameState& s) override {
    log_.push_back("LoadPrizeTable");
    for (int k = 1; k <= 6; ++k) s.prizes(k) = kBasePrize[k];
  }
  void LoadGameNumber(GameState& s) override {
    // Logging prize 1 here shows whether the prize table was loaded and grown before this call.
    // The expected "prize1=4" is the loaded 2, doubled.
    log_.push_back("LoadGameNumber prize1=" + std::to_string(s.prizes(1)));
    s.gameNumber = 12;
  }
  void LoadOptions(GameState& s) override {
    // Logs the top ranked points at this moment. The expected 120 shows the standings are not yet
    // simplified when the options load.
    log_.push_back("LoadOptions points1=" + std::to_string(s.rankedStandings(1).points));
    // The music flag given to Loading reaches the game only through these loaded options, and it
    // decides whether StartNextPiece runs.
    s.options.music = music;
    s.windowColourNumber = StoredColourNumber(0xE0E0E0);
  }
  void SaveStandings(const GameState&) override { log_.push_back("SaveStandings"); }
  void SavePrizeTable(const GameState&) override { log_.push_back("SavePrizeTable"); }
  void SaveGameNumber(const GameState&) override { log_.push_back("SaveGameNumber"); }
  void SaveOptions(const GameState&) override { log_.push_back("SaveOptions"); }
  void SaveName(const GameState&) override { log_.push_back("SaveName"); }
  std::string LoadName(const std::string&) override { return "Anna"; }
  bool CanStoreName(const std::string&) const override { return true; }
  bool music = false;

 private:
  std::vector<std::string>& log_;
};

struct Loading {
  // Members are built in declaration order, so the log, the record and the services exist before
  // files and game take references to them. Moving game above any of them would hand it unbuilt
  // objects.
  explicit Loading(bool music) : files(log), game(s, rng, clock, sounds, timers, files) {
    files.music = music;
  }
  void Run(ScreenPixels screen) {
    MainWindowHooks h;
    // A fixed seed of 5 makes the boards, and so the board checks in the hooks below, the same on
    // every run.
    h.SeedSource = [this] {
      log.push_back("seed");
      return 5ull;
    };
    h.GameFolder = [this] {
      log.push_back("GameFolder");
      return std::string("/games/");
    };
    h.PlacePanels = [this] { log.push_back("PlacePanels"); };
    h.ScaleMainWindow = [this] { log.push_back("ScaleMainWindow"); };
    // The suffix records whether the rules text was already set when the sounds were bound.
    h.BindSounds = [this](const std::string& dir) {
      log.push_back("BindSounds " + dir + (s.screen.rulesText.empty() ? "" : " after rules"));
    };
    h.DrawMusicOrder = [this] {
      // Cell 1 still holding kPlaceholder means the boards were not yet made when the music order
      // was drawn.
      log.push_back(std::string("DrawMusicOrder") +
                    (s.humanBoard(1).number == kPlaceholder ? " before boards" : ""));
    };
    h.StartNextPiece = [this] {
      // A positive number in cell 1 means the boards exist by now. The music case expects this
      // suffix, so it relies on the seed 5 board having a number in that cell.
      log.push_back(std::string("StartNextPiece") +
                    (s.humanBoard(1).number > 0 ? " after boards" : ""));
    };
    LoadMainWindow(game, rng, screen, h);
  }

  std::vector<std::string> log;
  GameState s;
  SeededGenerator rng;
  VirtualTimers timers;
  VirtualClock clock{timers, 10, 10};
  RecordingSounds sounds;
  LoggingFiles files;
  Game game;
};

TEST(MainWindowLoading, RunsItsStepsInOrder) {
  struct Case {
    ScreenPixels screen;
    bool music;
    std::vector<std::string> expected;
  };
  // Every case shares this prefix: seed and folder first, then the four loads in order, then the
  // panels. Only the tail varies with screen size and music.
  const std::vector<std::string> head = {
      "seed",           "GameFolder", "LoadStandings",
      "LoadPrizeTable", "LoadGameNumber prize1=4", "LoadOptions points1=120",
      "PlacePanels"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // Of these three screens, only 1280x1024 expects ScaleMainWindow, placed before the sounds are
  // bound. Only the case with music on expects StartNextPiece.
  const Case cases[] = {
      {{1024, 768}, false,
       with({"BindSounds /games/ after rules", "DrawMusicOrder before boards"})},
      {{1366, 768}, true,
       with({"BindSounds /games/ after rules", "DrawMusicOrder before boards",
             "StartNextPiece after boards"})},
      {{1280, 1024}, false,
       with({"ScaleMainWindow", "BindSounds /games/ after rules",
             "DrawMusicOrder before boards"})},
  };
  for (const Case& c : cases) {
    Loading l(c.music);
    l.Run(c.screen);
    // The screen size is streamed out so a failure names its case.
    EXPECT_EQ(l.log, c.expected) << c.screen.width << "x" << c.screen.height;
  }
}

TEST(MainWindowLoading, LeavesTheRecordReadyForTheFirstGame) {
  Loading l(false);
  l.Run({1024, 768});
  const GameState& s = l.s;
  EXPECT_EQ(s.gameFolder, "/games/");
  // Loaded 2, 6, … and grown once at start-up.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), 2 * kBasePrize[k]) << k;
  // 120, 80, 50 simplified to 70, 30, 0, in both stores.
  EXPECT_EQ(s.rankedStandings(1).points, 70);
  EXPECT_EQ(s.rankedStandings(2).points, 30);
  EXPECT_EQ(s.rankedStandings(3).points, 0);
  // The human's per-player points equal the top ranked 70, and Lidia's equal the bottom 0.
  EXPECT_EQ(s.standings(Player::Human).points, 70);
  EXPECT_EQ(s.standings(Player::Lidia).points, 0);
  EXPECT_EQ(s.gameNumber, 12);
  EXPECT_EQ(s.windowColourNumber, StoredColourNumber(0xE0E0E0));
  EXPECT_EQ(s.screen.rulesText, RulesText());
  // Boards made: 45 numbers a board, no placeholder left.
  for (const Board* b : {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard}) {
    int numbers = 0;
    for (const BoardCell& c : *b) {
      EXPECT_NE(c.number, kPlaceholder);
      numbers += c.number > 0;
    }
    // Only cells with a positive number count toward the 45. The remaining cells may hold other
    // values but never the placeholder.
    EXPECT_EQ(numbers, 45);
  }
  EXPECT_EQ(s.numbersLeft, 90);
  EXPECT_EQ(s.currentDraw, 0);
  EXPECT_EQ(s.turn.drawn, 0);
  // The automatic start is armed for 8 seconds and nothing else runs yet.
  EXPECT_TRUE(l.timers.Enabled(TimerId::AutomaticStart));
  EXPECT_EQ(l.timers.NextDue(), 8000);
  // The folder "/games/" is joined to a path that starts with a slash, so the expected path keeps
  // the double slash.
  EXPECT_EQ(s.screen.lidiaPortrait, "/games//Brenvola/Immagini/Lidia1.jpg");
  // Loading plays no sound at all.
  EXPECT_TRUE(l.sounds.played.empty());
}

TEST(RulesText, FifteenPiecesJoinedWithNothingBetween) {
  const std::string rules = RulesText();
  std::size_t length = 0;
  for (std::string_view piece : kRulesPieces) {
    EXPECT_NE(rules.find(piece), std::string::npos);
    length += piece.size();
  }
  // Each piece is found and the total length equals the sum of the pieces' lengths, so no
  // separator lies between them.
  EXPECT_EQ(rules.size(), length);
  // An rfind from position 0 that returns 0 is a starts-with check.
  EXPECT_EQ(rules.rfind("Questo software (del Novembre 2019) \xC3\xA8 la versione", 0), 0u);
  // Each of these phrases must appear whole in the joined text.
  for (const char* seam : {"gioco da tavolo che inventai", "permette di ottenere le combinazioni",
                           "riducendo della stessa quantit\xC3\xA0' di punti gli altri due",
                           "(che viene per\xC3\xB2 dimezzato"})
    EXPECT_NE(rules.find(seam), std::string::npos) << seam;
  EXPECT_EQ(rules.find("  "), std::string::npos);
  EXPECT_EQ(rules.find('\n'), std::string::npos);
  // The last 26 bytes are exactly this closing sentence, so nothing follows it.
  EXPECT_EQ(rules.substr(rules.size() - 26), "gli altri due concorrenti.");
}

}  // namespace
}  // namespace brenvola::testing
