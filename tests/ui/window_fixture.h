// A main window on stand-in services: a seeded game in virtual time, recorded sounds,
// in-memory files, and the window built and loaded as the program does it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "flow/startup.h"
#include "tests/support/table.h"
#include "ui/main_window.h"
#include "flow/menu.h"

namespace brenvola::testing {

struct WindowTable : Table {
  // `folder`: the game folder the window's pictures come from; none by default.
  explicit WindowTable(ScreenPixels screen = {1024, 768}, unsigned long long seed = 7,
                       std::string folder = "/nowhere/")
      : Table(seed),
        menu(s, turns, sounds, timers, files,
             Menu::MusicSwitch{[this] { music.push_back("next"); },
                               [this] { music.push_back("off"); }}) {
    timers.SetTickHandler([this](TimerId id) {
      turns.OnTick(id);
      if (window) window->render(s);
    });
    MainWindow::Handlers h;
    h.OnHumanCellClicked = [this](int i) { game.OnHumanCellClicked(i); };
    h.OnMenuButton = [this](MenuButton b) { menu.OnMenuButton(b); };
    h.OnExitAnswer = [this](ExitAnswer a) { menu.OnExitAnswer(a); };
    h.OnOptionClicked = [this](Option o) { menu.OnOptionClicked(o); };
    h.OnOptionPressed = [this](Option o) { menu.OnOptionPressed(o); };
    h.OnOptionReleased = [this](Option o) { menu.OnOptionReleased(o); };
    h.OnDedicationOk = [this] { menu.OnDedicationOk(); };
    h.CloseRequested = [this] {
      ++closeRequests;
      menu.CloseRequested();
    };
    window = std::make_unique<MainWindow>(s, h);
    MainWindowHooks hooks;
    hooks.GameFolder = [folder] { return folder; };
    hooks.PlacePanels = [this] { window->PlacePanels(); };
    hooks.ScaleMainWindow = [this, screen] { window->ScaleMainWindow(screen); };
    hooks.SeedSource = [seed] { return seed; };
    LoadMainWindow(game, rng, screen, hooks);
    window->render(s);
  }

  // The whole window as drawn now.
  QImage Grab() { return window->grab().toImage(); }
  // The colour at a point given in design twips (a point of the unscaled window).
  static QRgb At(const QImage& img, int xTwips, int yTwips) {
    return img.pixel(xTwips / 15, yTwips / 15) & 0xFFFFFF;
  }
  QRect Geometry(const std::string& name) const { return window->element(name)->geometry(); }

  // Runs the game until a drawn number lies on the human's board with its marking owed.
  // Returns the index of its cell.
  int RunToHumanMarking() {
    for (int guard = 0; guard < 2000; ++guard) {
      const int index = s.turn.heldAt(Player::Human);
      if (index > 0 && game.MarkingOwed(index)) return index;
      if (!timers.RunNext()) break;
    }
    return 0;
  }

  std::vector<std::string> music;
  Menu menu;
  std::unique_ptr<MainWindow> window;
  int closeRequests = 0;
};

// The window shown and active, as it is when the player types.
struct ShownTable : WindowTable {
  ShownTable() {
    window->show();
    window->activateWindow();
    active = QTest::qWaitForWindowActive(window.get());
  }
  // A key as the window system delivers it: shortcuts first, then the focused element.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, mods);
  }
  void Keys(Qt::Key key, int times) {
    for (int k = 0; k < times; ++k) Key(key);
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  QWidget* Cell(int i) const { return window->element(ElementName("humanBoard", i)); }
  bool active = false;
};

}  // namespace brenvola::testing
