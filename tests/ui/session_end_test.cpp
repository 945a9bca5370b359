// The ways a run ends or is reached from outside, on the real process: the system's signals
// delivered to it, the doorbell rung from another thread as a second start would, a screen
// that is missing, and the data problem told in the main window.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <future>
#include <thread>

#include "flow/doorbell.h"
#include "flow/session_end.h"
#include "tests/support/table.h"
#include "tests/ui/window_fixture.h"
#include "ui/layout.h"

namespace brenvola {
namespace {

// Each signal reaches the game's own thread once the handler has returned, and only once
// however many arrive; when the watcher goes, the signal has its usual effect again.
TEST(SessionEnd, EachSignalReachesTheGameOnce) {
  for (int signal : SessionEnd::kSignals) {
    std::vector<int> seen;
    {
      SessionEnd end([&](int s) { seen.push_back(s); });
      ASSERT_TRUE(end.watching());
      ::raise(signal);
      ::raise(signal);
      EXPECT_TRUE(seen.empty()) << "called inside the signal handler";
      QElapsedTimer t;
      t.start();
      while (seen.empty() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(seen, std::vector<int>{signal});
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

// What the session's end saves: the five files in the order of the confirmed exit.
TEST(SessionEnd, SavesWhatTheConfirmedExitSaves) {
  testing::Table atTheEnd, atEsci;
  atTheEnd.s.standings(Player::Human).name = atEsci.s.standings(Player::Human).name = "Anna";
  SaveEverything(atTheEnd.files, atTheEnd.s);
  atEsci.s.menuPanels.exitQuestion = true;
  atEsci.files.saves.clear();
  Menu menu(atEsci.s, atEsci.turns, atEsci.sounds, atEsci.timers, atEsci.files, {});
  menu.OnExitAnswer(ExitAnswer::Yes);
  EXPECT_EQ(atTheEnd.files.saves, atEsci.files.saves);
  EXPECT_EQ(atTheEnd.files.saves.size(), 5u);
}

// The doorbell of a running game, rung as a second start rings it: the game answers on its
// own thread, and the ring hears it. A bell of another folder, or none, rings unanswered.
TEST(Doorbell, ASecondStartIsAnsweredByTheRunningGame) {
  const std::string dati = "/tmp/brenvola-campanello-" + std::to_string(::getpid()) + "/Brenvola/Dati";
  int answers = 0;
  Doorbell bell(dati, [&] { ++answers; });
  ASSERT_TRUE(bell.listening());
  EXPECT_NE(DoorbellName(dati), DoorbellName(dati + "-altra"));
  // The same folder written another way rings the same bell.
  EXPECT_EQ(DoorbellName("/tmp/./brenvola"), DoorbellName("/tmp/brenvola"));

  const struct {
    std::string folder;
    bool answered;
  } cases[] = {{dati, true}, {dati + "-altra", false}, {dati, true}};
  for (const auto& c : cases) {
    std::future<bool> ring = std::async(std::launch::async, [&] { return RingDoorbell(c.folder, 300); });
    while (ring.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ring.get(), c.answered) << c.folder;
  }
  EXPECT_EQ(answers, 2);
  // A second bell for the same folder cannot be hung out: the name is the first game's.
  Doorbell second(dati, [] {});
  EXPECT_FALSE(second.listening());
}

// Without a screen the windows take the design's own size, which needs no scaling.
TEST(Screen, NoScreenGivesTheDesignSize) {
  const ScreenPixels none = ScreenPixelsOf(nullptr);
  EXPECT_EQ(none.width, 1024);
  EXPECT_EQ(none.height, 768);
  EXPECT_FALSE(NeedsScaling(none));
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QSize size = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(PrimaryScreenPixels().width, size.width());
  EXPECT_EQ(PrimaryScreenPixels().height, size.height());
}

// A data problem in the record: the line under the standings stops promising saves and turns
// red, and a box tells the player the sentence, once, without stopping the game.
TEST(MainWindow, ADataProblemIsToldOnceInABox) {
  testing::WindowTable t;
  t.window->show();
  auto* line = t.window->cell("standingsNote");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(), "Punteggi aggiornati ad ogni combinazione");
  auto boxes = [&] {
    std::vector<QMessageBox*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown.push_back(box);
    return shown;
  };
  const std::string problem = "Non posso salvare la classifica in /home/anna/.local/share/Brenvola/Dati: permesso negato.";
  t.s.dataProblem = problem;
  t.window->render(t.s);
  EXPECT_EQ(line->text().toStdString(), "Attenzione: punteggi non salvati!");
  EXPECT_EQ(line->fore(), 0xC00000u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0]->text().toStdString(), problem);
  EXPECT_FALSE(boxes()[0]->isModal());
  // Renders after it (every tick) do not show it again, even once the box is closed.
  boxes()[0]->close();
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) t.window->render(t.s);
  EXPECT_TRUE(boxes().empty());
  // The game goes on behind it: a game starts and draws.
  t.menu.OnMenuButton(MenuButton::New);
  t.timers.Advance(20000);
  EXPECT_GT(t.s.currentDraw, 0);
}

}  // namespace
}  // namespace brenvola
