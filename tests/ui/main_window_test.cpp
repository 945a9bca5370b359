// The main window offscreen: colours read back at design coordinates, the standings and the
// name captions as the record has them, clicks on the boards, the sizes of the boards, the
// stacking of overlapping elements and the close command.
#include <gtest/gtest.h>

#include <QTest>

#include "game/standings.h"
#include "tests/ui/window_fixture.h"

namespace brenvola::testing {
namespace {

constexpr QRgb kPinkPixel = 0xFF8080;
constexpr QRgb kWhitePixel = 0xFFFFFF;

// A point inside a cell, clear of its border and of its centred text.
QPoint Inside(const QRect& r) { return {r.left() + 2, r.bottom() - 2}; }

TEST(MainWindow, StandingsAndPrizeTableLieOnTheirPinkBackgrounds) {
  WindowTable t;
  const QImage img = t.Grab();
  // Corners of the two pink boxes, clear of every cell drawn on them.
  EXPECT_EQ(WindowTable::At(img, 700, 1020), 0xFFC0C0u);
  EXPECT_EQ(WindowTable::At(img, 4650, 3600), 0xFFC0C0u);
  EXPECT_EQ(WindowTable::At(img, 10680, 1020), 0xFFC0C0u);
  // The window's own colour just outside them.
  EXPECT_EQ(WindowTable::At(img, 4800, 3000), 0xFEEACFu);
}

TEST(MainWindow, OnlyTheCurrentPrizeRowIsPink) {
  WindowTable t;
  for (int current : {1, 4, 6}) {
    t.s.prizeRowHighlighted.Fill(false);
    t.s.prizeRowHighlighted(current) = true;
    t.window->render(t.s);
    const QImage img = t.Grab();
    for (int k = 1; k <= 6; ++k)
      for (const char* array : {"prizeName", "prizePoints", "prizeUnit"}) {
        const QPoint p = Inside(t.Geometry(ElementName(array, k)));
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, k == current ? kPinkPixel : kWhitePixel)
            << array << "(" << k << ") with row " << current << " current";
      }
  }
}

// The place beside each ranked row is its rank, whichever player holds it.
TEST(MainWindow, TheStandingsShowEachRankedRowAtItsPlace) {
  WindowTable t;
  const std::int32_t points[] = {5, 30, 80};  // Lidia, the human, Massimo: ranked the other way round
  for (Player k : kPlayers) t.s.standings(k).points = points[Index(k) - 1];
  SortStandings(t.s);
  t.window->render(t.s);
  const Player ranked[] = {Player::Massimo, Player::Human, Player::Lidia};
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(t.window->cell(ElementName("standingsPlace", p))->text().toStdString(), std::to_string(p));
    EXPECT_EQ(t.window->cell(ElementName("standingsName", p))->text().toStdString(),
              t.s.standings(ranked[p - 1]).name)
        << "row " << p;
  }
}

// Lidia's and Massimo's name captions: their own colours, red with white letters while their
// player cheers a combination, and their own colours again once the cheering is over.
TEST(MainWindow, ANameCaptionIsRedOnlyWhileItsPlayerCheers) {
  WindowTable t;
  const struct {
    bool lidia, massimo;
  } cheering[] = {{false, false}, {true, true}, {false, false}, {true, false}, {false, true}, {false, false}};
  for (const auto& now : cheering) {
    t.s.screen.nameCaptionCheering(Player::Lidia) = now.lidia;
    t.s.screen.nameCaptionCheering(Player::Massimo) = now.massimo;
    t.window->render(t.s);
    const QImage img = t.Grab();
    const struct {
      const char* element;
      bool cheers;
      Rgb own;
    } captions[] = {{"lidiaNameCaption", now.lidia, 0x2DCA68}, {"massimoNameCaption", now.massimo, 0x67BBFF}};
    for (const auto& c : captions) {
      const TextCell* w = t.window->cell(c.element);
      EXPECT_EQ(w->back(), c.cheers ? kRed : c.own) << c.element << (c.cheers ? " cheering" : "");
      EXPECT_EQ(w->fore(), c.cheers ? kWhite : kBlack) << c.element << (c.cheers ? " cheering" : "");
      EXPECT_EQ(img.pixel(Inside(t.Geometry(c.element))) & 0xFFFFFF, c.cheers ? kRed : c.own) << c.element;
    }
  }
}

TEST(MainWindow, AClickOnTheDrawnNumberMarksTheHumansCellPink) {
  WindowTable t;
  const int index = t.RunToHumanMarking();
  ASSERT_GT(index, 0) << "no draw ever landed on the human's board";
  QWidget* cell = t.window->element(ElementName("humanBoard", index));
  const QPoint p = Inside(cell->geometry());
  EXPECT_EQ(t.Grab().pixel(p) & 0xFFFFFF, kWhitePixel);

  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(3, 3));

  EXPECT_EQ(t.s.humanBoard(index).state, CellState::Marked);
  EXPECT_EQ(t.Grab().pixel(p) & 0xFFFFFF, kPinkPixel);
}

TEST(MainWindow, ComputerBoardsIgnoreClicks) {
  WindowTable t;
  const int index = t.RunToHumanMarking();
  ASSERT_GT(index, 0);
  const GameState before = t.s;
  for (const char* board : {"lidiaBoard", "massimoBoard"})
    QTest::mouseClick(t.window->element(ElementName(board, index)), Qt::LeftButton, {},
                      QPoint(3, 3));
  EXPECT_EQ(t.s.lidiaBoard, before.lidiaBoard);
  EXPECT_EQ(t.s.massimoBoard, before.massimoBoard);
  EXPECT_EQ(t.s.humanBoard, before.humanBoard);
  EXPECT_EQ(t.s.turn, before.turn);
}

TEST(MainWindow, CellTwoLiesBelowCellOneAndCellTenStartsTheSecondColumn) {
  WindowTable t;
  for (const char* board : {"humanBoard", "lidiaBoard", "massimoBoard"}) {
    const QRect c1 = t.Geometry(ElementName(board, 1));
    const QRect c2 = t.Geometry(ElementName(board, 2));
    const QRect c10 = t.Geometry(ElementName(board, 10));
    EXPECT_EQ(c2.left(), c1.left()) << board;
    EXPECT_GT(c2.top(), c1.bottom()) << board;
    EXPECT_EQ(c10.top(), c1.top()) << board;
    EXPECT_GT(c10.left(), c1.right()) << board;
  }
  // Read back from the screen too: the numbers of column 1 are 1..10, of column 2 11..20.
  EXPECT_LE(t.s.humanBoard(1).number, 10);
  EXPECT_GE(t.s.humanBoard(11).number, 11);
  EXPECT_EQ(t.window->cell("humanBoard(1)")->text().toInt(), t.s.humanBoard(1).number);
}

TEST(MainWindow, TheHumansBoardIsDrawnLargerThanTheComputers) {
  WindowTable t;
  const QRect g = t.Geometry("humanBoard(1)");
  const QRect l = t.Geometry("lidiaBoard(1)");
  const QRect m = t.Geometry("massimoBoard(1)");
  EXPECT_EQ(g.size(), QSize(29, 29));
  EXPECT_EQ(l.size(), QSize(22, 22));
  EXPECT_EQ(m.size(), l.size());
  // And on screen: the whole human board spans more pixels than Lidia's.
  const QRect gAll = t.Geometry("humanBoard(1)").united(t.Geometry("humanBoard(81)"));
  const QRect lAll = t.Geometry("lidiaBoard(1)").united(t.Geometry("lidiaBoard(81)"));
  EXPECT_GT(gAll.width(), lAll.width());
  EXPECT_GT(gAll.height(), lAll.height());
  EXPECT_EQ(t.window->cell("humanBoard(1)")->font().pixelSize(), 21);
  EXPECT_EQ(t.window->cell("lidiaBoard(1)")->font().pixelSize(), 16);
}

TEST(MainWindow, EmptyBoxesAndPlaceholdersReadAsDesigned) {
  GameState fresh;
  WindowTable t;
  t.window->render(fresh);
  int crosses = 0, empty = 0;
  for (int i = 1; i <= 81; ++i) {
    const QString text = t.window->cell(ElementName("humanBoard", i))->text();
    crosses += text == "X";
    empty += text.isEmpty();
  }
  EXPECT_EQ(crosses, 45);
  EXPECT_EQ(empty, 36);
}

// Overlapping elements: the one listed first lies in front.
TEST(MainWindow, StackingOfOverlappingElements) {
  WindowTable t;
  const std::pair<const char*, const char*> frontBehind[] = {
      {"menuButton(1)", "menuButtonShape(1)"}, {"titlePicture", "combinationTitle"},
      {"combinationTitle", "titleShape"},           {"lidiaRemark", "lidiaPortrait"},
      {"lidiaPortraitFrame", "lidiaPortrait"},          {"opponentsPicture", "numberPicture"},
      {"humanHorizontalCard(1)", "humanBoard(1)"},           {"humanBoard(1)", "humanVerticalCard(1)"},
      {"standingsName(1)", "standingsBackground"},   {"prizePoints(1)", "prizeTableBackground"},
      {"drawnNumberPanel", "humanBoard(1)"},           {"dedicationPanel", "exitPanel"},
      {"exitPanel", "bigBoardPanel"},         {"bigBoardPanel", "optionsPanel"},
      {"optionsPanel", "rulesPanel"},          {"rulesPanel", "drawnNumberPanel"},
      {"exitAnswer(1)", "exitAnswerShape(1)"},         {"exitAnswerShape(1)", "exitPicture"},
      {"drawnNumber", "drawnNumberDiscCentre"},       {"drawnNumberDiscCentre", "drawnNumberDisc"},
      {"bigBoard(1)", "bigBoardPanelOutline"},           {"bigBoardNumbersOutline", "bigBoard(1)"},
  };
  for (auto [front, behind] : frontBehind) {
    QWidget* f = t.window->element(front);
    QWidget* b = t.window->element(behind);
    ASSERT_TRUE(f && b) << front << " / " << behind;
    ASSERT_EQ(f->parentWidget(), b->parentWidget()) << front << " / " << behind;
    const auto siblings = f->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(f), siblings.indexOf(b)) << front << " over " << behind;
  }
}

TEST(MainWindow, ThePanelsShowWhatTheRecordSays) {
  WindowTable t;
  const QImage before = t.Grab();
  // The options panel covers the prize table exactly; its value cells show the options.
  t.s.menuPanels.options = true;
  t.s.options.backgroundColour = 5;
  t.s.screen.optionValueHighlighted(3) = true;
  t.window->render(t.s);
  EXPECT_EQ(t.Geometry("optionsPanel"), t.Geometry("prizeTableBackground"));
  EXPECT_EQ(t.window->cell("optionValue(3)")->text(), "5");
  const QImage img = t.Grab();
  // The value cell of the pressed option flashes yellow.
  const QRect value = t.window->element("optionValue(3)")->geometry().translated(
      t.Geometry("optionsPanel").topLeft());
  EXPECT_EQ(img.pixel(Inside(value)) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_NE(before.pixel(Inside(value)) & 0xFFFFFF, 0xFFFF00u);
}

TEST(MainWindow, TheWindowColourFollowsTheRecord) {
  WindowTable t;
  t.s.windowColourNumber = StoredColourNumber(0xDEF0D2);
  t.window->render(t.s);
  EXPECT_EQ(WindowTable::At(t.Grab(), 4800, 3000), 0xDEF0D2u);
}

TEST(MainWindow, TheCloseCommandAsksInsteadOfClosing) {
  WindowTable t;
  t.window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.window.get()));
  EXPECT_FALSE(t.window->close());
  EXPECT_TRUE(t.window->isVisible());
  EXPECT_EQ(t.closeRequests, 1);
}

TEST(MainWindow, FramelessAtTheTopLeft) {
  WindowTable t;
  EXPECT_TRUE(t.window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(t.window->pos(), QPoint(0, 0));
  EXPECT_EQ(t.window->size(), QSize(1024, 768));
}

}  // namespace
}  // namespace brenvola::testing
