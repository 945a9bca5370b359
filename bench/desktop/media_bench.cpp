// Hostile pictures and sounds in the game's own folder, and the real executable playing a
// whole game over them on a virtual X screen: for each case the process's peak resident
// memory (VmHWM, the kernel's own count), the longest stretch its window's thread was busy
// without a break (the window cannot answer meanwhile), whether the game came to its end and
// whether "Esci" still answered, beside the same game with the folder as it was built.
//
//   media_bench --game <brenvola> --tree <Brenvola folder> [--only a,b] [--skip a,b]
//               [--cap-mb 3500] [--game-seconds 420]
//
// Every case plays with the music on, the human clicking every number it holds, at ten times
// speed (faketime). A game whose memory passes --cap-mb is ended there and its figure marked
// as reaching the cap. Prints a Markdown table, one row per case as it is measured, and a
// "key=value" line per figure on stderr.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/crafted_pictures.h"
#include "tests/support/crafted_sounds.h"
#include "bench/desktop/proc_status.h"
#include "tests/support/x_screen.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using test::ClaimingJpeg;
using test::Scans;
using test::WavClaim;
using xscreen::BoardPlayer;
using xscreen::Click;
using xscreen::GameCopy;
using xscreen::GranpienoWins;
using xscreen::Places;
using xscreen::RunningGame;
using xscreen::Shot;

using bench::ReadText;
using bench::StatusKb;

// The processor time of the process's main thread so far, in nanoseconds; -1 once it is gone.
long long MainThreadNs(qint64 pid) {
  std::istringstream in(ReadText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat"));
  long long ns = -1;
  in >> ns;
  return ns;
}

// Watches the game from a thread of its own, every 10 ms: the peak memory, and the longest
// stretch in which the main thread was on a processor at least three quarters of the time.
// Past the cap it ends the game.
class Watch {
 public:
  Watch(qint64 pid, long capKb) : pid_(pid), capKb_(capKb), thread_([this] { Run(); }) {}
  ~Watch() {
    stop_ = true;
    thread_.join();
  }
  long peakKb() const { return peakKb_; }
  double busyMs() const { return busyMs_; }
  bool capped() const { return capped_; }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWall = Clock::now();
    long long lastCpu = MainThreadNs(pid_);
    double stretch = 0;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const long kb = StatusKb(pid_, "VmHWM");
      if (kb < 0) continue;  // gone, or not yet there
      peakKb_ = std::max(peakKb_.load(), kb);
      if (kb > capKb_ && !capped_) {
        capped_ = true;
        kill(static_cast<pid_t>(pid_), SIGKILL);
      }
      const Clock::time_point wall = Clock::now();
      const long long cpu = MainThreadNs(pid_);
      const double wallNs = std::chrono::duration<double, std::nano>(wall - lastWall).count();
      if (cpu >= 0 && lastCpu >= 0 && wallNs > 0 && (cpu - lastCpu) >= 0.75 * wallNs) {
        stretch += wallNs / 1e6;
        busyMs_ = std::max(busyMs_.load(), stretch);
      } else {
        stretch = 0;
      }
      lastWall = wall;
      lastCpu = cpu;
    }
  }

  qint64 pid_;
  long capKb_;
  std::atomic<bool> stop_{false};
  std::atomic<long> peakKb_{0};
  std::atomic<double> busyMs_{0};
  std::atomic<bool> capped_{false};
  std::thread thread_;
};

// --- The cases ----------------------------------------------------------------------------

const QByteArray kMusicOn("\"S\xEC\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");
const std::map<std::string, std::string> kSoundToNowhere{{"SDL_AUDIODRIVER", "disk"},
                                                         {"SDL_DISKAUDIOFILE", "/dev/null"}};

// The copy's folder `sub` (a link to the built one) becomes a folder of its own whose files
// are links to the built ones, so that some of them can be replaced.
fs::path Own(const fs::path& brenvola, const std::string& sub) {
  const fs::path folder = brenvola / sub;
  const fs::path built = fs::read_symlink(folder);
  fs::remove(folder);
  fs::create_directory(folder);
  for (const auto& e : fs::directory_iterator(built)) fs::create_symlink(e.path(), folder / e.path().filename());
  return folder;
}

void Write(const fs::path& path, const QByteArray& bytes) {
  fs::remove(path);
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write " + path.string());
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The same bytes in place of all ninety numbers' files (one file, hard-linked).
void EveryNumber(const fs::path& brenvola, const std::string& sub, const std::string& ext, const QByteArray& bytes) {
  const fs::path folder = Own(brenvola, sub);
  const fs::path first = folder / ("01" + ext);
  Write(first, bytes);
  for (int n = 2; n <= 90; ++n) {
    const fs::path p = folder / (TwoDigits(n) + ext);
    fs::remove(p);
    fs::create_hard_link(first, p);
  }
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

struct Case {
  std::string name;
  std::string what;
  std::function<void(const fs::path& brenvola)> prepare;
};

std::vector<Case> Cases() {
  auto pictures = [](int side, Scans scans, bool grey = false) {
    return [=](const fs::path& b) { EveryNumber(b, "Natale", ".jpg", ClaimingJpeg(side, side, scans, grey)); };
  };
  auto numbers = [](WavClaim c) { return [=](const fs::path& b) { EveryNumber(b, "Numeri", ".wav", Bytes(test::CraftedWav(c))); }; };
  std::vector<Case> cases = {
      {"healthy", "the folder as built", [](const fs::path&) {}},
      {"jpeg-baseline-16000", "every number's picture: a baseline JPEG claiming 16000 x 16000", pictures(16000, Scans::kBaseline)},
      {"jpeg-baseline-32000", "every number's picture: a baseline JPEG claiming 32000 x 32000", pictures(32000, Scans::kBaseline)},
      {"jpeg-baseline-65500", "every number's picture: a baseline JPEG claiming 65500 x 65500", pictures(65500, Scans::kBaseline)},
      {"jpeg-progressive-16000", "every number's picture: a progressive JPEG claiming 16000 x 16000", pictures(16000, Scans::kProgressive)},
      {"jpeg-progressive-32000", "every number's picture: a progressive JPEG claiming 32000 x 32000", pictures(32000, Scans::kProgressive)},
      {"jpeg-progressive-65500", "every number's picture: a progressive JPEG claiming 65500 x 65500", pictures(65500, Scans::kProgressive)},
      {"jpeg-grey-progressive-32000", "every number's picture: a grey progressive JPEG (Qt's reader) claiming 32000 x 32000",
       pictures(32000, Scans::kProgressive, true)},
      {"bmp-7000", "every number's picture: a BMP (Qt's reader) claiming 7000 x 7000",
       [](const fs::path& b) { EveryNumber(b, "Natale", ".jpg", test::ClaimingBmp(7000, 7000)); }},
      {"splash-progressive-16000", "both splash pictures: progressive JPEGs claiming 16000 x 16000",
       [](const fs::path& b) {
         const fs::path folder = Own(b, "Immagini");
         for (const char* name : {"Splash.jpg", "TitoloSplash.jpg"})
           Write(folder / name, ClaimingJpeg(16000, 16000, Scans::kProgressive));
       }},
      {"wav-music-1hz", "every music piece: 32 KB of WAV claiming 1 Hz",
       [](const fs::path& b) {
         const fs::path folder = Own(b, "Musiche");
         for (int p = 1; p <= 7; ++p) Write(folder / (std::to_string(p) + ".wav"), Bytes(test::CraftedWav({1, 1, 1, 16, 32000})));
       }},
      {"wav-numbers-1hz", "every spoken number: 32 KB of WAV claiming 1 Hz", numbers({1, 1, 1, 16, 32000})},
      {"wav-numbers-65535ch", "every spoken number: a WAV claiming 65535 channels", numbers({1, 65535, 22050, 16, 32000})},
      {"wav-numbers-5min", "every spoken number: 5 minutes of 44.1 kHz stereo (53 MB)", numbers({1, 2, 44100, 16, 300u * 44100 * 4})},
      {"wav-numbers-claim-4gb", "every spoken number: a WAV whose data claims 4 GB, 32 KB there",
       numbers({1, 1, 22050, 16, 32000, 0xFFFFFFF0LL})},
  };
  return cases;
}

// --- A whole game ---------------------------------------------------------------------------

struct Result {
  long peakKb = 0;
  double busyMs = 0;
  bool capped = false;
  bool ended = false;
  int drawsSeen = 0;
  std::string exit;  // empty: "Esci" answered and the program ended
};

// No window of an earlier game is left on the screen (one ended at the cap takes a while
// to go), so that the name is not typed into it.
void WaitForNoGameWindow() {
  for (int i = 0; i < 100; ++i) {
    if (xscreen::RunTool("xdotool", {"search", "--name", "^Brenvola$"}, 10000, xscreen::Streams::kStandardOutputOnly)
            .output.trimmed()
            .isEmpty())
      return;
    QThread::msleep(200);
  }
  throw std::runtime_error("a window of an earlier game stays on the screen");
}

Result Play(const std::string& exe, const fs::path& tree, const Case& c, long capKb, int gameSeconds) {
  WaitForNoGameWindow();
  const Places places;
  GameCopy copy(exe, tree, kMusicOn, GameCopy::Media::kLinked, kSoundToNowhere);
  c.prepare(copy.Exe().parent_path() / "Brenvola");
  const fs::path standings = copy.Dati() / "Classifica.txt";
  const int granpienoBefore = GranpienoWins(standings);
  RunningGame game;
  Result r;
  std::string failed = game.Start(copy, true);
  if (!failed.empty()) throw std::runtime_error(failed);
  {
    Watch watch(game.pid(), capKb);
    failed = xscreen::EnterName(QString());
    BoardPlayer human(places);
    if (failed.empty()) {
      Click(places.Centre("menuButton(1)"));  // "Nuovo"
      QElapsedTimer clock, quiet;
      clock.start();
      while (clock.elapsed() < gameSeconds * 1000LL && !watch.capped() && kill(static_cast<pid_t>(game.pid()), 0) == 0) {
        if (GranpienoWins(standings) > granpienoBefore) {
          r.ended = true;
          break;
        }
        const QImage img = Shot();
        // A game can also end with the bag empty before Granpieno: no draw or prompt any more
        // (between two draws the big board is away for well under a second at ten times speed).
        if (places.PromptShown(img) || places.BigBoardShown(img)) {
          quiet.invalidate();
        } else if (!quiet.isValid()) {
          quiet.start();
        } else if (quiet.elapsed() > 3000) {
          r.ended = true;
          break;
        }
        human.Play(img);
      }
      r.drawsSeen = static_cast<int>(human.drawnSeen().size());
      if (!watch.capped() && kill(static_cast<pid_t>(game.pid()), 0) == 0)
        r.exit = xscreen::ExitThroughTheMenu(places, game.process());
      else
        r.exit = watch.capped() ? "ended at the cap" : "the game had died";
    } else {
      r.exit = failed;
    }
    r.peakKb = watch.peakKb();
    r.busyMs = watch.busyMs();
    r.capped = watch.capped();
  }
  return r;
}

std::set<std::string> List(const std::string& text) {
  std::set<std::string> names;
  std::stringstream in(text);
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.insert(name);
  return names;
}

int Main(int argc, char** argv) {
  std::map<std::string, std::string> opt{{"--cap-mb", "3500"}, {"--game-seconds", "420"}};
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  if (!opt.count("--game") || !opt.count("--tree")) {
    std::fprintf(stderr, "usage: media_bench --game EXE --tree BRENVOLA_DIR [--only a,b] [--skip a,b] [--cap-mb MB] [--game-seconds S]\n");
    return 2;
  }
  const std::string exe = fs::absolute(opt["--game"]).string();
  const fs::path tree = fs::absolute(opt["--tree"]);
  const long capKb = std::stol(opt["--cap-mb"]) * 1024;
  const int gameSeconds = std::stoi(opt["--game-seconds"]);
  const std::set<std::string> only = List(opt.count("--only") ? opt["--only"] : ""), skip = List(opt.count("--skip") ? opt["--skip"] : "");

  std::printf("| Case | Peak memory (VmHWM) | × the healthy game | Longest busy stretch of the window's thread | Draws seen | Game ended | Esci |\n");
  std::printf("|---|---:|---:|---:|---:|---|---|\n");
  std::fflush(stdout);
  double healthyKb = 0;
  for (const Case& c : Cases()) {
    if ((!only.empty() && !only.count(c.name)) || skip.count(c.name)) continue;
    const Result r = Play(exe, tree, c, capKb, gameSeconds);
    if (c.name == "healthy") healthyKb = static_cast<double>(r.peakKb);
    char ratio[32] = "—";
    if (healthyKb > 0) std::snprintf(ratio, sizeof ratio, "%.2f ×", r.peakKb / healthyKb);
    std::printf("| %s (`%s`) | %s%.1f MB | %s | %.0f ms | %d | %s | %s |\n", c.what.c_str(), c.name.c_str(),
                r.capped ? "≥ " : "", r.peakKb / 1024.0, ratio, r.busyMs, r.drawsSeen, r.ended ? "yes" : "no",
                r.exit.empty() ? "answered" : r.exit.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s_peak_kb=%ld\n%s_busy_ms=%.0f\n", c.name.c_str(), r.peakKb, c.name.c_str(), r.busyMs);
  }
  return 0;
}

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    return brenvola::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "media_bench: %s\n", e.what());
    return 1;
  }
}
