// The caller's board through the real executable on a virtual screen of 1920 × 1080, as a
// family would use it on a television: `brenvola --tabellone`, F11 for the full screen, ten
// numbers drawn with Space, read back lit at the places the window's own layout gives; then
// the program killed outright, started again, the draw offered, taken up, and still lit.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <map>
#include <set>

#include "game/caller.h"
#include "storage/caller_file.h"
#include "tests/support/x_screen.h"
#include "ui/caller_window.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using xscreen::GameCopy;
using xscreen::Pixel;
using xscreen::Ran;
using xscreen::RunTool;
using xscreen::Shot;
using xscreen::WaitFor;
using xscreen::Xdo;

const QByteArray kOptions("\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");
const QSize kTelevision(1920, 1080);

// The first visible window whose title matches, or "" after `ms`.
QString WindowNamed(const QString& pattern, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    const QStringList found = RunTool("xdotool", {"search", "--onlyvisible", "--name", pattern}, 10000,
                                      xscreen::Streams::kStandardOutputOnly)
                                  .output.split('\n', Qt::SkipEmptyParts);
    if (!found.isEmpty()) return found.first().trimmed();
    QThread::msleep(100);
  }
  return {};
}

// The board as a screenshot shows it: each cell's colour read clear of its digits.
std::map<int, QRgb> BoardColours(const QImage& img) {
  const CallerPlaces at = PlaceCaller(kTelevision, false);
  std::map<int, QRgb> colours;
  for (int n = 1; n <= 90; ++n) colours[n] = Pixel(img, at.cells[n].topLeft() + QPoint(5, 5));
  return colours;
}

// Every cell lit exactly when its number is drawn, the newest in its own colour.
std::string BoardShows(const QImage& img, const std::vector<int>& drawn) {
  const std::set<int> lit(drawn.begin(), drawn.end());
  for (const auto& [n, colour] : BoardColours(img)) {
    const QRgb expected = !drawn.empty() && n == drawn.back() ? kBoardNewest : lit.count(n) ? kBoardLit : kBoardUnlit;
    if (colour != expected)
      return "cell " + std::to_string(n) + " is " + QString::number(colour, 16).toStdString() + ", not " +
             QString::number(expected, 16).toStdString();
  }
  return {};
}

class CallerOnTheScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path tree = BRENVOLA_TREE_DIR;
    ASSERT_TRUE(fs::exists(tree / "Natale" / "01.jpg")) << "build the game's pictures first";
    copy_ = std::make_unique<GameCopy>(BRENVOLA_EXE, tree, kOptions, GameCopy::Media::kLinked,
                                       std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
    gameFolder_ = (copy_->Exe().parent_path()).string() + "/";
  }
  void TearDown() override { Stop(); }

  void Start() {
    game_ = std::make_unique<QProcess>();
    game_->setProcessEnvironment(copy_->QtEnv());
    game_->setProcessChannelMode(QProcess::ForwardedChannels);
    game_->start(QString::fromStdString(copy_->Exe().string()), {"--tabellone"});
    ASSERT_TRUE(game_->waitForStarted(10000));
  }
  void Stop() {
    if (game_ && game_->state() != QProcess::NotRunning) {
      game_->kill();
      game_->waitForFinished(5000);
    }
  }
  // The caller's window up, focused and full screen.
  void FullScreen() {
    window_ = WindowNamed("Tabellone$", 20000);
    ASSERT_FALSE(window_.isEmpty()) << "the caller's window never appeared";
    bool full = false;
    for (int attempt = 0; attempt < 5 && !full; ++attempt) {
      Xdo({"windowfocus", "--sync", window_});
      Xdo({"key", "F11"});
      full = WaitFor([](const QImage& img) { return Pixel(img, QPoint(3, 3)) == kCallerBackground &&
                                                    Pixel(img, QPoint(1916, 1076)) == kCallerBackground; },
                     3000);
    }
    ASSERT_TRUE(full) << "F11 did not fill the screen";
  }
  // Space draws the next number: returns how many numbers the saved draw holds once it holds
  // `count`, or after 5 s.
  std::size_t DrawBySpace(std::size_t count) {
    Xdo({"key", "space"});
    QElapsedTimer t;
    t.start();
    while (Saved().size() < count && t.elapsed() < 5000) QThread::msleep(50);
    return Saved().size();
  }
  std::vector<int> Saved() const {
    const auto r = LoadCallerRecord(gameFolder_);
    return r ? r->drawn : std::vector<int>{};
  }

  std::unique_ptr<GameCopy> copy_;
  std::string gameFolder_;
  std::unique_ptr<QProcess> game_;
  QString window_;
};

TEST_F(CallerOnTheScreen, TenNumbersDrawnLitOnTheTelevisionThenKilledAndOfferedAgain) {
  Start();
  FullScreen();
  if (HasFatalFailure()) return;
  EXPECT_EQ(BoardShows(Shot(), {}), "") << "a fresh board";

  for (std::size_t i = 1; i <= 10; ++i) ASSERT_EQ(DrawBySpace(i), i) << "Space did not draw number " << i;
  const std::vector<int> drawn = Saved();
  std::string fault;
  ASSERT_TRUE(WaitFor([&](const QImage& img) { return (fault = BoardShows(img, drawn)).empty(); }, 5000)) << fault;
  const QImage shot = Shot();
  EXPECT_EQ(shot.size(), kTelevision);
  const QString picture = QDir(BRENVOLA_SHOTS_DIR).filePath("caller-1920x1080.png");
  EXPECT_TRUE(shot.save(picture)) << picture.toStdString();

  // Killed outright: no chance to save anything more.
  ::kill(static_cast<pid_t>(game_->processId()), SIGKILL);
  ASSERT_TRUE(game_->waitForFinished(5000));
  EXPECT_EQ(Saved(), drawn) << "the file holds the draw as it was";

  Start();
  const QString question = WindowNamed("estrazione in corso", 20000);
  ASSERT_FALSE(question.isEmpty()) << "the saved draw was not offered";
  Xdo({"windowfocus", "--sync", question});
  Xdo({"key", "Return"});  // "Continua", the default answer
  QElapsedTimer answered;
  answered.start();
  while (!WindowNamed("estrazione in corso", 100).isEmpty() && answered.elapsed() < 5000) QThread::msleep(100);
  EXPECT_TRUE(WindowNamed("estrazione in corso", 100).isEmpty()) << "the question stayed";
  FullScreen();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&](const QImage& img) { return (fault = BoardShows(img, drawn)).empty(); }, 5000)) << fault;
  EXPECT_EQ(Saved(), drawn);

  // And the evening goes on from there.
  ASSERT_EQ(DrawBySpace(11), 11u);
  const std::vector<int> after = Saved();
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), after.begin()));
  EXPECT_EQ(std::set<int>(after.begin(), after.end()).size(), 11u);
}

// A second caller started on the same game folder while the first one plays: it says the
// board is already open, ends when that is answered, and leaves the first one's draw as it
// was; the first one goes on drawing.
TEST_F(CallerOnTheScreen, ASecondCallerSaysTheBoardIsOpenAndLeavesTheDrawAlone) {
  Start();
  FullScreen();
  if (HasFatalFailure()) return;
  for (std::size_t i = 1; i <= 3; ++i) ASSERT_EQ(DrawBySpace(i), i) << "Space did not draw number " << i;
  const std::vector<int> drawn = Saved();
  QFile file(QString::fromStdString(CallerFilePath(gameFolder_)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();

  QProcess second;
  second.setProcessEnvironment(copy_->QtEnv());
  second.start(QString::fromStdString(copy_->Exe().string()), {"--tabellone"});
  ASSERT_TRUE(second.waitForStarted(10000));
  // Its message, the only window the second copy opens.
  QString box;
  QElapsedTimer t;
  t.start();
  while (box.isEmpty() && t.elapsed() < 20000 && second.state() == QProcess::Running) {
    const QStringList found =
        RunTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(second.processId())}, 10000,
                xscreen::Streams::kStandardOutputOnly)
            .output.split('\n', Qt::SkipEmptyParts);
    if (!found.isEmpty()) box = found.first().trimmed();
    else QThread::msleep(100);
  }
  ASSERT_FALSE(box.isEmpty()) << "the second caller showed nothing; it ended with "
                              << second.readAllStandardError().toStdString();
  const Ran title = RunTool("xdotool", {"getwindowname", box}, 10000, xscreen::Streams::kStandardOutputOnly);
  EXPECT_EQ(title.output.trimmed(), "Brenvola - Tabellone");
  const QImage shown = Shot();
  Xdo({"windowfocus", "--sync", box});
  Xdo({"key", "Return"});
  ASSERT_TRUE(second.waitForFinished(5000)) << "the second caller did not end once answered";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  // The message lay over the first caller's board, in front of it, not as a second board.
  EXPECT_NE(BoardShows(shown, drawn), "") << "no message over the board";

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes) << "the second caller touched the draw";
  file.close();
  ASSERT_EQ(game_->state(), QProcess::Running) << "the first caller ended";
  Xdo({"windowfocus", "--sync", window_});
  ASSERT_EQ(DrawBySpace(4), 4u) << "the first caller no longer draws";
  const std::vector<int> after = Saved();
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), after.begin()));
}

}  // namespace
}  // namespace brenvola
