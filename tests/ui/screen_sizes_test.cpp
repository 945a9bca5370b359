// The main window on the screens people have, from 800 × 600 to 3840 × 2160, laid out by its
// scaling rule: every caption on screen shows whole, in the longest texts the game gives it
// (the prize table grown for years, five-digit scores, the longest music caption), with every
// panel open in turn; and nothing the design hides under a panel shows past its edge.
//
// "Whole" is read off the pixels: the caption's letters, drawn alone and uncut where the cell
// draws them, must each change the window's picture when the cell's text is there; a letter
// cut by the box, by its border or by the cell beside it does not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "flow/music.h"
#include "tests/ui/window_fixture.h"
#include "ui/text_fit.h"
#include "ui/widgets.h"

namespace brenvola::testing {
namespace {

// The longest texts each element shows in a game, and the highest numbers.
void LongestTexts(GameState& s) {
  for (int k = 1; k <= 6; ++k) s.prizes(k) = kBasePrize[k] * 1000;  // a thousand games on
  s.prizes(6) = INT32_MAX;  // the prize table stops growing here
  for (int i = 1; i <= 3; ++i) {
    s.rankedStandings(i).points = 99999;
    s.rankedStandings(i).granpienoWins = 999;
    s.rankedStandings(i).tombolaWins = 999;
  }
  s.rankedStandings(2).name = "Massimiliano";
  s.screen.combinationTitle = "Granpieno!";
  s.screen.titlePictureVisible = false;
  s.screen.lidiaRemark = "Granpieno!";
  s.screen.massimoRemark = "Quaterna!";
  s.screen.drawCaption = "Per iniziare clicca su 'Nuovo'";
  s.screen.gameNumberCaption = "Gioco N. 99999";
  s.screen.gameNumberCaptionVisible = true;
  s.screen.taglineVisible = false;
  std::string longest;
  for (int p = 1; p <= kMusicPieces; ++p)
    if (MusicCaption(p).size() > longest.size()) longest = std::string(MusicCaption(p));
  s.screen.musicLine = longest;
  s.turn.drawn = 88;
  s.screen.markPrompt = "Clicca il numero estratto sulla tua cartella!";
  s.menuButton(1).text = "Gioca!";
}

struct State {
  const char* name;
  void (*set)(GameState&);
  std::vector<std::string> shown;  // a few of the captions the state shows, checked among the rest
};
const State kStates[] = {
    {"the game", [](GameState&) {},
     {"prizePoints(6)", "standingsNote", "standingsName(2)", "combinationTitle", "humanBoard(81)",
      "gameNumberCaption", "lidiaRemark"}},
    {"rules, options and exit question",
     [](GameState& s) { s.menuPanels.rules = s.menuPanels.options = s.menuPanels.exitQuestion = true; },
     {"rulesHeading", "musicLine", "optionName(3)", "exitQuestion", "exitAnswer(1)",
      "exitGoodbyeLine"}},
    {"the drawn number", [](GameState& s) { s.drawPanel = DrawPanel::DrawnNumber; },
     {"drawnNumber", "markPrompt"}},
    {"the big board",
     [](GameState& s) {
       s.drawPanel = DrawPanel::BigBoard;
       s.screen.bigBoardPromptVisible = true;
     },
     {"bigBoardDrawnNumber", "bigBoardPromptLeft", "bigBoardPromptRight", "bigBoard(90)"}},
    {"the game's end and the farewell",
     [](GameState& s) {
       s.screen.drawCaption = "Estrazione n. 90";
       s.screen.gameOverCaptionVisible = true;
       s.screen.opponentsPictureVisible = s.screen.opponentsCaptionVisible = false;
       s.menuPanels.exitQuestion = s.exitConfirmed = true;
       s.screen.exitAnswersVisible = false;
     },
     {"farewellCaption"}},
    {"the dedication", [](GameState& s) { s.dedicationShown = true; }, {"dedicationLine(0)", "dedicationLine(17)"}},
};

QRect InWindow(const QWidget* w, const QWidget* window) {
  return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The child of the window that holds w (w itself when it lies on the window).
const QWidget* OnWindow(const QWidget* w, const QWidget* window) {
  while (w->parentWidget() != window) w = w->parentWidget();
  return w;
}

// Whether a shown panel lies over w: one in front of what holds it, overlapping it.
bool UnderAPanel(const QWidget* w, const QWidget* window) {
  const QWidget* holder = OnWindow(w, window);
  const QRect box = InWindow(w, window);
  const QObjectList& children = window->children();
  bool inFront = false;
  for (const QObject* o : children) {
    if (o == holder) {
      inFront = true;
      continue;
    }
    const auto* panel = dynamic_cast<const PanelFrame*>(o);
    if (inFront && panel && !panel->isHidden() && panel->geometry().intersects(box)) return true;
  }
  return false;
}

// The part of the window's picture that a region shows, at the window's pixel density.
QImage Picture(QWidget* window, const QRect& region) { return window->grab(region).toImage(); }

// How many of the caption's letter pixels do not show on the window: its letters drawn alone,
// uncut, where the cell draws them, against the window's picture with and without the text.
int HiddenLetterPixels(QWidget* window, TextCell* cell) {
  const FittedText drawn = cell->drawn();
  const QRect box = InWindow(cell, window);
  const int margin = std::max(32, QFontMetrics(drawn.font).height() * 2);
  const QRect around = box.adjusted(-margin, -margin, margin, margin);
  const QRect region = around.intersected(window->rect());
  const qreal ratio = window->devicePixelRatioF();

  QImage letters((QSizeF(around.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  letters.setDevicePixelRatio(ratio);
  letters.fill(Qt::transparent);
  {
    QPainter p(&letters);
    p.translate(box.topLeft() - around.topLeft());
    p.setFont(drawn.font);
    p.setPen(Qt::black);
    p.drawText(cell->textArea(), drawn.flags, drawn.text);
  }
  const QImage with = Picture(window, region);
  const QString text = cell->text();
  cell->SetText(QString());
  const QImage without = Picture(window, region);
  cell->SetText(text);

  int hidden = 0;
  const QPoint shift = ((region.topLeft() - around.topLeft()) * ratio);
  for (int y = 0; y < letters.height(); ++y)
    for (int x = 0; x < letters.width(); ++x) {
      if (qAlpha(letters.pixel(x, y)) < 160) continue;
      const QPoint at = QPoint(x, y) - shift;
      if (!QRect(QPoint(0, 0), with.size()).contains(at) || with.pixel(at) == without.pixel(at)) ++hidden;
    }
  return hidden;
}

struct Checked {
  std::set<std::string> captions;
  int elementsUnderPanels = 0;
};

// Every caption on screen whole, and nothing under a shown panel showing past its edge.
Checked ExpectShownWhole(WindowTable& t, const std::string& where) {
  MainWindow* window = t.window.get();
  Checked checked;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    auto* cell = dynamic_cast<TextCell*>(w);  // text cells have no meta-object of their own
    if (!cell || !cell->isVisibleTo(window) || cell->text().isEmpty() || UnderAPanel(cell, window)) continue;
    checked.captions.insert(cell->objectName().toStdString());
    const int hidden = HiddenLetterPixels(window, cell);
    EXPECT_EQ(hidden, 0) << where << ": " << cell->objectName().toStdString() << " \""
                         << cell->text().toStdString() << "\" at " << cell->drawn().font.pixelSize()
                         << " px in " << cell->textArea().width() << " x " << cell->textArea().height();
  }
  // What the design puts wholly under a shown panel: its picture around the panel is the same
  // with the element there and without it.
  const Layout& layout = t.window->layout();
  for (const Element& panel : layout.elements) {
    if (panel.kind != ElementKind::Panel || window->element(panel.name)->isHidden()) continue;
    const QRectF cover(panel.left, panel.top, panel.width, panel.height);
    for (const Element& e : layout.elements) {
      if (!e.panel.empty() || e.kind == ElementKind::Panel) continue;
      QWidget* w = window->element(e.name);
      if (w->isHidden() || !cover.contains(QRectF(e.left, e.top, e.width, e.height))) continue;
      ++checked.elementsUnderPanels;
      const QRect region = w->geometry().adjusted(-3, -3, 3, 3).intersected(window->rect());
      const QImage with = Picture(window, region);
      w->hide();
      const QImage without = Picture(window, region);
      w->show();
      EXPECT_TRUE(with == without) << where << ": " << e.name << " shows past " << panel.name;
    }
  }
  return checked;
}

void ExpectEverySizeWhole(ScreenPixels screen) {
  const std::string size = std::to_string(screen.width) + " x " + std::to_string(screen.height);
  int underPanels = 0;
  for (const State& state : kStates) {
    WindowTable t(screen);
    LongestTexts(t.s);
    state.set(t.s);
    t.window->render(t.s);
    const Checked c = ExpectShownWhole(t, size + ", " + state.name);
    // The state does show what it is meant to.
    for (const std::string& name : state.shown)
      EXPECT_TRUE(c.captions.count(name)) << size << ", " << state.name << ": " << name << " not checked";
    underPanels += c.elementsUnderPanels;
  }
  EXPECT_GT(underPanels, 20) << size;
}

TEST(ScreenSizes, EveryCaptionShowsWholeAndNothingShowsPastAPanel) {
  const ScreenPixels sizes[] = {{800, 600},   {1024, 600},  {1024, 768},
                                {1366, 768},  {1920, 1080}, {3840, 2160}};
  for (ScreenPixels screen : sizes) ExpectEverySizeWhole(screen);
}

// Run by its own test entry under QT_SCALE_FACTOR=2: a 3840 × 2160 screen at double scale is
// 1920 × 1080 to the layout, drawn at twice the pixels.
TEST(ScreenSizes, At3840By2160OnDoubleScaleEveryCaptionShowsWhole) {
  if (qApp->devicePixelRatio() != 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
  ExpectEverySizeWhole({1920, 1080});
}

TEST(TextFit, ACaptionTooBigForItsBoxIsDrawnAtTheLargestSizeThatFits) {
  const int centred = Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap;
  const int right = Qt::AlignTop | Qt::AlignRight | Qt::TextWordWrap;
  struct Case {
    const char* text;
    const char* family;
    int pixels;
    QRect box;
    int flags;
    bool keeps;  // fits as designed
  };
  const Case cases[] = {
      {"240", kTimes, 16, {0, 0, 55, 20}, right, true},
      {"240", kTimes, 12, {0, 0, 42, 15}, right, true},
      {"2147483647", kTimes, 12, {0, 0, 42, 15}, right, false},
      {"Punteggi aggiornati ad ogni combinazione", kTimes, 12, {0, 0, 203, 23}, centred, false},
      {"Per iniziare clicca su 'Nuovo'", kTimes, 19, {0, 0, 337, 27}, centred, true},
      // A big number fills its box: the letters fit though the line, with its descent, is taller.
      {"88", kArial, 133, {0, 0, 211, 127}, centred, true},
      {" Clicca il Numero", kArial, 13, {0, 0, 78, 43}, centred, true},  // two lines, as designed
  };
  for (const Case& c : cases) {
    QFont font{QString::fromLatin1(c.family)};
    font.setPixelSize(c.pixels);
    font.setBold(true);
    const FittedText fitted = FitText(QString::fromLatin1(c.text), font, c.box, c.flags);
    EXPECT_EQ(fitted.text, QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(fitted.flags, c.flags) << c.text;
    EXPECT_TRUE(TextFits(fitted.text, fitted.font, c.box, fitted.flags)) << c.text;
    if (c.keeps) {
      EXPECT_EQ(fitted.font.pixelSize(), c.pixels) << c.text;
      continue;
    }
    // Smaller, and the largest that fits: one pixel more no longer does.
    EXPECT_LT(fitted.font.pixelSize(), c.pixels) << c.text;
    EXPECT_GE(fitted.font.pixelSize(), kSmallestTextPixels) << c.text;
    QFont larger = fitted.font;
    larger.setPixelSize(fitted.font.pixelSize() + 1);
    EXPECT_FALSE(TextFits(fitted.text, larger, c.box, c.flags)) << c.text;
  }
}

TEST(TextFit, WhatDoesNotFitEvenAtTheSmallestSizeIsCutShortOnOneLine) {
  QFont font{QString::fromLatin1(kTimes)};
  font.setPixelSize(16);
  const QString name = QStringLiteral("Bartolomeo Massimiliano della Rovere di Montefeltro");
  const QRect box(0, 0, 60, 20);
  const FittedText fitted = FitText(name, font, box, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap);
  EXPECT_EQ(fitted.font.pixelSize(), kSmallestTextPixels);
  EXPECT_FALSE(fitted.flags & Qt::TextWordWrap);
  EXPECT_TRUE(fitted.text.endsWith(QChar(0x2026))) << fitted.text.toStdString();
  EXPECT_TRUE(name.startsWith(fitted.text.chopped(1)));
  EXPECT_LE(QFontMetricsF(fitted.font).horizontalAdvance(fitted.text), box.width());
}

}  // namespace
}  // namespace brenvola::testing
