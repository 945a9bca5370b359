// Pictures decoded at their box's size on threads of their own while the window that shows
// them is still being built: the splash's pictures are the slowest part of its first paint.
#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <string>

namespace brenvola {

// The size in the screen's own pixels of a box `size` window pixels large on a screen of
// `ratio` device pixels to a window pixel (2 on a HiDPI laptop at scale 2): a picture decoded
// at this size fills its box pixel for pixel, with no second scaling when it is drawn.
QSize DevicePixels(QSize size, qreal ratio);

// The file a box `size` device pixels large shows for the picture at `path`: the picture
// itself, or the larger copy of it beside it ("Splash@4x.jpg" beside "Splash.jpg") when there
// is one and the picture alone would have to be enlarged.
std::string PictureFileFor(const std::string& path, QSize size);

// The picture at `path` (or its larger copy, as above) decoded straight at `size` (a JPEG
// shrinks while it is decoded), or at its own size when `size` is empty; a null image when it
// cannot be read.
QImage DecodePicture(const std::string& path, QSize size);

// Starts decoding the picture at `path` at `size`. Several pictures may be on their way at
// once; asking again for the same path replaces the earlier request.
void PrefetchPicture(const std::string& path, QSize size);
// The picture asked for with exactly this path and size, once it is decoded (waiting for it
// if need be); a null image when none was asked for, or it was taken already.
QImage TakePrefetchedPicture(const std::string& path, QSize size);
// Frees every picture decoded ahead and not taken, waiting for those still on their way.
// Once the game folder is chosen and the boxes have taken theirs, what is left was decoded
// for another folder (or another size) and would only take memory for the rest of the run.
void DropPrefetchedPictures();

}  // namespace brenvola
