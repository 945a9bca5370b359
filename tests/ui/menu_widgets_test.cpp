// The menu, the exit question and the options through the window: mouse clicks on the
// captions reach the menu's handlers, and the screen shows the pressed buttons, the panels,
// the option flash and the window colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "tests/ui/window_fixture.h"

namespace brenvola::testing {
namespace {

// A left click four pixels in from the widget's top-left corner, so it lands inside the widget and
// clear of its edge.
void ClickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }

// A point of a menu button's shape above its caption.
QPoint ShapeTop(const WindowTable& t, int i) {
  // Geometry gives the shape in window coordinates; the sample point sits at the horizontal
  // centre, four pixels below the top edge, so it reads the shape's fill rather than the caption's
  // letters.
  const QRect shape = t.Geometry(ElementName("menuButtonShape", i));
  return {shape.center().x(), shape.top() + 4};
}

// A double-click as a window delivers it to a widget: press, release, then the second press
// as a double-click event, and its release.
void DoubleClickOn(QWidget* w) {
  const QPoint at(4, 4);
  QTest::mousePress(w, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  // The second press is built by hand as a MouseButtonDblClick, with the local point and its
  // global position from mapToGlobal; sendEvent delivers it at once, so the widget handles it
  // before the final release.
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &second);
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// How many times n appears in v; the tests count sound numbers with it, such as 0 for the click.
int Count(const std::vector<int>& v, int n) { return static_cast<int>(std::count(v.begin(), v.end(), n)); }

// Each press of the rules button toggles its panel, so two clicks open and close it and play the
// click sound twice.
TEST(MenuWidgets, RegoleTwiceOpensAndClosesTheRulesWithTheClickSound) {
  WindowTable t;
  QWidget* regole = t.window->element("menuButton(2)");
  ClickOn(regole);
  EXPECT_FALSE(t.window->element("rulesPanel")->isHidden());
  EXPECT_EQ(t.Grab().pixel(ShapeTop(t, 2)) & 0xFFFFFF, 0xFF8080u);
  EXPECT_EQ(t.window->cell("menuButton(2)")->fore(), kWhite);
  // The rules panel lies over the standings, with the rules text in its box.
  EXPECT_EQ(t.Geometry("rulesPanel"), t.Geometry("standingsBackground"));
  // dynamic_cast gives null if rulesText is some other widget; the ASSERT stops the test before it
  // is dereferenced.
  auto* rules = dynamic_cast<QPlainTextEdit*>(t.window->element("rulesText"));
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->toPlainText().toStdString(), RulesText());

  ClickOn(regole);
  EXPECT_TRUE(t.window->element("rulesPanel")->isHidden());
  // Closed again, the shape's top returns to its resting colour and the caption to black letters.
  EXPECT_EQ(t.Grab().pixel(ShapeTop(t, 2)) & 0xFFFFFF, 0xEAF5F9u);
  EXPECT_EQ(t.window->cell("menuButton(2)")->fore(), kBlack);
  EXPECT_EQ(Count(t.sounds.played, 0), 2);
}

// Buttons 2, 3 and 4 each toggle their own panel, so all three can be open together.
TEST(MenuWidgets, ThreePanelsOpenTogetherAndEsciClosesItsQuestion) {
  WindowTable t;
  for (int i : {2, 3, 4}) ClickOn(t.window->element(ElementName("menuButton", i)));
  for (const char* panel : {"rulesPanel", "optionsPanel", "exitPanel"})
    EXPECT_FALSE(t.window->element(panel)->isHidden()) << panel;
  const QImage img = t.Grab();
  // Eight pixels inside the exit panel's corner, to read its background rather than its border.
  EXPECT_EQ(img.pixel(t.Geometry("exitPanel").topLeft() + QPoint(8, 8)) & 0xFFFFFF, 0xEACAB9u);
  // "Esci" again: the question closes with the click; "No" would say Lidia's line instead.
  ClickOn(t.window->element("menuButton(4)"));
  EXPECT_TRUE(t.window->element("exitPanel")->isHidden());
  // Three opens and one close so far, each with the click sound.
  EXPECT_EQ(Count(t.sounds.played, 0), 4);
  ClickOn(t.window->element("menuButton(4)"));
  // Answer 2 also closes the question, but with sound 117 instead of the click, and leaves the
  // rules panel open.
  ClickOn(t.window->element("exitAnswer(2)"));
  EXPECT_TRUE(t.window->element("exitPanel")->isHidden());
  EXPECT_EQ(t.Grab().pixel(ShapeTop(t, 4)) & 0xFFFFFF, 0xEAF5F9u);
  EXPECT_EQ(Count(t.sounds.played, 117), 1);
  EXPECT_FALSE(t.window->element("rulesPanel")->isHidden());
}

TEST(MenuWidgets, AnOptionFlashesYellowWhilePressedAndTheColourGoesRound) {
  WindowTable t;
  ClickOn(t.window->element("menuButton(3)"));
  QWidget* option = t.window->element("optionName(3)");
  QWidget* value = t.window->element("optionValue(3)");
  const QPoint valueCorner =
      value->mapTo(t.window.get(), QPoint(2, value->height() - 3));
  // 4800 / 15 = 320 and 3000 / 15 = 200: the window pixel (320, 200), away from every panel.
  const QPoint windowPoint(4800 / 15, 3000 / 15);
  // Indexed by the option's value 1..7; entry 0 is never read.
  const Rgb expected[8] = {0, 0xFEEACF, 0xDEF0D2, 0xFEEBE4, 0xEAF5F9, 0xE0E0E0, 0xF4E9F8, 0xFFFFFF};
  for (int click = 1; click <= 7; ++click) {
    QTest::mousePress(option, Qt::LeftButton, {}, QPoint(4, 4));
    // Checked between press and release: the flash lasts only while the button is held.
    EXPECT_EQ(t.Grab().pixel(valueCorner) & 0xFFFFFF, 0xFFFF00u) << "pressed, click " << click;
    QTest::mouseRelease(option, Qt::LeftButton, {}, QPoint(4, 4));
    const QImage img = t.Grab();
    EXPECT_NE(img.pixel(valueCorner) & 0xFFFFFF, 0xFFFF00u) << "released, click " << click;
    // The value starts at 1 and goes round: click 1 gives 2, click 6 gives 7, click 7 wraps to 1.
    const int number = click % 7 + 1;
    EXPECT_EQ(t.window->cell("optionValue(3)")->text(), QString::number(number));
    EXPECT_EQ(img.pixel(windowPoint) & 0xFFFFFF, expected[number]) << "click " << click;
  }
  EXPECT_EQ(Count(t.sounds.played, 0), 8);  // the menu button and seven option clicks
}

TEST(MenuWidgets, ADoubleClickIsOneClick) {
  WindowTable t;
  // On a menu entry: the rules open and stay open.
  QWidget* regole = t.window->element("menuButton(2)");
  // Were the double-click two clicks, the rules would open and close again.
  DoubleClickOn(regole);
  EXPECT_FALSE(t.window->element("rulesPanel")->isHidden());
  // On an option: the colour moves by one.
  ClickOn(t.window->element("menuButton(3)"));
  DoubleClickOn(t.window->element("optionName(3)"));
  // One step from 1, not two.
  EXPECT_EQ(t.window->cell("optionValue(3)")->text(), "2");
  // Two quick clicks on two different entries are two clicks all the same.
  ClickOn(t.window->element("menuButton(3)"));
  // the second of two quick clicks, landing on the next entry
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  // A double-click event with no press before it, on another entry, must still count as a click on
  // that entry: "Esci" opens its question.
  QApplication::sendEvent(t.window->element("menuButton(4)"), &second);
  QTest::mouseRelease(t.window->element("menuButton(4)"), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(t.window->element("optionsPanel")->isHidden());
  EXPECT_FALSE(t.window->element("exitPanel")->isHidden());
  // The rules, the options opened, the option, the options closed and "Esci": five clicks.
  EXPECT_EQ(Count(t.sounds.played, 0), 5);
}

TEST(MenuWidgets, CartelloneSwitchedDuringADrawSwapsThePanels) {
  WindowTable t;
  // Timers run one by one until a draw shows the big board; the guard of 100 keeps the loop
  // finite, and the ASSERT below reports the failure.
  for (int guard = 0; guard < 100 && t.s.drawPanel != DrawPanel::BigBoard; ++guard) t.timers.RunNext();
  ASSERT_FALSE(t.window->element("bigBoardPanel")->isHidden()) << "no draw reached";
  ClickOn(t.window->element("menuButton(3)"));
  // Option 2 swaps the big board for the panel with the drawn number, which must show the current
  // draw.
  ClickOn(t.window->element("optionName(2)"));
  EXPECT_TRUE(t.window->element("bigBoardPanel")->isHidden());
  EXPECT_FALSE(t.window->element("drawnNumberPanel")->isHidden());
  EXPECT_EQ(t.window->cell("drawnNumber")->text(), QString::number(t.s.turn.drawn));
  EXPECT_EQ(t.window->cell("optionValue(2)")->text(), "No");
  ClickOn(t.window->element("optionName(2)"));
  EXPECT_FALSE(t.window->element("bigBoardPanel")->isHidden());
  EXPECT_TRUE(t.window->element("drawnNumberPanel")->isHidden());
}

TEST(MenuWidgets, MusicOffAndOnThroughItsOption) {
  WindowTable t;
  ClickOn(t.window->element("menuButton(3)"));
  // Each click toggles the music: on starts the next piece, off stops it, recorded as "next" then
  // "off".
  ClickOn(t.window->element("optionName(1)"));
  EXPECT_EQ(t.window->cell("optionValue(1)")->text(), "S\xC3\xAC");
  ClickOn(t.window->element("optionName(1)"));
  EXPECT_EQ(t.window->cell("optionValue(1)")->text(), "No");
  EXPECT_EQ(t.music, (std::vector<std::string>{"next", "off"}));
}

TEST(MenuWidgets, SiSavesSaysGoodbyeAndOkEnds) {
  WindowTable t;
  ClickOn(t.window->element("menuButton(4)"));
  // "Sì" hides the answers, shows the farewell, saves the four files once each and plays sound
  // 118.
  ClickOn(t.window->element("exitAnswer(1)"));
  EXPECT_TRUE(t.window->element("exitAnswer(1)")->isHidden());
  EXPECT_TRUE(t.window->element("exitAnswerShape(2)")->isHidden());
  EXPECT_FALSE(t.window->element("farewellCaption")->isHidden());
  EXPECT_EQ(t.files.prizeSaves + t.files.gameNumberSaves + t.files.optionSaves + t.files.nameSaves,
            4);
  EXPECT_EQ(Count(t.sounds.played, 118), 1);
  // The dedication appears exactly 1500 ms after the answer: still hidden at 1499, shown one
  // millisecond later.
  t.timers.Advance(1499);
  EXPECT_TRUE(t.window->element("dedicationPanel")->isHidden());
  t.timers.Advance(1);
  EXPECT_FALSE(t.window->element("dedicationPanel")->isHidden());
  EXPECT_EQ(t.Grab().pixel(3, 3) & 0xFFFFFF, 0x4E9CCBu);
  // The menu ends only when the dedication's OK is clicked.
  EXPECT_FALSE(t.menu.finished());
  ClickOn(t.window->element("dedicationOk"));
  EXPECT_TRUE(t.menu.finished());
}

TEST(MenuWidgets, AfterSiTheBoardTakesNoMoreClicks) {
  WindowTable t;
  const int index = t.RunToHumanMarking();
  ASSERT_GT(index, 0);
  ClickOn(t.window->element("menuButton(4)"));
  ClickOn(t.window->element("exitAnswer(1)"));
  const GameState farewell = t.s;
  // Snapshot of the sound count, so any sound from the click below would show.
  const std::size_t sounds = t.sounds.played.size();
  // A cell the human could have marked before "Sì"; after it the click changes neither the board
  // nor the turn.
  QTest::mouseClick(t.window->element(ElementName("humanBoard", index)), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(t.s.humanBoard, farewell.humanBoard);
  EXPECT_EQ(t.s.turn, farewell.turn);
  EXPECT_EQ(t.sounds.played.size(), sounds);
}

TEST(MenuWidgets, TheCloseCommandOpensTheExitQuestion) {
  WindowTable t;
  t.window->show();
  // close() is refused and instead acts like pressing "Esci": its panel opens and the caption
  // turns white.
  EXPECT_FALSE(t.window->close());
  EXPECT_FALSE(t.window->element("exitPanel")->isHidden());
  EXPECT_EQ(t.window->cell("menuButton(4)")->fore(), kWhite);
}

}  // namespace
}  // namespace brenvola::testing
