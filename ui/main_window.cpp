// Building the main window: its widgets made from the layout table, each click wired to the
// handler that bears its name and followed by a render, the panels placed and the whole window
// scaled to the screen. The window's other jobs have files of their own: the keyboard and the
// focus (main_window_keys.cpp), the render pass (main_window_render.cpp) and what screen
// readers are told (main_window_speech.cpp).
#include "ui/main_window.h"

#include <QCloseEvent>
#include <optional>
#include <utility>

#include "ui/access/factory.h"
#include "ui/access/quiet_events.h"
#include "ui/main_window_parts.h"

namespace brenvola {

MainWindow::MainWindow(const GameState& s, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      s_(s),
      handlers_(std::move(handlers)),
      layout_(MainWindowLayout()),
      back_(layout_.window.back) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Brenvola"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  static const bool frame = [] {
    SetAccessibleMaker(AccessibleKind::MainWindow, MainWindowInterface);
    return true;
  }();
  (void)frame;
  // Nothing of a window that is not on screen yet is worth telling.
  QuietEvents quiet(this, QuietEvents::Hold::Everything);
  Build();
  BuildSpeech();
  BuildKeyboard();
  ApplyLayout();
  render(s_);
}

void MainWindow::Build() {
  widgets_ = BuildElements(layout_, *this);

  for (int k = 0; k < 3; ++k) {
    const char* array = k == 0 ? "lidiaBoard" : k == 1 ? "humanBoard" : "massimoBoard";
    for (int i = 1; i <= 81; ++i) boards_[k][i - 1] = Typed<TextCell>(ElementName(array, i));
  }
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1] = Typed<TextCell>(ElementName("bigBoard", n));
  const char* columns[5] = {"standingsPlace", "standingsName", "standingsPoints", "standingsGranpieno",
                            "standingsTombola"};
  for (int i = 1; i <= 3; ++i)
    for (int c = 0; c < 5; ++c) standings_[i - 1][c] = Typed<TextCell>(ElementName(columns[c], i));
  for (int k = 1; k <= 6; ++k) {
    prizeNames_[k - 1] = Typed<TextCell>(ElementName("prizeName", k));
    prizePoints_[k - 1] = Typed<TextCell>(ElementName("prizePoints", k));
    prizeUnits_[k - 1] = Typed<TextCell>(ElementName("prizeUnit", k));
  }
  for (int i = 1; i <= 4; ++i) {
    menuButtons_[i - 1] = Typed<TextCell>(ElementName("menuButton", i));
    menuButtonShapes_[i - 1] = Typed<ShapeItem>(ElementName("menuButtonShape", i));
  }
  for (int i = 1; i <= 3; ++i) {
    optionNames_[i - 1] = Typed<TextCell>(ElementName("optionName", i));
    optionValues_[i - 1] = Typed<TextCell>(ElementName("optionValue", i));
  }
  for (int i = 1; i <= 2; ++i) answerCells_[i - 1] = Typed<TextCell>(ElementName("exitAnswer", i));
  answers_ = {element("exitAnswer(1)"), element("exitAnswerShape(1)"), element("exitAnswer(2)"),
              element("exitAnswerShape(2)")};
  nameCaptions_ = {Typed<TextCell>("lidiaNameCaption"), Typed<TextCell>("massimoNameCaption")};
  for (const Element& e : layout_.elements)
    if (e.kind == ElementKind::Picture && !e.picture.empty())
      designPictures_.emplace_back(Typed<PictureBox>(e.name), e.picture);

  combinationTitle_ = Typed<TextCell>("combinationTitle");
  lidiaRemark_ = Typed<TextCell>("lidiaRemark");
  massimoRemark_ = Typed<TextCell>("massimoRemark");
  tagline_ = Typed<TextCell>("tagline");
  gameNumberCaption_ = Typed<TextCell>("gameNumberCaption");
  gameOverCaption_ = Typed<TextCell>("gameOverCaption");
  opponentsCaption_ = Typed<TextCell>("opponentsCaption");
  drawCaption_ = Typed<TextCell>("drawCaption");
  markPrompt_ = Typed<TextCell>("markPrompt");
  drawnNumber_ = Typed<TextCell>("drawnNumber");
  bigBoardDrawnNumber_ = Typed<TextCell>("bigBoardDrawnNumber");
  bigBoardPromptLeft_ = Typed<TextCell>("bigBoardPromptLeft");
  bigBoardPromptRight_ = Typed<TextCell>("bigBoardPromptRight");
  farewellCaption_ = Typed<TextCell>("farewellCaption");
  musicLine_ = Typed<TextCell>("musicLine");
  savedLine_ = Typed<TextCell>("standingsNote");
  savedLineText_ = savedLine_->text();
  titlePicture_ = Typed<PictureBox>("titlePicture");
  lidiaPortrait_ = Typed<PictureBox>("lidiaPortrait");
  massimoPortrait_ = Typed<PictureBox>("massimoPortrait");
  numberPicture_ = Typed<PictureBox>("numberPicture");
  opponentsPicture_ = Typed<PictureBox>("opponentsPicture");
  drawnNumberPanel_ = Typed<PanelFrame>("drawnNumberPanel");
  bigBoardPanel_ = Typed<PanelFrame>("bigBoardPanel");
  rulesPanel_ = Typed<PanelFrame>("rulesPanel");
  optionsPanel_ = Typed<PanelFrame>("optionsPanel");
  exitPanel_ = Typed<PanelFrame>("exitPanel");
  dedicationPanel_ = Typed<PanelFrame>(kDedicationPanel);
  rulesText_ = Typed<QPlainTextEdit>("rulesText");

  // Clicks. Lidia's and Massimo's boards have no handler: they ignore the mouse. The elements
  // of the menu, the answers and the options are numbered in the layout as in the game.
  for (int i = 1; i <= 81; ++i)
    boards_[1][i - 1]->onClick = [this, i] {
      if (handlers_.OnHumanCellClicked) handlers_.OnHumanCellClicked(i);
      After();
    };
  for (int i = 1; i <= 4; ++i)
    menuButtons_[i - 1]->onClick = [this, i] {
      if (handlers_.OnMenuButton) handlers_.OnMenuButton(MenuButtonAt(i));
      After();
    };
  for (int i = 1; i <= 2; ++i)
    Typed<TextCell>(ElementName("exitAnswer", i))->onClick = [this, i] {
      if (handlers_.OnExitAnswer) handlers_.OnExitAnswer(ExitAnswerAt(i));
      After();
    };
  for (int i = 1; i <= 3; ++i) {
    TextCell* option = Typed<TextCell>(ElementName("optionName", i));
    option->onPress = [this, i] {
      if (handlers_.OnOptionPressed) handlers_.OnOptionPressed(OptionAt(i));
      After();
    };
    option->onRelease = [this, i] {
      if (handlers_.OnOptionReleased) handlers_.OnOptionReleased(OptionAt(i));
      After();
    };
    option->onClick = [this, i] {
      if (handlers_.OnOptionClicked) handlers_.OnOptionClicked(OptionAt(i));
      After();
    };
  }
  dedicationOk_ = Typed<QPushButton>("dedicationOk");
  QObject::connect(dedicationOk_, &QPushButton::clicked, this, [this] {
    if (handlers_.OnDedicationOk) handlers_.OnDedicationOk();
    After();
  });
}

QWidget* MainWindow::element(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

TextCell* MainWindow::cell(const std::string& name) const {
  return dynamic_cast<TextCell*>(element(name));
}

void MainWindow::ApplyLayout() {
  std::optional<QuietEvents> quiet;
  if (!isVisible()) quiet.emplace(this, QuietEvents::Hold::Everything);
  PlaceElements(*this, layout_, widgets_);
  FindCoveredEdges();
}

void MainWindow::FindCoveredEdges() {
  for (Covered& c : covered_) c.element->clearMask();
  covered_.clear();
  for (const Element& panel : layout_.elements) {
    if (panel.kind != ElementKind::Panel || !panel.panel.empty()) continue;
    auto* frame = Typed<PanelFrame>(panel.name);
    const QRectF design(panel.left, panel.top, panel.width, panel.height);
    for (const Element& e : layout_.elements) {
      if (!e.panel.empty() || e.kind == ElementKind::Panel ||
          !design.contains(QRectF(e.left, e.top, e.width, e.height)))
        continue;
      QWidget* w = element(e.name);
      if (!frame->geometry().contains(w->geometry())) covered_.push_back({frame, w, false});
    }
  }
}

void MainWindow::HideCoveredEdges() {
  for (Covered& c : covered_) {
    const bool masked = !c.panel->isHidden();
    if (masked == c.masked) continue;
    c.masked = masked;
    // Only what lies under the panel is left to paint, and the panel hides that.
    if (masked) {
      const QRect under = c.panel->geometry().translated(-c.element->pos());
      c.element->setMask(QRegion(under.intersected(c.element->rect())));
    } else {
      c.element->clearMask();
    }
  }
}

void MainWindow::setVisible(bool visible) {
  // The window appears as one object; a screen reader asks for what it holds.
  QuietEvents quiet(this, QuietEvents::Hold::ShowAndHide);
  QWidget::setVisible(visible);
}

void MainWindow::PlacePanels() {
  brenvola::PlacePanels(layout_);
  ApplyLayout();
}

void MainWindow::ScaleMainWindow(ScreenPixels screen) {
  brenvola::ScaleMainWindow(layout_, screen);
  ApplyLayout();
}

void MainWindow::After() { render(s_); }

void MainWindow::closeEvent(QCloseEvent* ev) {
  // The window never closes by itself: the close command asks the exit question, and the
  // program ends from the dedication's "Ok!".
  ev->ignore();
  if (handlers_.CloseRequested) handlers_.CloseRequested();
  After();
}

}  // namespace brenvola
