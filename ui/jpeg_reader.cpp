// The game's JPEG pictures read straight through libjpeg.
#include "ui/jpeg_reader.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace brenvola {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the reading function, which gives up on the picture.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

extern "C" void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}
// Warnings (a picture cut short, say) are not printed: the picture is shown as far as it goes.
extern "C" void NoMessage(j_common_ptr) {}

// Metadata Qt's reader acts on: an orientation (Exif) or a colour profile (ICC). Such a
// picture is left to Qt's reader, so that it comes out as Qt would have it.
bool CarriesMetadataQtUses(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
      return true;
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= 12 && std::memcmp(m->data, "ICC_PROFILE\0", 12) == 0)
      return true;
  }
  return false;
}

// The decoded pixels, in QImage::Format_RGB32 rows, and what Qt keeps beside them.
struct Decoded {
  unsigned char* pixels = nullptr;  // malloc'ed; freed by the caller or the image taking it
  int width = 0;
  int height = 0;
  int dotsPerMeterX = 0;  // 0: the file says nothing
  int dotsPerMeterY = 0;
};

// Only plain data lives in this function, so that a jump out of libjpeg on an error leaves
// nothing behind but the buffer freed on the way out.
bool Decode(std::FILE* file, QSize size, Decoded& out) {
#if defined(JCS_EXTENSIONS)
  jpeg_decompress_struct info{};
  ErrorJump error;
  unsigned char* volatile pixels = nullptr;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOnError;
  error.manager.output_message = NoMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr || CarriesMetadataQtUses(info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Shrinking while decoding, in eighths, as Qt's reader asks for it: never below the size
  // wanted; what is left is done by a smooth scaling afterwards.
  if (!size.isEmpty()) {
    const double f = std::min(static_cast<double>(info.image_width) / size.width(),
                              static_cast<double>(info.image_height) / size.height());
    info.scale_num = static_cast<unsigned>(std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8));
    info.scale_denom = 8;
  }
  // Straight into RGB32's bytes: blue, green, red, then an opaque byte (on a little-endian
  // machine; the other order on a big-endian one).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  info.out_color_space = JCS_EXT_BGRX;
#else
  info.out_color_space = JCS_EXT_XRGB;
#endif
  jpeg_calc_output_dimensions(&info);
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
  pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  out.pixels = pixels;
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  if (info.density_unit == 1) {  // dots per inch
    out.dotsPerMeterX = static_cast<int>(100. * info.X_density / 2.54);
    out.dotsPerMeterY = static_cast<int>(100. * info.Y_density / 2.54);
  } else if (info.density_unit == 2) {  // dots per centimetre
    out.dotsPerMeterX = static_cast<int>(100. * info.X_density);
    out.dotsPerMeterY = static_cast<int>(100. * info.Y_density);
  }
  jpeg_destroy_decompress(&info);
  return true;
#else
  (void)file;
  (void)size;
  (void)out;
  return false;  // a libjpeg without its colour-space extensions: Qt's reader does it all
#endif
}

}  // namespace

QImage ReadJpeg(const std::string& path, QSize size) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return QImage();
  // A JPEG starts with its start-of-image marker; anything else is not for this reader.
  unsigned char start[2] = {0, 0};
  const bool jpeg = std::fread(start, 1, 2, file) == 2 && start[0] == 0xFF && start[1] == 0xD8;
  Decoded d;
  const bool read = jpeg && std::fseek(file, 0, SEEK_SET) == 0 && Decode(file, size, d);
  std::fclose(file);
  if (!read) return QImage();
  QImage image(d.pixels, d.width, d.height, d.width * 4, QImage::Format_RGB32,
               [](void* pixels) { std::free(pixels); }, d.pixels);
  if (image.isNull()) {
    std::free(d.pixels);
    return QImage();
  }
  if (d.dotsPerMeterX > 0 && d.dotsPerMeterY > 0) {
    image.setDotsPerMeterX(d.dotsPerMeterX);
    image.setDotsPerMeterY(d.dotsPerMeterY);
  }
  if (!size.isEmpty() && image.size() != size)
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QSize JpegSize(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return QSize();
  jpeg_decompress_struct info{};
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOnError;
  error.manager.output_message = NoMessage;
  QSize size;
  if (setjmp(error.jump) == 0) {
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    size = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  }
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return size;
}

}  // namespace brenvola
