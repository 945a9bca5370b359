// Pictures reach the screen at its own pixels. On a HiDPI screen (scale 2) every picture is
// decoded for its box's size in device pixels and drawn without a second scaling, so that it
// shows no 2 × 2 blocks; on a 3840 × 2160 screen every picture's file is at least as large as
// its box, so that nothing is enlarged.
//
// The tests named AtScaleTwo run in processes of their own with QT_SCALE_FACTOR=2 (see this
// folder's CMakeLists.txt); the others at the ordinary scale of 1.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/picture_prefetch.h"
#include "ui/splash_window.h"
#include "ui/widgets.h"

namespace brenvola::testing {
namespace {

// The folder the build drew the pictures into, as the game's folder prefix.
std::string BuiltFolder() { return QFileInfo(QStringLiteral(BRENVOLA_TREE_DIR)).path().toStdString() + "/"; }

// A box's rectangle in the device pixels of a grab of its window.
QRect DeviceRect(const QWidget& box, const QWidget& window, qreal ratio) {
  const QRect r(box.mapTo(&window, QPoint(0, 0)), box.size());
  return QRect(qRound(r.left() * ratio), qRound(r.top() * ratio), DevicePixels(r.size(), ratio).width(),
               DevicePixels(r.size(), ratio).height());
}

bool Differ(QRgb a, QRgb b, int by) {
  return std::abs(qRed(a) - qRed(b)) > by || std::abs(qGreen(a) - qGreen(b)) > by ||
         std::abs(qBlue(a) - qBlue(b)) > by;
}

// What the screen shows inside a box against the picture decoded for it, over the box's inside
// (its outline and anything at its edge left out).
struct Comparison {
  double same = 0;          // share of pixels equal to the picture decoded at device size
  double pairsKept = 1;     // share of neighbouring pixels that differ on the screen where the
                            // picture decoded at device size differs between them
  int pairsInPicture = 0;   // how many such neighbours the picture has
};

Comparison Compare(const QImage& screen, const QRect& device, const QImage& source) {
  Comparison c;
  const int margin = 4;
  int same = 0, all = 0, kept = 0;
  for (int y = margin; y < device.height() - margin; ++y)
    for (int x = margin; x < device.width() - margin; ++x) {
      const QRgb shown = screen.pixel(device.left() + x, device.top() + y);
      ++all;
      if ((shown & 0xFFFFFF) == (source.pixel(x, y) & 0xFFFFFF)) ++same;
      // The pairs a pixel doubling would make equal: an even column and the one after it.
      if (x % 2 == 0 && x + 1 < device.width() - margin && Differ(source.pixel(x, y), source.pixel(x + 1, y), 8)) {
        ++c.pairsInPicture;
        if (Differ(shown, screen.pixel(device.left() + x + 1, device.top() + y), 0)) ++kept;
      }
    }
  c.same = all ? static_cast<double>(same) / all : 0;
  c.pairsKept = c.pairsInPicture ? static_cast<double>(kept) / c.pairsInPicture : 1;
  return c;
}

// Every picture box of a window that is given a picture.
std::vector<const PictureBox*> Pictures(const QWidget& window) {
  std::vector<const PictureBox*> boxes;
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (auto* box = dynamic_cast<const PictureBox*>(w); box && !box->picture().empty()) boxes.push_back(box);
  return boxes;
}
// The ones among them that show.
std::vector<const PictureBox*> ShownPictures(const QWidget& window) {
  std::vector<const PictureBox*> shown;
  for (const PictureBox* box : Pictures(window))
    if (box->isVisibleTo(&window)) shown.push_back(box);
  return shown;
}

// Each shown picture box of the window drawn pixel for pixel from its file decoded at device
// size (each box as it paints itself, without what other elements draw over it).
void ExpectDrawnAtDevicePixels(QWidget& window, qreal ratio, const std::vector<std::string>& mustShow) {
  std::vector<std::string> seen;
  for (const PictureBox* box : ShownPictures(window)) {
    const std::string name = box->objectName().toStdString();
    seen.push_back(name);
    ASSERT_TRUE(box->loaded()) << name << ": " << box->picture();
    const QImage drawn = const_cast<PictureBox*>(box)->grab().toImage();
    ASSERT_EQ(drawn.devicePixelRatio(), ratio) << name;
    const QRect device(QPoint(0, 0), DevicePixels(box->size(), ratio));
    ASSERT_EQ(drawn.size(), device.size()) << name;
    const QImage source = DecodePicture(box->picture(), device.size());
    ASSERT_EQ(source.size(), device.size()) << name;
    const Comparison c = Compare(drawn, device, source);
    EXPECT_GE(c.same, 0.99) << name << ": the box does not show its picture at device pixels";
    EXPECT_GT(c.pairsInPicture, 100) << name << ": a picture with too little in it to judge";
    EXPECT_GE(c.pairsKept, 0.99) << name << ": neighbouring device pixels drawn alike (doubled)";
  }
  for (const std::string& name : mustShow)
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " shows no picture";
}

// The portrait as the whole window shows it: its file decoded at the box's size, pixel for
// pixel, inside its outline.
void ExpectPortraitOnScreen(WindowTable& t, qreal ratio) {
  const PictureBox* lidia = dynamic_cast<const PictureBox*>(t.window->element("lidiaPortrait"));
  ASSERT_NE(lidia, nullptr);
  ASSERT_TRUE(lidia->loaded());
  const QImage screen = t.Grab();
  ASSERT_EQ(screen.size(), DevicePixels(t.window->size(), ratio));
  const QRect device = DeviceRect(*lidia, *t.window, ratio);
  const Comparison c = Compare(screen, device, DecodePicture(lidia->picture(), device.size()));
  EXPECT_GT(c.pairsInPicture, 1000);
  EXPECT_GE(c.pairsKept, 0.97) << "neighbouring device pixels drawn alike";
  EXPECT_GE(c.same, 0.97) << "the portrait is not drawn from its file at device pixels";
}

// --- At a device pixel ratio of 2 ---------------------------------------------------------------

constexpr const char* kAtScaleTwo = "these tests run with QT_SCALE_FACTOR=2, as ctest runs them";

TEST(AtScaleTwo, MainWindowPicturesAreNotPixelDoubled) {
  WindowTable t({1024, 768}, 7, BuiltFolder());
  ASSERT_EQ(t.window->devicePixelRatioF(), 2.0) << kAtScaleTwo;
  // Before the first game: the title, the two portraits and the idle picture.
  ExpectDrawnAtDevicePixels(*t.window, 2, {"titlePicture", "lidiaPortrait", "massimoPortrait", "opponentsPicture"});
  // A drawn number's card, with its printed meaning.
  ASSERT_GT(t.RunToHumanMarking(), 0);
  ExpectDrawnAtDevicePixels(*t.window, 2, {"numberPicture", "lidiaPortrait", "massimoPortrait"});
}

TEST(AtScaleTwo, PortraitNeighboursDifferWhereThePictureDoes) {
  // The portrait in the whole window, on a 1024 × 768 window and on a large HiDPI screen
  // (3840 × 2160 at scale 2), read at one pair of neighbouring device pixels after another.
  for (ScreenPixels screen : {ScreenPixels{1024, 768}, ScreenPixels{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    WindowTable t(screen, 7, BuiltFolder());
    ASSERT_EQ(t.window->devicePixelRatioF(), 2.0) << kAtScaleTwo;
    ExpectPortraitOnScreen(t, 2);
  }
}

TEST(AtScaleTwo, SplashPicturesAreNotPixelDoubled) {
  SplashState s;
  SplashWindow splash(s, {});
  ASSERT_EQ(splash.devicePixelRatioF(), 2.0) << kAtScaleTwo;
  s.gameFolder = BuiltFolder();
  splash.render(s);
  ExpectDrawnAtDevicePixels(splash, 2, {"splashBackground", "titlePicture"});
}

// --- On a 3840 × 2160 screen ---------------------------------------------------------------------

// Every picture box of the window, shown or not, is drawn from a file at least as large as the
// box (the picture, or its larger copy), and the shown ones are drawn from it pixel for pixel.
void ExpectFilledFromLargerSources(QWidget& window, int expectedBoxes) {
  int boxes = 0;
  for (const PictureBox* box : Pictures(window)) {
    ++boxes;
    const std::string name = box->objectName().toStdString();
    const std::string path = PictureFileFor(box->picture(), box->size());
    const QSize file = QImageReader(QString::fromStdString(path)).size();
    ASSERT_TRUE(file.isValid()) << name << ": " << path;
    EXPECT_GE(file.width(), box->width()) << name << " is enlarged to " << box->width() << " pixels wide";
    EXPECT_GE(file.height(), box->height()) << name << " is enlarged to " << box->height() << " pixels high";
  }
  EXPECT_EQ(boxes, expectedBoxes);
  ExpectDrawnAtDevicePixels(window, 1, {});
}

TEST(On4KScreen, MainWindowPicturesCoverTheirBoxesWithoutEnlargement) {
  WindowTable t({3840, 2160}, 7, BuiltFolder());
  ASSERT_EQ(t.window->size(), QSize(3840, 2160));
  ASSERT_GT(t.RunToHumanMarking(), 0);  // the number card too
  // The title, both portraits, the idle picture, the card, the exit and dedication pictures.
  ExpectFilledFromLargerSources(*t.window, 8);
  ExpectPortraitOnScreen(t, 1);
}

TEST(On4KScreen, SplashPicturesCoverTheirBoxesWithoutEnlargement) {
  SplashState s;
  SplashWindow splash(s, {});
  splash.ScaleSplash({3840, 2160});
  ASSERT_EQ(splash.size(), QSize(3840, 2160));
  s.gameFolder = BuiltFolder();
  splash.render(s);
  ExpectFilledFromLargerSources(splash, 2);
}

}  // namespace
}  // namespace brenvola::testing
