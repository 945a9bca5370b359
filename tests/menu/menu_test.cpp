// The menu buttons, the exit question and the options panel, on the record.
#include <gtest/gtest.h>

#include "tests/support/table.h"
#include "ui/menu.h"

namespace brenvola {
namespace {

struct MenuTable : testing::Table {
  MenuTable()
      : menu(s, turns, sounds, timers, files,
             {[this] { ++musicStarts; }, [this] { ++musicStops; }}) {}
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
  t.menu.lblPulsante_Click(2);
  EXPECT_TRUE(t.s.FraRegoleVisible);
  EXPECT_EQ(t.s.lblPulsante(2).shape, 0xFF8080u);
  EXPECT_EQ(t.s.lblPulsante(2).fore, kWhite);
  t.menu.lblPulsante_Click(2);
  EXPECT_FALSE(t.s.FraRegoleVisible);
  EXPECT_EQ(t.s.lblPulsante(2).shape, 0xEAF5F9u);
  EXPECT_EQ(t.s.lblPulsante(2).fore, kBlack);
  EXPECT_EQ(t.Clicks(), 2);
}

TEST(Menu, ThePanelsAreIndependent) {
  MenuTable t;
  for (int i : {2, 3, 4}) t.menu.lblPulsante_Click(i);
  EXPECT_TRUE(t.s.FraRegoleVisible && t.s.FraOpzioniVisible && t.s.FraEsciVisible);
  t.menu.lblPulsante_Click(4);  // Esci again closes the question with the click sound
  EXPECT_FALSE(t.s.FraEsciVisible);
  EXPECT_TRUE(t.s.FraRegoleVisible && t.s.FraOpzioniVisible);
  EXPECT_EQ(t.sounds.played, (std::vector<int>{0, 0, 0, 0}));
}

TEST(Menu, NuovoStartsAGameOnlyWhenNoneRuns) {
  MenuTable t;
  t.game.cmdCreaCartelle_Click();
  t.menu.lblPulsante_Click(1);
  EXPECT_EQ(t.s.lblPulsante(1).text, "Gioca!");
  EXPECT_EQ(t.s.lblNumeroGioco, 1);
  const auto sounds = t.sounds.played;
  t.menu.lblPulsante_Click(1);  // a running game cannot be restarted, and nothing sounds
  EXPECT_EQ(t.s.lblNumeroGioco, 1);
  EXPECT_EQ(t.sounds.played, sounds);
}

TEST(ExitQuestion, NoClosesTheQuestionWithLidiasAnswer) {
  MenuTable t;
  t.menu.lblPulsante_Click(4);
  t.menu.lblESci_Click(2);
  EXPECT_FALSE(t.s.FraEsciVisible);
  EXPECT_EQ(t.s.lblPulsante(4).fore, kBlack);
  EXPECT_EQ(t.s.lblPulsante(4).shape, 0xEAF5F9u);
  EXPECT_EQ(t.sounds.played.back(), sound::kLidiaStays);
  EXPECT_TRUE(t.files.saves.empty());
}

TEST(ExitQuestion, YesStopsTheGameSavesTheFiveFilesThenShowsTheDedication) {
  MenuTable t;
  t.game.cmdCreaCartelle_Click();
  t.menu.lblPulsante_Click(1);
  t.timers.RunNext();  // the first draw
  t.menu.lblPulsante_Click(4);
  t.files.saves.clear();
  t.menu.lblESci_Click(1);
  EXPECT_TRUE(t.s.lblFineGioco);
  EXPECT_FALSE(t.s.lblESciVisible);
  EXPECT_TRUE(t.s.lblCiaoCiaoVisible);
  EXPECT_EQ(t.sounds.played.back(), sound::kMassimoGoodbye);
  EXPECT_EQ(t.files.saves,
            (std::vector<std::string>{"Montepremi", "Gioco", "Classifica", "Opzioni", "Nome"}));
  // Only the farewell timer is left; nothing of the stopped game happens behind it.
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrAspettaAduscire));
  EXPECT_EQ(t.timers.NextDue(), 1500);
  const auto sounds = t.sounds.played;
  t.timers.RunNext();
  EXPECT_TRUE(t.s.FraPubblicitaVisible);
  EXPECT_FALSE(t.timers.AnyEnabled());
  EXPECT_EQ(t.sounds.played, sounds);
  t.menu.lblESci_Click(1);  // the answers are hidden: no second save
  EXPECT_EQ(t.files.saves.size(), 5u);
  EXPECT_FALSE(t.menu.finished());
  t.menu.cmdOk_Click();
  EXPECT_TRUE(t.menu.finished());
}

TEST(ExitQuestion, YesWithoutAGameStillSavesEverything) {
  MenuTable t;
  t.menu.lblPulsante_Click(4);
  t.menu.lblESci_Click(1);
  EXPECT_TRUE(t.s.lblFineGioco);
  EXPECT_EQ(t.files.saves.size(), 5u);
  // The automatic start can no longer begin a game behind the farewell.
  EXPECT_FALSE(t.timers.Enabled(TimerId::TmrInizioAutomatico));
}

TEST(ExitQuestion, ClosingTheWindowOpensTheQuestionInsteadOfLosingData) {
  MenuTable t;
  t.menu.CloseRequested();
  EXPECT_TRUE(t.s.FraEsciVisible);
  EXPECT_FALSE(t.menu.finished());
  t.menu.CloseRequested();  // asked again: the question stays open
  EXPECT_TRUE(t.s.FraEsciVisible);
  t.menu.lblESci_Click(1);
  t.menu.CloseRequested();  // after "Sì" everything is saved: closing ends the program
  EXPECT_TRUE(t.menu.finished());
}

TEST(Options, SevenColourClicksComeBackToTheStartingColour) {
  MenuTable t;
  const Rgb expected[8] = {0, 0xFEEACF, 0xDEF0D2, 0xFEEBE4, 0xEAF5F9, 0xE0E0E0, 0xF4E9F8, 0xFFFFFF};
  for (int i = 1; i <= 7; ++i) {
    t.menu.lblOpzione_Click(3);
    const int n = i % 7 + 1;
    EXPECT_EQ(t.s.lblVoceOpzioni.coloreSfondo, n);
    EXPECT_EQ(t.s.backColor, expected[n]);
  }
  EXPECT_EQ(t.s.lblVoceOpzioni.coloreSfondo, 1);
  EXPECT_EQ(t.s.backColor, 0xFEEACFu);
  EXPECT_EQ(StoredColourNumber(0xFEEACF), 13626110u);
  EXPECT_EQ(t.Clicks(), 7);
}

TEST(Options, BigBoardSwitchActsOnTheShownPanelOnly) {
  MenuTable t;
  t.menu.lblOpzione_Click(2);  // before any draw: only the value changes
  EXPECT_FALSE(t.s.lblVoceOpzioni.cartellone);
  EXPECT_FALSE(t.s.FraEstrattoVisible || t.s.FraCartelloneVisible);
  t.s.FraEstrattoVisible = true;  // during a draw with the single number shown
  t.menu.lblOpzione_Click(2);
  EXPECT_TRUE(t.s.FraCartelloneVisible);
  EXPECT_FALSE(t.s.FraEstrattoVisible);
  t.menu.lblOpzione_Click(2);
  EXPECT_TRUE(t.s.FraEstrattoVisible);
  EXPECT_FALSE(t.s.FraCartelloneVisible);
  EXPECT_EQ(t.Clicks(), 3);
}

TEST(Options, MusicSwitchesOffAndOnAgain) {
  MenuTable t;
  t.menu.lblOpzione_Click(1);
  EXPECT_TRUE(t.s.lblVoceOpzioni.musiche);
  EXPECT_EQ(t.musicStarts, 1);
  t.menu.lblOpzione_Click(1);
  EXPECT_FALSE(t.s.lblVoceOpzioni.musiche);
  EXPECT_EQ(t.musicStops, 1);
  t.menu.lblOpzione_Click(1);
  EXPECT_EQ(t.musicStarts, 2);
  EXPECT_EQ(t.Clicks(), 3);
}

TEST(Options, PressingFlashesTheValue) {
  MenuTable t;
  t.menu.lblOpzione_MouseDown(2);
  EXPECT_TRUE(t.s.lblVoceOpzioniOpaque(2));
  t.menu.lblOpzione_MouseUp(2);
  EXPECT_FALSE(t.s.lblVoceOpzioniOpaque(2));
}

}  // namespace
}  // namespace brenvola
