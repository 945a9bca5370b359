// The sound bank over SDL2_mixer: element n plays on mixer channel n, the music pieces stream
// through the mixer's music hook; files are read and the device opened by a loader thread;
// the music dips under spoken words; the device closes when the game has been quiet a while.
#include "audio/sound_bank.h"


#include <algorithm>
#include <chrono>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/sdl_library.h"
#include "audio/sound_files.h"
#include "audio/wav_stream.h"

namespace brenvola {
namespace {

constexpr int kChunkFrames = 1024;  // 32 ms of output per mixing pass
// A sound longer than this (a spoken number, a remark) is let go once it has played and read
// again when it is next played: a number is drawn once a game, and ninety of them kept would
// only hold memory. Short noises such as the click stay.
constexpr double kKeepSeconds = 0.5;

// A sound read whole. Its header is read first: anything but a WAV file (a text, a picture,
// another audio format, a folder), and a WAV file past the game's bounds (an absurd rate,
// more channels than stereo, longer than a sound read whole may be), is refused before the
// mixer sees it, so it stays silent.
Mix_Chunk* ReadWav(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return nullptr;
  const std::optional<WavHeader> header = ReadWavHeader(f);
  std::fclose(f);
  if (!header || !SoundWithinBounds(*header, kLongestWholeSound)) return nullptr;
  Mix_Chunk* chunk = Sdl().Mix_LoadWAV_RW(Sdl().SDL_RWFromFile(path.c_str(), "rb"), 1);
  if (chunk && chunk->alen == 0) {
    Sdl().Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}

// The music's gain, worked out on the audio thread only: the music hook, which SDL_mixer runs
// first in every mixing pass, notes whether a voice channel sounds in this pass and scales
// the streamed music (an effect does the same for a piece that had to be read whole), and
// the post-mix hook closes the pass. SDL_mixer runs them all inside its mixing callback, one
// after the other, so this state needs no lock.
struct Ducker {
  float level = 0.35f;
  float downPerFrame = 0.0f;
  float upPerFrame = 0.0f;
  int holdFrames = 0;
  int channels = 1;
  SoundBank::OutputWatch watch = nullptr;
  void* watchContext = nullptr;

  float gain = 1.0f;          // music gain at the start of the pass
  bool voiceSeen = false;     // a voice channel sounds in this pass
  int holdLeft = 0;           // frames the music stays down after the last voice
  bool decided = false;       // the pass's direction has been fixed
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

  // Scales a stretch of music that starts with the pass.
  void Apply(std::int16_t* s, int samples) {
    Decide();
    if (gain >= 1.0f && !down) return;  // full volume: leave the samples as they are
    for (int i = 0; i < samples; ++i) {
      const float g = After(i / channels);
      s[i] = static_cast<std::int16_t>(std::clamp(static_cast<float>(s[i]) * g, -32768.0f, 32767.0f));
    }
  }
};

void SDLCALL MusicEffect(int, void* stream, int len, void* udata) {
  static_cast<Ducker*>(udata)->Apply(static_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t)));
}

void SDLCALL PostMix(void* udata, Uint8* stream, int len) {
  Ducker& d = *static_cast<Ducker*>(udata);
  if (d.watch) d.watch(reinterpret_cast<const std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t)), d.watchContext);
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
    Mix_Chunk* chunk = nullptr;           // a sound read whole
    std::unique_ptr<WavStream> stream;    // a music piece read as it plays (under musicLock)
    bool streaming = false;               // the stream sounds (under musicLock)
    State state = State::Unread;
    bool playWhenRead = false;  // a play waits for the file or for the device
    unsigned binding = 0;       // which Bind the path belongs to
  };
  enum class Device { Closed, Opening, Open, Closing };
  using Clock = std::chrono::steady_clock;

  Ducking ducking;
  std::chrono::milliseconds quiet;
  Ducker ducker;

  mutable std::mutex m;
  mutable std::condition_variable wake;   // work for the loader
  mutable std::condition_variable idle;   // the loader has nothing left to do
  std::array<Element, sound::kCount> el;
  std::deque<int> queue;
  bool busy = false;           // the loader works with the lock released
  bool quit = false;
  bool driverWanted = false;   // IsOpen asks for the driver
  bool driverChecked = false;  // the driver's start has been tried
  bool driverUp = false;
  Device device = Device::Closed;
  bool quietCounting = false;  // nothing sounded at the last look, since quietSince
  Clock::time_point quietSince;
  std::thread loader;

  // Channels that stopped (played out or halted), noted on the audio thread.
  std::array<std::atomic<bool>, sound::kCount> stopped{};
  static std::atomic<Impl*> current;  // SDL_mixer's finished-channel callback has no context
  static void SDLCALL ChannelStopped(int channel) {
    if (Impl* b = current.load(); b && channel >= 0 && channel < sound::kCount) b->stopped[channel] = true;
  }
  void LetGoOfPlayedSounds();

  // The audio thread's side of the music: the streams and a buffer for one pass.
  std::mutex musicLock;
  std::vector<std::int16_t> musicBuffer;

  Impl(const Ducking& d, int quietMs);
  ~Impl();
  void Loader();
  void StartDriver(std::unique_lock<std::mutex>& lock);
  bool OpenDevice(std::unique_lock<std::mutex>& lock);
  void CloseDevice(std::unique_lock<std::mutex>& lock);
  void LookForQuiet(std::unique_lock<std::mutex>& lock);
  bool AnyStreaming();
  void StartLocked(int n);
  void MixMusic(Uint8* out, int len);
  static void SDLCALL MusicHook(void* udata, Uint8* stream, int len) { static_cast<Impl*>(udata)->MixMusic(stream, len); }
  bool Silent() const { return driverChecked && !driverUp; }
  // The loader is done with what it did with the lock released: whoever waits for it may go on.
  void NotBusy() {
    busy = false;
    idle.notify_all();
  }
};

std::atomic<SoundBank::Impl*> SoundBank::Impl::current{nullptr};

// Frees the long sounds that have stopped since the last look (under the lock, so no play
// can start them meanwhile); they are read again when next played.
void SoundBank::Impl::LetGoOfPlayedSounds() {
  for (int n = 0; n < sound::kCount; ++n) {
    if (!stopped[n].exchange(false)) continue;
    Element& e = el[n];
    if (e.state != State::Ready || !e.chunk || e.playWhenRead) continue;
    if (device == Device::Open && Sdl().Mix_Playing(n)) continue;  // started again meanwhile
    const int frameBytes = static_cast<int>(sizeof(std::int16_t)) * std::max(1, ducker.channels);
    if (static_cast<double>(e.chunk->alen) / frameBytes < kKeepSeconds * kOutputRate) continue;
    Sdl().Mix_FreeChunk(e.chunk);
    e.chunk = nullptr;
    e.state = State::Unread;
  }
}

// The music hook: the streamed pieces go first into every mixing pass, scaled by the ducking.
void SoundBank::Impl::MixMusic(Uint8* out, int len) {
  // Does a voice sound in this pass? Its channel is mixed after this hook.
  const sdl::Library& mixer = Sdl();
  bool voice = false;
  for (int n = 0; n < sound::kCount && !voice; ++n) voice = IsVoiceSound(n) && mixer.Mix_Playing(n);
  ducker.voiceSeen = voice;
  ducker.Decide();

  const int samples = len / static_cast<int>(sizeof(std::int16_t));
  const int frames = samples / ducker.channels;
  std::lock_guard lock(musicLock);
  if (musicBuffer.size() < static_cast<std::size_t>(samples)) musicBuffer.resize(static_cast<std::size_t>(samples));
  for (int n = sound::kMusicFirst; n <= sound::kMusicLast; ++n) {
    Element& e = el[n];
    if (!e.streaming) continue;
    const int got = e.stream->Read(musicBuffer.data(), frames);
    if (e.stream->Finished()) e.streaming = false;
    if (got <= 0) continue;
    ducker.Apply(musicBuffer.data(), got * ducker.channels);
    Sdl().SDL_MixAudioFormat(out, reinterpret_cast<const Uint8*>(musicBuffer.data()), AUDIO_S16SYS,
                       static_cast<Uint32>(got * ducker.channels * static_cast<int>(sizeof(std::int16_t))),
                       SDL_MIX_MAXVOLUME);
  }
}

SoundBank::Impl::Impl(const Ducking& d, int quietMs) : ducking(d), quiet(std::max(1, quietMs)) {
  try {
    loader = std::thread([this] { Loader(); });
  } catch (const std::system_error&) {
    // No thread for reading files: the game goes on without sound rather than stall on reads.
    driverChecked = true;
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
  if (device == Device::Open) {
    std::unique_lock lock(m);
    CloseDevice(lock);
  }
  for (Element& e : el) {
    if (e.chunk) Sdl().Mix_FreeChunk(e.chunk);
    e.chunk = nullptr;
    e.stream.reset();
  }
  if (driverUp) Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBank::Impl::StartDriver(std::unique_lock<std::mutex>& lock) {
  busy = true;
  lock.unlock();
  bool up = sdl::Load() != nullptr;
  if (up) {
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into events nobody reads.
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    up = Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  lock.lock();
  NotBusy();
  driverUp = up;
  driverChecked = true;
  idle.notify_all();
}

bool SoundBank::Impl::OpenDevice(std::unique_lock<std::mutex>& lock) {
  device = Device::Opening;
  busy = true;
  lock.unlock();
  // A fixed output format: SDL converts to whatever the device really wants.
  bool ok = Sdl().Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) == 0;
  if (ok && Sdl().Mix_AllocateChannels(sound::kCount) < sound::kCount) {
    Sdl().Mix_CloseAudio();
    ok = false;
  }
  if (ok) {
    int rate = kOutputRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = kOutputChannels;
    Sdl().Mix_QuerySpec(&rate, &format, &channels);
    const Ducker kept = ducker;
    ducker = Ducker{};  // whatever sounded before the device closed is long over
    ducker.watch = kept.watch;
    ducker.watchContext = kept.watchContext;
    ducker.channels = std::max(1, channels);
    ducker.level = std::clamp(ducking.level, 0.0f, 1.0f);
    const float range = 1.0f - ducker.level;
    ducker.downPerFrame = range / std::max(1.0f, ducking.attackMs * rate / 1000.0f);
    ducker.upPerFrame = range / std::max(1.0f, ducking.releaseMs * rate / 1000.0f);
    ducker.holdFrames = std::max(0, ducking.holdMs) * rate / 1000;
    Sdl().Mix_SetPostMix(PostMix, &ducker);
    Sdl().Mix_HookMusic(MusicHook, this);
    current = this;
    Sdl().Mix_ChannelFinished(ChannelStopped);
  }
  lock.lock();
  NotBusy();
  device = ok ? Device::Open : Device::Closed;
  quietCounting = false;
  return ok;
}

void SoundBank::Impl::CloseDevice(std::unique_lock<std::mutex>& lock) {
  device = Device::Closing;
  busy = true;
  lock.unlock();
  Sdl().Mix_HaltChannel(-1);
  Sdl().Mix_ChannelFinished(nullptr);
  current = nullptr;
  Sdl().Mix_HookMusic(nullptr, nullptr);
  Sdl().Mix_SetPostMix(nullptr, nullptr);
  Sdl().Mix_CloseAudio();
  {
    std::lock_guard music(musicLock);
    for (Element& e : el) e.streaming = false;
  }
  lock.lock();
  NotBusy();
  device = Device::Closed;
  for (int n = 0; n < sound::kCount; ++n) stopped[n] = true;  // every sound was halted
  LetGoOfPlayedSounds();
}

bool SoundBank::Impl::AnyStreaming() {
  std::lock_guard music(musicLock);
  for (int n = sound::kMusicFirst; n <= sound::kMusicLast; ++n)
    if (el[n].streaming) return true;
  return false;
}

// Called every so often while the device is open: after `quiet` with nothing sounding (no
// channel, no music, no play waiting), the device closes.
void SoundBank::Impl::LookForQuiet(std::unique_lock<std::mutex>& lock) {
  if (device != Device::Open) return;
  LetGoOfPlayedSounds();
  if (!queue.empty() || Sdl().Mix_Playing(-1) > 0 || AnyStreaming()) {
    quietCounting = false;
    return;
  }
  const Clock::time_point now = Clock::now();
  if (!quietCounting) {
    quietCounting = true;
    quietSince = now;
  } else if (now - quietSince >= quiet) {
    CloseDevice(lock);
  }
}

void SoundBank::Impl::Loader() {
  std::unique_lock lock(m);
  // While the device is open the loader looks a few times per quiet period whether it can
  // close it; otherwise it sleeps until there is work.
  const auto look = std::max(std::chrono::milliseconds(20), quiet / 4);
  auto work = [this] { return quit || !queue.empty() || (driverWanted && !driverChecked); };
  for (;;) {
    if (queue.empty()) idle.notify_all();
    if (device == Device::Open) {
      if (!wake.wait_for(lock, look, work)) {
        LookForQuiet(lock);
        continue;
      }
    } else {
      wake.wait(lock, work);
    }
    if (quit) return;
    if (!driverChecked) StartDriver(lock);
    if (queue.empty()) continue;
    if (!driverUp || (device != Device::Open && !OpenDevice(lock))) {
      // No driver or no device: what was asked for stays silent, and may be asked again.
      for (int n : queue) {
        el[n].playWhenRead = false;
        if (el[n].state == State::Loading) el[n].state = State::Unread;
      }
      queue.clear();
      continue;
    }
    const int n = queue.front();
    queue.pop_front();
    Element& e = el[n];
    if (e.state == State::Ready) {  // read before: it only waited for the device
      if (e.playWhenRead) StartLocked(n);
      e.playWhenRead = false;
      continue;
    }
    if (e.state != State::Loading) continue;  // bound anew meanwhile
    const std::string path = e.path;
    const unsigned binding = e.binding;
    busy = true;
    lock.unlock();
    // A music piece streams from its file; one the stream cannot read (another encoding)
    // is read whole, as every other sound, if it is short enough to be.
    std::unique_ptr<WavStream> stream;
    Mix_Chunk* chunk = nullptr;
    if (IsMusicSound(n)) stream = WavStream::Open(path, kOutputRate, kOutputChannels);
    if (!stream) chunk = ReadWav(path);
    lock.lock();
    NotBusy();
    Element& now = el[n];
    if (now.binding != binding || now.state != State::Loading) {
      if (chunk) Sdl().Mix_FreeChunk(chunk);  // bound to another folder while reading
      continue;
    }
    now.chunk = chunk;
    if (stream) {
      std::lock_guard music(musicLock);
      now.stream = std::move(stream);
    }
    now.state = chunk || now.stream ? State::Ready : State::Unusable;
    if (now.state == State::Ready && now.playWhenRead) StartLocked(n);
    now.playWhenRead = false;
  }
}

// Plays element n from its start: a stream from its first sample, a chunk on channel n. A
// sounding channel is halted first, which also drops its effects, so the effects are always
// set on an idle channel and the first mixed pass of the new play already goes through them.
void SoundBank::Impl::StartLocked(int n) {
  quietCounting = false;
  Element& e = el[n];
  if (e.stream) {
    std::lock_guard music(musicLock);
    e.stream->Rewind();
    e.streaming = true;
    return;
  }
  Sdl().Mix_HaltChannel(n);
  Sdl().Mix_UnregisterAllEffects(n);
  if (IsMusicSound(n)) Sdl().Mix_RegisterEffect(n, MusicEffect, nullptr, &ducker);
  Sdl().Mix_PlayChannelTimed(n, e.chunk, 0, -1);
}

SoundBank::SoundBank(Ducking ducking, int quietMs) : impl_(std::make_unique<Impl>(ducking, quietMs)) {}
SoundBank::~SoundBank() = default;

void SoundBank::Bind(const std::string& gameFolder) {
  Impl& b = *impl_;
  std::unique_lock lock(b.m);
  // Not while the loader opens or closes the device or reads a file: the mixer is not to be
  // asked to halt and free from two threads at once.
  b.idle.wait(lock, [&b] { return !b.busy; });
  const bool open = b.device == Impl::Device::Open;
  for (int n = 0; n < sound::kCount; ++n) {
    Impl::Element& e = b.el[n];
    if (open) Sdl().Mix_HaltChannel(n);
    if (e.chunk) Sdl().Mix_FreeChunk(e.chunk);
    e.chunk = nullptr;
    {
      std::lock_guard music(b.musicLock);
      e.streaming = false;
      e.stream.reset();
    }
    e.path = gameFolder + SoundFile(n);
    e.state = Impl::State::Unread;
    e.playWhenRead = false;
    ++e.binding;
  }
}

void SoundBank::PlaySound(int n) {
  Impl& b = *impl_;
  if (n < 0 || n >= sound::kCount) return;
  std::lock_guard lock(b.m);
  if (b.Silent()) return;
  // The loader lets played sounds go when it looks for quiet; sounds asked for one after
  // another would keep it from ever looking, so every play lets them go as well.
  if (b.device == Impl::Device::Open) b.LetGoOfPlayedSounds();
  Impl::Element& e = b.el[n];
  switch (e.state) {
    case Impl::State::Ready:
      if (b.device == Impl::Device::Open) {
        b.StartLocked(n);
        break;
      }
      // The device is closed: the loader opens it, then starts the sound.
      if (!e.playWhenRead) b.queue.push_back(n);
      e.playWhenRead = true;
      b.wake.notify_one();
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
  if (n < 0 || n >= sound::kCount) return;
  std::lock_guard lock(b.m);
  Impl::Element& e = b.el[n];
  e.playWhenRead = false;
  if (b.device == Impl::Device::Open) Sdl().Mix_HaltChannel(n);
  std::lock_guard music(b.musicLock);
  e.streaming = false;
}

void SoundBank::WatchOutput(OutputWatch watch, void* context) {
  Impl& b = *impl_;
  std::unique_lock lock(b.m);
  b.idle.wait(lock, [&b] { return !b.busy; });  // not while the device opens or closes
  // The post-mix hook is set again so that the audio thread sees the change at a pass's edge.
  const bool open = b.device == Impl::Device::Open;
  if (open) Sdl().Mix_SetPostMix(nullptr, nullptr);
  b.ducker.watch = watch;
  b.ducker.watchContext = context;
  if (open) Sdl().Mix_SetPostMix(PostMix, &b.ducker);
}

bool SoundBank::IsOpen() const {
  Impl& b = *impl_;
  std::unique_lock lock(b.m);
  if (!b.driverChecked) {
    b.driverWanted = true;
    b.wake.notify_one();
    b.idle.wait(lock, [&b] { return b.driverChecked; });
  }
  return b.driverUp;
}

bool SoundBank::DeviceOpen() const {
  std::lock_guard lock(impl_->m);
  return impl_->device != Impl::Device::Closed;
}

bool SoundBank::Sounding(int n) const {
  Impl& b = *impl_;
  if (n < 0 || n >= sound::kCount) return false;
  std::lock_guard lock(b.m);
  if (b.device != Impl::Device::Open) return false;
  if (Sdl().Mix_Playing(n) != 0) return true;
  std::lock_guard music(b.musicLock);
  return b.el[n].streaming;
}

void SoundBank::WaitForLoads() const {
  Impl& b = *impl_;
  std::unique_lock lock(b.m);
  b.idle.wait(lock, [&b] { return b.Silent() || (b.queue.empty() && !b.busy); });
}

}  // namespace brenvola
