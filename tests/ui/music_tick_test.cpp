// The music's one-second count-down runs for hours while the game waits for a click. A tick
// that changes nothing on screen must leave every widget unpainted; a tick that starts the
// next piece repaints the music line in the open options, which shows the test sees repaints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <set>
#include <string>

#include "flow/music.h"
#include "window_fixture.h"

namespace brenvola {
namespace {

// Counts the paint events of a window and everything in it, by the painted widget's name.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) {
    window->installEventFilter(this);
    for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
  }
  std::multiset<std::string> painted;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted.insert(o->objectName().toStdString());
    return false;
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

TEST(MusicTick, ACountDownTickRepaintsNothingAndANewPieceOnlyItsLine) {
  testing::WindowTable t;
  Music music(t.s, t.rng, t.clock, t.sounds, t.timers);
  music.DrawMusicOrder();
  music.StartNextPiece();
  ASSERT_GT(t.RunToHumanMarking(), 0);  // a game under way, waiting for the human's click
  t.s.menuPanels.options = true;         // the options, where the music line is shown
  t.window->render(t.s);
  t.window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.window.get()));
  Settle();

  PaintCounter counter(t.window.get());
  t.s.musicSecondsLeft = 100;
  for (int tick = 0; tick < 3; ++tick) {
    music.OnMusicSecond();
    t.window->render(t.s);
    Settle();
  }
  EXPECT_EQ(t.s.musicSecondsLeft, 97);
  EXPECT_TRUE(counter.painted.empty()) << counter.painted.size() << " paint events, the first of "
                                       << (counter.painted.empty() ? "" : *counter.painted.begin());

  // The last second of the piece: the next one starts and its caption replaces the line.
  t.s.musicSecondsLeft = 1;
  const std::string before = t.s.screen.musicLine;
  music.OnMusicSecond();
  t.window->render(t.s);
  Settle();
  ASSERT_NE(t.s.screen.musicLine, before);
  EXPECT_FALSE(counter.painted.empty()) << "the new caption was never painted";
}

}  // namespace
}  // namespace brenvola
