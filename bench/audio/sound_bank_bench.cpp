// PlaySound of an element whose file has not been read yet: a spoken number (about a second)
// and a three-minute music piece, both 22050 Hz mono 16-bit, generated here. "Call" is what
// the game's thread waits for; "UntilSounding" adds the reading on the bank's loader thread,
// i.e. how late the sound starts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"

namespace {

namespace fs = std::filesystem;
using brenvola::SoundBank;

constexpr int kNumber = 7;
constexpr int kMusic = brenvola::kFirstMusicSound;

void WriteWav(const std::string& path, double seconds) {
  const int rate = 22050;
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(6000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(s.data()), bytes);
}

struct Setup {
  fs::path dir = fs::temp_directory_path() / ("brenvola-audio-bench-" + std::to_string(::getpid()));
  std::unique_ptr<SoundBank> bank;
  Setup() {
    for (const char* sub : {"Numeri", "Musiche"}) fs::create_directories(dir / "Brenvola" / sub);
    WriteWav(dir.string() + brenvola::SoundFile(kNumber), 1.0);
    WriteWav(dir.string() + brenvola::SoundFile(kMusic), 180.0);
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
