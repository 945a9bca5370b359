// The game's JPEG pictures read straight through libjpeg.
//
// Qt reads a JPEG through an image-format plugin: the first picture of a run makes it look
// for its plugins, open them and load them, a millisecond or more of work before a single
// pixel is decoded, and the splash's pictures come first. Read here, a picture comes out
// pixel for pixel as Qt's own reader gives it (the same library, the same settings, the same
// shrinking), so a box shows the same picture whichever way it was read.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

namespace brenvola {

// What a picture may ask of the game before a single pixel of it is decoded. The game's own
// pictures are at most four times their boxes at 1024 × 768 (the splash's, the largest, is
// 4096 × 3072); a player's photo of a few tens of millions of pixels still shows. Past these a picture is not
// decoded at all and its box stays empty, as for a missing file: a file of a few hundred bytes
// can claim 65500 × 65500 pixels, and decoding it would take gigabytes or seconds.
inline constexpr int kLargestPictureSide = 16384;
// A shrinking decode reads every pixel of the file: this many take about 0.2 s.
inline constexpr std::int64_t kLargestPicturePixels = std::int64_t{1} << 25;  // 33.5 million
// The memory a picture's file may make one decoding take beyond the box it is decoded for:
// a JPEG's whole-image buffer (a progressive JPEG, or one whose colours come in scans of their
// own, is held whole as coefficients, two bytes each, before any pixel comes out), and a
// picture that is decoded whole (at its own size, or in a format Qt reads whole before
// shrinking it). The whole game uses about twice this; two pictures may be decoded at once
// (the splash's).
inline constexpr std::int64_t kLargestDecodeBytes = std::int64_t{24} << 20;
// A progressive JPEG runs over its whole image once per scan; the usual ones have ten or so.
inline constexpr int kMostScans = 64;

// The colour JPEG at `path`, at `size` (shrunk while decoding as far as the library can, the
// rest smoothly) or at its own size when `size` is empty. A null image when the file is not
// a colour JPEG this reader takes (grey or CMYK pictures, other formats), cannot be read or
// lies past the bounds above: the caller then asks Qt's reader if PictureWithinBounds agrees.
QImage ReadJpeg(const std::string& path, QSize size);

// Whether the picture at `path`, decoded at `size` (its own size when empty), stays within
// the bounds above, told without decoding it. For a JPEG: its dimensions, its whole-image
// buffer and its number of scans (its markers are walked for these); for any other format,
// the dimensions its header gives (Qt's readers decode other formats whole before shrinking
// them). False when the file cannot be read or its size cannot be told from its header.
bool PictureWithinBounds(const std::string& path, QSize size);

// The size of the JPEG at `path`, read from its header alone; an invalid size when the file
// is not a JPEG or cannot be read.
QSize JpegSize(const std::string& path);

}  // namespace brenvola
