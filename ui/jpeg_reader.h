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
#include <string>

namespace brenvola {

// The colour JPEG at `path`, at `size` (shrunk while decoding as far as the library can, the
// rest smoothly) or at its own size when `size` is empty. A null image when the file is not
// a colour JPEG this reader takes (grey or CMYK pictures, other formats) or cannot be read:
// the caller then asks Qt's reader.
QImage ReadJpeg(const std::string& path, QSize size);

// The size of the JPEG at `path`, read from its header alone; an invalid size when the file
// is not a JPEG or cannot be read.
QSize JpegSize(const std::string& path);

}  // namespace brenvola
