// Pictures decoded ahead on worker threads.
#include "ui/picture_prefetch.h"

#include <QImageReader>
#include <QString>
#include <cmath>
#include <filesystem>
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

QSize DevicePixels(QSize size, qreal ratio) {
  if (ratio == 1.0) return size;
  // Rounded up: a picture a fraction of a pixel larger than its box is shrunk by a hair,
  // never enlarged.
  return QSize(static_cast<int>(std::ceil(size.width() * ratio - 1e-6)),
               static_cast<int>(std::ceil(size.height() * ratio - 1e-6)));
}

std::string PictureFileFor(const std::string& path, QSize size) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (size.isEmpty() || dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  std::string larger = path;
  larger.insert(dot, "@4x");
  std::error_code error;
  if (!std::filesystem::is_regular_file(larger, error)) return path;
  // The picture's own size, from its header; one that cannot be read gives way to its copy.
  const QSize own = JpegSize(path);
  return own.isValid() && own.width() >= size.width() && own.height() >= size.height() ? path : larger;
}

QImage DecodePicture(const std::string& path, QSize size) {
  const std::string file = PictureFileFor(path, size);
  // The game's pictures are JPEGs, read without Qt's plugins; anything else goes to Qt.
  if (QImage jpeg = ReadJpeg(file, size); !jpeg.isNull()) return jpeg;
  // A picture past the game's bounds is left undecoded by Qt's reader as well: an empty box.
  if (!PictureWithinBounds(file, size)) return QImage();
  QImageReader reader(QString::fromStdString(file));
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

void DropPrefetchedPictures() {
  std::map<std::string, Request> dropped;
  {
    Prefetch& p = Pending();
    std::lock_guard lock(p.m);
    dropped.swap(p.byPath);
  }
  // Each request waits for its thread as it goes, outside the lock.
  dropped.clear();
}

}  // namespace brenvola
