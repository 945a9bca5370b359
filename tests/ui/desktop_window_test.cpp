// The game's windows on the desktop, offscreen: a window that covers its screen is shown in
// the fullscreen state and one that does not is left as it is; a window moved partly off its
// screen comes back; the icon is the game folder's, at the sizes taskbars take, given once
// the first window has been painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "tests/ui/window_fixture.h"
#include "ui/desktop_window.h"

namespace brenvola::testing {
namespace {

TEST(DesktopWindow, CoveringTheScreenMeansAsTallAsItFromItsTopLeft) {
  const QRect screen(0, 0, 1366, 768);
  EXPECT_TRUE(CoversScreen({0, 0, 1024, 768}, screen));   // the design on a wide screen
  EXPECT_TRUE(CoversScreen({0, 0, 1366, 768}, screen));
  EXPECT_TRUE(CoversScreen({0, 0, 1024, 800}, screen));   // taller than the screen
  EXPECT_FALSE(CoversScreen({0, 0, 1024, 738}, screen));  // short of the bottom
  EXPECT_FALSE(CoversScreen({0, 30, 1366, 768}, screen)); // moved down
  EXPECT_FALSE(CoversScreen({200, 0, 1024, 768}, screen));
}

TEST(DesktopWindow, TheMainWindowScaledToItsScreenIsShownFullscreenAndComesBackWhenMoved) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  WindowTable t({screen.width(), screen.height()});
  ASSERT_EQ(t.window->size(), screen);
  ShowOnDesktop(*t.window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.window.get()));
  EXPECT_TRUE(t.window->windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(t.window->geometry(), QRect(QPoint(0, 0), screen));

  // Moved partly off the screen, by whatever: back at its top left once the move has settled.
  t.window->move(120, 80);
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.window->pos() == QPoint(0, 0); }, 2000))
      << t.window->pos().x() << "," << t.window->pos().y();
}

TEST(DesktopWindow, ASmallerWindowKeepsItsStateAndAMoveOnScreenStays) {
  QWidget small(nullptr, Qt::Window | Qt::FramelessWindowHint);
  small.setGeometry(0, 0, 200, 150);
  ShowOnDesktop(small);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
  EXPECT_FALSE(small.windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(small.size(), QSize(200, 150));
  small.move(40, 30);
  QTest::qWait(50);
  EXPECT_EQ(small.pos(), QPoint(40, 30));
  // Past the right edge: back inside, as far right as it fits.
  const QRect area = small.screen()->geometry();
  small.move(area.right() - 50, 30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return small.pos() == QPoint(area.right() + 1 - 200, 30); }, 2000))
      << small.pos().x() << "," << small.pos().y();
}

TEST(DesktopWindow, TheIconIsTheGameFoldersAtTheSizesTaskbarsTake) {
  const std::string folder = std::string(BRENVOLA_TREE_DIR) + "/..";
  const QIcon icon = GameIcon(folder);
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 24, 32, 48, 64, 128}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
  // Each is the big icon drawn down to its size.
  const QImage big = QImage(QString::fromStdString(folder + kIconPicture))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(big.isNull());
  for (int size : {16, 48, 128}) {
    const QImage drawn = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected =
        big.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0) << size;
  }
  // No game folder, no icon, and nothing else happens.
  EXPECT_TRUE(GameIcon("/nowhere").isNull());
}

TEST(DesktopWindow, AfterTheFirstPaintOnceAndNotBefore) {
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.resize(120, 90);
  int calls = 0;
  AfterFirstPaint(window, [&] { ++calls; });
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);  // nothing painted yet
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 2000));
  window.update();
  window.repaint();
  QTest::qWait(20);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace brenvola::testing
