// Nothing a player did is lost, with the real executable on X servers of the test's own:
// two copies started on one data folder, a run ended by the system (TERM, HUP, a kill) or
// by its display going away, and data folders where saving cannot happen (another user's
// folder, a full disk, a data folder that is a file, no home, a standings file the player
// cannot read). The data files are compared byte for byte; the screen is read where the
// player would look.
//
// BRENVOLA_GAME, when set, names another build of the game to run instead of the one built
// here: the same cases then measure that build.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/x_screen.h"
#include "ui/layout.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using xscreen::Click;
using xscreen::GameCopy;
using xscreen::Pixel;
using xscreen::Places;
using xscreen::Read;
using xscreen::RunTool;
using xscreen::Shot;
using xscreen::WaitFor;
using xscreen::XServer;

constexpr unsigned kNobody = 65534;

fs::path GameUnderTest() {
  const QByteArray other = qgetenv("BRENVOLA_GAME");
  return other.isEmpty() ? fs::path(BRENVOLA_EXE) : fs::path(other.toStdString());
}

// --- The data files, spelled out ----------------------------------------------------------------

QByteArray Quoted(const std::vector<std::string>& values) {
  QByteArray out;
  for (const std::string& v : values) out += QByteArray("\"") + v.c_str() + "\"\r\n";
  return out;
}

struct Row {
  std::string name;
  int points, grand, tombola;  // grand: Granpieno wins (T+)
};

// Classifica.txt: the ranked rows and the players' own rows (Lidia, the human, Massimo).
QByteArray Standings(const Row (&ranked)[3], const Row (&own)[3]) {
  std::vector<std::string> v;
  for (int i = 0; i < 3; ++i) {
    for (const Row* r : {&ranked[i], &own[i]}) {
      v.push_back(std::to_string(i + 1));
      v.push_back(r->name);
      v.push_back(std::to_string(r->points));
      v.push_back(std::to_string(r->grand));
      v.push_back(std::to_string(r->tombola));
    }
  }
  return Quoted(v);
}

// A career in progress: the human, still called "Giocatore", leads with 102 points.
const Row kLidiaRow{"Lidia", 40, 0, 2}, kHumanRow{"Giocatore", 102, 1, 3}, kMassimoRow{"Massimo", 60, 0, 1};
const QByteArray kStandings = Standings({kHumanRow, kMassimoRow, kLidiaRow}, {kLidiaRow, kHumanRow, kMassimoRow});
const QByteArray kOptions = Quoted({"No", "S\xEC", "1"}) + "13626110\r\n";
const QByteArray kPrizes = Quoted({"2", "6", "12", "30", "60", "120"});
const QByteArray kGame = Quoted({"41"});
const QByteArray kName = Quoted({"Giocatore"});

// The run below: "Anna" typed over "Giocatore", the colour changed to the second, the big
// board switched off, and the first game started. The start simplified the scores (Lidia,
// the last, to zero, the others 40 fewer) and grew the prize table once, the game once more.
const QByteArray kNameAfter = Quoted({"Anna"});
const QByteArray kOptionsAfter = Quoted({"No", "No", "2"}) + "13824222\r\n";
const QByteArray kPrizesAfter = Quoted({"6", "18", "36", "90", "180", "360"});
const QByteArray kGameAfter = Quoted({"42"});
const QByteArray kStandingsAfter = Standings({{"Anna", 62, 1, 3}, {"Massimo", 20, 0, 1}, {"Lidia", 0, 0, 2}},
                                             {{"Lidia", 0, 0, 2}, {"Anna", 62, 1, 3}, {"Massimo", 20, 0, 1}});

void WriteFile(const fs::path& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.string());
}

void WriteCareer(const fs::path& dati) {
  WriteFile(dati / "Nome.txt", kName);
  WriteFile(dati / "Opzioni.txt", kOptions);
  WriteFile(dati / "Montepremi.txt", kPrizes);
  WriteFile(dati / "Classifica.txt", kStandings);
  WriteFile(dati / "Gioco.txt", kGame);
}

// Every entry below a folder with what any change would show: kind, size, inode, times.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    entries[fs::relative(it->path(), folder).string()] =
        std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
        std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
        std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  return entries;
}

// --- The game on a screen of the test's own ------------------------------------------------------

// An X server for one case: the tools and the screenshots go to it.
class Screen {
 public:
  explicit Screen(const QStringList& options = {}) : server_(options) {
    qputenv("DISPLAY", server_.display().toLatin1());
    xscreen::ShootFrom(server_.display());
  }
  bool ready() const { return !server_.display().isEmpty(); }
  void Kill() { server_.Kill(); }

 private:
  XServer server_;
};

// The ids of the windows whose title matches, in the order xdotool lists them.
QStringList WindowsTitled(const QString& pattern) {
  return RunTool("xdotool", {"search", "--name", pattern}, 10000, xscreen::Streams::kStandardOutputOnly)
      .output.split('\n', Qt::SkipEmptyParts);
}

// Whether window a lies above window b (ids as xdotool gives them): xwininfo lists the
// screen's windows from the top down.
bool Above(const QString& a, const QString& b) {
  const QString tree = RunTool("xwininfo", {"-root", "-children"}, 10000, xscreen::Streams::kStandardOutputOnly).output;
  auto at = [&](const QString& id) {
    return tree.indexOf(QRegularExpression("\\b0x" + QString::number(id.toULongLong(), 16) + "\\b"));
  };
  return at(a) >= 0 && at(b) >= 0 && at(a) < at(b);
}

bool WaitUntil(const std::function<bool()>& condition, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  return condition();
}

// One run of the game: as root or as nobody, at its own speed or ten times faster, its
// output kept for the test.
class Game {
 public:
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() {
    if (process_.state() == QProcess::NotRunning) return;
    if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGCONT);
    if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
    process_.kill();
    process_.waitForFinished(5000);
  }

  struct How {
    bool asNobody = false;
    bool faster = false;
    bool screen = true;  // on the case's X server, or with no screen at all
  };
  // Starts exe with env, on the X server the case started last; returns what went wrong,
  // or "".
  std::string Start(const fs::path& exe, QProcessEnvironment env, How how) {
    if (how.screen)
      env.insert("DISPLAY", QString::fromLatin1(qgetenv("DISPLAY")));
    else
      env.remove("DISPLAY");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    QString program = QString::fromStdString(exe.string());
    if (how.faster) {
      args = QStringList{"-f", "+0 x10", program};
      program = "faketime";
    }
    if (how.asNobody) {
      const QString uid = QString::number(kNobody);
      args = QStringList{"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", program} + args;
      program = SETPRIV;
    }
    process_.start(program, args);
    if (!process_.waitForStarted(10000)) return "the game did not start";
    pid_ = process_.processId();
    // faketime runs the game as its child; setpriv becomes what it starts.
    if (how.faster) pid_ = ChildOf(pid_);
    return pid_ > 0 ? std::string() : "the game's process was not found";
  }
  qint64 pid() const { return pid_; }
  QProcess& process() { return process_; }
  // Everything the game wrote on its terminal so far.
  QString Output() {
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
  }
  bool Ended(int ms) {
    const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    Output();
    return ended;
  }

 private:
  static qint64 ChildOf(qint64 pid) {
    for (int i = 0; i < 200; ++i) {
      QFile children(QString("/proc/%1/task/%1/children").arg(pid));
      if (children.open(QIODevice::ReadOnly)) {
        const QByteArray first = children.readAll().trimmed().split(' ').value(0);
        if (first.toLongLong() > 0) return first.toLongLong();
      }
      QThread::msleep(20);
    }
    return -1;
  }
  QProcess process_;
  qint64 pid_ = -1;
  QString output_;
};

// The red ring of the single drawn number, shown during a draw when "Cartellone:" is "No".
bool DrawnNumberShown(const Places& places, const QImage& img) {
  const QRect ring = places.Box("drawnNumberDisc");
  return Pixel(img, QPoint(ring.left() + 6, ring.center().y())) == 0xFF0000 && places.PanelShown(img, "drawnNumberPanel");
}

// The splash of a game that just started: its window is up.
bool SplashUp(int ms) {
  return WaitUntil([] { return !WindowsTitled("^Brenvola$").isEmpty(); }, ms);
}

// What a game that shows no window is doing: its output, and where each of its threads waits.
std::string Stuck(Game& game) {
  // The child's output and end reach QProcess only while it is waited for.
  game.Ended(1000);
  std::string out = "output: " + game.Output().toStdString() + "\n";
  QProcess& started = game.process();
  if (started.state() == QProcess::NotRunning)
    out += "ended: " + std::string(started.exitStatus() == QProcess::CrashExit ? "by a signal" : "with code " + std::to_string(started.exitCode())) + ", " + started.errorString().toStdString() + "\n";
  out += "game process " + std::to_string(game.pid()) + "; threads:";
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(game.pid()) + "/task", ec))
    out += " " + Read(task.path() / "comm").trimmed().toStdString() + "@" + Read(task.path() / "wchan").toStdString();
  return out + "\nwindows: " + WindowsTitled(".").join(' ').toStdString();
}

// --- Two copies on one folder ----------------------------------------------------------------------

// A second start on the folder of a running game ends at once with code 0 and changes
// nothing in the folder; the running game comes forward when it can answer, and otherwise
// the second start says in a box (or on its terminal, without a screen) that Brenvola is
// already open. The first game then plays on and saves as usual.
TEST(OneGamePerFolder, ASecondStartChangesNothingAndTheFirstPlaysOn) {
  const struct {
    const char* what;
    bool firstAnswers;  // the first game can answer (it is not stopped)
    bool screen;        // the second start has a screen for its box
  } cases[] = {
      {"the first game answers and comes forward", true, true},
      {"the first game cannot answer: a box says so", false, true},
      {"the first game cannot answer and there is no screen", false, false},
  };
  const Places places;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    ASSERT_TRUE(screen.ready());
    GameCopy copy(GameUnderTest(), BRENVOLA_TREE_DIR, kOptions, GameCopy::Media::kLinked,
                  {{"SDL_AUDIODRIVER", "dummy"}});
    WriteCareer(copy.Dati());
    const fs::path folder = copy.Dati().parent_path().parent_path().parent_path();  // everything of the copy

    Game first;
    ASSERT_EQ(first.Start(copy.Exe(), copy.QtEnv(), {}), "");
    ASSERT_TRUE(SplashUp(120000)) << Stuck(first);
    const QString splash = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Brenvola$"}, 10000,
                                   xscreen::Streams::kStandardOutputOnly)
                               .output.split('\n', Qt::SkipEmptyParts)
                               .value(0);
    // Another window comes over the splash.
    QProcess other;
    other.start("xmessage", {"-title", "altro", "un'altra finestra"});
    ASSERT_TRUE(WaitUntil([] { return !WindowsTitled("^altro$").isEmpty(); }, 10000));
    const QString otherWindow = WindowsTitled("^altro$").value(0);
    EXPECT_TRUE(Above(otherWindow, splash));
    if (!c.firstAnswers) ::kill(static_cast<pid_t>(first.pid()), SIGSTOP);

    const auto before = Snapshot(folder / "game");
    const auto dataBefore = Snapshot(folder / "data");
    Game second;
    ASSERT_EQ(second.Start(copy.Exe(), copy.QtEnv(), {false, false, c.screen}), "");
    if (c.firstAnswers || !c.screen) {
      EXPECT_TRUE(second.Ended(15000)) << "the second start did not end by itself";
    } else {
      // The box of the second start, answered with Enter.
      QStringList box;
      EXPECT_TRUE(WaitUntil([&] {
        box = RunTool("xdotool", {"search", "--pid", QString::number(second.pid())}, 10000,
                      xscreen::Streams::kStandardOutputOnly).output.split('\n', Qt::SkipEmptyParts);
        return !box.isEmpty();
      }, 15000)) << "no box from the second start";
      for (const QString& w : box) {
        xscreen::Xdo({"windowfocus", "--sync", w});
        xscreen::Xdo({"key", "Return"});
      }
      EXPECT_TRUE(second.Ended(10000)) << "the box did not end the second start";
    }
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.Output().contains(QString::fromUtf8("Brenvola \xC3\xA8 gi\xC3\xA0 aperto")))
        << second.Output().toStdString();
    EXPECT_EQ(Snapshot(folder / "game"), before) << "the second start changed the game's folder";
    EXPECT_EQ(Snapshot(folder / "data"), dataBefore) << "the second start changed the user's data folder";
    if (c.firstAnswers) {
      EXPECT_TRUE(Above(splash, otherWindow)) << "the first game did not come forward";
    }
    other.kill();
    other.waitForFinished(5000);

    // The first game plays on: the name, the main window, the first game, the exit.
    if (!c.firstAnswers) ::kill(static_cast<pid_t>(first.pid()), SIGCONT);
    ASSERT_EQ(first.process().state(), QProcess::Running);
    const std::string entered = xscreen::EnterName("Anna");
    ASSERT_EQ(entered, "");
    EXPECT_TRUE(WaitFor([&](const QImage& img) { return places.BigBoardShown(img); }, 30000))
        << "the first game did not start";
    const std::string exited = xscreen::ExitThroughTheMenu(places, first.process());
    ASSERT_EQ(exited, "");
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_EQ(Read(copy.Dati() / "Nome.txt"), kNameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Gioco.txt"), kGameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Montepremi.txt"), kPrizesAfter);
  }
}

// --- The session ending without "Esci" ----------------------------------------------------------

// A run ended by the system or by its display going away: the name typed, the options
// changed, the game counter and the prize table of the game started and the standings as the
// start left them are all there at the next start, which offers the same name and shows the
// same values (its own exit then saves them again, the prize table grown once more).
TEST(SessionEnd, WhateverEndsTheRunTheNextStartHasEverything) {
  const struct {
    const char* what;
    int signal;      // 0: the display is killed instead
    bool exitsClean;  // with code 0, as after "Esci"
  } cases[] = {
      {"TERM (a logout, a shutdown)", SIGTERM, true},
      {"HUP (the terminal closed)", SIGHUP, true},
      {"the display gone", 0, false},
      {"a kill that cannot be caught", SIGKILL, false},
  };
  const Places places;
  const QPoint windowPoint(4800 / 15, 3000 / 15);  // between the standings and the centre
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameCopy copy(GameUnderTest(), BRENVOLA_TREE_DIR, kOptions, GameCopy::Media::kLinked,
                  {{"SDL_AUDIODRIVER", "dummy"}});
    WriteCareer(copy.Dati());
    {
      Screen screen;
      ASSERT_TRUE(screen.ready());
      Game game;
      ASSERT_EQ(game.Start(copy.Exe(), copy.QtEnv(), {}), "");
      ASSERT_TRUE(SplashUp(120000)) << Stuck(game);
      ASSERT_EQ(xscreen::EnterName("Anna"), "");
      // The options: the colour once round (the window takes colour 2), the big board off.
      Click(places.Centre("menuButton(3)"));
      Click(places.Centre("optionName(3)"));
      EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xDEF0D2; }, 5000));
      QThread::msleep(800);  // two clicks in a row would make a double-click
      Click(places.Centre("optionName(2)"));
      // The first game starts by itself; its first draw shows the single number.
      ASSERT_TRUE(WaitFor([&](const QImage& img) { return DrawnNumberShown(places, img); }, 30000))
          << "the first game did not start";
      if (c.signal)
        ::kill(static_cast<pid_t>(game.pid()), c.signal);
      else
        screen.Kill();
      ASSERT_TRUE(game.Ended(20000)) << "the game did not end";
      std::printf("%s: %s, code %d\n", c.what,
                  game.process().exitStatus() == QProcess::NormalExit ? "ended" : "killed",
                  game.process().exitCode());
      if (c.exitsClean) {
        EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.process().exitCode(), 0);
      }
    }
    EXPECT_EQ(Read(copy.Dati() / "Nome.txt"), kNameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Opzioni.txt"), kOptionsAfter);
    EXPECT_EQ(Read(copy.Dati() / "Montepremi.txt"), kPrizesAfter);
    EXPECT_EQ(Read(copy.Dati() / "Gioco.txt"), kGameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Classifica.txt"), kStandingsAfter);
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(copy.Dati()))
      leftovers += e.path().filename().string().find(".txt.") != std::string::npos;
    EXPECT_EQ(leftovers, 0);

    // The next start: "Anna" offered and kept with Enter, the saved colour shown; "Esci".
    Screen screen;
    Game next;
    ASSERT_EQ(next.Start(copy.Exe(), copy.QtEnv(), {}), "");
    ASSERT_TRUE(SplashUp(120000)) << Stuck(next);
    ASSERT_EQ(xscreen::EnterName(QString()), "");
    EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xDEF0D2; }, 5000))
        << "the saved colour was not shown";
    ASSERT_EQ(xscreen::ExitThroughTheMenu(places, next.process()), "");
    EXPECT_EQ(Read(copy.Dati() / "Nome.txt"), kNameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Opzioni.txt"), kOptionsAfter);
    EXPECT_EQ(Read(copy.Dati() / "Montepremi.txt"), Quoted({"8", "24", "48", "120", "240", "480"}));
    EXPECT_EQ(Read(copy.Dati() / "Gioco.txt"), kGameAfter);
    EXPECT_EQ(Read(copy.Dati() / "Classifica.txt"), kStandingsAfter);  // Lidia, the last, has 0 already
  }
}

// --- Saves that cannot happen ------------------------------------------------------------------

// A small disk mounted for the test, filled up to the last pages.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, int pages) : at_(at) {
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(pages * 4096) + ",mode=0777";
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  void Fill(int pagesLeft) {
    struct statvfs vfs {};
    ::statvfs(at_.c_str(), &vfs);
    const long long free = static_cast<long long>(vfs.f_bavail) * vfs.f_frsize;
    WriteFile(at_ / "zavorra", QByteArray(free - pagesLeft * 4096LL, 'z'));
  }
  void Empty() { fs::remove(at_ / "zavorra"); }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// The copy as a read-only installation that nobody plays: the folders can be entered and
// read, the data files cannot be written. The player's home and data folder are theirs.
void PlayedByNobody(const GameCopy& copy) {
  const fs::path root = copy.Dati().parent_path().parent_path().parent_path();
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  ::chown((root / "home").c_str(), kNobody, kNobody);
  ::chown((root / "data").c_str(), kNobody, kNobody);
}

// The player's own folder set up as the game sets it up: the career's files, links to the
// installation's pictures and sounds, all the player's.
fs::path SetUpPlayersFolder(const GameCopy& copy) {
  const fs::path root = copy.Dati().parent_path().parent_path().parent_path();
  const fs::path brenvola = root / "data" / "Brenvola";
  fs::create_directories(brenvola / "Dati");
  WriteCareer(brenvola / "Dati");
  for (const char* folder : {"Immagini", "Natale", "Numeri", "Rumori", "Commenti", "Musiche"})
    fs::create_directory_symlink(copy.Dati().parent_path() / folder, brenvola / folder);
  for (const fs::path& p : {brenvola, brenvola / "Dati"}) ::chown(p.c_str(), kNobody, kNobody);
  for (const auto& e : fs::directory_iterator(brenvola / "Dati")) ::chown(e.path().c_str(), kNobody, kNobody);
  return brenvola / "Dati";
}

// The box that tells the player, then closed with Enter.
bool ProblemBoxShownAndClosed() {
  QStringList box;
  if (!WaitUntil([&] { return !(box = WindowsTitled("^Brenvola: dati non salvati$")).isEmpty(); }, 15000))
    return false;
  for (const QString& w : box) {
    xscreen::Xdo({"windowfocus", "--sync", w});
    xscreen::Xdo({"key", "Return"});
  }
  return WaitUntil([] { return WindowsTitled("^Brenvola: dati non salvati$").isEmpty(); }, 10000);
}

// Wherever saving cannot happen, the player is told once in the window, in plain Italian,
// with the folder and the reason, and on the terminal; the game goes on and ends from "Esci"
// with code 0. The case's own files are left as they were.
TEST(SavesThatCannotHappen, AreToldOnceAndTheGameGoesOn) {
  const struct {
    const char* what;
    // Prepares the case; returns the sentence the player must be told.
    std::function<std::string(GameCopy&, QProcessEnvironment&, fs::path& kept)> prepare;
  } cases[] = {
      {"the player's data folder belongs to another user",
       [](GameCopy& copy, QProcessEnvironment&, fs::path& kept) {
         const fs::path dati = SetUpPlayersFolder(copy);
         ::chown(dati.c_str(), 0, 0);
         for (const auto& e : fs::directory_iterator(dati)) ::chown(e.path().c_str(), 0, 0);
         kept = dati;
         return "Non posso salvare il montepremi in " + dati.string() + ": permesso negato.";
       }},
      {"the data folder is a file",
       [](GameCopy& copy, QProcessEnvironment& env, fs::path& kept) {
         const fs::path file = copy.Dati().parent_path().parent_path().parent_path() / "data" / "dati";
         WriteFile(file, "un file");
         env.insert("XDG_DATA_HOME", QString::fromStdString(file.string()));
         kept = file;
         return "Non posso preparare la cartella dei dati " + file.string() +
                "/Brenvola/Dati: nel percorso c'\xC3\xA8 un file dove serve una cartella. Si gioca senza salvare.";
       }},
      {"no usable home",
       [](GameCopy&, QProcessEnvironment& env, fs::path&) {
         env.insert("HOME", "/nonexistent");
         env.remove("XDG_DATA_HOME");
         return std::string("Non posso preparare la cartella dei dati /nonexistent/.local/share/Brenvola/Dati: "
                            "permesso negato. Si gioca senza salvare.");
       }},
  };
  const Places places;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameCopy copy(GameUnderTest(), BRENVOLA_TREE_DIR, kOptions, GameCopy::Media::kLinked,
                  {{"SDL_AUDIODRIVER", "dummy"}});
    WriteCareer(copy.Dati());
    PlayedByNobody(copy);
    QProcessEnvironment env = copy.QtEnv();
    env.remove("XDG_RUNTIME_DIR");
    fs::path kept;
    const std::string told = c.prepare(copy, env, kept);
    const auto installation = Snapshot(copy.Dati());
    const auto keptBefore = kept.empty() ? decltype(installation){} : Snapshot(kept);
    QByteArray keptBytes;
    if (!kept.empty() && fs::is_regular_file(kept)) keptBytes = Read(kept);

    Screen screen({"-ac"});
    ASSERT_TRUE(screen.ready());
    Game game;
    ASSERT_EQ(game.Start(copy.Exe(), env, {true, true}), "");
    ASSERT_TRUE(SplashUp(120000)) << Stuck(game);
    ASSERT_EQ(xscreen::EnterName("Anna"), "") << game.Output().toStdString();
    EXPECT_TRUE(ProblemBoxShownAndClosed()) << "no box told the player";
    EXPECT_TRUE(WaitFor([&](const QImage& img) { return places.BigBoardShown(img); }, 30000))
        << "the game did not go on";
    ASSERT_EQ(xscreen::ExitThroughTheMenu(places, game.process()), "");
    EXPECT_EQ(game.process().exitCode(), 0);
    const QString output = game.Output();
    EXPECT_EQ(output.count(QString::fromStdString(told)), 1) << output.toStdString();
    EXPECT_EQ(output.count("Non posso"), 1) << output.toStdString();
    EXPECT_EQ(Snapshot(copy.Dati()), installation);
    if (!kept.empty()) {
      EXPECT_EQ(Snapshot(kept), keptBefore);
      if (fs::is_regular_file(kept)) {
        EXPECT_EQ(Read(kept), keptBytes);
      }
    }
  }
}

// A full disk at the first start: the set-up stops where the disk does, says so, and does
// not mark the folder as set up; the game goes on. The next start, with room on the disk,
// finishes the set-up.
TEST(SavesThatCannotHappen, AFullDiskAtTheFirstStartIsToldAndTheSetUpFinishedLater) {
  GameCopy copy(GameUnderTest(), BRENVOLA_TREE_DIR, kOptions, GameCopy::Media::kLinked,
                {{"SDL_AUDIODRIVER", "dummy"}});
  WriteCareer(copy.Dati());
  PlayedByNobody(copy);
  const fs::path data = copy.Dati().parent_path().parent_path().parent_path() / "data";
  SmallDisk disk(data, 16);
  if (!disk.mounted()) GTEST_SKIP() << "only root can mount the small disk";
  disk.Fill(2);  // room for two data files
  QProcessEnvironment env = copy.QtEnv();
  env.remove("XDG_RUNTIME_DIR");
  const fs::path dati = data / "Brenvola" / "Dati";
  const Places places;
  {
    Screen screen({"-ac"});
    Game game;
    ASSERT_EQ(game.Start(copy.Exe(), env, {true, true}), "");
    ASSERT_TRUE(SplashUp(120000)) << Stuck(game);
    ASSERT_EQ(xscreen::EnterName("Anna"), "") << game.Output().toStdString();
    EXPECT_TRUE(ProblemBoxShownAndClosed()) << "no box told the player";
    EXPECT_TRUE(WaitFor([&](const QImage& img) { return places.BigBoardShown(img); }, 30000));
    ASSERT_EQ(xscreen::ExitThroughTheMenu(places, game.process()), "");
    EXPECT_EQ(game.process().exitCode(), 0);
    const QString output = game.Output();
    EXPECT_EQ(output.count(QString::fromStdString("Non posso salvare la classifica in " + dati.string() +
                                                  ": disco pieno.")),
              1)
        << output.toStdString();
    EXPECT_FALSE(fs::exists(dati / "Nome.txt")) << "a set-up cut short marked the folder as set up";
  }
  disk.Empty();
  {
    Screen screen({"-ac"});
    Game game;
    ASSERT_EQ(game.Start(copy.Exe(), env, {true, true}), "");
    ASSERT_TRUE(SplashUp(120000)) << Stuck(game);
    ASSERT_EQ(xscreen::EnterName("Anna"), "") << game.Output().toStdString();
    ASSERT_EQ(xscreen::ExitThroughTheMenu(places, game.process()), "");
    EXPECT_FALSE(game.Output().contains("Non posso")) << game.Output().toStdString();
  }
  for (const char* name : {"Nome.txt", "Opzioni.txt", "Montepremi.txt", "Classifica.txt", "Gioco.txt"})
    EXPECT_TRUE(fs::is_regular_file(dati / name)) << name;
  EXPECT_EQ(Read(dati / "Nome.txt"), kNameAfter);
}

// A standings file the player cannot read (another owner, mode 600) is not damage: the game
// says so once, plays with fresh standings, and at the combinations and at the exit leaves
// the file exactly as it is; the other files are saved as usual.
TEST(SavesThatCannotHappen, AnUnreadableStandingsFileIsKeptAsItIs) {
  GameCopy copy(GameUnderTest(), BRENVOLA_TREE_DIR, kOptions, GameCopy::Media::kLinked,
                {{"SDL_AUDIODRIVER", "dummy"}});
  WriteCareer(copy.Dati());
  PlayedByNobody(copy);
  const fs::path dati = SetUpPlayersFolder(copy);
  const fs::path standings = dati / "Classifica.txt";
  ::chown(standings.c_str(), 0, 0);
  ::chmod(standings.c_str(), 0600);
  struct stat before {};
  ASSERT_EQ(::lstat(standings.c_str(), &before), 0);
  QProcessEnvironment env = copy.QtEnv();
  env.remove("XDG_RUNTIME_DIR");
  const Places places;
  Screen screen({"-ac"});
  Game game;
  ASSERT_EQ(game.Start(copy.Exe(), env, {true, true}), "");
  ASSERT_TRUE(SplashUp(120000)) << Stuck(game);
  ASSERT_EQ(xscreen::EnterName("Anna"), "") << game.Output().toStdString();
  EXPECT_TRUE(ProblemBoxShownAndClosed()) << "no box told the player";
  // Played, the human clicking the numbers it holds, until the first combination is scored:
  // the prize table's current row moves on.
  xscreen::BoardPlayer human(places);
  bool scored = false;
  QElapsedTimer clock;
  clock.start();
  while (!scored && clock.elapsed() < 300000) {
    const QImage img = Shot();
    // Any row past Ambo's: on a busy machine a look may come only after Terno was scored too.
    for (int row = 2; row <= 6 && !scored; ++row)
      scored = Pixel(img, places.Corner("prizeName(" + std::to_string(row) + ")")) == xscreen::kPinkPixel;
    if (!scored) human.Play(img);
  }
  ASSERT_TRUE(scored) << "no combination scored";
  QThread::msleep(500);
  ASSERT_EQ(xscreen::ExitThroughTheMenu(places, game.process()), "");
  EXPECT_EQ(game.process().exitCode(), 0);
  struct stat after {};
  ASSERT_EQ(::lstat(standings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(Read(standings), kStandings);
  for (const auto& e : fs::directory_iterator(dati))
    EXPECT_EQ(e.path().filename().string().find(".bad"), std::string::npos) << e.path();
  const QString output = game.Output();
  EXPECT_EQ(output.count(QString::fromStdString("Non posso leggere la classifica in " + dati.string() +
                                                ": permesso negato. Il file resta com'\xC3\xA8 e non "
                                                "verr\xC3\xA0 sovrascritto.")),
            1)
      << output.toStdString();
  EXPECT_EQ(Read(dati / "Nome.txt"), kNameAfter);
  EXPECT_EQ(Read(dati / "Gioco.txt"), kGameAfter);
}

}  // namespace
}  // namespace brenvola
