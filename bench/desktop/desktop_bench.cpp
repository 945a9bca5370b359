// The real executable measured on a virtual X screen, beside an empty Qt 6 window of the same
// size: process start to the first fully painted frame, peak memory through a whole game with
// the music on, and the processor time used while the game waits for the human's click.
// Prints one "key=value" line per figure; bench/run_all.sh turns them into the table.
//
//   desktop_bench --game <brenvola> --tree <Brenvola folder> --blank <blank_window>
//                 [--runs 7] [--idle-seconds 10] [--only paint|blank|idle|game] [--also <exe>]
//                 [--also-tree <its Brenvola folder>]
//
// --also adds a second build of the game to the start rounds (an older one, say), so two
// builds are compared side by side under the same load; --also-tree gives it its own game
// folder (its own pictures, say), otherwise it plays from --tree.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/desktop/proc_status.h"
#include "tests/support/x_screen.h"

extern char** environ;

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
void Note(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void Figure(const std::string& key, double value) { std::printf("%s=%.3f\n", key.c_str(), value); }

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---------------------------------------------------------------------------------------------
// The screen read back row by row straight from the X server: sixteen full rows of the
// 1024 × 768 window area, a few kilobytes a poll, so that polling every millisecond or two
// steals little from the program being measured.

using Rows = std::vector<std::uint32_t>;

class ScreenRows {
 public:
  ScreenRows() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("no X display");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    width_ = std::min<int>(screen->width_in_pixels, 1024);
    for (int y = 24; y < std::min<int>(screen->height_in_pixels, 768); y += 48) rows_.push_back(y);
  }
  ~ScreenRows() { xcb_disconnect(connection_); }

  Rows Read() {
    std::vector<xcb_get_image_cookie_t> cookies;
    for (int y : rows_)
      cookies.push_back(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, static_cast<int16_t>(y),
                                      static_cast<uint16_t>(width_), 1, ~0u));
    Rows pixels;
    pixels.reserve(rows_.size() * width_);
    for (auto cookie : cookies) {
      xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
      if (!reply) throw std::runtime_error("the screen could not be read");
      const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
      const int n = xcb_get_image_data_length(reply) / 4;
      for (int x = 0; x < std::min(n, width_); ++x) pixels.push_back(data[x] & 0xFFFFFF);
      std::free(reply);
    }
    return pixels;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  int width_ = 0;
  std::vector<int> rows_;
};

// Two readings of the same picture: all but a handful of pixels agree (the blinking text
// cursor of the splash's name box changes a few).
bool Near(const Rows& a, const Rows& b) {
  if (a.size() != b.size()) return false;
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ * 200 <= a.size();
}

// ---------------------------------------------------------------------------------------------
// Processes

std::vector<std::string> Environment(const std::map<std::string, std::string>& set,
                                     const std::set<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!set.count(name) && !drop.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

void EndProcess(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

using bench::ReadText;
using bench::StatusKb;
// The processor time of each live thread so far, as "name/thread id" (the main thread is
// "main"), in ms to the nanosecond: the scheduler's own count. (The stat files count in 10 ms
// ticks, too coarse for a few milliseconds a second.)
std::map<std::string, double> ThreadCpuMs(qint64 pid) {
  std::map<std::string, double> byName;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(tasks, ec)) {
    std::istringstream comm(ReadText((task.path() / "comm").string()));
    std::istringstream schedstat(ReadText((task.path() / "schedstat").string()));
    std::string name;
    double ns = 0;
    if (!std::getline(comm, name) || !(schedstat >> ns)) continue;
    const std::string tid = task.path().filename().string();
    byName[tid == std::to_string(pid) ? std::string("main") : name + "/" + tid] += ns / 1e6;
  }
  return byName;
}
// The processor time of every thread over the next few seconds: the counts are read every
// 50 ms, so a thread that ends in between is known up to its last 50 ms (its count goes with
// it). Threads met only after the start count from zero.
double WatchCpuMs(qint64 pid, int seconds, std::string* byThread) {
  const std::map<std::string, double> before = ThreadCpuMs(pid);
  std::map<std::string, double> last = before;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000LL) {
    QThread::msleep(50);
    for (const auto& [name, ms] : ThreadCpuMs(pid)) last[name] = ms;
  }
  double used = 0;
  for (const auto& [name, ms] : last) {
    const auto was = before.find(name);
    const double spent = ms - (was == before.end() ? 0.0 : was->second);
    used += spent;
    if (spent >= 0.05) {
      char text[64];
      std::snprintf(text, sizeof text, " %.1f ms;", spent);
      *byThread += " " + name + text;
    }
  }
  return used;
}
// Bytes the process has read through read() and its kin.
long long BytesRead(qint64 pid) {
  std::istringstream in(ReadText("/proc/" + std::to_string(pid) + "/io"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}
// ---------------------------------------------------------------------------------------------
// Process start to the first frame that already shows the settled picture.

std::optional<double> StartToPainted(ScreenRows& screen, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env) {
  const Rows empty = screen.Read();
  struct Seen {
    double ms;
    Rows rows;
  };
  std::vector<Seen> seen;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = Spawn(args, env);
  double lastChange = -1;
  Rows last = empty;
  for (;;) {
    const double now = MsSince(t0);
    Rows rows = screen.Read();
    if (rows != last) {
      if (!Near(rows, last)) lastChange = now;
      seen.push_back({now, rows});
      last = std::move(rows);
    }
    // Settled: something shows, and nothing but a blinking cursor has changed for 1.5 s.
    if (lastChange >= 0 && now - lastChange > 1500) break;
    if (now > 20000) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EndProcess(pid);
  // Back to the empty screen before the next run.
  for (int i = 0; i < 150 && !Near(screen.Read(), empty); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (lastChange < 0 || Near(last, empty)) return std::nullopt;
  for (const Seen& s : seen)
    if (Near(s.rows, last)) return s.ms;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The game run by a player on the screen, as the end-to-end test drives it.

using xscreen::BoardPlayer;
using xscreen::Click;
using xscreen::GameCopy;
using xscreen::GranpienoWins;
using xscreen::Pixel;
using xscreen::Places;
using xscreen::RunningGame;
using xscreen::Shot;
using xscreen::WaitFor;

// The game's own copy, with the sound mixed for real but written nowhere.
const std::map<std::string, std::string> kSoundToNowhere{{"SDL_AUDIODRIVER", "disk"},
                                                         {"SDL_DISKAUDIOFILE", "/dev/null"}};

const QByteArray kMusicOn("\"S\xEC\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");
const QByteArray kMusicOff("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");

// Starts the game and presses Enter on the splash, keeping the offered name.
void StartAndEnter(RunningGame& game, const GameCopy& copy, bool faster) {
  std::string failed = game.Start(copy, faster);
  if (failed.empty()) failed = xscreen::EnterName(QString());
  if (!failed.empty()) throw std::runtime_error(failed);
}

// A whole game with the music on, the human clicking every number it holds; the process's
// peak resident memory as the kernel kept it.
void FullGame(const std::string& exe, const fs::path& tree) {
  const Places places;
  GameCopy copy(exe, tree, kMusicOn, GameCopy::Media::kLinked, kSoundToNowhere);
  const fs::path standings = copy.Dati() / "Classifica.txt";
  const int granpienoBefore = GranpienoWins(standings);
  if (granpienoBefore < 0) throw std::runtime_error("the standings file cannot be read");
  RunningGame game;
  StartAndEnter(game, copy, true);
  Click(places.Centre("menuButton(1)"));  // "Nuovo"

  BoardPlayer human(places);
  QElapsedTimer clock;
  clock.start();
  bool started = false, ended = false;
  qint64 firstDraw = 0;
  long peakKb = 0;
  while (clock.elapsed() < 400000) {
    peakKb = std::max(peakKb, StatusKb(game.pid(), "VmHWM"));
    // The end: the verification that assigns Granpieno saves the standings with one
    // Granpieno win more; or the bag emptied while the target was still short of Granpieno,
    // once all 90 numbers have been seen drawn.
    if (GranpienoWins(standings) > granpienoBefore || human.drawnSeen().size() == 90) {
      ended = true;
      break;
    }
    const QImage img = Shot();
    if (!started && places.BigBoardShown(img)) {
      started = true;
      firstDraw = clock.elapsed();
    }
    human.Play(img);
  }
  if (!ended) throw std::runtime_error("the whole game did not come to its end");
  // The exit as a player makes it: "Esci", "Sì", and the dedication's "Ok!" ends the program.
  long long readBytes = -1;
  const std::string failed = xscreen::ExitThroughTheMenu(places, game.process(), [&] {
    peakKb = std::max(peakKb, StatusKb(game.pid(), "VmHWM"));
    readBytes = BytesRead(game.pid());
  });
  if (!failed.empty()) throw std::runtime_error(failed);
  const double wallSeconds = (clock.elapsed() - firstDraw) / 1000.0;
  Note(std::string("full game") + (GranpienoWins(standings) > granpienoBefore ? " to Granpieno: " : " to the bag's end: ") +
       std::to_string(human.drawnSeen().size()) + " numbers seen drawn, " +
       std::to_string(human.markedCells().size()) + " cells marked, " + std::to_string(wallSeconds) +
       " s at ten times speed");
  Figure("game_peak_rss_kb", static_cast<double>(peakKb));
  Figure("game_bytes_read", static_cast<double>(readBytes));
  Figure("game_seconds_game_time", wallSeconds * 10);
  Figure("game_cells_marked", static_cast<double>(human.markedCells().size()));
}

// The game waiting for the human: a number the human holds has been drawn and the computer
// players have marked theirs; nothing happens until the click. Real time, no faketime.
void IdleGame(const std::string& exe, const fs::path& tree, bool music, int seconds) {
  const Places places;
  GameCopy copy(exe, tree, music ? kMusicOn : kMusicOff, GameCopy::Media::kLinked, kSoundToNowhere);
  RunningGame game;
  StartAndEnter(game, copy, false);
  Click(places.Centre("menuButton(1)"));  // "Nuovo"
  if (!WaitFor([&](const QImage& img) { return places.PromptShown(img); }, 180000))
    throw std::runtime_error("no number of the human's was drawn");
  QThread::msleep(3500);  // the computer players mark at most 3 s after the draw
  if (!places.PromptShown(Shot())) throw std::runtime_error("the prompt went away without a click");
  std::string byThread;
  const double used = WatchCpuMs(game.pid(), seconds, &byThread);
  Note(std::string("waiting for the click, music ") + (music ? "on" : "off") + ": by thread" +
       (byThread.empty() ? " nothing" : byThread));
  if (!places.PromptShown(Shot())) throw std::runtime_error("the prompt went away without a click");
  Figure(music ? "idle_cpu_ms_music" : "idle_cpu_ms", used);
}

// The blank window: its peak memory and its processor time over the same wait.
void BlankWindow(const std::string& blank, int seconds) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QString::fromStdString(blank), {});
  if (!p.waitForStarted(10000)) throw std::runtime_error("the blank window did not start");
  if (!WaitFor([](const QImage& img) { return Pixel(img, QPoint(512, 384)) != 0; }, 10000))
    throw std::runtime_error("the blank window never showed");
  QThread::msleep(2000);
  std::string byThread;
  Figure("blank_idle_cpu_ms", WatchCpuMs(p.processId(), seconds, &byThread));
  Note("empty window waiting:" + (byThread.empty() ? std::string(" nothing") : byThread));
  Figure("blank_peak_rss_kb", static_cast<double>(StatusKb(p.processId(), "VmHWM")));
  p.kill();
  p.waitForFinished(5000);
}

int Main(int argc, char** argv) {
  std::map<std::string, std::string> opt{{"--runs", "7"}, {"--idle-seconds", "10"}};
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  for (const char* needed : {"--game", "--tree", "--blank"})
    if (!opt.count(needed)) {
      std::fprintf(stderr, "usage: desktop_bench --game EXE --tree BRENVOLA_DIR --blank EXE [--runs N] [--idle-seconds S] [--only paint|blank|idle|game] [--also EXE] [--also-tree BRENVOLA_DIR]\n");
      return 2;
    }
  const std::string exe = fs::absolute(opt["--game"]).string(), blank = fs::absolute(opt["--blank"]).string();
  const fs::path tree = fs::absolute(opt["--tree"]);
  const int runs = std::stoi(opt["--runs"]), idleSeconds = std::stoi(opt["--idle-seconds"]);

  // --only paint|blank|idle|game runs one part alone.
  const std::string only = opt.count("--only") ? opt["--only"] : "";
  auto part = [&](const char* name) { return only.empty() || only == name; };

  // Start to painted, the game's splash and the blank window taking turns.
  if (part("paint")) {
    ScreenRows screen;
    GameCopy copy(exe, tree, kMusicOff, GameCopy::Media::kLinked, kSoundToNowhere);
    std::optional<GameCopy> also;
    if (opt.count("--also"))
      also.emplace(fs::absolute(opt["--also"]).string(),
                   opt.count("--also-tree") ? fs::absolute(opt["--also-tree"]) : tree, kMusicOff,
                   GameCopy::Media::kLinked, kSoundToNowhere);
    const std::vector<std::string> gameEnv = Environment(copy.Env(), {});
    const std::vector<std::string> blankEnv = Environment({}, {});
    // Each round starts every program once, back to back, so the programs of one round meet
    // the same load; the ratio is taken round by round, then its median. With a second build
    // the two builds swap places every other round, around the empty window in the middle, so
    // that neither is always the one started first or right after the empty window.
    std::vector<double> splash, empty, other, ratio, otherRatio;
    for (int r = 0; r < runs; ++r) {
      std::optional<double> game, otherMs;
      auto startGame = [&] { game = StartToPainted(screen, {copy.Exe().string()}, gameEnv); };
      auto startOther = [&] {
        if (also) otherMs = StartToPainted(screen, {also->Exe().string()}, Environment(also->Env(), {}));
      };
      const bool swapped = also && r % 2 == 1;
      swapped ? startOther() : startGame();
      const auto blankMs = StartToPainted(screen, {blank}, blankEnv);
      swapped ? startGame() : startOther();
      if (!game || !blankMs || (also && !otherMs)) throw std::runtime_error("a window was never seen painted");
      splash.push_back(*game);
      empty.push_back(*blankMs);
      ratio.push_back(*game / *blankMs);
      if (otherMs) {
        other.push_back(*otherMs);
        otherRatio.push_back(*otherMs / *blankMs);
      }
    }
    auto list = [](const std::vector<double>& v) {
      std::string text;
      for (double ms : v) text += std::to_string(static_cast<int>(ms)) + " ";
      return text;
    };
    Note("start to splash painted, ms: " + list(splash));
    Note("start to blank window painted, ms: " + list(empty));
    if (also) Note("start to splash painted, the other build, ms: " + list(other));
    Figure("splash_painted_ms", Median(splash));
    Figure("blank_painted_ms", Median(empty));
    Figure("splash_ratio_median", Median(ratio));
    if (also) {
      Figure("also_painted_ms", Median(other));
      Figure("also_ratio_median", Median(otherRatio));
    }
    Figure("runs", runs);
  }
  if (part("blank")) BlankWindow(blank, idleSeconds);
  if (part("idle")) {
    IdleGame(exe, tree, false, idleSeconds);
    IdleGame(exe, tree, true, idleSeconds);
    Figure("idle_seconds", idleSeconds);
  }
  if (part("game")) FullGame(exe, tree);
  return 0;
}

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    return brenvola::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desktop_bench: %s\n", e.what());
    return 1;
  }
}
