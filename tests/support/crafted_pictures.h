// Hostile pictures as a player's folder might hold them: files of a few hundred bytes whose
// headers claim far more than any picture of the game. Shared by the reader's tests and the
// desktop benchmark.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cstdint>

namespace brenvola::test {

enum class Scans { kBaseline, kProgressive };

// A small JPEG really encoded by Qt's writer (baseline or progressive, colour or grey).
inline QByteArray SmallJpeg(int width, int height, Scans scans, bool grey = false) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x * y) % 256));
  if (grey) picture = picture.convertToFormat(QImage::Format_Grayscale8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(scans == Scans::kProgressive);
  if (!writer.write(picture)) return {};
  return bytes;
}

// The offset of the first marker `code` (0xC0 for a baseline frame, 0xDA for a scan …) when
// walking the segments of a JPEG from its start; -1 when there is none before the first scan.
inline int SegmentAt(const QByteArray& jpeg, int code) {
  int at = 2;
  while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<unsigned char>(jpeg[at + 1]);
    if (marker == code) return at;
    if (marker == 0xDA) return -1;
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  return -1;
}

// A JPEG whose frame header is made to claim width × height (at most 65535 a side) while its
// coded data stays that of a 16 × 16 picture: libjpeg reads it as a picture cut short.
inline QByteArray ClaimingJpeg(int width, int height, Scans scans, bool grey = false) {
  QByteArray jpeg = SmallJpeg(16, 16, scans, grey);
  const int frame = SegmentAt(jpeg, scans == Scans::kProgressive ? 0xC2 : 0xC0);
  if (frame < 0) return {};
  // FF Cn, two bytes of length, the sample precision, then the height and the width.
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height & 0xFF);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

// A progressive JPEG with `extra` more scans: its last scan repeated before the end marker.
// Each scan is read over the whole picture.
inline QByteArray ManyScansJpeg(int width, int height, int extra) {
  const QByteArray jpeg = SmallJpeg(width, height, Scans::kProgressive);
  const int end = static_cast<int>(jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2)));
  const int last = static_cast<int>(jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2)));
  if (end < 0 || last < 0 || last > end) return {};
  const QByteArray scan = jpeg.mid(last, end - last);
  QByteArray out = jpeg.left(end);
  for (int i = 0; i < extra; ++i) out += scan;
  return out + QByteArray("\xFF\xD9", 2);
}

// A BMP header (and no pixels) claiming width × height at 24 bits: a format Qt's reader
// decodes whole.
inline QByteArray ClaimingBmp(int width, int height) {
  QByteArray b;
  auto u16 = [&b](std::uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
  auto u32 = [&](std::uint32_t v) { u16(static_cast<std::uint16_t>(v & 0xFFFF)); u16(static_cast<std::uint16_t>(v >> 16)); };
  b += "BM";
  u32(54 + 64);  // file size
  u32(0);
  u32(54);  // pixels start
  u32(40);  // the info header
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);  // no compression
  u32(0);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  return b + QByteArray(64, '\x40');
}

}  // namespace brenvola::test
