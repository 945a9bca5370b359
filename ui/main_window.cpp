// Building the main window from its table, placing and scaling it, and the render pass that
// mirrors the record.
#include "ui/main_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "game/board_pattern.h"
#include "game/text.h"
#include "ui/access/quiet_events.h"

namespace brenvola {

namespace {

// A panel shows and hides as one object to screen readers, not as each of its children.
void Show(QWidget* w, bool visible) {
  if (w->isHidden() != visible) return;
  QuietEvents quiet(w, QuietEvents::Hold::ShowAndHide);
  w->setVisible(visible);
}

// "" for an empty cell, "X" for a number cell before the boards are generated, else the number.
const QString& CellText(int number) {
  static const std::array<QString, 92> texts = [] {
    std::array<QString, 92> t;
    t[0] = QString();
    t[1] = QStringLiteral("X");
    for (int n = 1; n <= 90; ++n) t[static_cast<std::size_t>(n + 1)] = QString::number(n);
    return t;
  }();
  if (number < 1 || number > 90) return number == kPlaceholder ? texts[1] : texts[0];
  return texts[static_cast<std::size_t>(number + 1)];
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// --- What screen readers are told ----------------------------------------------------------

// The boards in the order of the window's arrays: Lidia's, the human's, Massimo's.
const char* const kBoardNames[3] = {"Cartella di Lidia", "La tua cartella", "Cartella di Massimo"};

QString SpokenState(CellState c) {
  switch (c) {
    case CellState::Unmarked: return QStringLiteral("non segnato");
    case CellState::Marked: return QStringLiteral("segnato");
    case CellState::InCombination: return QStringLiteral("combinazione");
  }
  return {};
}

// "23, segnato"; "vuota" for a cell without a number.
QString SpokenCell(const BoardCell& c) {
  if (c.number == 0) return QStringLiteral("vuota");
  if (c.number == kPlaceholder) return CellText(c.number);
  return CellText(c.number) + QStringLiteral(", ") + SpokenState(c.state);
}

QString SpokenBigBoard(int n, bool drawn) {
  return QString::number(n) + (drawn ? QStringLiteral(", estratto") : QStringLiteral(", non estratto"));
}

// The window is a frame to screen readers, named after its title.
QAccessibleInterface* MainWindowInterface(const QString&, QObject* object) {
  if (auto* w = dynamic_cast<MainWindow*>(object)) return new QAccessibleWidget(w, QAccessible::Window);
  return nullptr;
}

}  // namespace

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
    QAccessible::installFactory(MainWindowInterface);
    return true;
  }();
  (void)frame;
  // Nothing of a window that is not on screen yet is worth telling.
  QuietEvents quiet(this, QuietEvents::Hold::Everything);
  Build();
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
  for (int i = 1; i <= 3; ++i) optionValues_[i - 1] = Typed<TextCell>(ElementName("optionValue", i));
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

  // Clicks. Lidia's and Massimo's boards have no handler: they ignore the mouse.
  for (int i = 1; i <= 81; ++i)
    boards_[1][i - 1]->onClick = [this, i] {
      if (handlers_.OnHumanCellClicked) handlers_.OnHumanCellClicked(i);
      After();
    };
  for (int i = 1; i <= 4; ++i)
    menuButtons_[i - 1]->onClick = [this, i] {
      if (handlers_.OnMenuButton) handlers_.OnMenuButton(i);
      After();
    };
  for (int i = 1; i <= 2; ++i)
    Typed<TextCell>(ElementName("exitAnswer", i))->onClick = [this, i] {
      if (handlers_.OnExitAnswer) handlers_.OnExitAnswer(i);
      After();
    };
  for (int i = 1; i <= 3; ++i) {
    TextCell* option = Typed<TextCell>(ElementName("optionName", i));
    option->onPress = [this, i] {
      if (handlers_.OnOptionPressed) handlers_.OnOptionPressed(i);
      After();
    };
    option->onRelease = [this, i] {
      if (handlers_.OnOptionReleased) handlers_.OnOptionReleased(i);
      After();
    };
    option->onClick = [this, i] {
      if (handlers_.OnOptionClicked) handlers_.OnOptionClicked(i);
      After();
    };
  }
  dedicationOk_ = Typed<QPushButton>("dedicationOk");
  QObject::connect(dedicationOk_, &QPushButton::clicked, this, [this] {
    if (handlers_.OnDedicationOk) handlers_.OnDedicationOk();
    After();
  });

  // Roles and the descriptions that never change; names follow the record at render.
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      TextCell* c = boards_[k][i - 1];
      c->SetRole(QAccessible::Cell);
      c->setAccessibleDescription(QStringLiteral("%1, riga %2, colonna %3")
                                      .arg(QString::fromUtf8(kBoardNames[k]))
                                      .arg(RowOf(i))
                                      .arg(ColumnOf(i)));
    }
  for (auto& board : spokenCells_) board.fill(BoardCell{INT_MIN, CellState::Unmarked});
  for (int n = 1; n <= 90; ++n) {
    bigBoard_[n - 1]->SetRole(QAccessible::Cell);
    bigBoard_[n - 1]->setAccessibleDescription(QStringLiteral("Cartellone"));
  }
  spokenBig_.fill(-1);
  for (int i = 1; i <= 4; ++i) {
    menuButtons_[i - 1]->SetRole(QAccessible::Button);
    menuButtons_[i - 1]->SetShortcutText(QKeySequence(Qt::ALT | kMenuKeys[i - 1]).toString());
  }
  for (int i = 1; i <= 3; ++i) {
    optionNames_[i - 1] = Typed<TextCell>(ElementName("optionName", i));
    optionNames_[i - 1]->SetRole(QAccessible::Button);
    optionNames_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
    optionValues_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
  }
  for (int i = 1; i <= 2; ++i) {
    answerCells_[i - 1] = Typed<TextCell>(ElementName("exitAnswer", i));
    answerCells_[i - 1]->SetRole(QAccessible::Button);
    answerCells_[i - 1]->setAccessibleDescription(Typed<TextCell>("exitQuestion")->text());
  }
  dedicationOk_->setAccessibleDescription(QStringLiteral("Chiude il gioco"));
  rulesText_->setAccessibleName(Typed<TextCell>("rulesHeading")->text());

  // The announcer repeats a few of the window's own captions.
  Narration::Captions captions;
  captions.exitQuestion = Typed<TextCell>("exitQuestion")->text();
  captions.farewell = farewellCaption_->text();
  // Headings (white) stand alone: a full stop ends them and the line before them.
  auto heading = [this](int i) {
    const TextCell* line = cell(ElementName("dedicationLine", i));
    return line && line->fore() == kWhite;
  };
  for (int i = 0; element(ElementName("dedicationLine", i)); ++i) {
    const QString& line = Typed<TextCell>(ElementName("dedicationLine", i))->text();
    if (!captions.dedication.isEmpty()) captions.dedication += QLatin1Char(' ');
    captions.dedication += line;
    const QChar last = line.isEmpty() ? QChar() : line.back();
    if ((heading(i) || heading(i + 1)) && last != QLatin1Char('!') && last != QLatin1Char('.'))
      captions.dedication += QLatin1Char('.');
  }
  for (int i = 0; i < 3; ++i) captions.options[static_cast<std::size_t>(i)] = optionNames_[i]->text();
  narration_ = std::make_unique<Narration>(std::move(captions));
  announcer_ = std::make_unique<Announcer>(this);
}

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
      FocusPanel(i);
      holdAnnouncements_ = false;
      Announce(std::exchange(held_, QString()));
    });
  }
  // Before the first key the focus waits on the first cell of the human's board, framed from
  // the first frame on, so that the player sees where the keys will start.
  boards_[1][0]->ShowFocusFrame(true);
  boards_[1][0]->setFocus(Qt::OtherFocusReason);
}

template <typename T>
T* MainWindow::Typed(const std::string& name) const {
  auto* w = dynamic_cast<T*>(element(name));
  if (!w) throw std::logic_error("layout element missing or of another kind: " + name);
  return w;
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

// --- Keyboard ----------------------------------------------------------------------------------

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

void MainWindow::FocusPanel(int button) {
  QWidget* into = button == 2   ? static_cast<QWidget*>(rulesText_)
                  : button == 3 ? static_cast<QWidget*>(optionNames_[0])
                  : button == 4 ? static_cast<QWidget*>(answerCells_[1])  // "No", the safe answer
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

void MainWindow::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  p.fillRect(ev->rect(), ToQColor(back_));
}

void MainWindow::closeEvent(QCloseEvent* ev) {
  // The window never closes by itself: the close command asks the exit question, and the
  // program ends from the dedication's "Ok!".
  ev->ignore();
  if (handlers_.CloseRequested) handlers_.CloseRequested();
  After();
}

void MainWindow::render(const GameState& s) {
  std::optional<QuietEvents> quiet;
  if (!isVisible()) quiet.emplace(this, QuietEvents::Hold::Everything);
  if (const Rgb colour = FromStoredColourNumber(s.windowColourNumber); colour != back_) {
    back_ = colour;
    update();
  }
  if (s.gameFolder != gameFolder_) {
    gameFolder_ = s.gameFolder;
    for (auto& [box, relative] : designPictures_) box->SetPicture(s.gameFolder + relative);
  }

  // Top bar.
  for (int i = 1; i <= 4; ++i) {
    const MenuButton& b = s.menuButton(i);
    menuButtons_[i - 1]->SetText(Q(b.text));
    menuButtons_[i - 1]->SetFore(MenuButtonFore(b.pressed));
    menuButtonShapes_[i - 1]->SetFill(MenuButtonShape(b.pressed));
  }
  Show(titlePicture_, s.screen.titlePictureVisible);
  combinationTitle_->SetText(Q(s.screen.combinationTitle));

  // Standings and prize table.
  for (int i = 1; i <= 3; ++i) {
    auto& row = standings_[i - 1];
    row[0]->SetText(Q(Text(i)));
    row[1]->SetText(Q(s.rankedStandings(i).name));
    row[2]->SetText(QString::number(s.rankedStandings(i).points));
    row[3]->SetText(QString::number(s.rankedStandings(i).granpienoWins));
    row[4]->SetText(QString::number(s.rankedStandings(i).tombolaWins));
  }
  for (int k = 1; k <= 6; ++k) {
    prizePoints_[k - 1]->SetText(QString::number(s.prizes(k)));
    const Rgb c = PrizeRowColour(s.prizeRowHighlighted(k));
    prizeNames_[k - 1]->SetBack(c);
    prizePoints_[k - 1]->SetBack(c);
    prizeUnits_[k - 1]->SetBack(c);
  }

  // Lidia's and Massimo's columns.
  lidiaRemark_->SetText(Q(s.screen.lidiaRemark));
  massimoRemark_->SetText(Q(s.screen.massimoRemark));
  lidiaPortrait_->SetPicture(s.screen.lidiaPortrait);
  massimoPortrait_->SetPicture(s.screen.massimoPortrait);
  for (int k = 0; k < 2; ++k) {
    const Player who = k == 0 ? Player::Lidia : Player::Massimo;
    const CaptionColours c = s.screen.nameCaptionCheering(who) ? kCheeringCaption
                             : k == 0                   ? kLidiaCaption
                                                        : kMassimoCaption;
    nameCaptions_[k]->SetBack(c.back);
    nameCaptions_[k]->SetFore(c.fore);
  }

  // The three boards.
  const Board* boards[3] = {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      const BoardCell& c = (*boards[k])(i);
      TextCell* w = boards_[k][i - 1];
      w->SetText(CellText(c.number));
      w->SetBack(CellColour(c.state));
    }

  // Middle column.
  Show(tagline_, s.screen.taglineVisible);
  gameNumberCaption_->SetText(Q(s.screen.gameNumberCaption));
  Show(gameNumberCaption_, s.screen.gameNumberCaptionVisible);
  Show(gameOverCaption_, s.screen.gameOverCaptionVisible);
  Show(opponentsCaption_, s.screen.opponentsCaptionVisible);
  Show(opponentsPicture_, s.screen.opponentsPictureVisible);
  drawCaption_->SetText(Q(s.screen.drawCaption));
  Show(drawCaption_, s.screen.drawCaptionVisible);
  numberPicture_->SetPicture(s.screen.numberPicture);

  // The drawn number and the big board.
  markPrompt_->SetText(Q(s.screen.markPrompt));
  drawnNumber_->SetText(CellText(s.turn.drawn));
  bigBoardDrawnNumber_->SetText(CellText(s.turn.drawn));
  Show(bigBoardPromptLeft_, s.screen.bigBoardPromptVisible);
  Show(bigBoardPromptRight_, s.screen.bigBoardPromptVisible);
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1]->SetBack(BigBoardColour(s.alreadyDrawn(n)));

  // Exit question and options.
  for (QWidget* w : answers_) Show(w, s.screen.exitAnswersVisible);
  Show(farewellCaption_, s.exitConfirmed);
  optionValues_[0]->SetText(Q(YesNo(s.options.music)));
  optionValues_[1]->SetText(Q(YesNo(s.options.showBigBoard)));
  optionValues_[2]->SetText(QString::number(s.options.backgroundColour));
  for (int i = 1; i <= 3; ++i) optionValues_[i - 1]->SetOpaque(s.screen.optionValueHighlighted(i));
  musicLine_->SetText(Q(s.screen.musicLine));
  if (s.screen.rulesText != rules_) {
    rules_ = s.screen.rulesText;
    rulesText_->setPlainText(Q(rules_));
  }

  TellDataProblem(s.dataProblem);

  // Panels.
  Show(drawnNumberPanel_, s.drawPanel == DrawPanel::DrawnNumber);
  Show(bigBoardPanel_, s.drawPanel == DrawPanel::BigBoard);
  Show(rulesPanel_, s.menuPanels.rules);
  Show(optionsPanel_, s.menuPanels.options);
  Show(exitPanel_, s.menuPanels.exitQuestion);
  Show(dedicationPanel_, s.dedicationShown);
  HideCoveredEdges();

  Speak(s);
  KeepFocusReachable();
  if (narrating_) {
    Announce(narration_->Next(s));
  } else {
    narration_->Reset(s);
    narrating_ = true;
  }
}

void MainWindow::TellDataProblem(const std::string& problem) {
  constexpr Rgb kWarningRed = 0xC00000;
  savedLine_->SetText(problem.empty() ? savedLineText_ : QStringLiteral("Attenzione: punteggi non salvati!"));
  savedLine_->SetFore(problem.empty() ? kBlack : kWarningRed);
  savedLine_->SetSpoken(problem.empty() ? savedLine_->text() : Q(problem));
  if (problem.empty() || problem == problemTold_ || !isVisible()) return;
  problemTold_ = problem;
  // A box of its own that leaves the game going on behind it.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Brenvola: dati non salvati"), Q(problem),
                              QMessageBox::Ok, this);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

void MainWindow::Announce(const QString& text) {
  if (text.isEmpty()) return;
  if (holdAnnouncements_) {
    held_ += held_.isEmpty() ? text : QLatin1Char(' ') + text;
    return;
  }
  announcer_->Announce(text);
}

void MainWindow::Speak(const GameState& s) {
  // Board cells only when their number or colour changed: a marking renames one cell.
  const Board* boards[3] = {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      const BoardCell& c = (*boards[k])(i);
      BoardCell& told = spokenCells_[k][i - 1];
      if (c.number == told.number && c.state == told.state) continue;
      told = c;
      boards_[k][i - 1]->SetSpoken(SpokenCell(c));
      if (k == 1)
        boards_[k][i - 1]->SetCheck(c.number < 1 ? TextCell::Check::None
                                    : c.state == CellState::Unmarked ? TextCell::Check::Unchecked
                                                                   : TextCell::Check::Checked);
    }
  for (int n = 1; n <= 90; ++n) {
    const int colour = static_cast<int>(s.alreadyDrawn(n));
    if (spokenBig_[n - 1] == colour) continue;
    spokenBig_[n - 1] = colour;
    bigBoard_[n - 1]->SetSpoken(SpokenBigBoard(n, s.alreadyDrawn(n)));
  }

  // The menu: its caption, and for the three buttons that stay pressed, whether they are.
  for (int i = 1; i <= 4; ++i) {
    TextCell* b = menuButtons_[i - 1];
    if (i == 1) {
      b->SetSpoken(b->text());
      continue;
    }
    const bool pressed = s.menuButton(i).pressed;
    b->SetSpoken(pressed ? b->text() + QStringLiteral(", premuto") : b->text());
    b->SetToggle(pressed ? TextCell::Toggle::Pressed : TextCell::Toggle::Released);
  }

  // Options: "Musiche: Sì", on the name that changes it and on the value itself.
  for (int i = 1; i <= 3; ++i) {
    const QString& value = optionValues_[i - 1]->text();
    const QString spoken = optionNames_[i - 1]->text() + QLatin1Char(' ') + value;
    optionNames_[i - 1]->SetSpoken(spoken);
    optionNames_[i - 1]->SetSpokenValue(value);
    optionValues_[i - 1]->SetSpoken(spoken);
  }
}

}  // namespace brenvola
