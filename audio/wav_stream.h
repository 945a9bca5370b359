// A music piece read from its WAV file a little at a time, converted to the mixer's output
// format as it goes, so that a three-minute piece never sits whole in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

struct _SDL_AudioStream;

namespace brenvola {

// What a WAV file's header says of its samples.
struct WavHeader {
  std::uint16_t encoding = 0;  // 1 integer PCM, 3 floating point, 2 and 0x11 ADPCM, 6 and 7 A-law and µ-law …
  int channels = 0;
  int rate = 0;                // frames a second
  int bits = 0;                // a sample's bits (4 for ADPCM)
  int blockAlign = 0;
  long dataStart = 0;          // where the samples start in the file
  long long claimedBytes = 0;  // what the data chunk says it holds
  long long dataBytes = 0;     // what the file really holds of it
  // The length of the samples there, or of those claimed, in seconds (0 when the header
  // gives no sample size).
  double Seconds() const { return SecondsOf(dataBytes); }
  double ClaimedSeconds() const { return SecondsOf(claimedBytes); }

 private:
  double SecondsOf(long long bytes) const;
};

// Reads the header of a WAV file from its start: the chunks in turn up to the data chunk,
// which must come after the description of its samples; the file is left at the first
// sample. Nothing for a file that is not such a WAV file, or is cut short in its header.
std::optional<WavHeader> ReadWavHeader(std::FILE* file);

// The sounds a game can have. The game's own are mono at 22050 Hz (the voices and noises, at
// most 6 s long) or stereo at 32000 Hz (the end-of-game sound, and the music pieces of one
// and a half to three minutes, which stream from their files). A file past these bounds is
// refused as a missing one is, and stays silent: a 32 KB file that claims one sample a
// second would otherwise come out as gigabytes at the mixer's rate.
inline constexpr int kLowestSoundRate = 8000;
inline constexpr int kHighestSoundRate = 48000;
inline constexpr int kMostSoundChannels = 2;
// A sound is read whole into memory and converted at once to the mixer's format, unless it is
// a music piece the stream can read (any length; only what is played is read). Read whole,
// half a minute at 48 kHz takes some 30 MB while it is converted, and a three-minute piece
// three times that: a sound read whole, a music piece in an encoding the stream cannot read
// as well, lasts at most this long, claimed or real, and holds at most this many bytes.
inline constexpr double kLongestWholeSound = 30;
inline constexpr long long kLargestWholeSoundBytes = 16LL << 20;

// Whether a sound with this header may be played: its rate and its channels; and, for one
// read whole (longestSeconds > 0), its length and its size in the file, claimed and real.
bool SoundWithinBounds(const WavHeader& header, double longestSeconds);

class WavStream {
 public:
  // Opens a PCM WAV file (8-, 16- or 32-bit integer or 32-bit float, one or two channels, at
  // a rate within the bounds above; any length) for output as 16-bit samples at outRate with
  // outChannels. nullptr for a file that is missing, not a WAV file, in another encoding,
  // past the bounds, cut short in its header, or empty.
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
