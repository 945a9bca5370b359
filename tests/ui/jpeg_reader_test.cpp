// The game's JPEGs read through libjpeg come out exactly as Qt's own reader gives them, at
// every size a box asks for; what the reader does not take is left to Qt.
#include <cstdint>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "tests/support/crafted_pictures.h"
#include "ui/jpeg_reader.h"
#include "ui/picture_prefetch.h"

namespace brenvola::testing {
namespace {

QImage QtReads(const QString& path, QSize size) {
  QImageReader reader(path);
  if (!size.isEmpty()) reader.setScaledSize(size);
  return reader.read();
}

void ExpectSame(const QImage& ours, const QImage& qts, const QString& what) {
  ASSERT_FALSE(qts.isNull()) << what.toStdString();
  ASSERT_EQ(ours.size(), qts.size()) << what.toStdString();
  EXPECT_EQ(ours.format(), qts.format()) << what.toStdString();
  EXPECT_TRUE(ours == qts) << what.toStdString() << ": the pixels differ";
  EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX()) << what.toStdString();
  EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY()) << what.toStdString();
}

// Every JPEG the game ships, at its own size, at the sizes a shrinking in eighths reaches
// exactly (a half), at sizes that need a smooth scaling after it (two thirds; a box of another
// shape) and larger than the picture (a scaled-up window).
TEST(JpegReader, EveryPictureOfTheGameReadsAsQtReadsIt) {
  int pictures = 0;
  QDirIterator it(QStringLiteral(BRENVOLA_TREE_DIR), {QStringLiteral("*.jpg")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QSize own = QImageReader(path).size();
    ASSERT_TRUE(own.isValid()) << path.toStdString();
    ++pictures;
    // The 4K copies are decoded at their boxes' sizes only: whole, they lie past the bound of a
    // picture decoded at its own size, and the reader refuses them as it would any such file.
    const bool wholeWithinBound = std::int64_t{own.width()} * own.height() * 4 <= kLargestDecodeBytes;
    for (const QSize size : {QSize(), own / 2, own * 2 / 3, QSize(own.width() / 3, own.height() / 2),
                             own * 3 / 2}) {
      const QString what = path + QStringLiteral(" at %1 x %2").arg(size.width()).arg(size.height());
      if (size.isEmpty() && !wholeWithinBound) {
        EXPECT_TRUE(ReadJpeg(path.toStdString(), size).isNull()) << what.toStdString();
        continue;
      }
      const QImage ours = ReadJpeg(path.toStdString(), size);
      ASSERT_FALSE(ours.isNull()) << what.toStdString();
      ExpectSame(ours, QtReads(path, size), what);
    }
  }
  EXPECT_GT(pictures, 90);  // the cards of the ninety numbers at least
}

// A JPEG with its first bytes and a segment inserted after the start-of-image marker.
QByteArray WithSegment(const QByteArray& jpeg, const QByteArray& segment) {
  return jpeg.left(2) + segment + jpeg.mid(2);
}
QByteArray Segment(char marker, const QByteArray& payload) {
  const int length = static_cast<int>(payload.size()) + 2;
  return QByteArray("\xFF", 1) + QByteArray(1, marker) + QByteArray(1, char(length >> 8)) +
         QByteArray(1, char(length & 0xFF)) + payload;
}

TEST(JpegReader, WhatItDoesNotTakeIsLeftToQtAndComesOutAsQtReadsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Big enough that most of the file is picture data, not tables.
  QImage colours(240, 160, QImage::Format_RGB32);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) colours.setPixel(x, y, qRgb(x, y, (x * y) % 256));
  const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
  ASSERT_TRUE(colours.save(plain, "JPG", 90));
  QFile in(plain);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray jpeg = in.readAll();

  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  };
  // An orientation Qt may apply: "rotate 90°" in a minimal little-endian Exif block.
  const QByteArray exif = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
  const QByteArray icc = QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, '\0');
  const QString grey = dir.filePath(QStringLiteral("grey.jpg"));
  ASSERT_TRUE(colours.convertToFormat(QImage::Format_Grayscale8).save(grey, "JPG", 90));
  const QString png = dir.filePath(QStringLiteral("picture.png"));
  ASSERT_TRUE(colours.save(png, "PNG"));

  struct Case {
    const char* what;
    QString path;
  };
  const Case cases[] = {
      {"an Exif orientation", write(QStringLiteral("exif.jpg"), WithSegment(jpeg, Segment('\xE1', exif)))},
      {"a colour profile", write(QStringLiteral("icc.jpg"), WithSegment(jpeg, Segment('\xE2', icc)))},
      {"a grey picture", grey},
      {"a PNG", png},
      {"a text", write(QStringLiteral("text.jpg"), "not a picture at all")},
      {"an empty file", write(QStringLiteral("empty.jpg"), QByteArray())},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ReadJpeg(c.path.toStdString(), QSize(30, 20)).isNull()) << c.what;
    EXPECT_EQ(DecodePicture(c.path.toStdString(), QSize(30, 20)), QtReads(c.path, QSize(30, 20))) << c.what;
  }
  EXPECT_TRUE(ReadJpeg(dir.filePath(QStringLiteral("missing.jpg")).toStdString(), QSize()).isNull());

  // A picture cut short shows as far as it goes, as Qt shows it.
  const QString cut = write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
  const QImage ours = ReadJpeg(cut.toStdString(), QSize());
  ASSERT_FALSE(ours.isNull());
  ExpectSame(ours, QtReads(cut, QSize()), QStringLiteral("a picture cut short"));
  ExpectSame(DecodePicture(plain.toStdString(), QSize(30, 20)), QtReads(plain, QSize(30, 20)),
             QStringLiteral("a plain picture through DecodePicture"));
}

// Files whose headers claim more than the game decodes are read by neither reader: the box
// stays empty, as for a missing file. Pictures within the bounds, of every kind, still show.
TEST(JpegReader, PicturesPastTheBoundsAreNotDecodedByEitherReader) {
  using test::ClaimingJpeg;
  using test::Scans;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QSize box(674, 506);  // a number's card
  struct Case {
    const char* what;
    QByteArray bytes;
    bool shown;
  };
  const Case cases[] = {
      {"baseline, claiming 16000 x 16000", ClaimingJpeg(16000, 16000, Scans::kBaseline), false},
      {"baseline, claiming 32000 x 32000", ClaimingJpeg(32000, 32000, Scans::kBaseline), false},
      {"baseline, claiming 65500 x 65500", ClaimingJpeg(65500, 65500, Scans::kBaseline), false},
      {"progressive, claiming 16000 x 16000", ClaimingJpeg(16000, 16000, Scans::kProgressive), false},
      {"progressive, claiming 32000 x 32000", ClaimingJpeg(32000, 32000, Scans::kProgressive), false},
      {"progressive, claiming 65500 x 65500", ClaimingJpeg(65500, 65500, Scans::kProgressive), false},
      {"grey progressive (Qt's reader), claiming 32000 x 32000", ClaimingJpeg(32000, 32000, Scans::kProgressive, true), false},
      {"grey baseline (Qt's reader), claiming 65500 x 65500", ClaimingJpeg(65500, 65500, Scans::kBaseline, true), false},
      {"baseline, claiming 20000 x 100: too wide", ClaimingJpeg(20000, 100, Scans::kBaseline), false},
      {"baseline, claiming 8000 x 4000: within", ClaimingJpeg(8000, 4000, Scans::kBaseline), true},
      {"progressive, claiming 2048 x 2048: its whole-image buffer within", ClaimingJpeg(2048, 2048, Scans::kProgressive), true},
      {"progressive, claiming 4096 x 4096: its whole-image buffer too large", ClaimingJpeg(4096, 4096, Scans::kProgressive), false},
      {"grey progressive (Qt's reader), claiming 2048 x 2048: within", ClaimingJpeg(2048, 2048, Scans::kProgressive, true), true},
      {"progressive with 40 scans", test::ManyScansJpeg(64, 48, 30), true},
      {"progressive with 200 scans", test::ManyScansJpeg(64, 48, 190), false},
      {"a BMP (Qt's reader), claiming 20000 x 20000", test::ClaimingBmp(20000, 20000), false},
      {"a BMP (Qt's reader), claiming 4000 x 3000: decoded whole, too large", test::ClaimingBmp(4000, 3000), false},
  };
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
    QFile out(dir.filePath(QStringLiteral("%1.jpg").arg(++n)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    const std::string path = out.fileName().toStdString();
    EXPECT_EQ(PictureWithinBounds(path, box), c.shown) << c.what;
    const QImage shown = DecodePicture(path, box);
    EXPECT_EQ(shown.isNull(), !c.shown) << c.what;
    if (c.shown) EXPECT_EQ(shown.size(), box) << c.what;
    if (!c.shown) EXPECT_TRUE(ReadJpeg(path, box).isNull()) << c.what;
  }

  // Decoded at its own size, a picture takes all the memory it claims: 4000 x 3000 is fine
  // shrunk into a box, too large whole.
  QFile large(dir.filePath(QStringLiteral("large.jpg")));
  ASSERT_TRUE(large.open(QIODevice::WriteOnly));
  large.write(ClaimingJpeg(4000, 3000, Scans::kBaseline));
  large.close();
  EXPECT_FALSE(DecodePicture(large.fileName().toStdString(), box).isNull());
  EXPECT_TRUE(DecodePicture(large.fileName().toStdString(), QSize()).isNull());
  EXPECT_FALSE(PictureWithinBounds(large.fileName().toStdString(), QSize()));
}

}  // namespace
}  // namespace brenvola::testing
