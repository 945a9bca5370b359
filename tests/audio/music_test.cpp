// The background music in virtual time: the drawn order, the pieces' lengths, the wrap from
// the seventh piece to the first, and switching the music off and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "flow/music.h"
#include "game/random.h"
#include "game/virtual_time.h"

namespace brenvola {
namespace {

// Remembers every request with the virtual time it came at.
struct SoundCall {
  bool play;
  int n;
  std::int64_t at;
  bool operator==(const SoundCall&) const = default;
};
// Stamps each PlaySound and StopSound with the virtual time of the shared timers, so the tests can
// compare whole request lists down to the millisecond.
class RecordingSounds final : public Sounds {
 public:
  explicit RecordingSounds(const VirtualTimers& t) : t_(t) {}
  void PlaySound(int n) override { calls.push_back({true, n, t_.Now()}); }
  void StopSound(int n) override { calls.push_back({false, n, t_.Now()}); }
  std::vector<SoundCall> calls;

 private:
  const VirtualTimers& t_;
};

// The members are initialised in declaration order, so timers must stay declared before clock,
// sounds and music, which take it in their constructors. Moving it below them would hand them an
// unbuilt object.
struct MusicRun {
  explicit MusicRun(unsigned long long seed, int minute = 0, int second = 0)
      : rng(seed), clock(timers, minute, second), sounds(timers), music(s, rng, clock, sounds, timers) {
    // Only MusicSecond ticks reach the music; any other timer id is ignored, so the music advances
    // only while that timer is enabled.
    timers.SetTickHandler([this](TimerId id) {
      if (id == TimerId::MusicSecond) music.OnMusicSecond();
    });
  }
  // Slot 0 is skipped because it holds the count of placed pieces; slots 1 to kMusicPieces give
  // the drawn order, read as positions.
  std::vector<int> Order() const {
    std::vector<int> o;
    for (int k = 1; k <= kMusicPieces; ++k) o.push_back(s.musicOrder(k));
    return o;
  }

  GameState s;
  SeededGenerator rng;
  VirtualTimers timers;
  VirtualClock clock;
  RecordingSounds sounds;
  Music music;
};

TEST(Music, PiecesHaveTheirLengthsAndCaptions) {
  struct Row {
    int seconds;
    const char* caption;
  };
  // Rows follow piece numbers, so piece p is table[p - 1]; for example, piece 2 lasts 93 seconds.
  const Row table[] = {{154, "in sottofondo: 'Bianco Natale'"},
                       {93, "in sottofondo: 'E' sbocciata una rosa'"},
                       {159, "in sottofondo: 'Tu scendi dalle stelle'"},
                       {149, "in sottofondo: 'L'albero di Natale'"},
                       {125, "in sottofondo: 'Piva natalizia'"},
                       {126, "in sottofondo: 'Venite, fedeli'"},
                       {172, "in sottofondo: 'Astro del Ciel'"}};
  for (int p = 1; p <= kMusicPieces; ++p) {
    EXPECT_EQ(MusicSeconds(p), table[p - 1].seconds) << p;
    EXPECT_EQ(MusicCaption(p), table[p - 1].caption) << p;
    // Pieces 1 to 7 map to sound elements 110 to 116.
    EXPECT_EQ(sound::MusicPiece(p), 109 + p);
  }
}

TEST(Music, OrderIsAPermutationForEverySeed) {
  const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<int>> seen;
  // Each seed is drawn at three clock times, 24 draws in all. Each must give a permutation and
  // leave no placement marks or sound requests behind.
  for (unsigned long long seed : {1ull, 2ull, 3ull, 7ull, 42ull, 1234ull, 99991ull, 0xFFFFFFFFull}) {
    for (auto [minute, second] : {std::pair{0, 0}, std::pair{17, 44}, std::pair{59, 59}}) {
      MusicRun r(seed, minute, second);
      r.music.DrawMusicOrder();
      std::vector<int> sorted = r.Order();
      seen.push_back(sorted);
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, all) << "seed " << seed << " at " << minute << ":" << second;
      EXPECT_EQ(r.s.musicOrder(0), 0) << "the count of placed pieces is cleared";
      for (int p = 1; p <= kMusicPieces; ++p) EXPECT_FALSE(r.s.musicPlaced(p)) << "piece " << p;
      EXPECT_TRUE(r.sounds.calls.empty());
    }
  }
  std::sort(seen.begin(), seen.end());
  // At least 11 distinct orders among the 24 draws, so the draw is not fixed.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 10) << "the order does vary";
}

// From the first StartNextPiece on, the pieces follow the order, each for exactly its listed
// seconds, and after the seventh the first comes again.
class MusicSeeds : public ::testing::TestWithParam<unsigned long long> {};

TEST_P(MusicSeeds, PiecesFollowTheOrderForTheirLengthsAndWrap) {
  MusicRun r(GetParam());
  r.music.DrawMusicOrder();
  const std::vector<int> order = r.Order();
  // Before the first start, the state sits at position 7, so the first StartNextPiece wraps to
  // position 1.
  ASSERT_EQ(r.s.musicPosition, 7);
  ASSERT_EQ(r.s.musicSecondsLeft, 172);

  r.music.StartNextPiece();
  EXPECT_EQ(r.s.musicPosition, 1) << "the first piece of a run is at position 1";
  EXPECT_EQ(r.s.musicSecondsLeft, MusicSeconds(order[0]));
  EXPECT_EQ(r.s.screen.musicLine, MusicCaption(order[0]));
  EXPECT_TRUE(r.timers.Enabled(TimerId::MusicSecond));

  // Expected requests: the first click stops the piece at position 7 (nothing sounds yet,
  // stopping is harmless) and plays position 1; then each end stops one and plays the next.
  std::vector<SoundCall> expected{{false, sound::MusicPiece(order[6]), 0}, {true, sound::MusicPiece(order[0]), 0}};
  std::int64_t t = 0;
  for (int i = 0; i < kMusicPieces; ++i) {
    const int piece = order[i], next = order[(i + 1) % kMusicPieces];
    // t is the end of piece i in virtual milliseconds. If the first piece lasts 154 s, it ends at
    // t = 154000 and the next piece starts there.
    t += MusicSeconds(piece) * 1000;
    expected.push_back({false, sound::MusicPiece(piece), t});
    expected.push_back({true, sound::MusicPiece(next), t});

    // Advancing to 1 ms short of the end leaves the count at 1; the single last millisecond must
    // trigger the switch.
    r.timers.Advance(t - 1 - r.timers.Now());
    EXPECT_EQ(r.s.musicSecondsLeft, 1) << "one second of piece " << piece << " left";
    EXPECT_EQ(r.s.musicPosition, i + 1);
    r.timers.Advance(1);
    // Positions run 1 to 7 and wrap. At i = 6, (7 % 7) + 1 gives position 1 again.
    EXPECT_EQ(r.s.musicPosition, (i + 1) % kMusicPieces + 1);
    EXPECT_EQ(r.s.musicSecondsLeft, MusicSeconds(next));
    EXPECT_EQ(r.s.screen.musicLine, MusicCaption(next));
  }
  EXPECT_EQ(r.sounds.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MusicSeeds, ::testing::Values(1ull, 5ull, 2024ull, 77777ull));

TEST(Music, OffAndOnSkipsToTheNextPieceWithItsFullCount) {
  MusicRun r(11);
  r.music.DrawMusicOrder();
  const std::vector<int> order = r.Order();
  r.music.StartNextPiece();
  // After 40 s of virtual time the first piece has 40 seconds fewer left, one per MusicSecond
  // tick.
  r.timers.Advance(40'000);
  ASSERT_EQ(r.s.musicSecondsLeft, MusicSeconds(order[0]) - 40);
  r.sounds.calls.clear();

  r.music.SwitchOff();
  EXPECT_FALSE(r.timers.Enabled(TimerId::MusicSecond));
  EXPECT_EQ(r.s.screen.musicLine, kMusicLineIdle);
  EXPECT_EQ(r.sounds.calls, (std::vector<SoundCall>{{false, sound::MusicPiece(order[0]), 40'000}}));

  // While off nothing counts and nothing plays.
  r.timers.Advance(600'000);
  // The 600 s while off leave the count where it stopped, because the timer is disabled.
  EXPECT_EQ(r.s.musicSecondsLeft, MusicSeconds(order[0]) - 40);
  EXPECT_EQ(r.sounds.calls.size(), 1u);

  // On again: the interrupted piece is skipped, the next one starts with its full count.
  r.sounds.calls.clear();
  // Switching on again first stops the interrupted piece a second time at the same instant. It
  // then moves on to position 2 rather than resuming the first piece.
  r.music.StartNextPiece();
  EXPECT_EQ(r.s.musicPosition, 2);
  EXPECT_EQ(r.s.musicSecondsLeft, MusicSeconds(order[1]));
  EXPECT_EQ(r.s.screen.musicLine, MusicCaption(order[1]));
  const std::int64_t on = r.timers.Now();
  EXPECT_EQ(r.sounds.calls, (std::vector<SoundCall>{{false, sound::MusicPiece(order[0]), on},
                                                    {true, sound::MusicPiece(order[1]), on}}));
  // Counting from the switch-on instant, position 2 ends exactly MusicSeconds(order[1]) seconds
  // later, not one millisecond earlier.
  r.timers.Advance(MusicSeconds(order[1]) * 1000 - 1);
  EXPECT_EQ(r.s.musicPosition, 2);
  r.timers.Advance(1);
  EXPECT_EQ(r.s.musicPosition, 3);
  EXPECT_EQ(r.sounds.calls.back(), (SoundCall{true, sound::MusicPiece(order[2]), on + MusicSeconds(order[1]) * 1000}));
}

// With no order drawn, StartNextPiece still moves the position to 1, but it requests no sound and
// the caption stays idle. SwitchOff likewise sends no stop and leaves the timer disabled.
TEST(Music, WithoutAnOrderNothingPlays) {
  MusicRun r(3);
  r.music.StartNextPiece();
  EXPECT_EQ(r.s.musicPosition, 1);
  EXPECT_TRUE(r.sounds.calls.empty());
  EXPECT_EQ(r.s.screen.musicLine, kMusicLineIdle);
  r.music.SwitchOff();
  EXPECT_TRUE(r.sounds.calls.empty());
  EXPECT_FALSE(r.timers.Enabled(TimerId::MusicSecond));
}

}  // namespace
}  // namespace brenvola
