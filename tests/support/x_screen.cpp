#include "tests/support/x_screen.h"

#include <signal.h>

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/board_pattern.h"

namespace brenvola::xscreen {

namespace fs = std::filesystem;

// --- Tools -------------------------------------------------------------------------------------

Ran RunTool(const QString& program, const QStringList& args, int ms, Streams streams) {
  QProcess p;
  if (streams == Streams::kBoth) p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  Ran r;
  if (!p.waitForFinished(ms)) {
    p.kill();
    p.waitForFinished(5000);
    r.output = "timed out";
    return r;
  }
  r.output = QString::fromUtf8(streams == Streams::kBoth ? p.readAll() : p.readAllStandardOutput());
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

void Xdo(const QStringList& args) { RunTool("xdotool", args, 10000, Streams::kStandardOutputOnly); }

// --- The screen --------------------------------------------------------------------------------

namespace {
QString shotDisplay;  // "" for the test's own screen
}  // namespace

void ShootFrom(const QString& display) { shotDisplay = display; }

QImage Shot() {
  if (!shotDisplay.isEmpty()) {
    QProcess import;
    import.start("import", {"-display", shotDisplay, "-window", "root", "png:-"});
    if (!import.waitForFinished(20000)) {
      import.kill();
      import.waitForFinished(5000);
      return {};
    }
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

XServer::XServer(const QStringList& options) {
  // -noreset: the server does not start over each time its last client leaves (a probe, a
  // screenshot), when a game connecting at that moment could be turned away.
  server_.start("Xvfb", QStringList{"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"} +
                            options);
  if (!server_.waitForStarted(10000)) return;
  QByteArray number;
  QElapsedTimer t;
  t.start();
  while (!number.contains('\n') && t.elapsed() < 20000 && server_.state() == QProcess::Running) {
    server_.waitForReadyRead(500);
    number += server_.readAllStandardOutput();
  }
  if (!number.contains('\n')) return;
  // Ready once a client is served: a game started at once must find the display answering.
  const QString display = ":" + QString::fromLatin1(number.trimmed());
  t.restart();
  while (t.elapsed() < 20000 && server_.state() == QProcess::Running) {
    if (RunTool("xdpyinfo", {"-display", display}, 5000, Streams::kStandardOutputOnly).code == 0) {
      display_ = display;
      return;
    }
    QThread::msleep(50);
  }
}

XServer::~XServer() {
  // Asked to end, the server takes its socket and lock file with it, so the next server of
  // the same number starts clean; only then killed.
  if (server_.state() != QProcess::NotRunning) {
    server_.terminate();
    server_.waitForFinished(5000);
  }
  Kill();
}

void XServer::Kill() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.kill();
  server_.waitForFinished(10000);
}
QRgb Pixel(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }

void Click(QPoint p) {
  Xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

bool MainWindowShown(const QImage& img) { return Pixel(img, QPoint(46, 68)) == kStandingsBack; }

Places::Places() : layout_(MainWindowLayout()) { PlacePanels(layout_); }

QRect Places::Box(const std::string& name) const {
  const Element* e = layout_.Find(name);
  if (!e) throw std::runtime_error("no element " + name);
  QRect r(TwipsToPixels(e->left), TwipsToPixels(e->top), TwipsToPixels(e->width),
          TwipsToPixels(e->height));
  if (!e->panel.empty()) r.translate(Box(e->panel).topLeft());
  return r;
}

QPoint Places::Corner(const std::string& name) const {
  const QRect r = Box(name);
  return {r.left() + 2, r.bottom() - 2};
}

bool Places::PanelShown(const QImage& img, const std::string& panel) const {
  return Pixel(img, Box(panel).topLeft() + QPoint(8, 8)) == kPanelBack;
}

bool Places::BigBoardShown(const QImage& img) const {
  const QRgb first = Pixel(img, Corner("bigBoard(1)"));
  return PanelShown(img, "bigBoardPanel") && (first == 0xFFFFFF || first == kPinkPixel);
}

bool Places::PromptShown(const QImage& img) const {
  const QRect prompt = Box("bigBoardPromptLeft");
  int dark = 0;
  for (int y = prompt.top(); y <= prompt.bottom(); ++y)
    for (int x = prompt.left(); x <= prompt.right(); ++x) dark += qGray(img.pixel(x, y)) < 90;
  return BigBoardShown(img) && dark > 20;
}

std::set<int> Places::Drawn(const QImage& img) const {
  std::set<int> drawn;
  for (int n = 1; n <= 90; ++n)
    if (Pixel(img, Corner(ElementName("bigBoard", n))) == kPinkPixel) drawn.insert(n);
  return drawn;
}

bool Places::Marked(const QImage& img, int cell) const {
  const QRgb c = Pixel(img, Corner(ElementName("humanBoard", cell)));
  return c == kPinkPixel || c == kYellowPixel;
}

// --- The data files ----------------------------------------------------------------------------

QByteArray Read(const fs::path& path) {
  QFile f(QString::fromStdString(path.string()));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> ValuesOf(const QByteArray& bytes) {
  QList<QByteArray> values;
  for (QByteArray line : bytes.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('"') && line.endsWith('"')) line = line.mid(1, line.size() - 2);
    if (!line.isEmpty()) values.push_back(line);
  }
  return values;
}

QList<QByteArray> Values(const fs::path& path) { return ValuesOf(Read(path)); }

int GranpienoWins(const fs::path& classifica) {
  const QList<QByteArray> v = Values(classifica);
  if (v.size() < 30) return -1;
  return v[8].toInt() + v[18].toInt() + v[28].toInt();
}

// --- The game ----------------------------------------------------------------------------------

GameCopy::GameCopy(const fs::path& exe, const fs::path& tree, const QByteArray& options,
                   Media media, std::map<std::string, std::string> sound)
    : sound_(std::move(sound)) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  root_ = dir_.path().toStdString();
  const fs::path game = root_ / "game";
  fs::create_directories(game / "Brenvola");
  fs::create_directories(root_ / "home");
  fs::create_directories(root_ / "data");
  fs::copy_file(exe, game / "brenvola");
  for (const auto& e : fs::directory_iterator(tree)) {
    const fs::path to = game / "Brenvola" / e.path().filename();
    if (media == Media::kCopied || e.path().filename() == "Dati")
      fs::copy(e.path(), to, fs::copy_options::recursive);
    else
      fs::create_directory_symlink(fs::absolute(e.path()), to);
  }
  QFile file(QString::fromStdString((Dati() / "Opzioni.txt").string()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(options) != options.size())
    throw std::runtime_error("cannot write the options");
}

std::map<std::string, std::string> GameCopy::Env() const {
  std::map<std::string, std::string> env = sound_;
  env["HOME"] = (root_ / "home").string();
  env["XDG_DATA_HOME"] = (root_ / "data").string();
  return env;
}

QProcessEnvironment GameCopy::QtEnv() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [k, v] : Env()) env.insert(QString::fromStdString(k), QString::fromStdString(v));
  env.remove("QT_QPA_PLATFORM");
  return env;
}

namespace {

// faketime starts the program as its child.
qint64 ChildOf(qint64 pid) {
  const std::string children =
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  for (int i = 0; i < 200; ++i) {
    std::ifstream file(children);
    std::stringstream text;
    text << file.rdbuf();
    qint64 child = 0;
    if (text >> child && child > 0) return child;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

}  // namespace

RunningGame::~RunningGame() {
  if (process_.state() == QProcess::NotRunning) return;
  // faketime waits for its child: while it runs, so may the game.
  if (pid_ > 0 && pid_ != process_.processId()) kill(static_cast<pid_t>(pid_), SIGKILL);
  process_.kill();
  process_.waitForFinished(5000);
}

std::string RunningGame::Start(const GameCopy& copy, bool faster) {
  process_.setProcessEnvironment(copy.QtEnv());
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  const QString exe = QString::fromStdString(copy.Exe().string());
  if (faster)
    process_.start("faketime", {"-f", "+0 x10", exe});
  else
    process_.start(exe, {});
  if (!process_.waitForStarted(10000)) return "the game did not start";
  pid_ = faster ? ChildOf(process_.processId()) : process_.processId();
  if (pid_ <= 0) return "the game's process was not found";
  return {};
}

namespace {

// Red pixels (the name box's letters) in a rectangle of the screen.
int RedPixels(const QImage& img, const QRect& r) {
  int red = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) red += Pixel(img, {x, y}) == 0xFF0000;
  return red;
}

QRect NameBox() {
  const Layout splash = SplashLayout();
  const Element* e = splash.Find("nameBox");
  if (!e) throw std::runtime_error("no name box");
  return QRect(TwipsToPixels(e->left), TwipsToPixels(e->top), TwipsToPixels(e->width),
               TwipsToPixels(e->height));
}

QStringList Windows(bool onlyVisible) {
  QStringList args{"search"};
  if (onlyVisible) args << "--onlyvisible";
  args << "--name" << "^Brenvola$";
  return RunTool("xdotool", args, 10000, Streams::kStandardOutputOnly)
      .output.split('\n', Qt::SkipEmptyParts);
}

}  // namespace

std::string EnterName(const QString& name) {
  QString window;
  for (int i = 0; i < 150 && window.isEmpty(); ++i) {
    const QStringList found = Windows(false);
    if (!found.isEmpty()) window = found.first().trimmed();
    if (window.isEmpty()) QThread::msleep(100);
  }
  if (window.isEmpty()) return "the splash never appeared";

  if (!name.isEmpty()) {
    const QRect nameBox = NameBox();
    int lettersBefore = -1;
    bool typed = false;
    for (int attempt = 0; attempt < 10 && !typed; ++attempt) {
      Xdo({"windowfocus", "--sync", window});
      Xdo({"key", "--clearmodifiers", "ctrl+a"});
      Xdo({"type", "--delay", "30", name});
      QThread::msleep(300);
      const int red = RedPixels(Shot(), nameBox);
      typed = red > 0 && red == lettersBefore;
      lettersBefore = red;
    }
    if (!typed) return "the name could not be typed";
  }

  // Enter again only while the splash is still up, so that no Enter reaches the main window.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt == 0 || Windows(true).contains(window)) {
      Xdo({"windowfocus", "--sync", window});
      Xdo({"key", "Return"});
    }
    if (WaitFor([](const QImage& img) { return MainWindowShown(img); }, 4000)) return {};
  }
  return "the main window never appeared";
}

std::string ExitThroughTheMenu(const Places& places, QProcess& game,
                               const std::function<void()>& atTheDedication) {
  Click(places.Centre("menuButton(4)"));
  if (!WaitFor([&](const QImage& img) { return places.PanelShown(img, "exitPanel"); }, 5000))
    return "the exit question did not open";
  Click(places.Centre("exitAnswer(1)"));
  if (!WaitFor([](const QImage& img) { return Pixel(img, QPoint(3, 3)) == kDedicationBack; }, 10000))
    return "no dedication after \"S\xC3\xAC\"";
  if (atTheDedication) atTheDedication();
  Click(places.Centre("dedicationOk"));
  if (!game.waitForFinished(15000)) return "the program did not end after \"Ok!\"";
  return {};
}

void BoardPlayer::Play(const QImage& img) {
  if (!places_.PromptShown(img)) {
    promptSince_.invalidate();
    QThread::msleep(25);
    return;
  }
  if (!promptSince_.isValid()) promptSince_.start();
  const std::set<int> drawn = places_.Drawn(img);
  drawnSeen_.insert(drawn.begin(), drawn.end());
  if (promptSince_.elapsed() > 1500) {
    tried_.clear();
    promptSince_.restart();
  }
  for (int n : drawn) {
    if (tried_.count(n)) continue;
    tried_.insert(n);
    const int column = (n - 1) / 10 + 1;
    for (int cell : kPatternCells[column - 1]) {
      if (markedCells_.count(cell)) continue;
      Click(places_.Centre(ElementName("humanBoard", cell)));
      QThread::msleep(60);
      if (places_.Marked(Shot(), cell)) {
        markedCells_.insert(cell);
        return;
      }
    }
  }
}

}  // namespace brenvola::xscreen
