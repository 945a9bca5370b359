// Reading a WAV file's header and streaming its samples through SDL's converter.
#include "audio/wav_stream.h"

#include "audio/sdl_library.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

namespace brenvola {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kReadBytes = 16384;  // one read from the file: ~90 ms of 44.1 kHz stereo
constexpr std::size_t kFileBufferBytes = 131072;  // read from the disk at a time: ~1 s of the music

std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// SDL's sample format for a WAV sample encoding; 0 when SDL cannot convert it.
SDL_AudioFormat SampleFormat(std::uint16_t tag, int bits) {
  if (tag == kFormatPcm) {
    if (bits == 8) return AUDIO_U8;
    if (bits == 16) return AUDIO_S16LSB;
    if (bits == 32) return AUDIO_S32LSB;
  }
  if (tag == kFormatFloat && bits == 32) return AUDIO_F32LSB;
  return 0;
}

}  // namespace

double WavHeader::SecondsOf(long long bytes) const {
  if (bits <= 0 || channels <= 0 || rate <= 0) return 0;
  return static_cast<double>(bytes) * 8 / (static_cast<double>(bits) * channels * rate);
}

std::optional<WavHeader> ReadWavHeader(std::FILE* file) {
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<long long>(st.st_size);
  unsigned char riff[12];
  if (std::fread(riff, 1, sizeof riff, file) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;

  // The chunks in turn: "fmt " describes the samples, "data" holds them; others are skipped.
  WavHeader h;
  bool described = false;
  for (;;) {
    unsigned char head[8];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) return std::nullopt;
    const std::uint32_t size = U32(head + 4);
    const long body = std::ftell(file);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      if (size < 16 || std::fread(fmt.data(), 1, std::min<std::size_t>(size, fmt.size()), file) <
                           std::min<std::size_t>(size, 16))
        return std::nullopt;
      h.encoding = U16(&fmt[0]);
      h.channels = U16(&fmt[2]);
      h.rate = static_cast<int>(std::min<std::uint32_t>(U32(&fmt[4]), 0x7FFFFFFF));
      h.blockAlign = U16(&fmt[12]);
      h.bits = U16(&fmt[14]);
      // The extensible header carries the real encoding in the first two bytes of its GUID.
      if (h.encoding == kFormatExtensible && size >= 40) h.encoding = U16(&fmt[24]);
      described = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!described) return std::nullopt;  // samples before their description
      h.dataStart = body;
      h.claimedBytes = size;
      // A data chunk that claims more than the file holds: what is there.
      h.dataBytes = std::min<long long>(size, std::max(0LL, fileSize - body));
      return h;
    }
    // Chunks are padded to an even length.
    if (std::fseek(file, body + static_cast<long>(size) + (size & 1), SEEK_SET) != 0) return std::nullopt;
  }
}

bool SoundWithinBounds(const WavHeader& h, double longestSeconds) {
  if (h.rate < kLowestSoundRate || h.rate > kHighestSoundRate) return false;
  if (h.channels < 1 || h.channels > kMostSoundChannels) return false;
  if (longestSeconds <= 0) return true;
  return h.bits > 0 && h.claimedBytes <= kLargestWholeSoundBytes && h.ClaimedSeconds() <= longestSeconds;
}

std::unique_ptr<WavStream> WavStream::Open(const std::string& path, int outRate, int outChannels) {
  std::unique_ptr<WavStream> w(new WavStream());
  w->file_ = std::fopen(path.c_str(), "rb");
  if (!w->file_) return nullptr;
  // A pass of the mixer takes a few kilobytes: the file is read from the disk in larger
  // pieces, so that most passes do not call the kernel at all. The buffer is the stream's
  // own: given none, the C library keeps its usual few kilobytes whatever size is asked.
  w->fileBuffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferBytes);
  std::setvbuf(w->file_, w->fileBuffer_.get(), _IOFBF, kFileBufferBytes);
  const std::optional<WavHeader> h = ReadWavHeader(w->file_);
  // A piece streams whatever its length: only what is played is ever read.
  if (!h || !SoundWithinBounds(*h, 0)) return nullptr;
  const SDL_AudioFormat format = SampleFormat(h->encoding, h->bits);
  const int channels = h->channels, rate = h->rate;
  w->blockAlign_ = h->blockAlign;
  if (!format || w->blockAlign_ != channels * (h->bits / 8)) return nullptr;
  w->dataStart_ = h->dataStart;
  long long bytes = h->dataBytes;
  bytes -= bytes % w->blockAlign_;
  if (bytes <= 0) return nullptr;
  w->dataBytes_ = static_cast<std::uint32_t>(bytes);

  // The converter's resampler keeps a little input back and loses it at the end of some
  // pieces, so the piece is followed by silence and its output cut at its exact length.
  const long long frames = w->dataBytes_ / static_cast<std::uint32_t>(w->blockAlign_);
  w->outFrames_ = (frames * outRate + rate - 1) / rate;
  w->silence_ = format == AUDIO_U8 ? 0x80 : 0;
  w->convert_ = Sdl().SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                   static_cast<Uint8>(outChannels), outRate);
  if (!w->convert_) return nullptr;
  w->outFrameBytes_ = outChannels * static_cast<int>(sizeof(std::int16_t));
  w->Rewind();
  return w;
}

WavStream::~WavStream() {
  if (convert_) Sdl().SDL_FreeAudioStream(convert_);
  if (file_) std::fclose(file_);
}

void WavStream::Rewind() {
  Sdl().SDL_AudioStreamClear(convert_);
  std::fseek(file_, dataStart_, SEEK_SET);
  readBytes_ = 0;
  producedFrames_ = 0;
  flushed_ = false;
  finished_ = false;
}

// Feeds the converter until it holds wantBytes of output or the piece's samples run out.
bool WavStream::Fill(int wantBytes) {
  unsigned char buffer[kReadBytes];
  const int whole = kReadBytes - kReadBytes % blockAlign_;
  while (Sdl().SDL_AudioStreamAvailable(convert_) < wantBytes && !flushed_) {
    const std::uint32_t left = dataBytes_ - readBytes_;
    std::size_t got = 0;
    if (left > 0) got = std::fread(buffer, 1, std::min<std::uint32_t>(left, static_cast<std::uint32_t>(whole)), file_);
    got -= got % static_cast<std::size_t>(blockAlign_);
    if (got == 0) {
      // The end (or a read error): what the converter still holds comes out.
      std::memset(buffer, silence_, static_cast<std::size_t>(whole));
      Sdl().SDL_AudioStreamPut(convert_, buffer, whole);
      Sdl().SDL_AudioStreamFlush(convert_);
      flushed_ = true;
      break;
    }
    readBytes_ += static_cast<std::uint32_t>(got);
    if (Sdl().SDL_AudioStreamPut(convert_, buffer, static_cast<int>(got)) != 0) return false;
  }
  return true;
}

int WavStream::Read(std::int16_t* out, int frames) {
  frames = static_cast<int>(std::min<long long>(frames, outFrames_ - producedFrames_));
  if (frames <= 0) finished_ = true;
  if (finished_) return 0;
  const int want = frames * outFrameBytes_;
  if (!Fill(want)) {
    finished_ = true;
    return 0;
  }
  const int got = Sdl().SDL_AudioStreamGet(convert_, out, want);
  const int produced = got > 0 ? got / outFrameBytes_ : 0;
  producedFrames_ += produced;
  if (producedFrames_ >= outFrames_ ||
      (produced < frames && flushed_ && Sdl().SDL_AudioStreamAvailable(convert_) < outFrameBytes_))
    finished_ = true;
  return produced;
}

}  // namespace brenvola
