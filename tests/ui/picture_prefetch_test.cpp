// Pictures decoded ahead: each one comes back exactly as the box would decode it itself, once,
// and only at the size it was asked for; several may be on their way at the same time; what
// was not taken is dropped once the folder is chosen. The size a box asks for, in device pixels.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "ui/picture_prefetch.h"

namespace brenvola::testing {
namespace {

// A picture with something in it worth comparing: a colour ramp.
std::string WriteJpeg(const QTemporaryDir& dir, const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path, "JPG", 90));
  return path.toStdString();
}

QImage Decoded(const std::string& path, QSize size) {
  QImageReader reader(QString::fromStdString(path));
  reader.setScaledSize(size);
  return reader.read();
}

TEST(PicturePrefetch, EachPictureOnceAtItsSizeSeveralAtOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string big = WriteJpeg(dir, "big.jpg", {800, 600});
  const std::string wide = WriteJpeg(dir, "wide.jpg", {640, 90});
  PrefetchPicture(big, {400, 300});
  PrefetchPicture(wide, {320, 45});

  // Another size is not this request: nothing, and the request stays.
  EXPECT_TRUE(TakePrefetchedPicture(big, {800, 600}).isNull());
  const QImage first = TakePrefetchedPicture(wide, {320, 45});
  const QImage second = TakePrefetchedPicture(big, {400, 300});
  EXPECT_EQ(first, Decoded(wide, {320, 45}));
  EXPECT_EQ(second, Decoded(big, {400, 300}));
  EXPECT_EQ(second.size(), QSize(400, 300));
  // Taken once.
  EXPECT_TRUE(TakePrefetchedPicture(wide, {320, 45}).isNull());
  EXPECT_TRUE(TakePrefetchedPicture(big, {400, 300}).isNull());
}

TEST(PicturePrefetch, ALaterRequestReplacesTheEarlierAndAMissingFileGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = WriteJpeg(dir, "p.jpg", {200, 200});
  PrefetchPicture(path, {100, 100});
  PrefetchPicture(path, {50, 50});
  EXPECT_TRUE(TakePrefetchedPicture(path, {100, 100}).isNull());
  EXPECT_EQ(TakePrefetchedPicture(path, {50, 50}), Decoded(path, {50, 50}));

  const std::string missing = dir.filePath("none.jpg").toStdString();
  PrefetchPicture(missing, {10, 10});
  EXPECT_TRUE(TakePrefetchedPicture(missing, {10, 10}).isNull());
}

TEST(PicturePrefetch, WhatWasNotTakenIsDroppedOnceTheFolderIsChosen) {
  // The splash's pictures asked for in the folder found first; the folder chosen in the end
  // is another (the player's own, just set up), so one of them is never taken.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string taken = WriteJpeg(dir, "taken.jpg", {400, 300});
  const std::string otherFolder = WriteJpeg(dir, "other.jpg", {800, 600});
  PrefetchPicture(taken, {200, 150});
  PrefetchPicture(otherFolder, {400, 300});
  EXPECT_EQ(TakePrefetchedPicture(taken, {200, 150}), Decoded(taken, {200, 150}));

  DropPrefetchedPictures();
  // Gone: neither kept nor still on its way, at any size.
  EXPECT_TRUE(TakePrefetchedPicture(otherFolder, {400, 300}).isNull());
  // Decoding ahead works on as before.
  PrefetchPicture(otherFolder, {80, 60});
  EXPECT_EQ(TakePrefetchedPicture(otherFolder, {80, 60}), Decoded(otherFolder, {80, 60}));
  DropPrefetchedPictures();  // nothing left: nothing happens
}

TEST(PicturePrefetch, TheLargerCopyIsReadOnlyWhenThePictureWouldBeEnlarged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string small = WriteJpeg(dir, "s.jpg", {100, 75});
  const std::string large = WriteJpeg(dir, "s@4x.jpg", {400, 300});
  const std::string alone = WriteJpeg(dir, "alone.jpg", {100, 75});
  QFile broken(dir.filePath("broken.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  const std::string brokensLarger = WriteJpeg(dir, "broken@4x.jpg", {400, 300});
  struct Case {
    std::string path;
    QSize box;
    std::string read;
  };
  const Case cases[] = {
      {small, {100, 75}, small},   // covered exactly
      {small, {50, 40}, small},    // shrunk
      {small, {}, small},          // at its own size
      {small, {101, 75}, large},   // one pixel more across
      {small, {100, 76}, large},   // one pixel more down
      {small, {800, 600}, large},  // larger than both: the largest there is
      {alone, {400, 300}, alone},  // no copy beside it
      {dir.filePath("broken.jpg").toStdString(), {50, 40}, brokensLarger},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFileFor(c.path, c.box), c.read) << c.path << " in " << c.box.width() << " x " << c.box.height();
    if (!c.box.isEmpty()) EXPECT_EQ(DecodePicture(c.path, c.box), Decoded(c.read, c.box)) << c.path;
  }
}

TEST(PicturePrefetch, DevicePixelsOfABox) {
  struct Case {
    QSize box;
    qreal ratio;
    QSize device;
  };
  const Case cases[] = {
      {{274, 183}, 1.0, {274, 183}},  // an ordinary screen: the box itself
      {{274, 183}, 2.0, {548, 366}},  // HiDPI at scale 2
      {{101, 37}, 1.5, {152, 56}},    // a fractional scale: rounded up, never enlarged
      {{1028, 515}, 1.25, {1285, 644}},
      {{0, 0}, 2.0, {0, 0}},          // no box yet
  };
  for (const Case& c : cases)
    EXPECT_EQ(DevicePixels(c.box, c.ratio), c.device) << c.box.width() << " x " << c.box.height() << " at " << c.ratio;
}

}  // namespace
}  // namespace brenvola::testing
