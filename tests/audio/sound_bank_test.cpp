// The real sound bank under SDL's disk audio driver: what PlaySound and StopSound do to the
// mixed output, sample by sample, and how the bank behaves with bad files or no device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>

#include <unistd.h>

#include "audio/sdl_library.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "tests/support/crafted_sounds.h"
#include "wav_tools.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using test::Samples;
constexpr int kRate = kOutputRate;
constexpr int kChannels = kOutputChannels;
// The spoken numbers, the remarks and the noises are recorded mono at this rate; the mixer
// converts them to the output's format when it reads them.
constexpr int kVoiceRate = 22050;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// A fresh installation folder and a bank whose output goes to a raw file in it.
class DiskBank : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name) if (ch == '/') ch = '_';
    root_ = fs::temp_directory_path() / ("brenvola-audio-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    for (const char* sub : {"Rumori", "Numeri", "Commenti", "Musiche"}) fs::create_directories(root_ / "Brenvola" / sub);
    out_ = (root_ / "output.raw").string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
  }
  void TearDown() override {
    bank_.reset();
    fs::remove_all(root_);
  }
  std::string File(int n) const { return root_.string() + SoundFile(n); }
  // Element n as a file already in the output's format, the signal s in every channel: the
  // mixer plays it without converting it, so the output can be compared sample by sample.
  void Put(int n, const Samples& s) const {
    Samples frames;
    frames.reserve(s.size() * kChannels);
    for (auto v : s) frames.insert(frames.end(), kChannels, v);
    test::WriteWav(File(n), frames, kRate, kChannels);
  }
  SoundBank& Open(int quietMs = kQuietBeforeCloseMs) {
    bank_ = std::make_unique<SoundBank>(Ducking{}, quietMs);
    EXPECT_TRUE(bank_->IsOpen()) << "the disk audio driver did not open";
    bank_->Bind(root_.string() + "/");
    return *bank_;
  }
  // Closes the bank (which flushes the driver's file) and returns everything it wrote, one
  // series of samples a channel.
  std::vector<Samples> CloseChannels() {
    bank_.reset();
    return test::Channels(test::ReadRaw(out_), kChannels);
  }
  // The same for a test whose sounds are all centred: every frame holds the same sample in
  // each channel, and that one series is returned.
  Samples Close() {
    std::vector<Samples> c = CloseChannels();
    for (std::size_t k = 1; k < c.size(); ++k) {
      std::size_t differ = 0;
      for (std::size_t i = 0; i < c[0].size(); ++i) differ += c[k][i] != c[0][i];
      EXPECT_EQ(differ, 0u) << "frames whose channel " << k << " differs from channel 0";
    }
    return c[0];
  }

  fs::path root_;
  std::string out_;
  std::unique_ptr<SoundBank> bank_;
};

TEST_F(DiskBank, PlayPutsTheToneIntoTheOutput) {
  const Samples tone = test::Tone(660, 0.4, 8000, kRate);
  Put(sound::kClick, tone);
  SoundBank& bank = Open();
  bank.PlaySound(sound::kClick);
  bank.WaitForLoads();
  EXPECT_TRUE(bank.Sounding(sound::kClick));
  Sleep(700);
  EXPECT_FALSE(bank.Sounding(sound::kClick)) << "a 0.4 s tone still sounds after 0.7 s";
  const Samples out = Close();

  // The whole tone, verbatim and once, and nothing else.
  const auto at = test::FindAll(out, tone);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(test::NonZero(out), test::NonZero(tone));
}

TEST_F(DiskBank, SecondPlayRestartsFromTheStart) {
  // 0.3 s low then 0.5 s high: the low opening marks each start.
  const Samples opening = test::Tone(500, 0.3, 8000, kRate);
  const Samples tone = test::Join(opening, test::Tone(1200, 0.5, 8000, kRate));
  Put(5, tone);
  SoundBank& bank = Open();
  bank.PlaySound(5);
  bank.WaitForLoads();
  Sleep(500);  // well into the high part
  bank.PlaySound(5);
  Sleep(1100);
  const Samples out = Close();

  const auto starts = test::FindAll(out, opening);
  ASSERT_EQ(starts.size(), 2u) << "two plays, two openings";
  const std::size_t gap = starts[1] - starts[0];
  EXPECT_GT(gap, Frames(0.3)) << "the second play came while the high part sounded";
  EXPECT_LT(gap, tone.size()) << "the second play started before the first would have ended";
  // From the second start on, the tone alone and whole: the first play was cut, not mixed in.
  EXPECT_EQ(test::FindAll(out, tone).size(), 1u);
  EXPECT_EQ(test::FindAll(out, tone).front(), starts[1]);
  EXPECT_EQ(test::NonZero(out), test::NonZero(Samples(tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(gap))) +
                                    test::NonZero(tone));
}

TEST_F(DiskBank, StopLeavesTheOutputSilent) {
  const Samples tone = test::Glide(400, 1200, 2.0, 8000, kRate);
  Put(112, tone);
  SoundBank& bank = Open();
  bank.PlaySound(112);
  bank.WaitForLoads();
  Sleep(400);
  EXPECT_TRUE(bank.Sounding(112));
  bank.StopSound(112);
  EXPECT_FALSE(bank.Sounding(112));
  Sleep(500);
  const Samples out = Close();

  const auto start = test::FindAll(out, Samples(tone.begin(), tone.begin() + 200));
  ASSERT_EQ(start.size(), 1u);
  // What sounded is a leading stretch of the tone, a good deal shorter than the tone...
  std::size_t played = 0;
  while (start[0] + played < out.size() && played < tone.size() && out[start[0] + played] == tone[played]) ++played;
  EXPECT_GT(played, Frames(0.2));
  EXPECT_LT(played, Frames(1.0));
  // ...and after it nothing at all, for the rest of the output.
  const std::size_t end = start[0] + played;
  EXPECT_EQ(test::NonZero(Samples(out.begin() + static_cast<std::ptrdiff_t>(end), out.end())), 0u);
  EXPECT_GT(out.size() - end, Frames(0.3));
}

TEST_F(DiskBank, TwoElementsSoundTogether) {
  constexpr double kLow = kRate / 40.0, kHigh = kRate / 20.0;  // 40 and 20 samples a period
  constexpr std::size_t kWin = kRate / 100;                    // 10 ms, whole periods of both
  Put(7, test::Tone(kLow, 0.6, 6000, kRate));
  Put(94, test::Tone(kHigh, 0.6, 6000, kRate));
  SoundBank& bank = Open();
  bank.PlaySound(7);
  bank.PlaySound(94);
  bank.WaitForLoads();
  Sleep(900);
  const Samples out = Close();

  std::size_t both = 0;  // 10 ms windows in which both tones are at full strength
  for (std::size_t w = 0; w + kWin <= out.size(); w += kWin) {
    const double low = test::Amplitude(out, w, kWin, kLow, kRate);
    const double high = test::Amplitude(out, w, kWin, kHigh, kRate);
    if (low > 5400 && high > 5400) ++both;
  }
  EXPECT_GT(both, 30u) << "both tones together for at least 0.3 s of their 0.6 s";
}

TEST_F(DiskBank, UnusableFilesStaySilentAndTheBankGoesOn) {
  test::WriteText(File(1), "");                                   // empty
  test::WriteText(File(2), "not a sound, just words\n");          // text
  test::WriteText(File(3), "RIFF\x10\x00\x00\x00WAVEfmt ");       // header cut short
  test::WriteText(File(4), std::string("OggS\0\x02", 6) + std::string(400, 'x'));  // another format
  fs::create_directory(File(6));                                  // a folder in the file's place
  Samples truncated = test::Tone(440, 0.5, 8000, kRate);          // data chunk longer than the file
  Put(8, truncated);
  fs::resize_file(File(8), 30);
  // Music pieces, which stream from their files instead of being read whole.
  test::WriteText(File(110), "");
  test::WriteText(File(111), "RIFF\x10\x00\x00\x00WAVEfmt ");
  Put(113, Samples{});                                            // a header and no samples
  Put(114, test::Tone(440, 0.5, 8000, kRate));
  fs::resize_file(File(114), 40);                                  // cut inside the header
  const Samples good = test::Tone(660, 0.3, 8000, kRate);
  Put(9, good);
  // Element 5 and every other element have no file at all.
  SoundBank& bank = Open();
  for (int n = 0; n < sound::kCount; ++n)
    if (n != 9) bank.PlaySound(n);
  bank.WaitForLoads();
  for (int n = 0; n < sound::kCount; ++n) EXPECT_FALSE(bank.Sounding(n)) << "element " << n;
  for (int n = 0; n < sound::kCount; ++n)
    if (n != 9) bank.PlaySound(n);  // asking again changes nothing
  bank.PlaySound(-1);
  bank.PlaySound(sound::kCount);
  bank.StopSound(sound::kCount);
  Sleep(200);
  bank.PlaySound(9);  // a good element still plays afterwards
  bank.WaitForLoads();
  Sleep(500);
  const Samples out = Close();

  EXPECT_EQ(test::FindAll(out, good).size(), 1u);
  EXPECT_EQ(test::NonZero(out), test::NonZero(good)) << "nothing but the good element sounded";
}

// Files whose headers claim what no sound of the game can be stay silent, as missing ones do,
// whether read whole (a number, a remark) or streamed (a music piece); sounds within the
// bounds, at their edges, still play.
TEST_F(DiskBank, SoundsPastTheBoundsStaySilentTheOthersPlay) {
  using test::WavClaim;
  struct Case {
    const char* what;
    int element;
    WavClaim claim;
    bool plays;
  };
  const Case cases[] = {
      {"a number at 1 Hz", 1, {1, 1, 1, 16, 32000}, false},
      {"a number in 65535 channels", 2, {1, 65535, 22050, 16, 32000}, false},
      {"a number in 200 channels", 3, {1, 200, 22050, 16, 32000}, false},
      {"a number 31 s long", 4, {1, 1, 8000, 8, 248000}, false},
      {"a number claiming 4 GB with 32 KB there", 5, {1, 1, 22050, 16, 32000, 0xFFFFFFF0LL}, false},
      {"a remark at 96000 Hz", 94, {1, 1, 96000, 16, 192000}, false},
      {"a music piece at 1 Hz", 110, {1, 1, 1, 16, 32000}, false},
      {"a music piece in 3 channels", 111, {1, 3, 32000, 16, 192000}, false},
      {"a music piece in 24 bits, 40 s: too long to read whole", 112, {1, 1, 8000, 24, 960000}, false},
      {"a music piece of floats at 1 Hz", 113, {3, 2, 1, 32, 32000}, false},
      {"a number at 8000 Hz", 6, {1, 1, 8000, 16, 16000}, true},
      {"a remark at 48000 Hz in stereo", 95, {1, 2, 48000, 16, 192000}, true},
      {"a music piece at 8000 Hz, 40 s: streamed", 114, {1, 1, 8000, 8, 320000}, true},
      {"a music piece in 24 bits, 2 s: read whole", 115, {1, 1, 22050, 24, 132300}, true},
  };
  for (const Case& c : cases) test::WriteText(File(c.element), test::CraftedWav(c.claim));
  SoundBank& bank = Open();
  for (const Case& c : cases) bank.PlaySound(c.element);
  bank.WaitForLoads();
  for (const Case& c : cases) EXPECT_EQ(bank.Sounding(c.element), c.plays) << c.what;
}

TEST_F(DiskBank, FileIsReadAtItsFirstPlayNotWhenBound) {
  SoundBank& bank = Open();
  // The file appears only after binding: had it been read at binding, it would stay silent.
  const Samples tone = test::Tone(660, 0.3, 8000, kRate);
  Put(108, tone);
  bank.PlaySound(108);
  bank.WaitForLoads();
  Sleep(500);
  const Samples out = Close();
  EXPECT_EQ(test::FindAll(out, tone).size(), 1u);
}

// A long sound (a spoken number) is let go once it has played and read again at its next
// play, so a file changed meanwhile is heard new; a short noise (the click) is kept.
struct KeepCase {
  int element;
  double seconds;
  bool readAgain;
};
class DiskBankKeep : public DiskBank, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(DiskBankKeep, LongSoundsAreReadAgainShortOnesKept) {
  const KeepCase c = GetParam();
  const Samples first = test::Glide(500, 700, c.seconds, 8000, kRate);
  const Samples second = test::Glide(900, 1200, c.seconds, 8000, kRate);
  Put(c.element, first);
  SoundBank& bank = Open();
  bank.PlaySound(c.element);
  bank.WaitForLoads();
  for (int waited = 0; waited < 5000 && bank.Sounding(c.element); waited += 20) Sleep(20);
  Sleep(1200);  // the bank looks for played sounds a few times a second
  Put(c.element, second);
  bank.PlaySound(c.element);
  bank.WaitForLoads();
  for (int waited = 0; waited < 5000 && bank.Sounding(c.element); waited += 20) Sleep(20);
  Sleep(100);
  const Samples out = Close();
  EXPECT_EQ(test::FindAll(out, first).size(), c.readAgain ? 1u : 2u);
  EXPECT_EQ(test::FindAll(out, second).size(), c.readAgain ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sounds, DiskBankKeep,
                         ::testing::Values(KeepCase{7, 1.0, true},      // a spoken number
                                           KeepCase{100, 2.0, true},    // a remark
                                           KeepCase{sound::kClick, 0.2, false}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                           return "Element" + std::to_string(info.param.element);
                         });

// A game that never falls quiet for long (the next sound asked for before the bank looks for
// quiet again) still lets each long sound go once it has played, instead of keeping every
// number it has said.
TEST_F(DiskBank, LongSoundsAreLetGoWhileOtherSoundsKeepComing) {
  const Samples first = test::Glide(500, 700, 1.0, 8000, kRate);
  const Samples second = test::Glide(900, 1200, 1.0, 8000, kRate);
  Put(7, first);
  Put(sound::kClick, test::Tone(2000, 0.05, 4000, kRate));
  SoundBank& bank = Open(60000);  // it looks for quiet only every 15 s
  bank.PlaySound(7);
  bank.WaitForLoads();
  for (int waited = 0; waited < 5000 && bank.Sounding(7); waited += 20) Sleep(20);
  Put(7, second);
  for (int i = 0; i < 5; ++i) {
    bank.PlaySound(sound::kClick);
    bank.WaitForLoads();
    Sleep(100);
  }
  bank.PlaySound(7);
  bank.WaitForLoads();
  for (int waited = 0; waited < 5000 && bank.Sounding(7); waited += 20) Sleep(20);
  Sleep(100);
  const Samples out = Close();
  EXPECT_EQ(test::FindAll(out, first).size(), 1u);
  EXPECT_EQ(test::FindAll(out, second).size(), 1u) << "the played number was kept, not read again";
}

TEST(SoundBankWithoutDriver, OpensNothingAndEveryCallReturns) {
  ::setenv("SDL_AUDIODRIVER", "brenvola-no-such-driver", 1);
  SoundBank bank;
  EXPECT_FALSE(bank.IsOpen());
  bank.Bind("/nonexistent/");
  for (int n = -1; n <= sound::kCount; ++n) {
    bank.PlaySound(n);
    bank.PlaySound(n);
    EXPECT_FALSE(bank.Sounding(n));
    bank.StopSound(n);
  }
  bank.WaitForLoads();
}

// The music dips while a voice (a number or a remark) sounds and comes back after it; other
// sounds leave it alone. The music never stops for it. Both channels of a frame take the same
// gain (the output stays centred to the sample) and the gain moves once a frame.
// The music file as the game's own (32 kHz stereo, streamed as it is) or in another format
// (44.1 kHz stereo, 22050 Hz mono), which the bank converts while it streams. The voice is
// in the game's own format for voices (22050 Hz mono).
struct DuckCase {
  int element;
  bool dips;
  int musicRate = kRate;
  int musicChannels = 2;
  friend void PrintTo(const DuckCase& c, std::ostream* os) {
    *os << "element " << c.element << (c.dips ? ", music dips" : ", music stays") << ", music at "
        << c.musicRate << " Hz, " << c.musicChannels << " channel(s)";
  }
};
class DiskBankDucking : public DiskBank, public ::testing::WithParamInterface<DuckCase> {};

TEST_P(DiskBankDucking, MusicDipsUnderVoicesOnly) {
  constexpr double kMusicHz = kRate / 50.0, kVoiceHz = kRate / 20.0;  // 50 and 20 samples a period
  constexpr double kMusicAmp = 8000, kVoiceAmp = 6000;
  const Ducking duck;  // the bank's own settings
  const DuckCase c = GetParam();
  const Samples piece = test::Tone(kMusicHz, 3.0, kMusicAmp, c.musicRate);
  test::WriteWav(File(sound::kMusicFirst), c.musicChannels == 2 ? test::Stereo(piece) : piece, c.musicRate,
                 c.musicChannels);
  test::WriteWav(File(c.element), test::Tone(kVoiceHz, 0.7, kVoiceAmp, kVoiceRate), kVoiceRate);
  SoundBank& bank = Open();
  bank.PlaySound(sound::kMusicFirst);
  bank.WaitForLoads();
  Sleep(800);
  bank.PlaySound(c.element);
  bank.WaitForLoads();
  // Until the music has played out: on a busy machine the audio thread may run late, so
  // waiting a fixed time could cut the output short.
  for (int waited = 0; waited < 15000 && (waited < 2500 || bank.Sounding(sound::kMusicFirst)); waited += 50)
    Sleep(50);
  Sleep(200);
  const Samples out = Close();

  // Strength of both tones in 100-sample windows (whole periods of each).
  constexpr std::size_t kWin = 100;
  std::vector<double> music, voice;
  for (std::size_t w = 0; w + kWin <= out.size(); w += kWin) {
    music.push_back(test::Amplitude(out, w, kWin, kMusicHz, kRate));
    voice.push_back(test::Amplitude(out, w, kWin, kVoiceHz, kRate));
  }
  auto first = [](const std::vector<double>& a, double over) {
    for (std::size_t i = 0; i < a.size(); ++i) if (a[i] > over) return i;
    return a.size();
  };
  auto last = [](const std::vector<double>& a, double over) {
    for (std::size_t i = a.size(); i-- > 0;) if (a[i] > over) return i;
    return a.size();
  };
  const std::size_t m0 = first(music, 1000), m1 = last(music, 1000);
  const std::size_t v0 = first(voice, kVoiceAmp / 2), v1 = last(voice, kVoiceAmp / 2);
  ASSERT_LT(m1, music.size());
  ASSERT_LT(v1, voice.size());
  const auto ms = [](double t) { return static_cast<std::size_t>(t * kRate / 1000.0 / kWin); };

  // The music plays its whole length without a break.
  EXPECT_NEAR(static_cast<double>(m1 - m0 + 1) * kWin, 3.0 * kRate, 2.0 * kWin);
  // (The first and last windows may hold only a sliver of the music, wherever it starts.)
  for (std::size_t i = m0 + 1; i < m1; ++i) ASSERT_GT(music[i], 0.2 * kMusicAmp) << "window " << i;
  // Full before the voice.
  for (std::size_t i = m0 + 1; i + 1 < v0; ++i) EXPECT_NEAR(music[i], kMusicAmp, 0.03 * kMusicAmp) << i;
  // Under the voice, once the dip has settled: down to the ducking level, or untouched.
  const double under = c.dips ? duck.level * kMusicAmp : kMusicAmp;
  for (std::size_t i = v0 + ms(duck.attackMs + 60); i < v1; ++i)
    EXPECT_NEAR(music[i], under, 0.04 * kMusicAmp) << "window " << i;
  // Full again once the voice, the hold and the return are over.
  for (std::size_t i = v1 + ms(duck.holdMs + duck.releaseMs + 80); i < m1; ++i)
    EXPECT_NEAR(music[i], kMusicAmp, 0.03 * kMusicAmp) << "window " << i;
  ASSERT_GT(m1, v1 + ms(duck.holdMs + duck.releaseMs + 300)) << "the music outlasts the voice";
}

INSTANTIATE_TEST_SUITE_P(Voices, DiskBankDucking,
                         ::testing::Values(DuckCase{7, true},     // a spoken number
                                           DuckCase{100, true},   // a remark of Massimo
                                           DuckCase{117, true},   // Lidia's answer at the exit
                                           DuckCase{0, false},    // the click
                                           DuckCase{108, false},  // the combination sound
                                           DuckCase{7, true, 44100, 2},
                                           DuckCase{0, false, 44100, 2},
                                           DuckCase{7, true, 22050, 1}),
                         [](const ::testing::TestParamInfo<DuckCase>& info) {
                           const DuckCase& c = info.param;
                           const bool own = c.musicRate == kRate && c.musicChannels == 2;
                           return "Element" + std::to_string(c.element) +
                                  (own ? std::string() : "Music" + std::to_string(c.musicRate) + "x" +
                                                             std::to_string(c.musicChannels));
                         });

// Where each sound is heard: a stereo music piece keeps its left and right apart (two tones,
// one a side, streamed as they are or converted from another rate), a mono sound (a spoken
// number, a mono music piece) comes out centred, the same sample in both channels.
struct PlaceCase {
  const char* name;
  int element;
  int rate;
  int channels;  // of the file; a stereo file has kLeftHz left and kRightHz right
};
class DiskBankPlace : public DiskBank, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DiskBankPlace, StereoStaysApartMonoIsCentred) {
  constexpr double kLeftHz = kRate / 50.0, kRightHz = kRate / 20.0;  // 50 and 20 samples a period
  constexpr double kAmp = 8000, kSeconds = 0.8;
  constexpr std::size_t kWin = 800;  // 25 ms, whole periods of both
  const PlaceCase c = GetParam();
  const Samples left = test::Tone(kLeftHz, kSeconds, kAmp, c.rate);
  test::WriteWav(File(c.element), c.channels == 2 ? test::Interleave(left, test::Tone(kRightHz, kSeconds, kAmp, c.rate)) : left,
                 c.rate, c.channels);
  SoundBank& bank = Open();
  bank.PlaySound(c.element);
  bank.WaitForLoads();
  for (int waited = 0; waited < 5000 && (waited < 500 || bank.Sounding(c.element)); waited += 20) Sleep(20);
  Sleep(100);
  const std::vector<Samples> out = CloseChannels();
  ASSERT_EQ(out.size(), 2u);
  const Samples& l = out[0];
  const Samples& r = out[1];

  std::size_t start = 0;
  while (start < l.size() && l[start] == 0 && r[start] == 0) ++start;
  ASSERT_LE(start + Frames(kSeconds), l.size()) << "the output ends before the sound";
  // The steady middle of the sound, window by window.
  std::size_t windows = 0;
  for (std::size_t w = start + Frames(0.1); w + kWin <= start + Frames(kSeconds - 0.1); w += kWin, ++windows) {
    const double lLeft = test::Amplitude(l, w, kWin, kLeftHz, kRate), lRight = test::Amplitude(l, w, kWin, kRightHz, kRate);
    const double rLeft = test::Amplitude(r, w, kWin, kLeftHz, kRate), rRight = test::Amplitude(r, w, kWin, kRightHz, kRate);
    EXPECT_NEAR(lLeft, kAmp, 0.03 * kAmp) << "window at frame " << w;
    if (c.channels == 2) {
      EXPECT_NEAR(rRight, kAmp, 0.03 * kAmp) << "window at frame " << w;
      EXPECT_LT(lRight, 0.01 * kAmp) << "the right tone leaks into the left, frame " << w;
      EXPECT_LT(rLeft, 0.01 * kAmp) << "the left tone leaks into the right, frame " << w;
    } else {
      EXPECT_NEAR(rLeft, kAmp, 0.03 * kAmp) << "window at frame " << w;
    }
  }
  EXPECT_GT(windows, 15u);
  if (c.channels == 1) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < l.size(); ++i) differ += l[i] != r[i];
    EXPECT_EQ(differ, 0u) << "frames of a mono sound whose left and right differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DiskBankPlace,
                         ::testing::Values(PlaceCase{"StereoMusic", sound::kMusicFirst, kRate, 2},
                                           PlaceCase{"StereoMusicAt44100", sound::kMusicFirst, 44100, 2},
                                           PlaceCase{"MonoMusic", sound::kMusicFirst, kVoiceRate, 1},
                                           PlaceCase{"MonoNumber", 7, kVoiceRate, 1},
                                           PlaceCase{"MonoClick", sound::kClick, kVoiceRate, 1}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A quiet game closes the audio device; the next sound opens it again and is heard whole,
// from its first sample. Under the disk driver a reopened device starts its file afresh, so
// the output read back is all the reopened device played.
struct QuietCase {
  int element;
  double seconds;
  const char* kind;
};
class DiskBankQuiet : public DiskBank, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(DiskBankQuiet, DeviceClosesWhenQuietAndTheNextSoundIsWhole) {
  constexpr int kQuietMs = 300;
  const int n = GetParam().element;
  const double seconds = GetParam().seconds;
  const Samples tone = test::Glide(500, 900, seconds, 8000, kRate);
  Put(n, tone);
  SoundBank& bank = Open(kQuietMs);
  EXPECT_FALSE(bank.DeviceOpen()) << "the device opened before any sound";
  bank.PlaySound(n);
  bank.WaitForLoads();
  EXPECT_TRUE(bank.DeviceOpen());
  if (seconds >= 1.0) {
    Sleep(800);  // more than the quiet time, less than the tone
    EXPECT_TRUE(bank.Sounding(n)) << "the device closed while the sound played";
    EXPECT_TRUE(bank.DeviceOpen());
  }
  for (int waited = 0; waited < 10000 && bank.DeviceOpen(); waited += 20) Sleep(20);
  ASSERT_FALSE(bank.DeviceOpen()) << "the device stayed open with nothing sounding";
  EXPECT_FALSE(bank.Sounding(n));

  bank.PlaySound(n);
  bank.WaitForLoads();
  EXPECT_TRUE(bank.DeviceOpen());
  EXPECT_TRUE(bank.Sounding(n));
  Sleep(1300);
  const Samples out = Close();
  const auto at = test::FindAll(out, tone);
  ASSERT_EQ(at.size(), 1u) << "the tone, whole and once";
  EXPECT_EQ(test::NonZero(out), test::NonZero(tone)) << "and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Elements, DiskBankQuiet,
                         ::testing::Values(QuietCase{sound::kClick, 0.3, "ShortKept"},    // read whole, kept
                                           QuietCase{7, 1.0, "LongReadAgain"},          // read whole, let go
                                           QuietCase{sound::kMusicFirst, 1.0, "Music"}),  // streamed
                         [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.kind); });


// Binding halts and frees the sounds read before, and SDL_mixer is not to be asked from two
// threads at once: Bind waits while the bank's loader opens or closes the device or reads a
// file. The mixer's functions are wrapped here so that each of these takes a while, and Bind
// comes in the middle of it.
struct SlowMixer {
  enum class Step { kClosing, kOpening, kReading };
  static inline std::atomic<int> inside{0};       // a slowed call under way
  static inline std::atomic<int> freedInside{0};  // chunks freed meanwhile
  static inline sdl::Library original;
  static void Slowly() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  static void CloseAudio() {
    ++inside;
    Slowly();
    original.Mix_CloseAudio();
    --inside;
  }
  static int OpenAudioDevice(int rate, Uint16 format, int channels, int chunk, const char* device, int changes) {
    ++inside;
    Slowly();
    const int r = original.Mix_OpenAudioDevice(rate, format, channels, chunk, device, changes);
    --inside;
    return r;
  }
  static Mix_Chunk* LoadWav(SDL_RWops* src, int freeSrc) {
    ++inside;
    Slowly();
    Mix_Chunk* c = original.Mix_LoadWAV_RW(src, freeSrc);
    --inside;
    return c;
  }
  static void FreeChunk(Mix_Chunk* chunk) {
    if (inside > 0) ++freedInside;
    original.Mix_FreeChunk(chunk);
  }
};

class DiskBankBind : public DiskBank, public ::testing::WithParamInterface<SlowMixer::Step> {
 protected:
  void TearDown() override {
    DiskBank::TearDown();  // the bank goes first, then the mixer's own functions come back
    if (library_) *library_ = SlowMixer::original;
  }
  sdl::Library* library_ = nullptr;
};

TEST_P(DiskBankBind, BindWaitsForTheLoader) {
  using Step = SlowMixer::Step;
  const Step step = GetParam();
  Put(sound::kClick, test::Tone(2000, 0.3, 4000, kRate));  // short: kept once read
  Put(7, test::Tone(660, 1.0, 8000, kRate));
  // The functions are looked up once per process; they are wrapped before the bank uses them.
  library_ = const_cast<sdl::Library*>(sdl::Load());
  ASSERT_NE(library_, nullptr);
  SlowMixer::original = *library_;
  SlowMixer::inside = 0;
  SlowMixer::freedInside = 0;
  library_->Mix_FreeChunk = SlowMixer::FreeChunk;
  SoundBank& bank = Open(step == Step::kReading ? 60000 : 200);
  bank.PlaySound(sound::kClick);
  bank.WaitForLoads();
  for (int waited = 0; waited < 3000 && bank.Sounding(sound::kClick); waited += 10) Sleep(10);
  switch (step) {
    case Step::kClosing:  // the device closes once the game has been quiet a while
      library_->Mix_CloseAudio = SlowMixer::CloseAudio;
      break;
    case Step::kOpening:  // the device is closed; the next sound opens it
      for (int waited = 0; waited < 5000 && bank.DeviceOpen(); waited += 10) Sleep(10);
      ASSERT_FALSE(bank.DeviceOpen());
      library_->Mix_OpenAudioDevice = SlowMixer::OpenAudioDevice;
      bank.PlaySound(sound::kClick);
      break;
    case Step::kReading:  // the device stays open; a number is read from its file
      library_->Mix_LoadWAV_RW = SlowMixer::LoadWav;
      bank.PlaySound(7);
      break;
  }
  for (int waited = 0; waited < 5000 && SlowMixer::inside == 0; waited += 2) Sleep(2);
  ASSERT_GT(SlowMixer::inside, 0) << "the loader never came to the slowed step";
  bank.Bind(root_.string() + "/");
  EXPECT_EQ(SlowMixer::inside, 0) << "Bind returned while the loader was still in the mixer";
  EXPECT_EQ(SlowMixer::freedInside, 0) << "a sound was freed while the loader was in the mixer";
  // The bank goes on: the click, read again from its file after the binding, still plays.
  bank.PlaySound(sound::kClick);
  bank.WaitForLoads();
  EXPECT_TRUE(bank.Sounding(sound::kClick));
}

INSTANTIATE_TEST_SUITE_P(LoaderSteps, DiskBankBind,
                         ::testing::Values(SlowMixer::Step::kClosing, SlowMixer::Step::kOpening,
                                           SlowMixer::Step::kReading),
                         [](const ::testing::TestParamInfo<SlowMixer::Step>& info) {
                           switch (info.param) {
                             case SlowMixer::Step::kClosing: return std::string("WhileTheDeviceCloses");
                             case SlowMixer::Step::kOpening: return std::string("WhileTheDeviceOpens");
                             case SlowMixer::Step::kReading: return std::string("WhileAFileIsRead");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace brenvola
