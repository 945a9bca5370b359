// The markings of the human and of Lidia and Massimo, and the wait they start.
#include <gtest/gtest.h>

#include "tests/game/scene.h"

namespace brenvola {
namespace {

using testing::Scene;

TEST(HumanMarking, OnlyTheOwedCellIsMarkedAndOnlyOnce) {
  Scene t;
  t.Remove(t.s.lblL, 1);
  t.Remove(t.s.lblM, 1);
  t.Draw(1);
  EXPECT_EQ(t.s.lblPresenza(0).value, 1);
  EXPECT_EQ(t.s.lblPresenza(kHuman).value, 1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::TimerLidia));
  EXPECT_FALSE(t.timers.Enabled(TimerId::TimerMassimo));
  EXPECT_FALSE(t.timers.Enabled(TimerId::TmrNessunaSegnatura));
  EXPECT_EQ(t.s.lblCommento, "Clicca il numero estratto sulla tua cartella!");
  EXPECT_TRUE(t.s.lblCommento2Visible && t.s.lblCommento3Visible);

  const auto soundsBefore = t.sounds.played.size();
  for (int wrong : {2, 3, 0, 82, 81}) t.game.lblG_Click(wrong);  // empty, other number, outside
  EXPECT_EQ(t.sounds.played.size(), soundsBefore);
  EXPECT_EQ(t.s.lblG(3).back, StateColour::White);
  EXPECT_EQ(t.s.lblPresenza(0).value, 1);

  t.game.lblG_Click(1);
  EXPECT_EQ(t.s.lblG(1).back, StateColour::Pink);
  EXPECT_EQ(t.s.lblPresenza(0).value, 0);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 1250);

  t.game.lblG_Click(1);  // a second click on the same cell changes nothing
  EXPECT_EQ(t.s.lblPresenza(0).value, 0);
  EXPECT_EQ(t.sounds.played.size(), soundsBefore + 1);
}

TEST(HumanMarking, ReachingTheTargetShowsTheTitleAndWaitsLonger) {
  Scene t;
  t.Remove(t.s.lblL, 1);
  t.Remove(t.s.lblM, 1);
  t.s.lblG(3).back = StateColour::Pink;  // number 2, same column
  t.Draw(1);
  t.game.lblG_Click(1);
  EXPECT_EQ(t.sounds.played.back(), sound::kCombination);
  EXPECT_EQ(t.s.lblTitolo, "Ambo!");
  EXPECT_FALSE(t.s.imgTitoloVisible);
  EXPECT_EQ(t.s.lblG(1).back, StateColour::Yellow);
  EXPECT_EQ(t.s.lblG(3).back, StateColour::Yellow);
  EXPECT_EQ(t.s.lblPresenza(0).back, StateColour::Yellow);
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 3500);

  // 3.5 s later the verification scores the Ambo and the next wait is the short one again.
  t.timers.Advance(3499);
  EXPECT_EQ(t.s.lblClassPunti2(kHuman), 0);
  t.timers.Advance(1);
  EXPECT_EQ(t.s.lblClassPunti2(kHuman), 2);
  EXPECT_EQ(t.s.lblObiettivo, 3);
  EXPECT_EQ(t.s.lblG(1).back, StateColour::Pink);
  EXPECT_TRUE(t.s.imgTitoloVisible);
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 1250);
}

TEST(HumanMarking, ReachedTargetWaitsForTheComputersStillOwing) {
  Scene t;
  t.s.lblG(3).back = StateColour::Pink;
  t.Draw(1, 1);  // Lidia 1500 ms, Massimo 2500 ms
  EXPECT_EQ(t.s.lblPresenza(0).value, 3);
  t.game.lblG_Click(1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  t.timers.RunNext();  // Lidia
  EXPECT_EQ(t.s.lblPresenza(0).value, 1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  t.timers.RunNext();  // Massimo, the last: the long wait, for the human's Ambo
  EXPECT_EQ(t.timers.Now(), 2500);
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 3500);
}

TEST(HumanMarking, ALaterClickWaitsLongerWhenAComputerReachedTheTarget) {
  Scene t;
  t.s.lblL(3).back = StateColour::Pink;
  t.Draw(1, 1);
  t.timers.RunNext();  // Lidia reaches Ambo
  t.timers.RunNext();  // Massimo marks
  EXPECT_EQ(t.s.lblPresenza(0).value, 1);
  EXPECT_FALSE(t.timers.AnyEnabled());  // the turn waits for the human without limit
  t.game.lblG_Click(1);
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 3500);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  EXPECT_EQ(t.s.lblTitolo, "Combinazione");
}

TEST(ComputerMarking, TheShorterDelayMarksFirstAndTheLastStartsTheWait) {
  Scene t;
  t.Remove(t.s.lblG, 1);
  t.Draw(1, 2);  // Lidia 2500 ms, Massimo 1500 ms
  EXPECT_TRUE(t.timers.Enabled(TimerId::TimerLidia));
  EXPECT_TRUE(t.timers.Enabled(TimerId::TimerMassimo));
  EXPECT_EQ(t.s.lblCommento, "");
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 1500);
  EXPECT_EQ(t.s.lblM(1).back, StateColour::Pink);
  EXPECT_EQ(t.s.lblL(1).back, StateColour::White);
  EXPECT_EQ(t.s.lblPresenza(0).value, 1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 2500);
  EXPECT_EQ(t.s.lblPresenza(0).value, 0);
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrAspettaVerifica));
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 1250);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  EXPECT_EQ(t.s.lblCommentoLidia, "");
  EXPECT_EQ(t.s.lblScritteVarie(0), t.s.lblMemLidia);
}

TEST(ComputerMarking, ReachingAmboHighlightsTheNameAndCommentsUntilTheVerification) {
  Scene t;
  t.Remove(t.s.lblG, 1);
  t.s.lblL(3).back = StateColour::Pink;
  t.s.lblM(3).back = StateColour::Pink;
  t.Draw(1, 1);
  t.timers.RunNext();  // Lidia
  t.timers.RunNext();  // Massimo
  for (int k : {0, 1}) {
    EXPECT_EQ(t.s.lblScritteVarie(k).back, kRed);
    EXPECT_EQ(t.s.lblScritteVarie(k).fore, kWhite);
  }
  EXPECT_EQ(t.s.lblMemLidia, (CaptionColours{0x2DCA68, kBlack}));
  EXPECT_EQ(t.s.lblMemMassimo, (CaptionColours{0x67BBFF, kBlack}));
  EXPECT_EQ(t.s.lblCommentoLidia, "Ambo!");
  EXPECT_EQ(t.s.lblCommentoMassimo, "Ambo!");
  EXPECT_EQ(t.s.ImgLidia, "/opt//Brenvola/Immagini/Lidia3.jpg");
  EXPECT_EQ(t.s.ImgMassimo, "/opt//Brenvola/Immagini/Massimo3.jpg");
  const int remarks[2] = {t.sounds.played[t.sounds.played.size() - 2], t.sounds.played.back()};
  EXPECT_GE(remarks[0], 94);
  EXPECT_LE(remarks[0], 99);
  EXPECT_GE(remarks[1], 101);
  EXPECT_LE(remarks[1], 106);
  t.timers.RunNext();  // verification: both share the Ambo, names get their colours back
  EXPECT_EQ(t.s.lblClassPunti2(kLidia), 1);
  EXPECT_EQ(t.s.lblClassPunti2(kMassimo), 1);
  EXPECT_EQ(t.s.lblScritteVarie(0), (CaptionColours{0x2DCA68, kBlack}));
  EXPECT_EQ(t.s.lblScritteVarie(1), (CaptionColours{0x67BBFF, kBlack}));
  EXPECT_EQ(t.s.lblCommentoLidia, "");
}

TEST(ComputerMarking, GranpienoSpeaksTheSeventhRemarkAndEndsTheGame) {
  Scene t;
  t.Remove(t.s.lblG, 1);
  t.Remove(t.s.lblM, 1);
  t.s.lblObiettivo = 45;
  t.s.lblCombPunti(0) = 6;
  t.s.combRow(1) = StateColour::White;
  t.s.combRow(6) = StateColour::Pink;
  for (BoardCell& c : t.s.lblL)
    if (c.number > 1) c.back = StateColour::Pink;
  t.Draw(1, 3);
  t.timers.RunNext();
  EXPECT_EQ(t.sounds.played.back(), sound::kLidiaGranpieno);
  EXPECT_EQ(t.s.lblCommentoLidia, "Granpieno!");
  EXPECT_EQ(t.s.ImgLidia, "/opt//Brenvola/Immagini/Lidia5.jpg");
  EXPECT_EQ(t.s.lblScritteVarie(0), t.s.lblMemLidia);  // no highlight for Granpieno
  EXPECT_EQ(t.timers.Interval(TimerId::TmrAspettaVerifica), 3500);
  t.timers.RunNext();
  EXPECT_TRUE(t.s.lblFineGioco);
  EXPECT_EQ(t.s.lblClassPunti2(kLidia), 120);
  EXPECT_EQ(t.s.lblClassTombsa2(kLidia), 1);
  EXPECT_EQ(t.sounds.played.back(), sound::kEndOfGame);
  EXPECT_TRUE(t.s.lblGiocoTerminatoVisible);
  EXPECT_EQ(t.s.lblPulsante(1).text, "Nuovo");
  EXPECT_EQ(t.s.lblNumeroEstrazione, "Per iniziare clicca su 'Nuovo'");
  EXPECT_FALSE(t.timers.AnyEnabled());
}

TEST(Draw, ANumberNobodyHoldsGoesOnAfterThreeSeconds) {
  Scene t;
  for (Board* b : {&t.s.lblL, &t.s.lblG, &t.s.lblM}) t.Remove(*b, 1);
  t.Draw(1);
  EXPECT_EQ(t.s.lblPresenza(0).value, 0);
  EXPECT_EQ(t.s.lblCommento, "");
  EXPECT_FALSE(t.timers.Enabled(TimerId::TimerLidia));
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrNessunaSegnatura));
  EXPECT_EQ(t.sounds.played.front(), 1);  // the number is announced
  EXPECT_EQ(t.s.ImgNatale, "/opt//Brenvola/Natale/01.jpg");
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 3000);
  EXPECT_EQ(t.s.lblNEstratti, 1);
  EXPECT_TRUE(t.timers.Enabled(TimerId::TmrSacchetto));
}

TEST(Draw, TheLastNumberEmptiesTheBag) {
  Scene t;
  for (int k = 1; k <= 89; ++k) t.s.lblN(k + 1) = StateColour::Pink;
  t.s.lblNumeriRimasti = 1;
  t.s.lblRimanenti.Fill(0);
  t.s.lblRimanenti(1) = 1;
  t.rng.Set({0.999f, 0.5f});
  t.game.DrawNumber();
  EXPECT_EQ(t.s.lblEstratto, 1);
  EXPECT_EQ(t.s.lblNumeriRimasti, 0);
  for (int k = 1; k <= 90; ++k) {
    EXPECT_EQ(t.s.lblRimanenti(k), 0);
    EXPECT_EQ(t.s.lblN(k), StateColour::Pink);
  }
  const auto played = t.sounds.played.size();
  t.game.DrawNumber();  // an empty bag draws nothing
  EXPECT_EQ(t.sounds.played.size(), played);
}

}  // namespace
}  // namespace brenvola
