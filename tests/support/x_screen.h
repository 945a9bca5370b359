// The real executable driven on a virtual X screen as a person would drive it: xdotool moves
// the mouse and types, screenshots are read at the places the layout table gives, the game
// plays from its own copy of the game folder, and the data files are read back from disk.
// Shared by the end-to-end test, the install test and the desktop benchmark.
//
// The steps that can fail return what went wrong, or an empty string when all went well, so
// that a test can assert on it and the benchmark can throw it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "ui/layout.h"

namespace brenvola::xscreen {

// The colours the screen is read for.
inline constexpr QRgb kPinkPixel = 0xFF8080;       // a drawn number, a marked cell
inline constexpr QRgb kYellowPixel = 0xFFFF00;     // a cell of a combination
inline constexpr QRgb kPanelBack = 0xEACAB9;       // an open panel
inline constexpr QRgb kStandingsBack = 0xFFC0C0;   // the standings on the main window
inline constexpr QRgb kDedicationBack = 0x4E9CCB;  // the dedication over the whole window

// --- Tools -------------------------------------------------------------------------------------

struct Ran {
  int code = -1;  // -1 when the tool crashed or was killed for taking too long
  QString output;
};
enum class Streams { kBoth, kStandardOutputOnly };
// Runs a tool to its end, or kills it after ms.
Ran RunTool(const QString& program, const QStringList& args, int ms = 60000,
            Streams streams = Streams::kBoth);
void Xdo(const QStringList& args);

// --- The screen --------------------------------------------------------------------------------

// The whole screen. Taken from the test's own screen, or, once ShootFrom has named one, from
// that X display (through ImageMagick's import): a test that runs the game on an X server of
// its own, which it may kill under the game, never connects to it itself.
QImage Shot();
void ShootFrom(const QString& display);

// A virtual X server of a test's own on a free display, 1024 × 768; `options` are added to
// Xvfb's (e.g. "-ac" to let another local user in), ready once it answers a client. Ended when
// it goes (asked first, then killed), or killed earlier by Kill,
// as a display lost under a running game.
class XServer {
 public:
  explicit XServer(const QStringList& options = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", or "" when the server did not start.
  const QString& display() const { return display_; }
  void Kill();

 private:
  QProcess server_;
  QString display_;
};
QRgb Pixel(const QImage& img, QPoint p);
void Click(QPoint p);

// Waits until the condition holds on a fresh screenshot, or the time is up.
template <typename Condition>
bool WaitFor(Condition c, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (c(Shot())) return true;
    QThread::msleep(40);
  }
  return false;
}

// The standings' pink background: the main window is up.
bool MainWindowShown(const QImage& img);

// Where the main window's elements lie on the unscaled 1024 × 768 screen, and what they show.
class Places {
 public:
  Places();
  QRect Box(const std::string& name) const;
  // A point inside a cell, clear of its centred text.
  QPoint Corner(const std::string& name) const;
  QPoint Centre(const std::string& name) const { return Box(name).center(); }
  const Layout& layout() const { return layout_; }

  bool PanelShown(const QImage& img, const std::string& panel) const;
  // The big board during a draw, with its first cell white or pink.
  bool BigBoardShown(const QImage& img) const;
  // The prompt beside the big board that asks the human to click the drawn number.
  bool PromptShown(const QImage& img) const;
  // The numbers pink on the big board.
  std::set<int> Drawn(const QImage& img) const;
  // A cell of the human's board marked pink, or yellow for a combination.
  bool Marked(const QImage& img, int cell) const;

 private:
  Layout layout_;
};

// --- The data files ----------------------------------------------------------------------------

QByteArray Read(const std::filesystem::path& path);
// The values of a data file, one a line, without quotes.
QList<QByteArray> ValuesOf(const QByteArray& bytes);
QList<QByteArray> Values(const std::filesystem::path& path);
// The Granpieno wins of the three players in a standings file (the by-player "T+" lines), or
// -1 when the file cannot be read.
int GranpienoWins(const std::filesystem::path& classifica);

// --- The game ----------------------------------------------------------------------------------

// A copy of the game to play: the executable beside its own game folder, whose data files are
// fresh copies with the options given. The pictures and sounds are copied too, or linked.
class GameCopy {
 public:
  enum class Media { kCopied, kLinked };
  // `sound` is added to the game's environment (SDL_AUDIODRIVER and its kin). Throws when
  // the folder cannot be made.
  GameCopy(const std::filesystem::path& exe, const std::filesystem::path& tree,
           const QByteArray& options, Media media, std::map<std::string, std::string> sound);
  std::filesystem::path Exe() const { return root_ / "game" / "brenvola"; }
  std::filesystem::path Dati() const { return root_ / "game" / "Brenvola" / "Dati"; }
  // Its own home and data folders, and the sound settings.
  std::map<std::string, std::string> Env() const;
  // The same over this process's environment, for the X screen rather than offscreen.
  QProcessEnvironment QtEnv() const;

 private:
  QTemporaryDir dir_;
  std::filesystem::path root_;
  std::map<std::string, std::string> sound_;
};

// The copy running; killed, with faketime's child, if it is still running at the end.
class RunningGame {
 public:
  RunningGame() = default;
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;
  ~RunningGame();
  // `faster`: the game's clock ten times faster under faketime.
  std::string Start(const GameCopy& copy, bool faster);
  // The game's own process (faketime's child when faster).
  qint64 pid() const { return pid_; }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  qint64 pid_ = -1;
};

// The splash: the name typed over the offered one (an empty name keeps the offered one),
// Enter, and the main window up. Keys that come before the window has taken the focus are
// lost, so the name is typed until two typings in a row leave the same letters in the box,
// and Enter is pressed again while the splash is still there.
std::string EnterName(const QString& name);

// "Esci", "Sì", the dedication, then its "Ok!" and the program's end. `atTheDedication` runs
// while the dedication shows, before "Ok!".
std::string ExitThroughTheMenu(const Places& places, QProcess& game,
                               const std::function<void()>& atTheDedication = {});

// The human at the board: whenever the prompt shows, the cells of the drawn number's column
// on the human's board are clicked until one of them turns pink (or yellow). A prompt that
// stays means a number not found yet: the earlier ones are tried again.
class BoardPlayer {
 public:
  explicit BoardPlayer(const Places& places) : places_(places) {}
  // One look at the screen and the clicks it calls for; a short pause without a prompt.
  void Play(const QImage& img);
  const std::set<int>& drawnSeen() const { return drawnSeen_; }
  const std::set<int>& markedCells() const { return markedCells_; }

 private:
  const Places& places_;
  std::set<int> tried_, markedCells_, drawnSeen_;
  QElapsedTimer promptSince_;
};

}  // namespace brenvola::xscreen
