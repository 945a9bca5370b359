// The markings of the human and of Lidia and Massimo, and the wait they start.
#include <gtest/gtest.h>

#include "tests/game/scene.h"

namespace brenvola {
namespace {

using testing::Scene;

TEST(HumanMarking, OnlyTheOwedCellIsMarkedAndOnlyOnce) {
  Scene t;
  t.Remove(t.s.lidiaBoard, 1);
  t.Remove(t.s.massimoBoard, 1);
  t.Draw(1);
  // Lidia and Massimo lose number 1 (Remove turns it into 6, a number the scene's boards never
  // hold), so only the human owes a marking and neither computer timer starts.
  EXPECT_EQ(t.s.turn.markingsOwed, 1);
  // heldAt gives the index of the human's cell that holds the drawn number; in the scene's layout
  // number 1 sits in cell 1.
  EXPECT_EQ(t.s.turn.heldAt(Player::Human), 1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::LidiaMarks));
  EXPECT_FALSE(t.timers.Enabled(TimerId::MassimoMarks));
  EXPECT_FALSE(t.timers.Enabled(TimerId::NobodyHolds));
  EXPECT_EQ(t.s.screen.markPrompt, "Clicca il numero estratto sulla tua cartella!");
  EXPECT_TRUE(t.s.screen.bigBoardPromptVisible);  // the two prompts beside the big board

  // The sound count taken before the wrong clicks shows that none of them plays anything or
  // settles the marking owed.
  const auto soundsBefore = t.sounds.played.size();
  for (int wrong : {2, 3, 0, 82, 81}) t.game.OnHumanCellClicked(wrong);  // empty, other number, outside
  EXPECT_EQ(t.sounds.played.size(), soundsBefore);
  EXPECT_EQ(t.s.humanBoard(3).state, CellState::Unmarked);
  EXPECT_EQ(t.s.turn.markingsOwed, 1);

  t.game.OnHumanCellClicked(1);
  EXPECT_EQ(t.s.humanBoard(1).state, CellState::Marked);
  EXPECT_EQ(t.s.turn.markingsOwed, 0);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  // No combination was reached, so the wait before the verification is the short 1250 ms.
  EXPECT_TRUE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 1250);

  t.game.OnHumanCellClicked(1);  // a second click on the same cell changes nothing
  EXPECT_EQ(t.s.turn.markingsOwed, 0);
  // Only the first click on cell 1 played a sound.
  EXPECT_EQ(t.sounds.played.size(), soundsBefore + 1);
}

// Number 2 is already marked in cell 3, so marking 1 reaches the Ambo target. Both cells turn
// InCombination, the title takes the place of the title picture, and the wait grows to 3500 ms.
TEST(HumanMarking, ReachingTheTargetShowsTheTitleAndWaitsLonger) {
  Scene t;
  t.Remove(t.s.lidiaBoard, 1);
  t.Remove(t.s.massimoBoard, 1);
  t.s.humanBoard(3).state = CellState::Marked;  // number 2, same column
  t.Draw(1);
  t.game.OnHumanCellClicked(1);
  EXPECT_EQ(t.sounds.played.back(), sound::kCombination);
  EXPECT_EQ(t.s.screen.combinationTitle, "Ambo!");
  EXPECT_FALSE(t.s.screen.titlePictureVisible);
  EXPECT_EQ(t.s.humanBoard(1).state, CellState::InCombination);
  EXPECT_EQ(t.s.humanBoard(3).state, CellState::InCombination);
  EXPECT_TRUE(t.s.turn.someoneReachedTarget);
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 3500);

  // 3.5 s later the verification scores the Ambo and the next wait is the short one again.
  t.timers.Advance(3499);
  EXPECT_EQ(t.s.standings(Player::Human).points, 0);
  t.timers.Advance(1);
  // The single winner takes the whole Ambo prize, 2 in a fresh scene. The target then moves to
  // Terno and the combination's cells go back to Marked.
  EXPECT_EQ(t.s.standings(Player::Human).points, 2);
  EXPECT_EQ(t.s.target, Combination::Terno);
  EXPECT_EQ(t.s.humanBoard(1).state, CellState::Marked);
  EXPECT_TRUE(t.s.screen.titlePictureVisible);
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 1250);
}

// The human reaches Ambo first, but all three still owe markings, so the wait starts only when the
// last computer marks. Its length still follows the human's Ambo.
TEST(HumanMarking, ReachedTargetWaitsForTheComputersStillOwing) {
  Scene t;
  t.s.humanBoard(3).state = CellState::Marked;
  t.Draw(1, 1);  // Lidia 1500 ms, Massimo 2500 ms
  // One marking per player, since all three boards hold 1.
  EXPECT_EQ(t.s.turn.markingsOwed, 3);
  t.game.OnHumanCellClicked(1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  t.timers.RunNext();  // Lidia
  EXPECT_EQ(t.s.turn.markingsOwed, 1);
  EXPECT_FALSE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  t.timers.RunNext();  // Massimo, the last: the long wait, for the human's Ambo
  EXPECT_EQ(t.timers.Now(), 2500);
  EXPECT_TRUE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 3500);
}

// Lidia's Ambo makes the later wait long. The human's click completes nothing, so it plays the
// plain click and the title stays neutral.
TEST(HumanMarking, ALaterClickWaitsLongerWhenAComputerReachedTheTarget) {
  Scene t;
  t.s.lidiaBoard(3).state = CellState::Marked;
  t.Draw(1, 1);
  t.timers.RunNext();  // Lidia reaches Ambo
  t.timers.RunNext();  // Massimo marks
  EXPECT_EQ(t.s.turn.markingsOwed, 1);
  EXPECT_FALSE(t.timers.AnyEnabled());  // the turn waits for the human without limit
  t.game.OnHumanCellClicked(1);
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 3500);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  EXPECT_EQ(t.s.screen.combinationTitle, "Combinazione");
}

// Delay pair 2 reverses the order: Massimo marks at 1500 ms and Lidia at 2500 ms. The human does
// not hold 1, so no prompt is shown.
TEST(ComputerMarking, TheShorterDelayMarksFirstAndTheLastStartsTheWait) {
  Scene t;
  t.Remove(t.s.humanBoard, 1);
  t.Draw(1, 2);  // Lidia 2500 ms, Massimo 1500 ms
  EXPECT_TRUE(t.timers.Enabled(TimerId::LidiaMarks));
  EXPECT_TRUE(t.timers.Enabled(TimerId::MassimoMarks));
  EXPECT_EQ(t.s.screen.markPrompt, "");
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 1500);
  EXPECT_EQ(t.s.massimoBoard(1).state, CellState::Marked);
  EXPECT_EQ(t.s.lidiaBoard(1).state, CellState::Unmarked);
  EXPECT_EQ(t.s.turn.markingsOwed, 1);
  // The wait is not started while Lidia still owes her marking.
  EXPECT_FALSE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 2500);
  EXPECT_EQ(t.s.turn.markingsOwed, 0);
  EXPECT_TRUE(t.timers.Enabled(TimerId::WaitBeforeVerify));
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 1250);
  EXPECT_EQ(t.sounds.played.back(), sound::kClick);
  // A plain marking brings no remark and no cheering caption.
  EXPECT_EQ(t.s.screen.lidiaRemark, "");
  EXPECT_FALSE(t.s.screen.nameCaptionCheering(Player::Lidia));
}

// Both computers complete Ambo with number 2 already marked. Each gets a cheering caption, a
// remark, the third portrait and a remark sound drawn from its own range.
TEST(ComputerMarking, ReachingAmboHighlightsTheNameAndCommentsUntilTheVerification) {
  Scene t;
  t.Remove(t.s.humanBoard, 1);
  t.s.lidiaBoard(3).state = CellState::Marked;
  t.s.massimoBoard(3).state = CellState::Marked;
  t.Draw(1, 1);
  t.timers.RunNext();  // Lidia
  t.timers.RunNext();  // Massimo
  for (Player k : {Player::Lidia, Player::Massimo}) EXPECT_TRUE(t.s.screen.nameCaptionCheering(k));
  EXPECT_EQ(t.s.screen.lidiaRemark, "Ambo!");
  EXPECT_EQ(t.s.screen.massimoRemark, "Ambo!");
  EXPECT_EQ(t.s.screen.lidiaPortrait, "/opt//Brenvola/Immagini/Lidia3.jpg");
  EXPECT_EQ(t.s.screen.massimoPortrait, "/opt//Brenvola/Immagini/Massimo3.jpg");
  const int remarks[2] = {t.sounds.played[t.sounds.played.size() - 2], t.sounds.played.back()};
  EXPECT_GE(remarks[0], 94);
  EXPECT_LE(remarks[0], 99);
  EXPECT_GE(remarks[1], 101);
  EXPECT_LE(remarks[1], 106);
  // The Ambo prize of 2 shared by two winners gives 1 each.
  t.timers.RunNext();  // verification: both share the Ambo, names get their colours back
  EXPECT_EQ(t.s.standings(Player::Lidia).points, 1);
  EXPECT_EQ(t.s.standings(Player::Massimo).points, 1);
  EXPECT_FALSE(t.s.screen.nameCaptionCheering(Player::Lidia));
  EXPECT_FALSE(t.s.screen.nameCaptionCheering(Player::Massimo));
  EXPECT_EQ(t.s.screen.lidiaRemark, "");
}

// Lidia has every number but 1 marked, so drawing 1 completes Granpieno. Only Lidia marks, so one
// RunNext reaches her whatever delays pair 3 gives.
TEST(ComputerMarking, GranpienoSpeaksTheSeventhRemarkAndEndsTheGame) {
  Scene t;
  t.Remove(t.s.humanBoard, 1);
  t.Remove(t.s.massimoBoard, 1);
  t.s.target = Combination::Granpieno;
  t.s.prizeRowHighlighted(1) = false;
  t.s.prizeRowHighlighted(6) = true;
  for (BoardCell& c : t.s.lidiaBoard)
    if (c.number > 1) c.state = CellState::Marked;
  t.Draw(1, 3);
  t.timers.RunNext();
  EXPECT_EQ(t.sounds.played.back(), sound::kLidiaGranpieno);
  EXPECT_EQ(t.s.screen.lidiaRemark, "Granpieno!");
  EXPECT_EQ(t.s.screen.lidiaPortrait, "/opt//Brenvola/Immagini/Lidia5.jpg");
  EXPECT_FALSE(t.s.screen.nameCaptionCheering(Player::Lidia));  // no highlight for Granpieno
  EXPECT_EQ(t.timers.Interval(TimerId::WaitBeforeVerify), 3500);
  t.timers.RunNext();
  EXPECT_TRUE(t.s.gameOver);
  // The sole winner takes the whole Granpieno prize, 120 in a fresh scene. The game then ends with
  // every timer stopped and the menu offering a new game.
  EXPECT_EQ(t.s.standings(Player::Lidia).points, 120);
  EXPECT_EQ(t.s.standings(Player::Lidia).granpienoWins, 1);
  EXPECT_EQ(t.sounds.played.back(), sound::kEndOfGame);
  EXPECT_TRUE(t.s.screen.gameOverCaptionVisible);
  EXPECT_EQ(t.s.menuButton(1).text, "Nuovo");
  EXPECT_EQ(t.s.screen.drawCaption, "Per iniziare clicca su 'Nuovo'");
  EXPECT_FALSE(t.timers.AnyEnabled());
}

// Nobody holds 1, so no marking is owed. The NobodyHolds timer fires after 3000 ms and hands over
// to the Bag timer.
TEST(Draw, ANumberNobodyHoldsGoesOnAfterThreeSeconds) {
  Scene t;
  for (Board* b : {&t.s.lidiaBoard, &t.s.humanBoard, &t.s.massimoBoard}) t.Remove(*b, 1);
  t.Draw(1);
  EXPECT_EQ(t.s.turn.markingsOwed, 0);
  EXPECT_EQ(t.s.screen.markPrompt, "");
  EXPECT_FALSE(t.timers.Enabled(TimerId::LidiaMarks));
  EXPECT_TRUE(t.timers.Enabled(TimerId::NobodyHolds));
  // The first sound played is the drawn number itself.
  EXPECT_EQ(t.sounds.played.front(), 1);  // the number is announced
  EXPECT_EQ(t.s.screen.numberPicture, "/opt//Brenvola/Natale/01.jpg");
  t.timers.RunNext();
  EXPECT_EQ(t.timers.Now(), 3000);
  EXPECT_EQ(t.s.currentDraw, 1);
  EXPECT_TRUE(t.timers.Enabled(TimerId::Bag));
}

// Only 1 is left, at bag position 1. RandomChoice(1) gives 1 whatever the generator returns, so
// 0.999 still picks that position.
TEST(Draw, TheLastNumberEmptiesTheBag) {
  Scene t;
  for (int k = 1; k <= 89; ++k) t.s.alreadyDrawn(k + 1) = true;
  t.s.numbersLeft = 1;
  t.s.bag.Fill(0);
  t.s.bag(1) = 1;
  t.rng.Set({0.999f, 0.5f});
  t.game.DrawNumber();
  EXPECT_EQ(t.s.turn.drawn, 1);
  EXPECT_EQ(t.s.numbersLeft, 0);
  for (int k = 1; k <= 90; ++k) {
    EXPECT_EQ(t.s.bag(k), 0);
    EXPECT_TRUE(t.s.alreadyDrawn(k));
  }
  const auto played = t.sounds.played.size();
  // With numbersLeft at 0, DrawNumber leaves without playing a sound.
  t.game.DrawNumber();  // an empty bag draws nothing
  EXPECT_EQ(t.sounds.played.size(), played);
}

}  // namespace
}  // namespace brenvola
