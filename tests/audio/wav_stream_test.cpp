// The music stream read straight, without the bank: what comes out, and how often it asks the
// kernel for more of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/wav_stream.h"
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

}  // namespace
}  // namespace brenvola
