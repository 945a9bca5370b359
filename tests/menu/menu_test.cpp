// The menu buttons, the exit question and the options panel, on the record.
#include <gtest/gtest.h>

#include "tests/support/table.h"
#include "flow/menu.h"
#include "ui/colours.h"

namespace brenvola {
namespace {

// Members are initialised in declaration order, so both counters are set before the menu that
// calls them is built; the menu is declared last for that reason.
struct MenuTable : testing::Table {
  MenuTable()
      : menu(s, turns, sounds, timers, files,
             {[this] { ++musicStarts; }, [this] { ++musicStops; }}) {}
  // Adds one for each recorded sound equal to the click, since the comparison converts to 0 or 1:
  // a record of {click, kLidiaStays, click} gives 2.
  int Clicks() const {
    int n = 0;
    for (int v : sounds.played) n += v == sound::kClick;
    return n;
  }
  int musicStarts = 0, musicStops = 0;
  Menu menu;
};

TEST(Menu, RulesOpenAndCloseWithTheClickSound) {
  MenuTable t;
  t.menu.OnMenuButton(MenuButton::Rules);
  EXPECT_TRUE(t.s.menuPanels.rules);
  // Button 2 is the one Rules presses: pressed it has the 0xFF8080 shape and white text, released
  // the 0xEAF5F9 shape and black text.
  EXPECT_EQ(MenuButtonShape(t.s.menuButton(2).pressed), 0xFF8080u);
  EXPECT_EQ(MenuButtonFore(t.s.menuButton(2).pressed), kWhite);
  t.menu.OnMenuButton(MenuButton::Rules);
  EXPECT_FALSE(t.s.menuPanels.rules);
  EXPECT_EQ(MenuButtonShape(t.s.menuButton(2).pressed), 0xEAF5F9u);
  EXPECT_EQ(MenuButtonFore(t.s.menuButton(2).pressed), kBlack);
  EXPECT_EQ(t.Clicks(), 2);
}

TEST(Menu, ThePanelsAreIndependent) {
  MenuTable t;
  for (MenuButton b : {MenuButton::Rules, MenuButton::Options, MenuButton::Exit}) t.menu.OnMenuButton(b);
  EXPECT_TRUE(t.s.menuPanels.rules && t.s.menuPanels.options && t.s.menuPanels.exitQuestion);
  t.menu.OnMenuButton(MenuButton::Exit);  // Esci again closes the question with the click sound
  EXPECT_FALSE(t.s.menuPanels.exitQuestion);
  EXPECT_TRUE(t.s.menuPanels.rules && t.s.menuPanels.options);
  // Three opens and one close each record a single sound, and all four are the same value, 0.
  EXPECT_EQ(t.sounds.played, (std::vector<int>{0, 0, 0, 0}));
}

TEST(Menu, NuovoStartsAGameOnlyWhenNoneRuns) {
  MenuTable t;
  t.game.MakeBoards();
  t.menu.OnMenuButton(MenuButton::New);
  EXPECT_EQ(t.s.menuButton(1).text, "Gioca!");
  EXPECT_EQ(t.s.gameNumber, 1);
  // The recording is copied here so the second press can be shown to add nothing.
  const auto sounds = t.sounds.played;
  t.menu.OnMenuButton(MenuButton::New);  // a running game cannot be restarted, and nothing sounds
  EXPECT_EQ(t.s.gameNumber, 1);
  EXPECT_EQ(t.sounds.played, sounds);
}

TEST(ExitQuestion, NoClosesTheQuestionWithLidiasAnswer) {
  MenuTable t;
  t.menu.OnMenuButton(MenuButton::Exit);
  t.menu.OnExitAnswer(ExitAnswer::No);
  EXPECT_FALSE(t.s.menuPanels.exitQuestion);
  EXPECT_EQ(MenuButtonFore(t.s.menuButton(4).pressed), kBlack);
  EXPECT_EQ(MenuButtonShape(t.s.menuButton(4).pressed), 0xEAF5F9u);
  EXPECT_EQ(t.sounds.played.back(), sound::kLidiaStays);
  EXPECT_TRUE(t.files.saves.empty());
}

TEST(ExitQuestion, YesStopsTheGameSavesTheFiveFilesThenShowsTheDedication) {
  MenuTable t;
  t.game.MakeBoards();
  t.menu.OnMenuButton(MenuButton::New);
  // Running the first queued timer performs a draw, so a game is really under way when the
  // question is answered.
  t.timers.RunNext();  // the first draw
  t.menu.OnMenuButton(MenuButton::Exit);
  // Earlier activity may already have saved files; clearing leaves only the saves made by "Sì",
  // which are checked for their order.
  t.files.saves.clear();
  t.menu.OnExitAnswer(ExitAnswer::Yes);
  EXPECT_TRUE(t.s.gameOver);
  EXPECT_FALSE(t.s.screen.exitAnswersVisible);
  EXPECT_TRUE(t.s.exitConfirmed);
  EXPECT_EQ(t.sounds.played.back(), sound::kMassimoGoodbye);
  EXPECT_EQ(t.files.saves,
            (std::vector<std::string>{"Montepremi", "Gioco", "Classifica", "Opzioni", "Nome"}));
  // Only the farewell timer is left; nothing of the stopped game happens behind it.
  EXPECT_TRUE(t.timers.Enabled(TimerId::Farewell));
  // The farewell is the only timer left, and it is due at 1500.
  EXPECT_EQ(t.timers.NextDue(), 1500);
  const auto sounds = t.sounds.played;
  t.timers.RunNext();
  EXPECT_TRUE(t.s.dedicationShown);
  EXPECT_FALSE(t.timers.AnyEnabled());
  EXPECT_EQ(t.sounds.played, sounds);
  // The answers are hidden once "Sì" is handled, so a repeated answer changes nothing.
  t.menu.OnExitAnswer(ExitAnswer::Yes);  // the answers are hidden: no second save
  EXPECT_EQ(t.files.saves.size(), 5u);
  EXPECT_FALSE(t.menu.finished());
  t.menu.OnDedicationOk();
  EXPECT_TRUE(t.menu.finished());
}

TEST(ExitQuestion, YesWithoutAGameStillSavesEverything) {
  MenuTable t;
  t.menu.OnMenuButton(MenuButton::Exit);
  t.menu.OnExitAnswer(ExitAnswer::Yes);
  EXPECT_TRUE(t.s.gameOver);
  EXPECT_EQ(t.files.saves.size(), 5u);
  // The automatic start can no longer begin a game behind the farewell.
  EXPECT_FALSE(t.timers.Enabled(TimerId::AutomaticStart));
}

TEST(ExitQuestion, ClosingTheWindowOpensTheQuestionInsteadOfLosingData) {
  MenuTable t;
  t.menu.CloseRequested();
  EXPECT_TRUE(t.s.menuPanels.exitQuestion);
  EXPECT_FALSE(t.menu.finished());
  // Unlike a second press of Esci, a repeated close request does not close the question.
  t.menu.CloseRequested();  // asked again: the question stays open
  EXPECT_TRUE(t.s.menuPanels.exitQuestion);
  t.menu.OnExitAnswer(ExitAnswer::Yes);
  // After "Sì" the closing request finishes the menu instead of asking again.
  t.menu.CloseRequested();  // after "Sì" everything is saved: closing ends the program
  EXPECT_TRUE(t.menu.finished());
}

TEST(Options, SevenColourClicksComeBackToTheStartingColour) {
  MenuTable t;
  // Entry 0 is never read, because n runs from 1 to 7.
  const Rgb expected[8] = {0, 0xFEEACF, 0xDEF0D2, 0xFEEBE4, 0xEAF5F9, 0xE0E0E0, 0xF4E9F8, 0xFFFFFF};
  for (int i = 1; i <= 7; ++i) {
    t.menu.OnOptionClicked(Option::Background);
    // Colours cycle 1 to 7 starting from 1: i=1 gives n=2, i=6 gives 7, i=7 wraps to 1.
    const int n = i % 7 + 1;
    EXPECT_EQ(t.s.options.backgroundColour, n);
    EXPECT_EQ(t.s.windowColourNumber, StoredColourNumber(expected[n]));
  }
  EXPECT_EQ(t.s.options.backgroundColour, 1);
  EXPECT_EQ(t.s.windowColourNumber, StoredColourNumber(0xFEEACF));
  // 13626110 is 0xCFEAFE, which is the three bytes of 0xFEEACF in reverse order.
  EXPECT_EQ(StoredColourNumber(0xFEEACF), 13626110u);
  EXPECT_EQ(t.Clicks(), 7);
}

TEST(Options, BigBoardSwitchActsOnTheShownPanelOnly) {
  MenuTable t;
  // The value starts true, so one click turns it off; with no draw panel shown, the panel stays
  // None.
  t.menu.OnOptionClicked(Option::BigBoard);  // before any draw: only the value changes
  EXPECT_FALSE(t.s.options.showBigBoard);
  EXPECT_EQ(t.s.drawPanel, DrawPanel::None);
  // Setting the panel by hand stands for a draw that shows the single drawn number.
  t.s.drawPanel = DrawPanel::DrawnNumber;  // during a draw with the single number shown
  t.menu.OnOptionClicked(Option::BigBoard);
  EXPECT_TRUE(t.s.drawPanel == DrawPanel::BigBoard);
  EXPECT_FALSE(t.s.drawPanel == DrawPanel::DrawnNumber);
  t.menu.OnOptionClicked(Option::BigBoard);
  EXPECT_TRUE(t.s.drawPanel == DrawPanel::DrawnNumber);
  EXPECT_FALSE(t.s.drawPanel == DrawPanel::BigBoard);
  EXPECT_EQ(t.Clicks(), 3);
}

TEST(Options, MusicSwitchesOffAndOnAgain) {
  MenuTable t;
  // Music starts off in this fixture, so the first click switches it on and calls the start
  // callback once.
  t.menu.OnOptionClicked(Option::Music);
  EXPECT_TRUE(t.s.options.music);
  EXPECT_EQ(t.musicStarts, 1);
  t.menu.OnOptionClicked(Option::Music);
  EXPECT_FALSE(t.s.options.music);
  EXPECT_EQ(t.musicStops, 1);
  t.menu.OnOptionClicked(Option::Music);
  EXPECT_EQ(t.musicStarts, 2);
  EXPECT_EQ(t.Clicks(), 3);
}

TEST(Options, PressingFlashesTheValue) {
  MenuTable t;
  t.menu.OnOptionPressed(Option::BigBoard);
  // Option value 2 belongs to the big-board option; it is highlighted only between press and
  // release.
  EXPECT_TRUE(t.s.screen.optionValueHighlighted(2));
  t.menu.OnOptionReleased(Option::BigBoard);
  EXPECT_FALSE(t.s.screen.optionValueHighlighted(2));
}

}  // namespace
}  // namespace brenvola
