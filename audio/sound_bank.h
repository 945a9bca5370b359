// The game's sound bank over SDL2_mixer: 119 elements, one mixer channel each, every element
// bound to its file below the installation folder and read the first time it is played; the
// music pieces are streamed from their files instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/services.h"

namespace brenvola {

// How the music steps back while a number is announced or a remark is spoken: down to
// `level` within `attackMs`, held `holdMs` after the voice ends, back to full over `releaseMs`.
struct Ducking {
  float level = 0.35f;
  int attackMs = 80;
  int holdMs = 250;
  int releaseMs = 700;
};

// The mixed output the bank asks of the audio device: stereo 16-bit at this rate, the format
// of the game's music, which therefore streams as it is, its stereo image and its top octave
// kept. The spoken numbers, the remarks and the noises are mono at 22050 Hz: the mixer
// converts each once, when it reads it, to this rate, the same in both channels.
inline constexpr int kOutputRate = 32000;
inline constexpr int kOutputChannels = 2;

// How long the audio device stays open with nothing sounding. A device that is open keeps a
// thread of SDL's mixing silence many times a second, so a quiet game closes it and opens it
// again for the next sound, which is heard from its first sample.
inline constexpr int kQuietBeforeCloseMs = 3000;

// The real bank; one at a time per process (SDL_mixer is a single global mixer). Nothing of
// the audio is started when it is made: the audio driver starts on the bank's own thread at
// the first sound (or IsOpen), the device opens for a sound and closes after quietMs with
// nothing sounding. Without a device, every call still returns at once and nothing sounds.
// All calls come from one thread (the user-interface thread); files are read, and the device
// opened, on a loader thread of the bank, so PlaySound never waits: a sound starts as soon as
// its file has been read and the device is open.
class SoundBank final : public Sounds {
 public:
  explicit SoundBank(Ducking ducking = {}, int quietMs = kQuietBeforeCloseMs);
  ~SoundBank() override;
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Binds every element, in index order, to gameFolder + SoundFile(n). Nothing is read yet;
  // binding again forgets what was read before, once the loader has finished what it is
  // doing (opening or closing the device, reading a file).
  void Bind(const std::string& gameFolder);

  // Plays element n from its start, restarting it if it still sounds. Returns at once.
  // A missing, unreadable or non-WAV file, no device, an index outside 0..118: silence.
  void PlaySound(int n) override;
  // Silences element n (also a play still waiting for its file).
  void StopSound(int n) override;

  // True when the audio driver started, so that sounds can play (waits for the start).
  bool IsOpen() const;
  // True while the audio device is open (a sound plays, or played less than quietMs ago),
  // or on its way to open or to close.
  bool DeviceOpen() const;
  // True while element n sounds.
  bool Sounding(int n) const;
  // For measuring: `watch` sees every mixing pass the device is given (16-bit samples at
  // kOutputRate, kOutputChannels interleaved), on the audio thread, so it must be quick.
  // Set it while no sound plays; nullptr stops it.
  using OutputWatch = void (*)(const std::int16_t* samples, int count, void* context);
  void WatchOutput(OutputWatch watch, void* context);

  // Waits until every file asked for so far has been read (or found unusable) and every
  // sound asked for has started.
  void WaitForLoads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brenvola
