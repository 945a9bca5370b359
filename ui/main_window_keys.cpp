// The main window's keyboard and focus: Tab and Shift+Tab round whatever can be seen (only the
// answers while a question waits), the arrows over the human's board, the menu, the answers and
// the options, Alt and the menu keys with the focus into the panel they open, E to the drawn
// number's cell, S for how the game stands, Esc as "No" to the exit question.
#include <QKeyEvent>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "game/board_pattern.h"
#include "ui/main_window.h"

namespace brenvola {

void MainWindow::BuildKeyboard() {
  for (int i = 1; i <= 81; ++i) {
    TextCell* c = boards_[1][i - 1];
    c->setFocusPolicy(Qt::StrongFocus);
    c->onFocus = [this, i] { boardFocus_ = i; };
  }
  for (TextCell* c : menuButtons_) c->setFocusPolicy(Qt::StrongFocus);
  for (TextCell* c : answerCells_) c->setFocusPolicy(Qt::StrongFocus);
  for (TextCell* c : optionNames_) c->setFocusPolicy(Qt::StrongFocus);
  // Enter on "Ok!" as well as Space, as on any default button.
  dedicationOk_->setAutoDefault(true);
  rulesText_->setTabChangesFocus(true);
  for (int i = 1; i <= 4; ++i) {
    auto* key = new QShortcut(QKeySequence(Qt::ALT | kMenuKeys[i - 1]), this);
    QObject::connect(key, &QShortcut::activated, this, [this, i] {
      TextCell* button = menuButtons_[i - 1];
      if (!Reachable(button)) return;
      holdAnnouncements_ = true;
      button->Activate();
      FocusPanel(MenuButtonAt(i));
      holdAnnouncements_ = false;
      Announce(std::exchange(held_, QString()));
    });
  }
  // Before the first key the focus waits on the first cell of the human's board, framed from
  // the first frame on, so that the player sees where the keys will start.
  boards_[1][0]->ShowFocusFrame(true);
  boards_[1][0]->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::Reachable(const QWidget* w) const {
  if (!w || !w->isEnabled() || !w->isVisibleTo(this)) return false;
  if (!dedicationPanel_->isHidden()) return dedicationPanel_->isAncestorOf(w);
  return true;
}

std::vector<QWidget*> MainWindow::OpenQuestion() const {
  if (!dedicationPanel_->isHidden()) return {dedicationOk_};
  if (!exitPanel_->isHidden() && answerCells_[1]->isVisibleTo(this))
    return {answerCells_[0], answerCells_[1]};
  return {};
}

bool MainWindow::MayFocus(const QWidget* w) const {
  if (!Reachable(w)) return false;
  const std::vector<QWidget*> question = OpenQuestion();
  return question.empty() || std::find(question.begin(), question.end(), w) != question.end();
}

std::vector<QWidget*> MainWindow::FocusStops() const {
  std::vector<QWidget*> candidates = OpenQuestion();
  if (!candidates.empty()) {
    std::erase_if(candidates, [this](QWidget* w) { return !Reachable(w); });
    return candidates;
  }
  for (TextCell* c : menuButtons_) candidates.push_back(c);
  for (TextCell* c : answerCells_) candidates.push_back(c);
  candidates.push_back(boards_[1][boardFocus_ - 1]);
  for (TextCell* c : optionNames_) candidates.push_back(c);
  candidates.push_back(rulesText_);
  candidates.push_back(dedicationOk_);
  std::vector<QWidget*> stops;
  for (QWidget* w : candidates)
    if (Reachable(w)) stops.push_back(w);
  return stops;
}

QWidget* MainWindow::Home() const {
  const std::vector<QWidget*> question = OpenQuestion();
  // In a question, its safe answer: "No" to the exit, "Ok!" under the dedication.
  if (!question.empty()) return question.back();
  return boards_[1][boardFocus_ - 1];
}

void MainWindow::FocusHome() {
  const auto* from = dynamic_cast<const TextCell*>(focusWidget());
  FocusHome(from && from->focusFrameShown() ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void MainWindow::FocusHome(Qt::FocusReason reason) { Home()->setFocus(reason); }

void MainWindow::KeepFocusReachable() {
  // While a question waits, nothing else takes the focus, not even from the mouse: a click
  // outside it still does what it does, and the focus stays on the answers.
  const bool hold = !OpenQuestion().empty();
  if (hold != focusHeld_) {
    focusHeld_ = hold;
    const Qt::FocusPolicy policy = hold ? Qt::NoFocus : Qt::StrongFocus;
    for (TextCell* c : boards_[1]) c->setFocusPolicy(policy);
    for (TextCell* c : menuButtons_) c->setFocusPolicy(policy);
    for (TextCell* c : optionNames_) c->setFocusPolicy(policy);
    if (hold) rulesFocus_ = rulesText_->focusPolicy();
    rulesText_->setFocusPolicy(hold ? Qt::NoFocus : rulesFocus_);
  }
  if (!MayFocus(focusWidget())) FocusHome();
}

bool MainWindow::focusNextPrevChild(bool next) {
  const std::vector<QWidget*> stops = FocusStops();
  const auto at = std::find(stops.begin(), stops.end(), focusWidget());
  if (at == stops.end()) {
    // The focused element has just been hidden (its panel closed), or lies outside the open
    // question: back home, framed, as the key asks.
    FocusHome(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  const std::ptrdiff_t k = ((at - stops.begin()) + (next ? 1 : n - 1)) % n;
  stops[static_cast<std::size_t>(k)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void MainWindow::FocusPanel(MenuButton button) {
  // Into the exit question at "No", the safe answer.
  QWidget* into = button == MenuButton::Rules     ? static_cast<QWidget*>(rulesText_)
                  : button == MenuButton::Options ? static_cast<QWidget*>(optionNames_[0])
                  : button == MenuButton::Exit    ? static_cast<QWidget*>(answerCells_[1])
                                                  : nullptr;
  if (!into) return;
  if (MayFocus(into)) {
    into->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  // The key closed its panel: back to the board (or to "Ok!" over the dedication). While a
  // question waits for its answer the focus stays in it, whatever the key opened.
  if (!OpenQuestion().empty() && MayFocus(focusWidget())) return;
  FocusHome(Qt::ShortcutFocusReason);
}

bool MainWindow::MoveFocus(QWidget* from, int dRow, int dColumn) {
  // Each group as a grid, row by row: the human's board (its cells run column by column),
  // the menu and the two answers side by side, the three options one above the other.
  auto move = [&](auto cellAt, int rows, int columns) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        if (cellAt(r, c) != from) continue;
        const int r2 = r + dRow, c2 = c + dColumn;
        if (r2 < 0 || r2 >= rows || c2 < 0 || c2 >= columns) return true;  // at the edge
        TextCell* to = cellAt(r2, c2);
        if (MayFocus(to)) to->setFocus(Qt::TabFocusReason);
        return true;
      }
    return false;
  };
  return move([this](int r, int c) { return boards_[1][CellAt(c + 1, r + 1) - 1]; }, 9, 9) ||
         move([this](int, int c) { return menuButtons_[c]; }, 1, 4) ||
         move([this](int, int c) { return answerCells_[c]; }, 1, 2) ||
         move([this](int r, int) { return optionNames_[r]; }, 3, 1);
}

void MainWindow::keyPressEvent(QKeyEvent* ev) {
  if (ev->modifiers() != Qt::NoModifier && ev->modifiers() != Qt::KeypadModifier) {
    ev->ignore();
    return;
  }
  QWidget* from = focusWidget();
  int dRow = 0, dColumn = 0;
  switch (ev->key()) {
    case Qt::Key_Up: dRow = -1; break;
    case Qt::Key_Down: dRow = 1; break;
    case Qt::Key_Left: dColumn = -1; break;
    case Qt::Key_Right: dColumn = 1; break;
    case kDrawnKey: {
      // To the drawn number's cell when the player holds it; otherwise just say so. When the
      // focus is on that cell already, moving it there again is silent to a screen reader, so
      // the player hears the draw and where the cell stands instead.
      TextCell* drawn = nullptr;
      if (const int i = Narration::DrawnCell(s_)) drawn = boards_[1][i - 1];
      if (drawn && MayFocus(drawn) && !drawn->hasFocus()) {
        drawn->setFocus(Qt::ShortcutFocusReason);
      } else {
        Announce(Narration::Drawn(s_));
      }
      return;
    }
    case kStatusKey:
      Announce(Narration::Status(s_));
      return;
    case Qt::Key_Escape:
      // Esc at the exit question means "No", the answer that keeps the game going.
      if (Reachable(answerCells_[1])) {
        answerCells_[1]->Activate();
        return;
      }
      ev->ignore();
      return;
    default:
      ev->ignore();
      return;
  }
  if (!MoveFocus(from, dRow, dColumn)) ev->ignore();
}

}  // namespace brenvola
