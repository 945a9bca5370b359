// PlaySound of an element whose file has not been read yet: a spoken number (about a second)
// and a three-minute music piece, both 22050 Hz mono 16-bit, generated here. "Call" is what
// the game's thread waits for; "UntilSounding" adds the reading on the bank's loader thread,
// i.e. how late the sound starts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "tests/audio/wav_tools.h"

namespace {

namespace fs = std::filesystem;
using brenvola::SoundBank;

constexpr int kNumber = 7;
constexpr int kMusic = brenvola::sound::kMusicFirst;

// A 440 Hz tone of the given length, 22050 Hz mono 16-bit.
void WriteTone(const std::string& path, double seconds) {
  constexpr int kRate = 22050;
  brenvola::test::WriteWav(path, brenvola::test::Tone(440.0, seconds, 6000, kRate), kRate);
}

struct Setup {
  fs::path dir = fs::temp_directory_path() / ("brenvola-audio-bench-" + std::to_string(::getpid()));
  std::unique_ptr<SoundBank> bank;
  Setup() {
    for (const char* sub : {"Numeri", "Musiche"}) fs::create_directories(dir / "Brenvola" / sub);
    WriteTone(dir.string() + brenvola::SoundFile(kNumber), 1.0);
    WriteTone(dir.string() + brenvola::SoundFile(kMusic), 180.0);
    bank = std::make_unique<SoundBank>();
  }
  ~Setup() {
    bank.reset();
    fs::remove_all(dir);
  }
};
Setup& Shared() {
  static Setup s;
  return s;
}

void FirstPlayCall(benchmark::State& state, int n) {
  Setup& s = Shared();
  if (!s.bank->IsOpen()) {
    state.SkipWithError("no audio device opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.bank->Bind(s.dir.string() + "/");  // forget what was read
    state.ResumeTiming();
    s.bank->PlaySound(n);
    state.PauseTiming();
    s.bank->WaitForLoads();
    s.bank->StopSound(n);
    state.ResumeTiming();
  }
}

void FirstPlayUntilSounding(benchmark::State& state, int n) {
  Setup& s = Shared();
  if (!s.bank->IsOpen()) {
    state.SkipWithError("no audio device opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.bank->Bind(s.dir.string() + "/");
    state.ResumeTiming();
    s.bank->PlaySound(n);
    s.bank->WaitForLoads();
    state.PauseTiming();
    if (!s.bank->Sounding(n)) state.SkipWithError("the sound did not start");
    s.bank->StopSound(n);
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(FirstPlayCall, Number1s, kNumber)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPlayCall, Music3min, kMusic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPlayUntilSounding, Number1s, kNumber)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPlayUntilSounding, Music3min, kMusic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No sound card needed: the dummy driver mixes in real time and discards the output.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
