// The real executable on a virtual X screen, driven as a person would: a name typed into the
// splash, Enter, the first game starting by itself, every drawn number the human holds
// clicked on the human's board, the game played to "Gioco terminato!", and the exit through
// "Esci", "Sì" and "Ok!". The game's clock runs ten times faster under faketime. The screen
// is read back at the places the layout table gives; the data files are read from disk.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "game/state.h"
#include "tests/support/crafted_pictures.h"
#include "tests/support/crafted_sounds.h"
#include "tests/support/x_screen.h"
#include "ui/layout.h"
#include "ui/widgets.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using xscreen::BoardPlayer;
using xscreen::Click;
using xscreen::GameCopy;
using xscreen::GranpienoWins;
using xscreen::Pixel;
using xscreen::Read;
using xscreen::RunningGame;
using xscreen::Shot;
using xscreen::Values;
using xscreen::ValuesOf;
using xscreen::WaitFor;

// Known options: no music, the big board during draws, the design colour.
const QByteArray kOptions("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");

class WholeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The executable beside its own copy of the game folder: the folder that holds the
    // executable is one of the places the game looks in, so it plays from the copy.
    const fs::path tree = BRENVOLA_TREE_DIR;
    ASSERT_TRUE(fs::exists(tree / "Dati" / "Nome.txt")) << "build the game's data files first";
    copy_ = std::make_unique<GameCopy>(
        BRENVOLA_EXE, tree, kOptions, GameCopy::Media::kCopied,
        std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
    dati_ = copy_->Dati();
  }

  void Start() {
    const std::string failed = game_.Start(*copy_, true);
    ASSERT_TRUE(failed.empty()) << failed;
  }

  // The splash: the name typed over the offered one (or the offered one kept), Enter, and
  // the main window up.
  void EnterName(const QString& name) {
    const std::string failed = xscreen::EnterName(name);
    ASSERT_TRUE(failed.empty()) << failed;
  }

  // "Esci", "Sì", then the dedication's "Ok!" ends the program.
  void ExitThroughTheMenu() {
    const std::string failed = xscreen::ExitThroughTheMenu(places_, game_.process());
    ASSERT_TRUE(failed.empty()) << failed;
    EXPECT_EQ(game_.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game_.process().exitCode(), 0);
  }

  // The red ring of the single drawn number, shown during a draw when "Cartellone:" is "No".
  bool DrawnNumberPanelShown(const QImage& img) const {
    const QRect ring = places_.Box("drawnNumberDisc");
    return Pixel(img, QPoint(ring.left() + 6, ring.center().y())) == 0xFF0000 &&
           places_.PanelShown(img, "drawnNumberPanel");
  }

  std::unique_ptr<GameCopy> copy_;
  fs::path dati_;
  RunningGame game_;  // after the copy: it ends before the copy goes
  const xscreen::Places places_;
};

TEST_F(WholeGame, NameTypedGamePlayedToItsEndThenExit) {
  const QByteArray prizesBefore = Read(dati_ / "Montepremi.txt");
  const QList<QByteArray> gameBefore = Values(dati_ / "Gioco.txt");
  ASSERT_EQ(gameBefore.size(), 1);
  const int granpienoBefore = GranpienoWins(dati_ / "Classifica.txt");
  ASSERT_GE(granpienoBefore, 0);

  Start();
  EnterName("Ettore");
  if (HasFatalFailure()) return;

  // The first game starts by itself (8 s of game time): the big board shows a drawn number.
  ASSERT_TRUE(WaitFor([&](const QImage& img) { return places_.BigBoardShown(img); }, 20000))
      << "the first game did not start by itself";

  // "Gioco terminato!" as the game draws it: the white of its letters, taken from a cell
  // made from the same table row over black, must be white on the screen.
  const Element* endElement = places_.layout().Find("gameOverCaption");
  ASSERT_NE(endElement, nullptr);
  Element endLook = *endElement;
  endLook.visible = true;
  QWidget blackBack;
  blackBack.setStyleSheet("background: black");
  blackBack.resize(places_.Box("gameOverCaption").size());
  TextCell endText(endLook, &blackBack);
  ApplyGeometry(endText, endLook);
  endText.move(0, 0);
  const QImage reference = blackBack.grab().toImage();
  std::vector<QPoint> letters;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x)
      if ((reference.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) letters.emplace_back(x, y);
  ASSERT_GT(letters.size(), 100u);
  const QPoint endAt = places_.Box("gameOverCaption").topLeft();
  auto gameOverShown = [&](const QImage& img) {
    std::size_t white = 0;
    for (QPoint p : letters) white += Pixel(img, endAt + p) == 0xFFFFFF;
    return white >= letters.size() * 98 / 100 && !places_.BigBoardShown(img);
  };

  // Play: whenever the prompt shows, click the cells of the drawn number's column on the
  // human's board until one of them turns pink (or yellow, for a combination).
  BoardPlayer human(places_);
  std::set<QByteArray> standingsSeen{Read(dati_ / "Classifica.txt")};
  bool ended = false;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 600000) {
    const QImage img = Shot();
    standingsSeen.insert(Read(dati_ / "Classifica.txt"));
    if (gameOverShown(img)) {
      ended = true;
      break;
    }
    human.Play(img);
  }
  const std::set<int>& seenDrawn = human.drawnSeen();
  const std::set<int>& markedCells = human.markedCells();
  ASSERT_TRUE(ended) << "no \"Gioco terminato!\" after " << clock.elapsed() << " ms; "
                     << seenDrawn.size() << " numbers seen drawn, " << markedCells.size()
                     << " cells marked";
  std::printf("game over after %lld ms: %zu numbers seen drawn, %zu cells marked by clicks, "
              "%zu versions of Classifica.txt\n",
              static_cast<long long>(clock.elapsed()), seenDrawn.size(), markedCells.size(),
              standingsSeen.size());
  EXPECT_GE(seenDrawn.size(), 10u) << "draws should have appeared on the big board";
  EXPECT_GE(markedCells.size(), 5u) << "the human's clicks should have marked cells";
  // The standings were rewritten during the game (after scoring at least).
  EXPECT_GE(standingsSeen.size(), 2u);
  // How the game ended shows in the Granpieno wins the file adds up: one for a single
  // winner, two when two boards filled up on the same draw. None is given in two endings
  // only: the bag ran out before Granpieno became the target (all 90 numbers drawn), or all
  // three boards filled up on the same draw (so the human's board, too, is full).
  const int granpienoGiven = GranpienoWins(dati_ / "Classifica.txt") - granpienoBefore;
  EXPECT_GE(granpienoGiven, 0);
  EXPECT_LE(granpienoGiven, 2);
  if (granpienoGiven == 0) {
    EXPECT_TRUE(seenDrawn.size() == 90 || markedCells.size() == 45)
        << "a game that ended with no Granpieno given, after " << seenDrawn.size()
        << " draws and with " << markedCells.size() << " of the human's cells marked";
  }
  // The human's name is in the standings.
  EXPECT_TRUE(Values(dati_ / "Classifica.txt").contains("Ettore"));

  ExitThroughTheMenu();
  if (HasFatalFailure()) return;

  // The five files as the exit wrote them.
  EXPECT_EQ(Read(dati_ / "Nome.txt"), QByteArray("\"Ettore\"\r\n"));
  EXPECT_EQ(Read(dati_ / "Gioco.txt"),
            "\"" + QByteArray::number(gameBefore[0].toInt() + 1) + "\"\r\n");
  EXPECT_EQ(Read(dati_ / "Opzioni.txt"), QByteArray("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n"));
  // The prize table grew once at the start and once for the game.
  QByteArray prizes;
  const QList<QByteArray> before = ValuesOf(prizesBefore);
  ASSERT_EQ(before.size(), 6);
  for (int k = 1; k <= 6; ++k)
    prizes += "\"" + QByteArray::number(before[k - 1].toInt() + 2 * kBasePrize[k]) + "\"\r\n";
  EXPECT_EQ(Read(dati_ / "Montepremi.txt"), prizes);
}

// The options changed by clicks are saved by the exit with the window's colour number, and
// the next start shows them: the saved colour, and the single drawn number instead of the
// big board.
TEST_F(WholeGame, OptionsChangedThenSavedAtExitAndShownAtTheNextStart) {
  const QList<QByteArray> prizesBefore = Values(dati_ / "Montepremi.txt");
  const QList<QByteArray> gameBefore = Values(dati_ / "Gioco.txt");
  ASSERT_EQ(prizesBefore.size(), 6);
  ASSERT_EQ(gameBefore.size(), 1);
  const QPoint windowPoint(4800 / 15, 3000 / 15);  // between the standings and the centre

  Start();
  EnterName("Bice");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xFEEACF; },
                      3000));
  Click(places_.Centre("menuButton(3)"));
  // Colour 1 → 2 → 3, the big board off, the music on. Two quick clicks on one option
  // make a double-click, which counts once: the second click waits for the first to show
  // and then past the double-click time.
  Click(places_.Centre("optionName(3)"));
  EXPECT_TRUE(WaitFor([&](const QImage& img) { return Pixel(img, windowPoint) == 0xDEF0D2; }, 3000))
      << "the window did not take colour 2";
  QThread::msleep(800);
  Click(places_.Centre("optionName(3)"));
  Click(places_.Centre("optionName(2)"));
  Click(places_.Centre("optionName(1)"));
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
  EXPECT_EQ(Read(dati_ / "Opzioni.txt"),
            QByteArray("\"S\xEC\"\r\n\"No\"\r\n\"3\"\r\n15002622\r\n"));
  EXPECT_EQ(Read(dati_ / "Nome.txt"), QByteArray("\"Bice\"\r\n"));
  EXPECT_EQ(Read(dati_ / "Gioco.txt"),
            "\"" + QByteArray::number(gameBefore[0].toInt() + 1) + "\"\r\n");
  QByteArray prizes;
  for (int k = 1; k <= 6; ++k)
    prizes += "\"" + QByteArray::number(prizesBefore[k - 1].toInt() + 2 * kBasePrize[k]) + "\"\r\n";
  EXPECT_EQ(Read(dati_ / "Montepremi.txt"), prizes);
  const QList<QByteArray> standings = Values(dati_ / "Classifica.txt");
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
  EXPECT_FALSE(places_.BigBoardShown(Shot()));
  ExitThroughTheMenu();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Read(dati_ / "Nome.txt"), QByteArray("\"Bice\"\r\n"));
  EXPECT_EQ(Read(dati_ / "Opzioni.txt"),
            QByteArray("\"S\xEC\"\r\n\"No\"\r\n\"3\"\r\n15002622\r\n"));
}

// Hostile pictures and sounds in the game's folder: every number's card a progressive JPEG
// of a few hundred bytes claiming 65500 x 65500 pixels, the splash a baseline one claiming
// 32000 x 32000, every spoken number and music piece a WAV claiming one sample a second, the
// music on. The game plays through to its end with the card's box empty (the window's own
// colour shows through it) and those sounds silent, and "Esci" still answers.
TEST_F(WholeGame, HostilePicturesAndSoundsLeaveEmptyBoxesAndTheGamePlaysToItsEnd) {
  const fs::path brenvola = copy_->Exe().parent_path() / "Brenvola";
  auto write = [](const fs::path& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  write(dati_ / "Opzioni.txt", QByteArray("\"S\xEC\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n"));
  const QByteArray card = test::ClaimingJpeg(65500, 65500, test::Scans::kProgressive);
  const std::string wav = test::CraftedWav({1, 1, 1, 16, 32000});
  const QByteArray oneHertz(wav.data(), static_cast<qsizetype>(wav.size()));
  ASSERT_FALSE(card.isEmpty());
  for (int n = 1; n <= 90; ++n) {
    const std::string two = (n < 10 ? "0" : "") + std::to_string(n);
    write(brenvola / "Natale" / (two + ".jpg"), card);
    write(brenvola / "Numeri" / (two + ".wav"), oneHertz);
  }
  for (int p = 1; p <= 7; ++p) write(brenvola / "Musiche" / (std::to_string(p) + ".wav"), oneHertz);
  write(brenvola / "Immagini" / "Splash.jpg", test::ClaimingJpeg(32000, 32000, test::Scans::kBaseline));
  if (HasFatalFailure()) return;
  const int granpienoBefore = GranpienoWins(dati_ / "Classifica.txt");
  ASSERT_GE(granpienoBefore, 0);

  Start();
  EnterName(QString());
  if (HasFatalFailure()) return;

  // Between two draws, the big board away, the last drawn number's card lies in its box: here
  // the box stays empty and the window's own colour shows through it. (Read where it shows
  // between the standings and the centre.)
  const QPoint windowPoint(4800 / 15, 3000 / 15);
  const QRect box = places_.Box("numberPicture").adjusted(4, 4, -4, -4);
  auto empty = [&](const QImage& img) {
    const QRgb window = Pixel(img, windowPoint);
    for (int y = box.top(); y <= box.bottom(); y += 5)
      for (int x = box.left(); x <= box.right(); x += 5)
        if (Pixel(img, QPoint(x, y)) != window) return false;
    return true;
  };
  BoardPlayer human(places_);
  int emptyLooks = 0, otherLooks = 0;
  bool drawing = false, ended = false;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 600000) {
    // The game ends at Granpieno, or with the bag empty when the target was still short of it
    // at the last number: then the end's picture covers the box, so the looks stop there.
    if (GranpienoWins(dati_ / "Classifica.txt") > granpienoBefore || human.drawnSeen().size() == 90) {
      ended = true;
      break;
    }
    const QImage img = Shot();
    const bool board = places_.BigBoardShown(img), prompt = places_.PromptShown(img);
    if (drawing && !board && !prompt) {
      ++(empty(img) ? emptyLooks : otherLooks);
    }
    drawing = drawing || board;
    human.Play(img);
  }
  std::printf("over hostile files: %zu numbers seen drawn, %zu cells marked, the card's box empty in %d of %d "
              "looks between draws\n",
              human.drawnSeen().size(), human.markedCells().size(), emptyLooks, emptyLooks + otherLooks);
  EXPECT_TRUE(ended || human.drawnSeen().size() == 90)
      << "the game did not come to its end: " << human.drawnSeen().size() << " numbers seen drawn";
  EXPECT_GE(human.markedCells().size(), 5u);
  EXPECT_GE(emptyLooks, 3) << "the card's box was seen between draws too seldom";
  // One look may fall on the end of the game, its picture over the box, before the end is
  // read from the standings file.
  EXPECT_LE(otherLooks, 1) << "the card's box showed something in " << otherLooks << " of "
                           << emptyLooks + otherLooks << " looks between draws";
  ExitThroughTheMenu();
}

}  // namespace
}  // namespace brenvola
