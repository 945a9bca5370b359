// The game's JPEG pictures read straight through libjpeg.
#include "ui/jpeg_reader.h"

#include <QImageReader>
#include <QString>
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

// libjpeg calls this now and then while it reads the file: one with more scans than any
// picture needs is given up, as each scan runs over the whole image.
extern "C" void StopAfterTooManyScans(j_common_ptr common) {
  if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMostScans) common->err->error_exit(common);
}

// Shrinking while decoding, in eighths, as Qt's reader asks for it: never below the size
// wanted; what is left is done by a smooth scaling afterwards.
void AskForSize(jpeg_decompress_struct& info, QSize size) {
  if (size.isEmpty()) return;
  const double f = std::min(static_cast<double>(info.image_width) / size.width(),
                            static_cast<double>(info.image_height) / size.height());
  info.scale_num = static_cast<unsigned>(std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8));
  info.scale_denom = 8;
}

// The bytes of the whole-image buffer libjpeg keeps for this file (the header read), or 0
// when it decodes row by row: a JPEG with one scan that holds every colour.
std::int64_t WholeImageBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
  auto roundUp = [](std::int64_t n, std::int64_t m) { return m > 0 ? (n + m - 1) / m * m : n; };
  std::int64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& comp = info.comp_info[c];
    bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) * roundUp(comp.height_in_blocks, comp.v_samp_factor) *
             DCTSIZE2 * static_cast<std::int64_t>(sizeof(JCOEF));
  }
  return bytes;
}

// What the header claims against the game's bounds, for a decoding at `size`.
bool HeaderWithinBounds(const jpeg_decompress_struct& info, QSize size) {
  const std::int64_t w = info.image_width, h = info.image_height;
  if (w < 1 || h < 1 || w > kLargestPictureSide || h > kLargestPictureSide || w * h > kLargestPicturePixels)
    return false;
  if (WholeImageBytes(info) > kLargestDecodeBytes) return false;
  // Decoded at its own size, the picture is as large as it says.
  return !size.isEmpty() || w * h * 4 <= kLargestDecodeBytes;
}

// Should a header slip past the count above, libjpeg itself refuses a whole-image buffer
// beyond the bound (with no disk to spill to, it gives up instead).
constexpr long kLibraryMemory = static_cast<long>(kLargestDecodeBytes + (8 << 20));

// The scans of a JPEG file, counted by walking its markers (from its start): each segment
// carries its length; after a scan's header come its coded bytes, where a 0xFF is followed
// only by 0x00 (a stuffed 0xFF) or a restart marker. Stops counting past `most`.
int CountScans(std::FILE* file, int most) {
  int scans = 0;
  if (std::getc(file) != 0xFF || std::getc(file) != 0xD8) return 0;
  for (int c = std::getc(file); c != EOF && scans <= most; c = std::getc(file)) {
    if (c != 0xFF) continue;  // coded bytes of a scan
    do c = std::getc(file);
    while (c == 0xFF);  // fill bytes before a marker
    if (c == EOF || c == 0xD9) break;  // the end of the picture
    if (c == 0x00 || (c >= 0xD0 && c <= 0xD7) || c == 0x01) continue;  // markers without a length
    const int high = std::getc(file), low = std::getc(file);
    if (high == EOF || low == EOF) break;
    const long length = (high << 8) | low;
    if (length < 2 || std::fseek(file, length - 2, SEEK_CUR) != 0) break;
    if (c == 0xDA) ++scans;
  }
  return scans;
}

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
  info.mem->max_memory_to_use = kLibraryMemory;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = StopAfterTooManyScans;
  info.progress = &progress;
  jpeg_stdio_src(&info, file);
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  // Nothing is decoded past the bounds, not even a picture this reader leaves to Qt's.
  if (!HeaderWithinBounds(info, size) || info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr ||
      CarriesMetadataQtUses(info)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  AskForSize(info, size);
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

// The header of the JPEG `file` against the bounds, and its scans counted when it has several.
bool JpegWithinBounds(std::FILE* file, QSize size) {
  jpeg_decompress_struct info{};
  ErrorJump error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOnError;
  error.manager.output_message = NoMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  const bool within = HeaderWithinBounds(info, size);
  const bool severalScans = info.progressive_mode || info.comps_in_scan < info.num_components;
  jpeg_destroy_decompress(&info);
  if (!within) return false;
  return !severalScans || (std::fseek(file, 0, SEEK_SET) == 0 && CountScans(file, kMostScans) <= kMostScans);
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

bool PictureWithinBounds(const std::string& path, QSize size) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return false;
  unsigned char start[2] = {0, 0};
  const bool jpeg = std::fread(start, 1, 2, file) == 2 && start[0] == 0xFF && start[1] == 0xD8;
  const bool within = jpeg && std::fseek(file, 0, SEEK_SET) == 0 && JpegWithinBounds(file, size);
  std::fclose(file);
  if (jpeg) return within;
  // Another format: Qt's reader decodes it whole, then shrinks it.
  QImageReader reader(QString::fromStdString(path));
  const QSize own = reader.size();
  if (!own.isValid() || own.isEmpty()) return false;
  const std::int64_t w = own.width(), h = own.height();
  if (w > kLargestPictureSide || h > kLargestPictureSide || w * h > kLargestPicturePixels) return false;
  const QImage::Format format = reader.imageFormat();
  const int bits = format == QImage::Format_Invalid ? 32 : std::max(32, static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel()));
  return w * h * (bits / 8) <= kLargestDecodeBytes;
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
