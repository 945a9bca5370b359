// Pictures decoded ahead on worker threads.
#include "ui/picture_prefetch.h"

#include <QImageReader>
#include <QString>
#include <future>
#include <map>
#include <mutex>

#include "ui/jpeg_reader.h"

namespace brenvola {
namespace {

struct Request {
  QSize size;
  std::future<QImage> image;
};
struct Prefetch {
  std::mutex m;
  std::map<std::string, Request> byPath;
};
Prefetch& Pending() {
  static Prefetch p;
  return p;
}

}  // namespace

QImage DecodePicture(const std::string& path, QSize size) {
  // The game's pictures are JPEGs, read without Qt's plugins; anything else goes to Qt.
  if (QImage jpeg = ReadJpeg(path, size); !jpeg.isNull()) return jpeg;
  // A picture past the game's bounds is left undecoded by Qt's reader as well: an empty box.
  if (!PictureWithinBounds(path, size)) return QImage();
  QImageReader reader(QString::fromStdString(path));
  if (!size.isEmpty()) reader.setScaledSize(size);
  return reader.read();
}

void PrefetchPicture(const std::string& path, QSize size) {
  Prefetch& p = Pending();
  std::lock_guard lock(p.m);
  Request& request = p.byPath[path];
  if (request.image.valid()) request.image.wait();  // the earlier request is dropped
  request.size = size;
  try {
    request.image = std::async(std::launch::async, [path, size] { return DecodePicture(path, size); });
  } catch (const std::system_error&) {
    p.byPath.erase(path);  // no thread: the box decodes its picture itself
  }
}

QImage TakePrefetchedPicture(const std::string& path, QSize size) {
  Prefetch& p = Pending();
  std::lock_guard lock(p.m);
  auto it = p.byPath.find(path);
  if (it == p.byPath.end() || it->second.size != size) return QImage();
  QImage image = it->second.image.get();
  p.byPath.erase(it);  // taken once
  return image;
}

}  // namespace brenvola
