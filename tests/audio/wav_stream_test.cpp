// The music stream read straight, without the bank: what comes out, and how often it asks the
// kernel for more of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/wav_stream.h"
#include "tests/support/crafted_sounds.h"
#include "wav_tools.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using test::Samples;

// Read calls this thread has made so far (the kernel's per-thread count).
long long ReadCalls() {
  std::ifstream in("/proc/thread-self/io");
  for (std::string key; in >> key;) {
    long long value = 0;
    in >> value;
    if (key == "syscr:") return value;
  }
  return -1;
}

// A piece played through as the mixer plays it: a pass of 1024 stereo frames at a time
// (32 ms at 32 kHz) until the piece ends. Its samples come out whole and in order, and the
// file is read in large pieces: a few kilobytes a pass would be a read call every pass or two.
TEST(WavStream, APieceComesOutWholeAndItsFileIsReadInLargePieces) {
  const fs::path dir = fs::temp_directory_path() / ("brenvola-wav-stream-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "piece.wav").string();
  // Ten seconds of a stereo glide at the output's own rate and channels: nothing to convert,
  // so every sample must come out as it went in.
  const int rate = 32000;
  const Samples piece = test::Interleave(test::Glide(200, 3000, 10, 12000, rate), test::Glide(3000, 200, 10, 9000, rate));
  test::WriteWav(path, piece, rate, 2);
  const auto fileBytes = static_cast<long long>(fs::file_size(path));

  // The first stream loads SDL, reading its libraries: the count starts with the second.
  ASSERT_NE(WavStream::Open(path, rate, 2), nullptr);
  const long long before = ReadCalls();
  ASSERT_GE(before, 0) << "the kernel's per-thread counts are needed";
  auto stream = WavStream::Open(path, rate, 2);
  ASSERT_NE(stream, nullptr);
  Samples out;
  Samples pass(2048);
  for (int guard = 0; guard < 10000 && !stream->Finished(); ++guard) {
    const int got = stream->Read(pass.data(), 1024);
    out.insert(out.end(), pass.begin(), pass.begin() + 2 * got);
  }
  const long long reads = ReadCalls() - before;
  stream.reset();
  fs::remove_all(dir);

  ASSERT_TRUE(out == piece) << "samples out: " << out.size() << ", in: " << piece.size();
  // 1.25 MB of file: with 128 KiB at a time, about ten reads (and a few for the header).
  // Reading as the mixer asks, in 16 KiB pieces or less, would take eighty or more.
  EXPECT_LE(reads, fileBytes / 131072 + 6) << reads << " read calls for " << fileBytes << " bytes";
}

// The headers a sound file may carry against the bounds of the game's sounds: what the music
// stream opens (any length), and what may be read whole (half a minute at most).
TEST(WavBounds, RatesChannelsAndLengthsOutsideTheGamesSoundsAreRefused) {
  using test::WavClaim;
  const fs::path dir = fs::temp_directory_path() / ("brenvola-wav-bounds-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* what;
    WavClaim claim;
    bool streams;
    bool readWhole;
  };
  const Case cases[] = {
      {"the voices' format: mono, 16-bit, 22050 Hz, 1.5 s", {1, 1, 22050, 16, 66150}, true, true},
      {"the music's format: stereo, 16-bit, 32000 Hz, 2 s", {1, 2, 32000, 16, 256000}, true, true},
      {"8000 Hz, the lowest rate", {1, 1, 8000, 16, 16000}, true, true},
      {"48000 Hz, the highest rate", {1, 2, 48000, 16, 192000}, true, true},
      {"1 Hz", {1, 1, 1, 16, 32000}, false, false},
      {"7999 Hz", {1, 1, 7999, 16, 32000}, false, false},
      {"48001 Hz", {1, 1, 48001, 16, 32000}, false, false},
      {"4294967295 Hz", {1, 1, 0xFFFFFFFFu, 16, 32000}, false, false},
      {"no channel", {1, 0, 22050, 16, 32000}, false, false},
      {"3 channels", {1, 3, 22050, 16, 32004}, false, false},
      {"255 channels", {1, 255, 22050, 16, 32130}, false, false},
      {"65535 channels", {1, 65535, 22050, 16, 32000}, false, false},
      {"31 s: streams, too long to read whole", {1, 1, 8000, 8, 248000}, true, false},
      {"claiming 4 GB with 32 KB there: streams what is there, not read whole", {1, 1, 22050, 16, 32000, 0xFFFFFFF0LL}, true, false},
      {"claiming 40 s with 1 s there", {1, 1, 22050, 16, 44100, 40 * 44100}, true, false},
      {"24-bit, 10 s: read whole only", {1, 1, 22050, 24, 661500}, false, true},
      {"24-bit, 40 s: neither", {1, 1, 8000, 24, 960000}, false, false},
      {"A-law, 1 s: read whole only", {6, 1, 22050, 8, 22050}, false, true},
      {"32-bit float at 1 Hz", {3, 2, 1, 32, 32000}, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = (dir / (std::to_string(++n) + ".wav")).string();
    test::WriteText(path, test::CraftedWav(c.claim));
    EXPECT_EQ(WavStream::Open(path, 32000, 2) != nullptr, c.streams) << c.what;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const std::optional<WavHeader> header = ReadWavHeader(file);
    std::fclose(file);
    ASSERT_TRUE(header.has_value()) << c.what;
    EXPECT_EQ(SoundWithinBounds(*header, kLongestWholeSound), c.readWhole) << c.what;
  }
  fs::remove_all(dir);
}

// The lowest rate the stream takes, streamed through: the piece comes out at its length at
// the output's rate, and no more.
TEST(WavBounds, TheLowestRateStreamsAtItsLength) {
  const fs::path dir = fs::temp_directory_path() / ("brenvola-wav-low-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "low.wav").string();
  test::WriteWav(path, test::Tone(300, 2.0, 8000, 8000), 8000);
  auto stream = WavStream::Open(path, 32000, 2);
  ASSERT_NE(stream, nullptr);
  long long frames = 0;
  Samples pass(2048);
  for (int guard = 0; guard < 10000 && !stream->Finished(); ++guard) frames += stream->Read(pass.data(), 1024);
  EXPECT_EQ(frames, 64000);
  stream.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brenvola
