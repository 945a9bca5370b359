// The layout tables and the scaling to the screen: design geometry, panel places, the
// scaled rectangles and font sizes on a 1280 × 1024 screen, nothing scaled on 1366 × 768.
#include <gtest/gtest.h>

#include <set>

#include "tests/ui/window_fixture.h"
#include "ui/layout.h"
#include "ui/splash_window.h"

namespace brenvola::testing {
namespace {

// Both layouts are checked the same way. A name met twice fails the insert into the set. Each
// element must also fit inside its box: the window for a top-level element or, when it names a
// panel, that panel's width and height, since its left and top count from the panel's corner.
TEST(Layout, EveryElementHasOneNameAndLiesInsideItsParent) {
  for (const Layout& layout : {MainWindowLayout(), SplashLayout()}) {
    std::set<std::string> names;
    for (const Element& e : layout.elements) {
      EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
      float w = layout.window.width, h = layout.window.height;
      if (!e.panel.empty()) {
        // Only the panel's size is used here, not its place. A panel that cannot be found ends the
        // whole test at once, because the assertion returns from the test function.
        const Element* p = layout.Find(e.panel);
        ASSERT_NE(p, nullptr) << e.name;
        w = p->width, h = p->height;
      }
      EXPECT_GE(e.left, 0) << e.name;
      EXPECT_GE(e.top, 0) << e.name;
      EXPECT_LE(e.left + e.width, w) << e.name;
      EXPECT_LE(e.top + e.height, h) << e.name;
    }
  }
}

// The grids step by a fixed amount inside each block of three cells and add 105 units between
// blocks. humanBoard(81), in the ninth column and ninth row, lies at 5250 + 8 × 525 + 2 × 105 =
// 9660 across and 6300 + 4200 + 210 = 10710 down. massimoBoard(40), in the fifth column and fourth
// row, lies at 10710 + 4 × 420 + 105 = 12495 and 7245 + 3 × 420 + 105 = 8610.
TEST(Layout, BoardGridsFollowTheirFormula) {
  const Layout l = MainWindowLayout();
  struct Case {
    const char* cell;
    float left, top, size, font;
  };
  const Case cases[] = {
      {"humanBoard(1)", 5250, 6300, 435, 15.75f},   {"humanBoard(2)", 5250, 6825, 435, 15.75f},
      {"humanBoard(4)", 5250, 7980, 435, 15.75f},   {"humanBoard(10)", 5775, 6300, 435, 15.75f},
      {"humanBoard(28)", 6930, 6300, 435, 15.75f},  {"humanBoard(81)", 9660, 10710, 435, 15.75f},
      {"lidiaBoard(1)", 735, 7245, 330, 12},        {"lidiaBoard(81)", 4305, 10815, 330, 12},
      {"massimoBoard(1)", 10710, 7245, 330, 12},      {"massimoBoard(40)", 12495, 8610, 330, 12},
  };
  for (const Case& c : cases) {
    const Element* e = l.Find(c.cell);
    ASSERT_NE(e, nullptr) << c.cell;
    EXPECT_EQ(e->left, c.left) << c.cell;
    EXPECT_EQ(e->top, c.top) << c.cell;
    EXPECT_EQ(e->width, c.size) << c.cell;
    EXPECT_EQ(e->height, c.size) << c.cell;
    EXPECT_EQ(e->fontSize, c.font) << c.cell;
    EXPECT_EQ(e->font, "Arial") << c.cell;
    EXPECT_TRUE(e->opaque && !e->border) << c.cell;
  }
}

// Cells 1 to 10 share the top row and 82 to 90 the bottom one. The columns are not evenly spaced
// and differ from row to row (2 at 930, 12 at 945), so each case pins its own place, counted from
// bigBoardPanel.
TEST(Layout, BigBoardCellsSitOnTheirRowsAndColumns) {
  const Layout l = MainWindowLayout();
  const std::tuple<int, float, float> cases[] = {
      {1, 525, 525}, {2, 930, 525}, {3, 1335, 525}, {4, 1755, 525}, {10, 4200, 525},
      {12, 945, 870}, {82, 930, 3255}, {83, 1365, 3255}, {90, 4200, 3255}};
  for (auto [n, left, top] : cases) {
    const Element* e = l.Find(ElementName("bigBoard", n));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->panel, "bigBoardPanel");
    EXPECT_EQ(e->left, left) << n;
    EXPECT_EQ(e->top, top) << n;
    EXPECT_EQ(e->text, std::to_string(n));
  }
}

// Placing must come before scaling, because the scale multiplies the placed coordinates.
// optionsPanel moves from 0 to 10605, and at 1280 × 1024 it becomes 10605 × 1.25 = 13256.25 across
// and 945 × 4/3 = 1260 down, still in design units.
TEST(Layout, PanelsArePlacedBeforeScaling) {
  Layout l = MainWindowLayout();
  EXPECT_EQ(l.Find("optionsPanel")->left, 0);
  PlacePanels(l);
  const std::tuple<const char*, float, float> places[] = {
      {"rulesPanel", 630, 945},    {"optionsPanel", 10605, 945},  {"exitPanel", 5145, 945},
      {"drawnNumberPanel", 5145, 945}, {"bigBoardPanel", 5145, 945}, {kDedicationPanel, 0, 0}};
  for (auto [name, left, top] : places) {
    EXPECT_EQ(l.Find(name)->left, left) << name;
    EXPECT_EQ(l.Find(name)->top, top) << name;
  }
  ScaleMainWindow(l, {1280, 1024});
  EXPECT_FLOAT_EQ(l.Find("optionsPanel")->left, 13256.25f);
  EXPECT_FLOAT_EQ(l.Find("optionsPanel")->top, 1260);
  // The options panel still covers the prize table's background exactly.
  EXPECT_EQ(l.Find("optionsPanel")->left, l.Find("prizeTableBackground")->left);
  EXPECT_EQ(l.Find("optionsPanel")->width, l.Find("prizeTableBackground")->width);
}

// In the cases shown, the height alone decides: 768 keeps the design whatever the width, and one
// pixel more needs scaling.
TEST(Layout, OnlyAScreenOf768PixelsKeepsTheDesign) {
  EXPECT_FALSE(NeedsScaling({1024, 768}));
  EXPECT_FALSE(NeedsScaling({1366, 768}));
  EXPECT_TRUE(NeedsScaling({1024, 769}));
  EXPECT_TRUE(NeedsScaling({1280, 1024}));
}

// Pixels of an element after the window's loading on a given screen.
struct Expected {
  const char* name;
  QRect geometry;  // relative to the element's parent
  int fontPixels;  // 0 for elements without text
};

void ExpectWindow(ScreenPixels screen, QSize window, const std::vector<Expected>& expected) {
  WindowTable t(screen);
  EXPECT_EQ(t.window->size(), window);
  EXPECT_EQ(t.window->pos(), QPoint(0, 0));
  for (const Expected& e : expected) {
    QWidget* w = t.window->element(e.name);
    ASSERT_NE(w, nullptr) << e.name;
    EXPECT_EQ(w->geometry(), e.geometry) << e.name;
    // A zero leaves the font unchecked.
    if (e.fontPixels) {
      EXPECT_EQ(w->font().pixelSize(), e.fontPixels) << e.name;
    }
  }
}

// Pixels are design units divided by 15, rounded. humanBoard(1) lies at 5250 × 1.25 / 15 = 437.5,
// shown as 438, and at 6300 × 4/3 / 15 = 560 down; its 435 units become 36 wide and 39 high. Its
// 15.75-point font grows to 20.95 points, which is 28 pixels at four thirds of a pixel per point.
TEST(Layout, ScaledFor1280By1024) {
  // fh = 1.25, fv = 4/3, fonts × 15360/11550: a 12-point font becomes 15.96 points, 21 px.
  ExpectWindow({1280, 1024}, {1280, 1024},
               {
                   {"humanBoard(1)", QRect(438, 560, 36, 39), 28},
                   {"lidiaBoard(1)", QRect(61, 644, 28, 29), 21},
                   {"menuButton(1)", QRect(53, 28, 89, 39), 21},
                   {"combinationTitle", QRect(254, 24, 771, 48), 32},
                   {"optionsPanel", QRect(884, 84, 343, 244), 0},
                   {"prizeTableBackground", QRect(884, 84, 343, 244), 0},
                   {"exitPanel", QRect(429, 84, 421, 449), 0},
                   {"optionValue(1)", QRect(210, 84, 45, 29), 20},
                   {"drawnNumber", QRect(79, 121, 264, 169), 177},
                   {"rulesText", QRect(9, 65, 325, 169), 21},
                   {"dedicationOk", QRect(779, 924, 98, 57), 21},
               });
}

// Only the height fits the screen, so the window stays 1024 wide on a 1366 screen. Each element is
// its design units divided by 15, as optionsPanel's 10605 and 945 give 707 and 63.
TEST(Layout, Unscaled1366By768) {
  ExpectWindow({1366, 768}, {1024, 768},
               {
                   {"humanBoard(1)", QRect(350, 420, 29, 29), 21},
                   {"lidiaBoard(1)", QRect(49, 483, 22, 22), 16},
                   {"menuButton(1)", QRect(42, 21, 71, 29), 16},
                   {"optionsPanel", QRect(707, 63, 274, 183), 0},
                   {"drawnNumber", QRect(63, 91, 211, 127), 133},
                   {"rulesText", QRect(7, 49, 260, 127), 16},
               });
}

// The splash starts at the design size and scales only when asked. nameBox's top of 588 ×
// 16200/11520 = 826.9 gives 827, and its 21-pixel font gives 29.
TEST(Layout, SplashScaledFor1920By1080AndUnscaledOn768) {
  SplashState state;
  SplashWindow splash(state, {});
  EXPECT_EQ(splash.size(), QSize(1024, 768));
  EXPECT_EQ(splash.element("nameBox")->geometry(), QRect(428, 588, 169, 32));
  EXPECT_EQ(splash.element("nameBox")->font().pixelSize(), 21);
  splash.ScaleSplash({1920, 1080});
  // Heights × 16200/11520, widths × 28800/15360, fonts × 16200/11550.
  EXPECT_EQ(splash.size(), QSize(1920, 1080));
  EXPECT_EQ(splash.element("nameBox")->geometry(), QRect(802, 827, 317, 45));
  EXPECT_EQ(splash.element("nameBox")->font().pixelSize(), 29);
  EXPECT_EQ(splash.element("splashPrompt")->font().pixelSize(), 18);
  EXPECT_EQ(splash.element("splashBackground")->geometry(), QRect(0, 0, 1920, 1080));
}

}  // namespace
}  // namespace brenvola::testing
