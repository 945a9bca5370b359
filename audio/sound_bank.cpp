// The sound bank over SDL2_mixer: element n plays on mixer channel n; files are read by a
// loader thread the first time they are played; the music dips under spoken words.
#include "audio/sound_bank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "audio/sound_files.h"

namespace brenvola {
namespace {

constexpr int kChunkFrames = 512;  // about 23 ms of output per mixing pass

// True when the file starts like a RIFF/WAVE file. Anything else (a text, a picture, another
// audio format, a folder) is refused before the mixer sees it, so it stays silent.
bool LooksLikeWav(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[12];
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head &&
                  std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
  std::fclose(f);
  return ok;
}

Mix_Chunk* ReadWav(const std::string& path) {
  if (!LooksLikeWav(path)) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk && chunk->alen == 0) {
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}

// The music's gain, worked out on the audio thread only: the effect on each voice channel
// notes that a voice sounds in this mixing pass, the effect on the music channels scales the
// music, and the post-mix hook closes the pass. SDL_mixer runs all three inside its mixing
// callback, one pass after the other, so this state needs no lock; none of them calls back
// into SDL_mixer.
struct Ducker {
  float level = 0.35f;
  float downPerFrame = 0.0f;
  float upPerFrame = 0.0f;
  int holdFrames = 0;
  int channels = 1;

  float gain = 1.0f;          // music gain at the start of the pass
  bool voiceSeen = false;     // a voice channel mixed in this pass
  int holdLeft = 0;           // frames the music stays down after the last voice
  bool decided = false;       // the pass's direction has been fixed by the first music channel
  bool down = false;

  void Decide() {
    if (!decided) {
      down = voiceSeen || holdLeft > 0;
      decided = true;
    }
  }
  // The gain after `frames` frames of ramp from the pass's starting gain.
  float After(int frames) const {
    if (down) return std::max(level, gain - downPerFrame * static_cast<float>(frames));
    return std::min(1.0f, gain + upPerFrame * static_cast<float>(frames));
  }
};

void SDLCALL VoiceEffect(int, void*, int, void* udata) { static_cast<Ducker*>(udata)->voiceSeen = true; }

void SDLCALL MusicEffect(int, void* stream, int len, void* udata) {
  Ducker& d = *static_cast<Ducker*>(udata);
  d.Decide();
  if (d.gain >= 1.0f && !d.down) return;  // full volume: leave the samples as they are
  auto* s = static_cast<std::int16_t*>(stream);
  const int samples = len / static_cast<int>(sizeof(std::int16_t));
  for (int i = 0; i < samples; ++i) {
    const float g = d.After(i / d.channels);
    s[i] = static_cast<std::int16_t>(std::clamp(static_cast<float>(s[i]) * g, -32768.0f, 32767.0f));
  }
}

void SDLCALL PostMix(void* udata, Uint8*, int len) {
  Ducker& d = *static_cast<Ducker*>(udata);
  const int frames = len / static_cast<int>(sizeof(std::int16_t)) / d.channels;
  d.Decide();
  d.gain = d.After(frames);
  d.holdLeft = d.voiceSeen ? d.holdFrames : std::max(0, d.holdLeft - frames);
  d.voiceSeen = false;
  d.decided = false;
}

}  // namespace

struct SoundBank::Impl {
  enum class State { Unread, Loading, Ready, Unusable };
  struct Element {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    State state = State::Unread;
    bool playWhenRead = false;
    unsigned binding = 0;  // which Bind the path belongs to
  };

  bool sdlUp = false;
  bool open = false;
  Ducker ducker;

  mutable std::mutex m;
  mutable std::condition_variable wake;   // work for the loader
  mutable std::condition_variable idle;   // the loader has nothing left to read
  std::array<Element, kSoundCount> el;
  std::deque<int> queue;
  bool reading = false;
  bool quit = false;
  std::thread loader;

  explicit Impl(const Ducking& ducking);
  ~Impl();
  void Loader();
  void StartLocked(int n);
};

SoundBank::Impl::Impl(const Ducking& ducking) {
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into events nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return;
  sdlUp = true;
  // A fixed output format: SDL converts to whatever the device really wants.
  if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) < 0) return;
  if (Mix_AllocateChannels(kSoundCount) < kSoundCount) {
    Mix_CloseAudio();
    return;
  }
  open = true;

  int rate = kOutputRate;
  Uint16 format = AUDIO_S16SYS;
  int channels = kOutputChannels;
  Mix_QuerySpec(&rate, &format, &channels);
  ducker.channels = std::max(1, channels);
  ducker.level = std::clamp(ducking.level, 0.0f, 1.0f);
  const float range = 1.0f - ducker.level;
  ducker.downPerFrame = range / std::max(1.0f, ducking.attackMs * rate / 1000.0f);
  ducker.upPerFrame = range / std::max(1.0f, ducking.releaseMs * rate / 1000.0f);
  ducker.holdFrames = std::max(0, ducking.holdMs) * rate / 1000;
  Mix_SetPostMix(PostMix, &ducker);

  try {
    loader = std::thread([this] { Loader(); });
  } catch (const std::system_error&) {
    // No thread for reading files: the game goes on without sound rather than stall on reads.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    open = false;
  }
}

SoundBank::Impl::~Impl() {
  if (loader.joinable()) {
    {
      std::lock_guard lock(m);
      quit = true;
    }
    wake.notify_all();
    loader.join();
  }
  if (open) {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (Element& e : el) {
      Mix_FreeChunk(e.chunk);
      e.chunk = nullptr;
    }
    Mix_CloseAudio();
  }
  if (sdlUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBank::Impl::Loader() {
  std::unique_lock lock(m);
  for (;;) {
    if (queue.empty()) idle.notify_all();
    wake.wait(lock, [this] { return quit || !queue.empty(); });
    if (quit) return;
    const int n = queue.front();
    queue.pop_front();
    if (el[n].state != State::Loading) continue;  // already read, or bound anew meanwhile
    const std::string path = el[n].path;
    const unsigned binding = el[n].binding;
    reading = true;
    lock.unlock();
    Mix_Chunk* chunk = ReadWav(path);
    lock.lock();
    reading = false;
    Element& e = el[n];
    if (e.binding != binding || e.state != State::Loading) {
      Mix_FreeChunk(chunk);  // bound to another folder while reading
    } else {
      e.chunk = chunk;
      e.state = chunk ? State::Ready : State::Unusable;
      if (chunk && e.playWhenRead) StartLocked(n);
      e.playWhenRead = false;
    }
  }
}

// Plays element n's chunk from its start on channel n. A sounding channel is halted first,
// which also drops its effects, so the effects are always set on an idle channel and the
// first mixed pass of the new play already goes through them.
void SoundBank::Impl::StartLocked(int n) {
  Mix_HaltChannel(n);
  Mix_UnregisterAllEffects(n);
  if (IsMusicSound(n)) Mix_RegisterEffect(n, MusicEffect, nullptr, &ducker);
  if (IsVoiceSound(n)) Mix_RegisterEffect(n, VoiceEffect, nullptr, &ducker);
  Mix_PlayChannel(n, el[n].chunk, 0);
}

SoundBank::SoundBank(Ducking ducking) : impl_(std::make_unique<Impl>(ducking)) {}
SoundBank::~SoundBank() = default;

void SoundBank::Bind(const std::string& lblDir) {
  Impl& b = *impl_;
  std::lock_guard lock(b.m);
  for (int n = 0; n < kSoundCount; ++n) {
    Impl::Element& e = b.el[n];
    if (b.open) {
      Mix_HaltChannel(n);
      Mix_FreeChunk(e.chunk);
    }
    e.chunk = nullptr;
    e.path = lblDir + SoundFile(n);
    e.state = Impl::State::Unread;
    e.playWhenRead = false;
    ++e.binding;
  }
}

void SoundBank::PlaySound(int n) {
  Impl& b = *impl_;
  if (!b.open || n < 0 || n >= kSoundCount) return;
  std::lock_guard lock(b.m);
  Impl::Element& e = b.el[n];
  switch (e.state) {
    case Impl::State::Ready:
      b.StartLocked(n);
      break;
    case Impl::State::Unread:
      if (e.path.empty()) break;  // never bound
      e.state = Impl::State::Loading;
      e.playWhenRead = true;
      b.queue.push_back(n);
      b.wake.notify_one();
      break;
    case Impl::State::Loading:
      e.playWhenRead = true;
      break;
    case Impl::State::Unusable:
      break;
  }
}

void SoundBank::StopSound(int n) {
  Impl& b = *impl_;
  if (!b.open || n < 0 || n >= kSoundCount) return;
  std::lock_guard lock(b.m);
  b.el[n].playWhenRead = false;
  Mix_HaltChannel(n);
}

bool SoundBank::IsOpen() const { return impl_->open; }

bool SoundBank::Sounding(int n) const {
  if (!impl_->open || n < 0 || n >= kSoundCount) return false;
  return Mix_Playing(n) != 0;
}

void SoundBank::WaitForLoads() const {
  Impl& b = *impl_;
  if (!b.open) return;
  std::unique_lock lock(b.m);
  b.idle.wait(lock, [&b] { return b.queue.empty() && !b.reading; });
}

}  // namespace brenvola
