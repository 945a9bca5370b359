// A music piece read from its WAV file a little at a time, converted to the mixer's output
// format as it goes, so that a three-minute piece never sits whole in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct _SDL_AudioStream;

namespace brenvola {

class WavStream {
 public:
  // Opens a PCM WAV file (8-, 16- or 32-bit integer or 32-bit float, any rate, one or two
  // channels) for output as 16-bit samples at outRate with outChannels. nullptr for a file
  // that is missing, not a WAV file, in another encoding, cut short in its header, or empty.
  static std::unique_ptr<WavStream> Open(const std::string& path, int outRate, int outChannels);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  // Back to the first sample.
  void Rewind();
  // Up to `frames` output frames into `out`; fewer only at the end of the piece, 0 after it.
  int Read(std::int16_t* out, int frames);
  bool Finished() const { return finished_; }

 private:
  WavStream() = default;
  bool Fill(int wantBytes);

  std::unique_ptr<char[]> fileBuffer_;  // the file's read buffer, outliving the file
  std::FILE* file_ = nullptr;
  _SDL_AudioStream* convert_ = nullptr;
  long dataStart_ = 0;
  std::uint32_t dataBytes_ = 0;  // the sample data in the file (never past its end)
  std::uint32_t readBytes_ = 0;
  int blockAlign_ = 0;
  int outFrameBytes_ = 0;
  long long outFrames_ = 0;  // the piece's length in output frames
  long long producedFrames_ = 0;
  int silence_ = 0;
  bool flushed_ = false;
  bool finished_ = false;
};

}  // namespace brenvola
