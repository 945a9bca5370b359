// Playing from the keyboard: the arrows move a visible focus over the human's board and stop
// at its edges, Space or Enter on a cell is a click with the click's rules, Tab and the Alt
// keys reach the menu, and the exit question and "Ok!" answer to the keyboard too. The focus
// shows from the first frame, stays inside an open question, and every button ringed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "tests/ui/window_fixture.h"

namespace brenvola::testing {
namespace {

constexpr QRgb kOutline = TextCell::kFocusOutline;

struct KeyboardTable : ShownTable {
  // Moves the focus from cell 1 (where it waits) to cell i with the arrows.
  void GoTo(int i) {
    Keys(Qt::Key_Up, 8);
    Keys(Qt::Key_Left, 8);
    Keys(Qt::Key_Down, (i - 1) % 9);
    Keys(Qt::Key_Right, (i - 1) / 9);
  }
};

QRgb Pixel(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }

TEST(Keyboard, ArrowsMoveTheFocusOverTheHumansBoardAndStopAtItsEdges) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  ASSERT_EQ(t.Focused(), t.Cell(1));
  struct Step {
    Qt::Key key;
    int times;
    int cell;  // the focused cell after the presses
  };
  // Cells run column by column: Down is the next cell, Right the cell nine further on.
  const Step steps[] = {{Qt::Key_Up, 1, 1},     {Qt::Key_Left, 1, 1},    {Qt::Key_Down, 1, 2},
                        {Qt::Key_Right, 1, 11}, {Qt::Key_Down, 20, 18},  {Qt::Key_Right, 20, 81},
                        {Qt::Key_Up, 3, 78},    {Qt::Key_Left, 20, 6},   {Qt::Key_Up, 20, 1}};
  for (const Step& s : steps) {
    t.Keys(s.key, s.times);
    EXPECT_EQ(t.Focused(), t.Cell(s.cell)) << "expected cell " << s.cell;
  }
  // The focused cell shows its outline along the edge; the rest of it keeps its colour, and
  // the cell the focus left has no outline.
  t.Key(Qt::Key_Down);
  const QImage img = t.Grab();
  const QRect focused = t.Geometry("humanBoard(2)");
  const QRect left = t.Geometry("humanBoard(1)");
  EXPECT_EQ(Pixel(img, focused.topLeft()), kOutline);
  EXPECT_EQ(Pixel(img, focused.bottomRight() - QPoint(1, 1)), kOutline);
  EXPECT_EQ(Pixel(img, {focused.left() + 2, focused.bottom() - 2}), 0xFFFFFFu);
  EXPECT_EQ(Pixel(img, left.topLeft()), 0xFFFFFFu);
}

TEST(Keyboard, EnterOrSpaceOnTheOwedCellMarksItAndOnAnyOtherDoesNothing) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    KeyboardTable t;
    ASSERT_TRUE(t.active);
    const int owed = t.RunToHumanMarking();
    ASSERT_GT(owed, 0);
    // First a cell that does not hold the drawn number: exactly what a wrong click does.
    const int other = owed == 1 ? 2 : owed - 1;
    t.GoTo(other);
    ASSERT_EQ(t.Focused(), t.Cell(other));
    const GameState before = t.s;
    const std::size_t sounds = t.sounds.played.size();
    t.Key(key);
    EXPECT_EQ(t.s.humanBoard, before.humanBoard) << "key " << key;
    EXPECT_EQ(t.s.turn, before.turn);
    EXPECT_EQ(t.sounds.played.size(), sounds);

    t.GoTo(owed);
    ASSERT_EQ(t.Focused(), t.Cell(owed));
    t.Key(key);
    EXPECT_NE(t.s.humanBoard(owed).state, CellState::Unmarked) << "key " << key;
    EXPECT_EQ(t.s.turn.markingsOwed, before.turn.markingsOwed - 1);
    const QRect r = t.Geometry(ElementName("humanBoard", owed));
    const QImage img = t.Grab();
    EXPECT_EQ(Pixel(img, {r.left() + 2, r.bottom() - 2}), CellColour(t.s.humanBoard(owed).state)) << "key " << key;
    EXPECT_EQ(Pixel(img, r.topLeft()), kOutline);
  }
}

TEST(Keyboard, AMouseClickMarksWithoutShowingTheOutline) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  const int owed = t.RunToHumanMarking();
  ASSERT_GT(owed, 0);
  QTest::mouseClick(t.Cell(owed), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(t.s.humanBoard(owed).state, CellState::Marked);
  const QRect r = t.Geometry(ElementName("humanBoard", owed));
  EXPECT_EQ(Pixel(t.Grab(), r.topLeft()), 0xFF8080u);
  // The arrows carry on from the clicked cell, now with the outline.
  t.Key(owed % 9 == 0 ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(t.Focused(), t.Cell(owed % 9 == 0 ? owed - 1 : owed + 1));
}

TEST(Keyboard, TabAndTheAltKeysReachTheMenuAndTheRules) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  // Backwards from the board: "Esci", "Opzioni", "Regole".
  t.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(t.Focused(), t.window->element("menuButton(4)"));
  t.Keys(Qt::Key_Left, 2);
  EXPECT_EQ(t.Focused(), t.window->element("menuButton(2)"));
  t.Key(Qt::Key_Space);
  EXPECT_FALSE(t.window->element("rulesPanel")->isHidden());
  EXPECT_EQ(t.window->cell("menuButton(2)")->fore(), kWhite);
  // Tab now passes through the rules text on its way round.
  std::vector<QWidget*> ring;
  for (int k = 0; k < 7; ++k) {
    t.Key(Qt::Key_Tab);
    ring.push_back(t.Focused());
  }
  const std::vector<QWidget*> expected = {
      t.window->element("menuButton(3)"), t.window->element("menuButton(4)"), t.Cell(1),
      t.window->element("rulesText"), t.window->element("menuButton(1)"),
      t.window->element("menuButton(2)"), t.window->element("menuButton(3)")};
  EXPECT_EQ(ring, expected);

  // The Alt keys press the buttons wherever the focus is.
  t.Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(t.window->element("rulesPanel")->isHidden());
  t.Key(Qt::Key_O, Qt::AltModifier);
  EXPECT_FALSE(t.window->element("optionsPanel")->isHidden());
  t.Key(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(t.s.menuButton(1).text, "Gioca!");
  const int clicks = static_cast<int>(std::count(t.sounds.played.begin(), t.sounds.played.end(), 0));
  EXPECT_EQ(clicks, 3);  // Regole by Space, Regole and Opzioni by Alt; "Nuovo" plays nothing
}

TEST(Keyboard, AnOptionFlashesWhileSpaceIsHeldAndChangesOnRelease) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  t.Key(Qt::Key_O, Qt::AltModifier);
  QWidget* value = t.window->element("optionValue(3)");
  const QPoint corner = value->mapTo(t.window.get(), QPoint(2, value->height() - 3));
  // Alt+O puts the focus on the first option; Down walks to the third.
  EXPECT_EQ(t.Focused(), t.window->element("optionName(1)"));
  t.Keys(Qt::Key_Down, 5);
  EXPECT_EQ(t.Focused(), t.window->element("optionName(3)"));
  QTest::keyPress(t.window->windowHandle(), Qt::Key_Space);
  EXPECT_EQ(Pixel(t.Grab(), corner), 0xFFFF00u);
  EXPECT_EQ(t.s.options.backgroundColour, 1);
  QTest::keyRelease(t.window->windowHandle(), Qt::Key_Space);
  EXPECT_NE(Pixel(t.Grab(), corner), 0xFFFF00u);
  EXPECT_EQ(t.s.options.backgroundColour, 2);
  t.Key(Qt::Key_Return);
  EXPECT_EQ(t.s.options.backgroundColour, 3);
}

TEST(Keyboard, TheExitQuestionAndOkAnswerToTheKeyboard) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  // Esc is "No": Lidia's line, the question closes and the focus stays where it was.
  t.Key(Qt::Key_E, Qt::AltModifier);
  ASSERT_FALSE(t.window->element("exitPanel")->isHidden());
  t.Key(Qt::Key_Escape);
  EXPECT_TRUE(t.window->element("exitPanel")->isHidden());
  EXPECT_EQ(std::count(t.sounds.played.begin(), t.sounds.played.end(), 117), 1);
  EXPECT_EQ(t.Focused(), t.Cell(1));

  // Alt+E puts the focus on "No", the safe answer; Shift+Tab goes back to "Sì", Right and
  // Left go between the two.
  t.Key(Qt::Key_E, Qt::AltModifier);
  ASSERT_EQ(t.Focused(), t.window->element("exitAnswer(2)"));
  t.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(t.Focused(), t.window->element("exitAnswer(1)"));
  t.Key(Qt::Key_Right);
  ASSERT_EQ(t.Focused(), t.window->element("exitAnswer(2)"));
  t.Key(Qt::Key_Left);
  ASSERT_EQ(t.Focused(), t.window->element("exitAnswer(1)"));
  t.Key(Qt::Key_Return);
  EXPECT_EQ(t.files.saves,
            (std::vector<std::string>{"Montepremi", "Gioco", "Classifica", "Opzioni", "Nome"}));
  EXPECT_FALSE(t.window->element("farewellCaption")->isHidden());
  // The answers are gone; the focus waits on the board until the dedication comes.
  EXPECT_EQ(t.Focused(), t.Cell(1));
  t.timers.Advance(1500);
  ASSERT_FALSE(t.window->element("dedicationPanel")->isHidden());
  EXPECT_EQ(t.Focused(), t.window->element("dedicationOk"));
  // Under the dedication nothing else answers: not the arrows, not Tab, not the Alt keys.
  t.Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(t.window->element("rulesPanel")->isHidden());
  t.Key(Qt::Key_Tab);
  t.Key(Qt::Key_Down);
  EXPECT_EQ(t.Focused(), t.window->element("dedicationOk"));
  EXPECT_FALSE(t.menu.finished());
  t.Key(Qt::Key_Return);
  EXPECT_TRUE(t.menu.finished());
}

TEST(Keyboard, TheFocusFrameShowsFromTheFirstFrameBeforeAnyKey) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  ASSERT_EQ(t.Focused(), t.Cell(1));
  const QImage img = t.Grab();
  const QRect first = t.Geometry("humanBoard(1)");
  EXPECT_EQ(Pixel(img, first.topLeft()), kOutline);
  EXPECT_EQ(Pixel(img, first.bottomRight()), kOutline);
  EXPECT_EQ(Pixel(img, {first.left() + 2, first.bottom() - 2}), 0xFFFFFFu);
}

TEST(Keyboard, TabAndShiftTabStayInsideTheExitQuestionUntilItIsAnswered) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  // The rules and options open too, so that there is more to Tab through outside the question.
  t.Key(Qt::Key_R, Qt::AltModifier);
  t.Key(Qt::Key_O, Qt::AltModifier);
  t.Key(Qt::Key_E, Qt::AltModifier);
  QWidget* yes = t.window->element("exitAnswer(1)");
  QWidget* no = t.window->element("exitAnswer(2)");
  ASSERT_EQ(t.Focused(), no);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* focused;
  } steps[] = {{Qt::Key_Tab, Qt::NoModifier, yes},       {Qt::Key_Tab, Qt::NoModifier, no},
               {Qt::Key_Tab, Qt::NoModifier, yes},       {Qt::Key_Backtab, Qt::ShiftModifier, no},
               {Qt::Key_Backtab, Qt::ShiftModifier, yes}, {Qt::Key_Backtab, Qt::ShiftModifier, no}};
  for (const auto& step : steps) {
    t.Key(step.key, step.mods);
    EXPECT_EQ(t.Focused(), step.focused);
  }
  // Neither the drawn number's key, nor the arrows, nor another menu key take the focus out.
  const int owed = t.RunToHumanMarking();
  ASSERT_GT(owed, 0);
  t.window->render(t.s);
  EXPECT_EQ(t.Focused(), no);
  t.Key(Qt::Key_E);
  t.Key(Qt::Key_Down);
  t.Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(t.window->element("rulesPanel")->isHidden());
  EXPECT_EQ(t.Focused(), no);
  t.Key(Qt::Key_Left);
  EXPECT_EQ(t.Focused(), yes);
  // A mouse click on the board marks as ever, and the focus stays where it was; so does a
  // press on the menu released elsewhere.
  QTest::mouseClick(t.Cell(owed), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_NE(t.s.humanBoard(owed).state, CellState::Unmarked);
  EXPECT_EQ(t.Focused(), yes);
  QTest::mousePress(t.window->element("menuButton(2)"), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(t.Focused(), yes);
  QTest::mouseRelease(t.window.get(), Qt::LeftButton, {}, QPoint(2, 700));
  t.Key(Qt::Key_Tab);
  EXPECT_EQ(t.Focused(), no);
  // Answered "No": the question closes and Tab goes round everything again.
  t.Key(Qt::Key_Escape);
  EXPECT_TRUE(t.window->element("exitPanel")->isHidden());
  t.Key(Qt::Key_Tab);
  EXPECT_NE(t.Focused(), yes);
  EXPECT_NE(t.Focused(), no);
}

TEST(Keyboard, TheExitQuestionOpenedByTheMouseTakesTheFocus) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  QTest::mouseClick(t.window->element("menuButton(4)"), Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_FALSE(t.window->element("exitPanel")->isHidden());
  EXPECT_EQ(t.Focused(), t.window->element("exitAnswer(2)"));
  t.Key(Qt::Key_Tab);
  EXPECT_EQ(t.Focused(), t.window->element("exitAnswer(1)"));
}

TEST(Keyboard, OkAndEveryFocusedButtonShowTheFocusRing) {
  KeyboardTable t;
  ASSERT_TRUE(t.active);
  // A menu entry clicked with the mouse keeps the focus, and shows it.
  QTest::mouseClick(t.window->element("menuButton(2)"), Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_EQ(t.Focused(), t.window->element("menuButton(2)"));
  QRect box = t.Geometry("menuButton(2)");
  EXPECT_EQ(Pixel(t.Grab(), box.topLeft()), kOutline);
  // The answers, reached by the mouse and by the keyboard.
  QTest::mouseClick(t.window->element("menuButton(4)"), Qt::LeftButton, {}, QPoint(4, 4));
  QWidget* no = t.window->element("exitAnswer(2)");
  ASSERT_EQ(t.Focused(), no);
  box = QRect(no->mapTo(t.window.get(), QPoint(0, 0)), no->size());
  EXPECT_EQ(Pixel(t.Grab(), box.topLeft()), kOutline);
  EXPECT_EQ(Pixel(t.Grab(), box.bottomRight()), kOutline);
  // "Sì" clicked with the mouse: the dedication comes with the focus on "Ok!", ringed.
  QTest::mouseClick(t.window->element("exitAnswer(1)"), Qt::LeftButton, {}, QPoint(4, 4));
  t.timers.Advance(1500);
  ASSERT_FALSE(t.window->element("dedicationPanel")->isHidden());
  QWidget* ok = t.window->element("dedicationOk");
  ASSERT_EQ(t.Focused(), ok);
  box = QRect(ok->mapTo(t.window.get(), QPoint(0, 0)), ok->size());
  const QImage img = t.Grab();
  for (QPoint p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                   QPoint(box.center().x(), box.top() + 1), QPoint(box.left() + 1, box.center().y())})
    EXPECT_EQ(Pixel(img, p), kOutline) << p.x() << "," << p.y();
  // Tab keeps it there, ringed.
  t.Key(Qt::Key_Tab);
  EXPECT_EQ(t.Focused(), ok);
}

}  // namespace
}  // namespace brenvola::testing
