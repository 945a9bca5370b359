// The real executable on a desktop as people have one: a window manager (openbox) and a
// 30-pixel panel with a taskbar (tint2) on a 1366 × 768 virtual screen. The window asks for
// the fullscreen state, so the panel covers none of it and the boards' bottom rows show; it
// carries the game's own icon and the class its desktop entry names; the keyboard's focus
// frame shows from the first screenshot and Tab stays inside the exit question. Without a
// window manager to hold it, a window moved off the screen comes back, so that the
// dedication's "Ok!" can still be clicked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/x_screen.h"
#include "ui/layout.h"
#include "ui/widgets.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;
using xscreen::GameCopy;
using xscreen::Pixel;
using xscreen::RunningGame;
using xscreen::RunTool;
using xscreen::Shot;
using xscreen::WaitFor;
using xscreen::Xdo;

// No music, the single drawn number during draws, the design colour.
const QByteArray kOptions("\"No\"\r\n\"No\"\r\n\"1\"\r\n13626110\r\n");
constexpr QRgb kPanelBlue = 0x203868;  // the panel's colour in tests/e2e/tint2rc
constexpr QRgb kOutline = TextCell::kFocusOutline;

// Where screenshots are kept for a person to look at, when asked for.
void Keep(const QImage& img, const char* name) {
  const QByteArray dir = qgetenv("BRENVOLA_SHOTS");
  if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// The game's main window once the splash has gone (a quarter second after Enter), or "".
QString GameWindow() {
  for (int i = 0; i < 50; ++i) {
    const QStringList found =
        RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Brenvola$"}, 10000,
                xscreen::Streams::kStandardOutputOnly)
            .output.split('\n', Qt::SkipEmptyParts);
    if (found.size() == 1) return found.first().trimmed();
    QThread::msleep(100);
  }
  return {};
}

QString Property(const QString& window, const char* name) {
  return RunTool("xprop", {"-id", window, QString::fromLatin1(name)}, 10000,
                 xscreen::Streams::kStandardOutputOnly)
      .output;
}

// The icons of a window's _NET_WM_ICON: width, height, then the pixels, for each one.
std::vector<QImage> Icons(const QString& window) {
  const QString text = RunTool("xprop", {"-id", window, "-notype", "32c", "_NET_WM_ICON"}, 20000,
                               xscreen::Streams::kStandardOutputOnly)
                           .output;
  const int equals = text.indexOf('=');
  std::vector<QImage> icons;
  if (equals < 0) return icons;
  const QStringList numbers = text.mid(equals + 1).split(',', Qt::SkipEmptyParts);
  std::vector<quint32> values;
  for (const QString& n : numbers) values.push_back(n.trimmed().toUInt());
  std::size_t at = 0;
  while (at + 2 <= values.size()) {
    const int w = static_cast<int>(values[at]), h = static_cast<int>(values[at + 1]);
    at += 2;
    if (w <= 0 || h <= 0 || at + static_cast<std::size_t>(w) * h > values.size()) break;
    QImage icon(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) icon.setPixel(x, y, values[at++]);
    icons.push_back(icon);
  }
  return icons;
}

// The mean difference of two pictures of one size, channel by channel, alpha included.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum / (4.0 * a.width() * a.height());
}

// The window's place on the screen, from xdotool: "Position: 0,0 (screen: 0)".
std::optional<QPoint> Position(const QString& window) {
  const QString text = RunTool("xdotool", {"getwindowgeometry", window}, 10000,
                               xscreen::Streams::kStandardOutputOnly)
                           .output;
  const QRegularExpressionMatch m = QRegularExpression("Position: (-?\\d+),(-?\\d+)").match(text);
  if (!m.hasMatch()) return std::nullopt;
  return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
}

// The focus frame drawn along the edge of an element.
bool OutlineAround(const QImage& img, const QRect& box) {
  return Pixel(img, box.topLeft()) == kOutline && Pixel(img, box.bottomRight()) == kOutline &&
         Pixel(img, {box.left(), box.center().y()}) == kOutline;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path tree = BRENVOLA_TREE_DIR;
    ASSERT_TRUE(fs::exists(tree / "Dati" / "Nome.txt")) << "build the game's data files first";
    copy_ = std::make_unique<GameCopy>(
        BRENVOLA_EXE, tree, kOptions, GameCopy::Media::kLinked,
        std::map<std::string, std::string>{{"SDL_AUDIODRIVER", "dummy"}});
  }

  void TearDown() override {
    for (QProcess* p : {&panel_, &windowManager_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
  }

  // Openbox, then the panel; ready once the window manager counts the panel's strip out of
  // the screen's work area.
  void StartDesktop() {
    windowManager_.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(windowManager_.waitForStarted(10000)) << "openbox did not start";
    for (int i = 0; i < 100; ++i) {
      if (RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).output.contains("window id"))
        break;
      QThread::msleep(100);
    }
    panel_.start("tint2", {"-c", QStringLiteral(BRENVOLA_TINT2RC)});
    ASSERT_TRUE(panel_.waitForStarted(10000)) << "tint2 did not start";
    const QSize screen = Shot().size();
    const QString expected = QStringLiteral("0, 0, %1, %2").arg(screen.width()).arg(screen.height() - 30);
    QString workArea;
    for (int i = 0; i < 100; ++i) {
      workArea = RunTool("xprop", {"-root", "_NET_WORKAREA"}).output;
      if (workArea.contains(expected)) break;
      QThread::msleep(100);
    }
    ASSERT_TRUE(workArea.contains(expected)) << "no 30-pixel panel: " << workArea.toStdString();
  }

  void StartGame() {
    const std::string failed = game_.Start(*copy_, false);
    ASSERT_TRUE(failed.empty()) << failed;
  }

  void EnterName() {
    const std::string failed = xscreen::EnterName(QString());
    ASSERT_TRUE(failed.empty()) << failed;
  }

  std::unique_ptr<GameCopy> copy_;
  QProcess windowManager_, panel_;
  RunningGame game_;
  const xscreen::Places places_;
};

TEST_F(Desktop, FullscreenAboveThePanelWithTheGamesIconAndClass) {
  StartDesktop();
  if (HasFatalFailure()) return;
  StartGame();
  if (HasFatalFailure()) return;
  EnterName();
  if (HasFatalFailure()) return;
  const QString window = GameWindow();
  ASSERT_FALSE(window.isEmpty());

  // The window manager was asked for the fullscreen state, and gave the window the screen.
  EXPECT_TRUE(Property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_FULLSCREEN"))
      << Property(window, "_NET_WM_STATE").toStdString();
  const QImage img = Shot();
  Keep(img, "desktop-1366x768-panel.png");

  // The bottom row of all three boards shows, white before the first draw: no panel over it.
  for (const char* board : {"lidiaBoard", "humanBoard", "massimoBoard"})
    for (int column = 0; column < 9; ++column) {
      const std::string cell = ElementName(board, 9 * column + 9);
      EXPECT_EQ(Pixel(img, places_.Corner(cell)), 0xFFFFFFu) << cell;
    }
  int panelPixels = 0;
  for (int x = 0; x < img.width(); x += 4) panelPixels += Pixel(img, {x, img.height() - 15}) == kPanelBlue;
  EXPECT_EQ(panelPixels, 0) << "the panel shows over the game";

  // The game's own icon: each size the taskbar can take is the big icon in the game folder,
  // drawn down to that size (a window manager's stand-in looks nothing like it).
  QImage big(QString::fromStdString((fs::path(BRENVOLA_TREE_DIR) / "Immagini" / "Icona.png").string()));
  ASSERT_FALSE(big.isNull());
  big = big.convertToFormat(QImage::Format_ARGB32);
  const std::vector<QImage> icons = Icons(window);
  ASSERT_FALSE(icons.empty()) << "no _NET_WM_ICON";
  bool has48 = false;
  for (const QImage& icon : icons) {
    ASSERT_EQ(icon.width(), icon.height());
    has48 = has48 || icon.width() == 48;
    const QImage expected = big.scaled(icon.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    EXPECT_LT(MeanDifference(icon, expected), 3.0) << "icon " << icon.width();
  }
  EXPECT_TRUE(has48);

  // Its class is the one the desktop entry names, so a taskbar groups it with the launcher.
  QFile entry(QStringLiteral(BRENVOLA_DESKTOP_ENTRY));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QRegularExpressionMatch wmClass =
      QRegularExpression("^StartupWMClass=(.+)$", QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(entry.readAll()));
  ASSERT_TRUE(wmClass.hasMatch());
  EXPECT_TRUE(Property(window, "WM_CLASS").contains("\"" + wmClass.captured(1).trimmed() + "\""))
      << Property(window, "WM_CLASS").toStdString();
}

TEST_F(Desktop, FocusFrameFromTheFirstScreenshotAndTabStaysInTheExitQuestion) {
  StartDesktop();
  if (HasFatalFailure()) return;
  StartGame();
  if (HasFatalFailure()) return;
  EnterName();
  if (HasFatalFailure()) return;
  // No key pressed yet: the focus waits on the first cell of the human's board, framed.
  const QImage first = Shot();
  Keep(first, "desktop-first-screenshot.png");
  EXPECT_TRUE(OutlineAround(first, places_.Box("humanBoard(1)")));

  // Alt+E opens the exit question with the focus on "No"; Tab and Shift+Tab go between its
  // two answers and never back to the board or the menu while it is open.
  const QString window = GameWindow();
  Xdo({"windowfocus", "--sync", window});
  Xdo({"key", "alt+e"});
  ASSERT_TRUE(WaitFor([&](const QImage& img) { return places_.PanelShown(img, "exitPanel"); }, 5000));
  const QRect yes = places_.Box("exitAnswer(1)"), no = places_.Box("exitAnswer(2)");
  ASSERT_TRUE(WaitFor([&](const QImage& img) { return OutlineAround(img, no); }, 3000));
  const struct {
    const char* key;
    QRect focused, left;
  } steps[] = {{"Tab", yes, no}, {"Tab", no, yes}, {"Tab", yes, no}, {"shift+Tab", no, yes},
               {"shift+Tab", yes, no}};
  for (const auto& step : steps) {
    Xdo({"key", step.key});
    EXPECT_TRUE(WaitFor(
        [&](const QImage& img) {
          return OutlineAround(img, step.focused) && !OutlineAround(img, step.left) &&
                 !OutlineAround(img, places_.Box("humanBoard(1)")) &&
                 !OutlineAround(img, places_.Box("menuButton(1)"));
        },
        3000))
        << step.key;
  }
  Keep(Shot(), "desktop-exit-question-focus.png");
  // Esc is "No": the question closes and the frame is back on the board.
  Xdo({"key", "Escape"});
  EXPECT_TRUE(WaitFor(
      [&](const QImage& img) {
        return !places_.PanelShown(img, "exitPanel") && OutlineAround(img, places_.Box("humanBoard(1)"));
      },
      5000));
}

TEST_F(Desktop, MovedOffTheScreenTheWindowComesBackAndOkCanBeClicked) {
  // No window manager here to keep the window in place: whatever moves it, it comes back.
  StartGame();
  if (HasFatalFailure()) return;
  EnterName();
  if (HasFatalFailure()) return;
  const QString window = GameWindow();
  ASSERT_FALSE(window.isEmpty());
  auto movedAndBack = [&] {
    Xdo({"windowmove", window, "200", "150"});
    std::optional<QPoint> at;
    for (int i = 0; i < 50; ++i) {
      at = Position(window);
      if (at == QPoint(0, 0)) break;
      QThread::msleep(100);
    }
    EXPECT_EQ(at, QPoint(0, 0)) << "the window stayed where it was moved";
  };
  movedAndBack();
  const std::string failed = xscreen::ExitThroughTheMenu(places_, game_.process(), [&] {
    movedAndBack();
    const QImage img = Shot();
    Keep(img, "desktop-dedication-after-move.png");
    // "Ok!" lies on the screen, framed by the focus.
    EXPECT_TRUE(OutlineAround(img, places_.Box("dedicationOk")));
  });
  EXPECT_TRUE(failed.empty()) << failed;
}

}  // namespace
}  // namespace brenvola
