// The real executable on a virtual X screen, driven as a person would: a name typed into the
// splash, Enter, the first game starting by itself, every drawn number the human holds
// clicked on the human's board, the game played to "Gioco terminato!", and the exit through
// "Esci", "Sì" and "Ok!". The game's clock runs ten times faster under faketime. The screen
// is read back at the places the layout table gives; the data files are read from disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <map>
#include <cstdio>
#include <set>

#include "game/board_pattern.h"
#include "game/state.h"
#include "ui/layout.h"
#include "ui/widgets.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;

constexpr QRgb kPinkPixel = 0xFF8080;
constexpr QRgb kYellowPixel = 0xFFFF00;

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
void Xdo(const QStringList& args) { RunTool("xdotool", args); }

QImage Shot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
QRgb Pixel(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The values of a data file, one a line, without quotes.
QList<QByteArray> ValuesOf(const QByteArray& bytes) {
  QList<QByteArray> values;
  for (QByteArray line : bytes.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('"') && line.endsWith('"')) line = line.mid(1, line.size() - 2);
    if (!line.isEmpty()) values.push_back(line);
  }
  return values;
}
QList<QByteArray> Values(const QString& path) { return ValuesOf(Read(path)); }
int GranpienoWins(const QString& classifica) {
  const QList<QByteArray> v = Values(classifica);
  if (v.size() < 30) return -1;
  return v[8].toInt() + v[18].toInt() + v[28].toInt();  // by-player "T+" of the three players
}

// Where the elements lie on the unscaled 1024 × 768 screen, read from the layout table.
class Screen {
 public:
  Screen() : layout_(MainWindowLayout()) { PlacePanels(layout_); }
  QRect Box(const std::string& name) const {
    const Element* e = layout_.Find(name);
    if (!e) throw std::runtime_error("no element " + name);
    QRect r(TwipsToPixels(e->left), TwipsToPixels(e->top), TwipsToPixels(e->width),
            TwipsToPixels(e->height));
    if (!e->panel.empty()) r.translate(Box(e->panel).topLeft());
    return r;
  }
  // A point inside a cell, clear of its centred text.
  QPoint Corner(const std::string& name) const {
    const QRect r = Box(name);
    return {r.left() + 2, r.bottom() - 2};
  }
  QPoint Centre(const std::string& name) const { return Box(name).center(); }
  const Layout& layout() const { return layout_; }

 private:
  Layout layout_;
};

void Click(QPoint p) {
  Xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

class WholeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
    // The executable beside its own copy of the game folder: the folder that holds the
    // executable is one of the places the game looks in, so it plays from the copy.
    const fs::path tree = BRENVOLA_TREE_DIR;
    ASSERT_TRUE(fs::exists(tree / "Dati" / "Nome.txt")) << "build the game's data files first";
    fs::copy(BRENVOLA_EXE, fs::path(root_.toStdString()) / "brenvola");
    fs::copy(tree, fs::path(root_.toStdString()) / "Brenvola", fs::copy_options::recursive);
    dati_ = root_ + "/Brenvola/Dati/";
    // Known options: no music, the big board during draws, the design colour.
    QFile options(dati_ + "Opzioni.txt");
    ASSERT_TRUE(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
    options.write("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");
    options.close();
    QDir(root_).mkpath("home");
    QDir(root_).mkpath("share");
  }
  void TearDown() override {
    if (game_.state() != QProcess::NotRunning) {
      game_.kill();
      game_.waitForFinished(5000);
    }
  }

  void Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root_ + "/home");
    env.insert("XDG_DATA_HOME", root_ + "/share");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.remove("QT_QPA_PLATFORM");
    game_.setProcessEnvironment(env);
    game_.setProcessChannelMode(QProcess::ForwardedChannels);
    game_.start("faketime", {"-f", "+0 x10", root_ + "/brenvola"});
    ASSERT_TRUE(game_.waitForStarted(10000));
  }

  // The splash: the name typed over the offered one (or the offered one kept), Enter, and
  // the main window up.
  void EnterName(const QString& name) {
    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
      window = RunTool("xdotool", {"search", "--name", "^Brenvola$"}).trimmed();
      if (window.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(window.isEmpty()) << "the splash never appeared";
    Xdo({"windowfocus", "--sync", window.split('\n').first()});
    if (!name.isEmpty()) {
      Xdo({"key", "--clearmodifiers", "ctrl+a"});
      Xdo({"type", "--delay", "30", name});
    }
    Xdo({"key", "Return"});
    // The main window: the standings' pink background.
    const QPoint standingsBack(46, 68);
    ASSERT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, standingsBack) == 0xFFC0C0; },
                        15000))
        << "the main window never appeared";
  }

  // "Esci", "Sì", then the dedication's "Ok!" ends the program.
  void ExitThroughTheMenu() {
    Click(screen_.Centre("lblPulsante(4)"));
    ASSERT_TRUE(WaitFor([&](const QImage& img) {
      return Pixel(img, screen_.Box("FraEsci").topLeft() + QPoint(8, 8)) == 0xEACAB9;
    }, 5000)) << "the exit question did not open";
    Click(screen_.Centre("lblESci(1)"));
    ASSERT_TRUE(WaitFor([&](const QImage& img) {
      return Pixel(img, QPoint(3, 3)) == 0x4E9CCB;  // the dedication covers the window
    }, 10000)) << "no dedication after \"S\xC3\xAC\"";
    Click(screen_.Centre("cmdOk"));
    ASSERT_TRUE(game_.waitForFinished(15000)) << "the program did not end after \"Ok!\"";
    EXPECT_EQ(game_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game_.exitCode(), 0);
  }

  // The red ring of the single drawn number, shown during a draw when "Cartellone:" is "No".
  bool DrawnNumberPanelShown(const QImage& img) const {
    const QRect ring = screen_.Box("ShpVari(22)");
    return Pixel(img, QPoint(ring.left() + 6, ring.center().y())) == 0xFF0000 &&
           Pixel(img, screen_.Box("FraEstratto").topLeft() + QPoint(8, 8)) == 0xEACAB9;
  }
  bool BigBoardShown(const QImage& img) const {
    return Pixel(img, screen_.Box("FraCartellone").topLeft() + QPoint(8, 8)) == 0xEACAB9 &&
           (Pixel(img, screen_.Corner("lblN(1)")) == 0xFFFFFF ||
            Pixel(img, screen_.Corner("lblN(1)")) == kPinkPixel);
  }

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

  QTemporaryDir dir_;
  QString root_, dati_;
  QProcess game_;
  Screen screen_;
};

TEST_F(WholeGame, NameTypedGamePlayedToItsEndThenExit) {
  const QByteArray prizesBefore = Read(dati_ + "Montepremi.txt");
  const QList<QByteArray> gameBefore = Values(dati_ + "Gioco.txt");
  ASSERT_EQ(gameBefore.size(), 1);
  const int granpienoBefore = GranpienoWins(dati_ + "Classifica.txt");
  ASSERT_GE(granpienoBefore, 0);

  Start();
  EnterName("Ettore");
  if (HasFatalFailure()) return;

  // The first game starts by itself (8 s of game time): the big board shows a drawn number.
  auto bigBoardShown = [&](const QImage& img) { return BigBoardShown(img); };
  ASSERT_TRUE(WaitFor(bigBoardShown, 20000)) << "the first game did not start by itself";

  // The prompt to click beside the drawn number: dark text in its box on the big board.
  const QRect prompt = screen_.Box("lblCommento2");
  auto promptShown = [&](const QImage& img) {
    int dark = 0;
    for (int y = prompt.top(); y <= prompt.bottom(); ++y)
      for (int x = prompt.left(); x <= prompt.right(); ++x)
        if (qGray(img.pixel(x, y)) < 90) ++dark;
    return bigBoardShown(img) && dark > 20;
  };
  auto drawnNumbers = [&](const QImage& img) {
    std::set<int> drawn;
    for (int n = 1; n <= 90; ++n)
      if (Pixel(img, screen_.Corner(ElementName("lblN", n))) == kPinkPixel) drawn.insert(n);
    return drawn;
  };
  auto marked = [&](const QImage& img, int cell) {
    const QRgb c = Pixel(img, screen_.Corner(ElementName("lblG", cell)));
    return c == kPinkPixel || c == kYellowPixel;
  };

  // "Gioco terminato!" as the game draws it: the white of its letters, taken from a cell
  // made from the same table row over black, must be white on the screen.
  const Element* endElement = screen_.layout().Find("lblGiocoTerminato");
  ASSERT_NE(endElement, nullptr);
  Element endLook = *endElement;
  endLook.visible = true;
  QWidget blackBack;
  blackBack.setStyleSheet("background: black");
  blackBack.resize(screen_.Box("lblGiocoTerminato").size());
  TextCell endText(endLook, &blackBack);
  ApplyGeometry(endText, endLook);
  endText.move(0, 0);
  const QImage reference = blackBack.grab().toImage();
  std::vector<QPoint> letters;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x)
      if ((reference.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) letters.emplace_back(x, y);
  ASSERT_GT(letters.size(), 100u);
  const QPoint endAt = screen_.Box("lblGiocoTerminato").topLeft();
  auto gameOverShown = [&](const QImage& img) {
    std::size_t white = 0;
    for (QPoint p : letters) white += Pixel(img, endAt + p) == 0xFFFFFF;
    return white >= letters.size() * 98 / 100 && !bigBoardShown(img);
  };

  // Play: whenever the prompt shows, click the cells of the drawn number's column on the
  // human's board until one of them turns pink (or yellow, for a combination).
  std::set<int> seenDrawn, tried, markedCells;
  std::set<QByteArray> standingsSeen{Read(dati_ + "Classifica.txt")};
  QElapsedTimer promptSince;
  bool ended = false;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 600000) {
    QImage img = Shot();
    standingsSeen.insert(Read(dati_ + "Classifica.txt"));
    if (gameOverShown(img)) {
      ended = true;
      break;
    }
    if (!promptShown(img)) {
      promptSince.invalidate();
      QThread::msleep(25);
      continue;
    }
    if (!promptSince.isValid()) promptSince.start();
    const std::set<int> drawn = drawnNumbers(img);
    seenDrawn.insert(drawn.begin(), drawn.end());
    // A prompt that stays means a number not found yet: try the earlier ones again.
    if (promptSince.elapsed() > 1500) {
      tried.clear();
      promptSince.restart();
    }
    for (int n : drawn) {
      if (tried.count(n)) continue;
      tried.insert(n);
      const int column = (n - 1) / 10 + 1;
      bool hit = false;
      for (int cell : kPatternCells[column - 1]) {
        if (markedCells.count(cell)) continue;
        Click(screen_.Centre(ElementName("lblG", cell)));
        QThread::msleep(60);
        if (marked(Shot(), cell)) {
          markedCells.insert(cell);
          hit = true;
          break;
        }
      }
      if (hit) break;
    }
  }
  ASSERT_TRUE(ended) << "no \"Gioco terminato!\" after " << clock.elapsed() << " ms; "
                     << seenDrawn.size() << " numbers seen drawn, " << markedCells.size()
                     << " cells marked";
  std::printf("game over after %lld ms: %zu numbers seen drawn, %zu cells marked by clicks, "
              "%zu versions of Classifica.txt\n",
              static_cast<long long>(clock.elapsed()), seenDrawn.size(), markedCells.size(),
              standingsSeen.size());
  EXPECT_GE(seenDrawn.size(), 10u) << "draws should have appeared on the big board";
  EXPECT_GE(markedCells.size(), 5u) << "the human's clicks should have marked cells";
  // The standings were rewritten during the game (after scoring at least), and the game
  // ended with one Granpieno more, as the file says.
  EXPECT_GE(standingsSeen.size(), 2u);
  EXPECT_EQ(GranpienoWins(dati_ + "Classifica.txt"), granpienoBefore + 1);
  // The human's name is in the standings.
  EXPECT_TRUE(Values(dati_ + "Classifica.txt").contains("Ettore"));

  ExitThroughTheMenu();
  if (HasFatalFailure()) return;

  // The five files as the exit wrote them.
  EXPECT_EQ(Read(dati_ + "Nome.txt"), QByteArray("\"Ettore\"\r\n"));
  EXPECT_EQ(Read(dati_ + "Gioco.txt"),
            "\"" + QByteArray::number(gameBefore[0].toInt() + 1) + "\"\r\n");
  EXPECT_EQ(Read(dati_ + "Opzioni.txt"), QByteArray("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n"));
  // The prize table grew once at the start and once for the game.
  QByteArray prizes;
  const QList<QByteArray> before = ValuesOf(prizesBefore);
  ASSERT_EQ(before.size(), 6);
  for (int k = 1; k <= 6; ++k)
    prizes += "\"" + QByteArray::number(before[k - 1].toInt() + 2 * kBasePrize[k]) + "\"\r\n";
  EXPECT_EQ(Read(dati_ + "Montepremi.txt"), prizes);
}

// The options changed by clicks are saved by the exit with the window's colour number, and
// the next start shows them: the saved colour, and the single drawn number instead of the
// big board.
TEST_F(WholeGame, OptionsChangedThenSavedAtExitAndShownAtTheNextStart) {
  const QList<QByteArray> prizesBefore = Values(dati_ + "Montepremi.txt");
  const QList<QByteArray> gameBefore = Values(dati_ + "Gioco.txt");
  ASSERT_EQ(prizesBefore.size(), 6);
  ASSERT_EQ(gameBefore.size(), 1);
  const QPoint windowPoint(4800 / 15, 3000 / 15);  // between the standings and the centre

  Start();
  EnterName("Bice");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xFEEACF; },
                      3000));
  Click(screen_.Centre("lblPulsante(3)"));
  // Colour 1 → 2 → 3, the big board off, the music on.
  Click(screen_.Centre("lblOpzione(3)"));
  Click(screen_.Centre("lblOpzione(3)"));
  Click(screen_.Centre("lblOpzione(2)"));
  Click(screen_.Centre("lblOpzione(1)"));
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xFEEBE4; },
                      3000))
      << "the window did not take colour 3";
  // The first game starts by itself and its draws show the single number.
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return DrawnNumberPanelShown(img); }, 20000))
      << "no single drawn number shown";
  ExitThroughTheMenu();
  if (HasFatalFailure()) return;

  // Exactly the expected bytes: options with the stored colour number of #FEEBE4, the name,
  // one game more, and the prize table grown at the start and for the one game started.
  EXPECT_EQ(Read(dati_ + "Opzioni.txt"),
            QByteArray("\"S\xEC\"\r\n\"No\"\r\n\"3\"\r\n15002622\r\n"));
  EXPECT_EQ(Read(dati_ + "Nome.txt"), QByteArray("\"Bice\"\r\n"));
  EXPECT_EQ(Read(dati_ + "Gioco.txt"),
            "\"" + QByteArray::number(gameBefore[0].toInt() + 1) + "\"\r\n");
  QByteArray prizes;
  for (int k = 1; k <= 6; ++k)
    prizes += "\"" + QByteArray::number(prizesBefore[k - 1].toInt() + 2 * kBasePrize[k]) + "\"\r\n";
  EXPECT_EQ(Read(dati_ + "Montepremi.txt"), prizes);
  const QList<QByteArray> standings = Values(dati_ + "Classifica.txt");
  ASSERT_EQ(standings.size(), 30);
  EXPECT_EQ(standings[16], "Bice");  // the human's by-player name

  // The next start: the saved name is offered and kept with Enter; the saved colour shows,
  // and a draw shows the single number, not the big board.
  Start();
  EnterName(QString());
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xFEEBE4; },
                      3000))
      << "the saved colour was not restored";
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return DrawnNumberPanelShown(img); }, 20000));
  EXPECT_FALSE(BigBoardShown(Shot()));
  ExitThroughTheMenu();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Read(dati_ + "Nome.txt"), QByteArray("\"Bice\"\r\n"));
  EXPECT_EQ(Read(dati_ + "Opzioni.txt"),
            QByteArray("\"S\xEC\"\r\n\"No\"\r\n\"3\"\r\n15002622\r\n"));
}

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
