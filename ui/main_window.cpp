// Building the main window from its table, placing and scaling it, and the render pass that
// mirrors the record.
#include "ui/main_window.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "game/text.h"
#include "ui/quiet_events.h"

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

QString SpokenState(StateColour c) {
  switch (c) {
    case StateColour::White: return QStringLiteral("non segnato");
    case StateColour::Pink: return QStringLiteral("segnato");
    case StateColour::Yellow: return QStringLiteral("combinazione");
  }
  return {};
}

// "23, segnato"; "vuota" for a cell without a number.
QString SpokenCell(const BoardCell& c) {
  if (c.number == 0) return QStringLiteral("vuota");
  if (c.number == kPlaceholder) return CellText(c.number);
  return CellText(c.number) + QStringLiteral(", ") + SpokenState(c.back);
}

QString SpokenBigBoard(int n, StateColour c) {
  return QString::number(n) +
         (c == StateColour::White ? QStringLiteral(", non estratto") : QStringLiteral(", estratto"));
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
  setObjectName(QStringLiteral("frmBrenvola"));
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
    const char* array = k == 0 ? "lblL" : k == 1 ? "lblG" : "lblM";
    for (int i = 1; i <= 81; ++i) boards_[k][i - 1] = Typed<TextCell>(ElementName(array, i));
  }
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1] = Typed<TextCell>(ElementName("lblN", n));
  const char* columns[5] = {"lblClassN", "lblClassNome", "lblClassPunti", "lblClassTombsa",
                            "lblClassTomb"};
  for (int i = 1; i <= 3; ++i)
    for (int c = 0; c < 5; ++c) standings_[i - 1][c] = Typed<TextCell>(ElementName(columns[c], i));
  for (int k = 1; k <= 6; ++k) {
    combNome_[k - 1] = Typed<TextCell>(ElementName("lblCombNome", k));
    combPunti_[k - 1] = Typed<TextCell>(ElementName("lblCombPunti", k));
    punti_[k - 1] = Typed<TextCell>(ElementName("lblPunti", k));
  }
  for (int i = 1; i <= 4; ++i) {
    pulsante_[i - 1] = Typed<TextCell>(ElementName("lblPulsante", i));
    shpPulsanti_[i - 1] = Typed<ShapeItem>(ElementName("ShpPulsanti", i));
  }
  for (int i = 1; i <= 3; ++i) voceOpzioni_[i - 1] = Typed<TextCell>(ElementName("lblVoceOpzioni", i));
  answers_ = {element("lblESci(1)"), element("ShpEsci(1)"), element("lblESci(2)"),
              element("ShpEsci(2)")};
  nameCaptions_ = {Typed<TextCell>("lblScritteVarie(0)"), Typed<TextCell>("lblScritteVarie(1)")};
  for (const Element& e : layout_.elements)
    if (e.kind == ElementKind::Picture && !e.picture.empty())
      designPictures_.emplace_back(Typed<PictureBox>(e.name), e.picture);

  lblTitolo_ = Typed<TextCell>("lblTitolo");
  lblCommentoLidia_ = Typed<TextCell>("lblCommentoLidia");
  lblCommentoMassimo_ = Typed<TextCell>("lblCommentoMassimo");
  lblUnGioco_ = Typed<TextCell>("lblUnGioco");
  lblScrittaNumeroGioco_ = Typed<TextCell>("lblScrittaNumeroGioco");
  lblGiocoTerminato_ = Typed<TextCell>("lblGiocoTerminato");
  lblLidiaeMassimo_ = Typed<TextCell>("lblLidiaeMassimo");
  lblNumeroEstrazione_ = Typed<TextCell>("lblNumeroEstrazione");
  lblCommento_ = Typed<TextCell>("lblCommento");
  lblEstratto_ = Typed<TextCell>("lblEstratto");
  lblEstratto2_ = Typed<TextCell>("lblEstratto2");
  lblCommento2_ = Typed<TextCell>("lblCommento2");
  lblCommento3_ = Typed<TextCell>("lblCommento3");
  lblCiaoCiao_ = Typed<TextCell>("lblCiaoCiao");
  musicLine_ = Typed<TextCell>("lblScritteVarie(6)");
  imgTitolo_ = Typed<PictureBox>("imgTitolo");
  ImgLidia_ = Typed<PictureBox>("ImgLidia");
  ImgMassimo_ = Typed<PictureBox>("ImgMassimo");
  ImgNatale_ = Typed<PictureBox>("ImgNatale");
  ImgLidiaeMassimo_ = Typed<PictureBox>("ImgLidiaeMassimo");
  FraEstratto_ = Typed<PanelFrame>("FraEstratto");
  FraCartellone_ = Typed<PanelFrame>("FraCartellone");
  FraRegole_ = Typed<PanelFrame>("FraRegole");
  FraOpzioni_ = Typed<PanelFrame>("FraOpzioni");
  FraEsci_ = Typed<PanelFrame>("FraEsci");
  FraPubblicita_ = Typed<PanelFrame>(kFraPubblicita);
  TxtCaratteristiche_ = Typed<QPlainTextEdit>("TxtCaratteristiche");

  // Clicks. Lidia's and Massimo's boards have no handler: they ignore the mouse.
  for (int i = 1; i <= 81; ++i)
    boards_[1][i - 1]->onClick = [this, i] {
      if (handlers_.lblG_Click) handlers_.lblG_Click(i);
      After();
    };
  for (int i = 1; i <= 4; ++i)
    pulsante_[i - 1]->onClick = [this, i] {
      if (handlers_.lblPulsante_Click) handlers_.lblPulsante_Click(i);
      After();
    };
  for (int i = 1; i <= 2; ++i)
    Typed<TextCell>(ElementName("lblESci", i))->onClick = [this, i] {
      if (handlers_.lblESci_Click) handlers_.lblESci_Click(i);
      After();
    };
  for (int i = 1; i <= 3; ++i) {
    TextCell* option = Typed<TextCell>(ElementName("lblOpzione", i));
    option->onPress = [this, i] {
      if (handlers_.lblOpzione_MouseDown) handlers_.lblOpzione_MouseDown(i);
      After();
    };
    option->onRelease = [this, i] {
      if (handlers_.lblOpzione_MouseUp) handlers_.lblOpzione_MouseUp(i);
      After();
    };
    option->onClick = [this, i] {
      if (handlers_.lblOpzione_Click) handlers_.lblOpzione_Click(i);
      After();
    };
  }
  cmdOk_ = Typed<QPushButton>("cmdOk");
  QObject::connect(cmdOk_, &QPushButton::clicked, this, [this] {
    if (handlers_.cmdOk_Click) handlers_.cmdOk_Click();
    After();
  });

  // Roles and the descriptions that never change; names follow the record at render.
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      TextCell* c = boards_[k][i - 1];
      c->SetRole(QAccessible::Cell);
      c->setAccessibleDescription(QStringLiteral("%1, riga %2, colonna %3")
                                      .arg(QString::fromUtf8(kBoardNames[k]))
                                      .arg((i - 1) % 9 + 1)
                                      .arg((i - 1) / 9 + 1));
    }
  for (auto& board : spokenCells_) board.fill(BoardCell{INT_MIN, StateColour::White, false});
  for (int n = 1; n <= 90; ++n) {
    bigBoard_[n - 1]->SetRole(QAccessible::Cell);
    bigBoard_[n - 1]->setAccessibleDescription(QStringLiteral("Cartellone"));
  }
  spokenBig_.fill(-1);
  for (int i = 1; i <= 4; ++i) {
    pulsante_[i - 1]->SetRole(QAccessible::Button);
    pulsante_[i - 1]->SetShortcutText(QKeySequence(Qt::ALT | kMenuKeys[i - 1]).toString());
  }
  for (int i = 1; i <= 3; ++i) {
    opzione_[i - 1] = Typed<TextCell>(ElementName("lblOpzione", i));
    opzione_[i - 1]->SetRole(QAccessible::Button);
    opzione_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
    voceOpzioni_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
  }
  for (int i = 1; i <= 2; ++i) {
    answerCells_[i - 1] = Typed<TextCell>(ElementName("lblESci", i));
    answerCells_[i - 1]->SetRole(QAccessible::Button);
    answerCells_[i - 1]->setAccessibleDescription(Typed<TextCell>("lblScritteVarie(7)")->text());
  }
  cmdOk_->setAccessibleDescription(QStringLiteral("Chiude il gioco"));
  TxtCaratteristiche_->setAccessibleName(Typed<TextCell>("lblScritteVarie(3)")->text());

  // The announcer repeats a few of the window's own captions.
  Narration::Captions captions;
  captions.exitQuestion = Typed<TextCell>("lblScritteVarie(7)")->text();
  captions.farewell = lblCiaoCiao_->text();
  // Headings (white) stand alone: a full stop ends them and the line before them.
  auto heading = [this](int i) {
    const TextCell* line = cell(ElementName("lblPub", i));
    return line && line->fore() == kWhite;
  };
  for (int i = 0; element(ElementName("lblPub", i)); ++i) {
    const QString& line = Typed<TextCell>(ElementName("lblPub", i))->text();
    if (!captions.dedication.isEmpty()) captions.dedication += QLatin1Char(' ');
    captions.dedication += line;
    const QChar last = line.isEmpty() ? QChar() : line.back();
    if ((heading(i) || heading(i + 1)) && last != QLatin1Char('!') && last != QLatin1Char('.'))
      captions.dedication += QLatin1Char('.');
  }
  for (int i = 0; i < 3; ++i) captions.options[static_cast<std::size_t>(i)] = opzione_[i]->text();
  narration_ = std::make_unique<Narration>(std::move(captions));
  announcer_ = std::make_unique<Announcer>(this);
}

void MainWindow::BuildKeyboard() {
  for (int i = 1; i <= 81; ++i) {
    TextCell* c = boards_[1][i - 1];
    c->setFocusPolicy(Qt::StrongFocus);
    c->onFocus = [this, i] { boardFocus_ = i; };
  }
  for (TextCell* c : pulsante_) c->setFocusPolicy(Qt::StrongFocus);
  for (TextCell* c : answerCells_) c->setFocusPolicy(Qt::StrongFocus);
  for (TextCell* c : opzione_) c->setFocusPolicy(Qt::StrongFocus);
  // Enter on "Ok!" as well as Space, as on any default button.
  cmdOk_->setAutoDefault(true);
  TxtCaratteristiche_->setTabChangesFocus(true);
  for (int i = 1; i <= 4; ++i) {
    auto* key = new QShortcut(QKeySequence(Qt::ALT | kMenuKeys[i - 1]), this);
    QObject::connect(key, &QShortcut::activated, this, [this, i] {
      TextCell* button = pulsante_[i - 1];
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
  if (!FraPubblicita_->isHidden()) return FraPubblicita_->isAncestorOf(w);
  return true;
}

std::vector<QWidget*> MainWindow::OpenQuestion() const {
  if (!FraPubblicita_->isHidden()) return {cmdOk_};
  if (!FraEsci_->isHidden() && answerCells_[1]->isVisibleTo(this))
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
  for (TextCell* c : pulsante_) candidates.push_back(c);
  for (TextCell* c : answerCells_) candidates.push_back(c);
  candidates.push_back(boards_[1][boardFocus_ - 1]);
  for (TextCell* c : opzione_) candidates.push_back(c);
  candidates.push_back(TxtCaratteristiche_);
  candidates.push_back(cmdOk_);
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
    for (TextCell* c : pulsante_) c->setFocusPolicy(policy);
    for (TextCell* c : opzione_) c->setFocusPolicy(policy);
    if (hold) rulesFocus_ = TxtCaratteristiche_->focusPolicy();
    TxtCaratteristiche_->setFocusPolicy(hold ? Qt::NoFocus : rulesFocus_);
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
  QWidget* into = button == 2   ? static_cast<QWidget*>(TxtCaratteristiche_)
                  : button == 3 ? static_cast<QWidget*>(opzione_[0])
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
  return move([this](int r, int c) { return boards_[1][c * 9 + r]; }, 9, 9) ||
         move([this](int, int c) { return pulsante_[c]; }, 1, 4) ||
         move([this](int, int c) { return answerCells_[c]; }, 1, 2) ||
         move([this](int r, int) { return opzione_[r]; }, 3, 1);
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
  if (s.backColor != back_) {
    back_ = s.backColor;
    update();
  }
  if (s.lblDir != lblDir_) {
    lblDir_ = s.lblDir;
    for (auto& [box, relative] : designPictures_) box->SetPicture(s.lblDir + relative);
  }

  // Top bar.
  for (int i = 1; i <= 4; ++i) {
    const MenuButton& b = s.lblPulsante(i);
    pulsante_[i - 1]->SetText(Q(b.text));
    pulsante_[i - 1]->SetFore(b.fore);
    shpPulsanti_[i - 1]->SetFill(b.shape);
  }
  Show(imgTitolo_, s.imgTitoloVisible);
  lblTitolo_->SetText(Q(s.lblTitolo));

  // Standings and prize table.
  for (int i = 1; i <= 3; ++i) {
    auto& row = standings_[i - 1];
    row[0]->SetText(Q(s.lblClassN(i)));
    row[1]->SetText(Q(s.lblClassNome(i)));
    row[2]->SetText(QString::number(s.lblClassPunti(i)));
    row[3]->SetText(QString::number(s.lblClassTombsa(i)));
    row[4]->SetText(QString::number(s.lblClassTomb(i)));
  }
  for (int k = 1; k <= 6; ++k) {
    combPunti_[k - 1]->SetText(QString::number(s.lblCombPunti(k)));
    const Rgb c = ToRgb(s.combRow(k));
    combNome_[k - 1]->SetBack(c);
    combPunti_[k - 1]->SetBack(c);
    punti_[k - 1]->SetBack(c);
  }

  // Lidia's and Massimo's columns.
  lblCommentoLidia_->SetText(Q(s.lblCommentoLidia));
  lblCommentoMassimo_->SetText(Q(s.lblCommentoMassimo));
  ImgLidia_->SetPicture(s.ImgLidia);
  ImgMassimo_->SetPicture(s.ImgMassimo);
  for (int k = 0; k < 2; ++k) {
    nameCaptions_[k]->SetBack(s.lblScritteVarie(k).back);
    nameCaptions_[k]->SetFore(s.lblScritteVarie(k).fore);
  }

  // The three boards.
  const Board* boards[3] = {&s.lblL, &s.lblG, &s.lblM};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      const BoardCell& c = (*boards[k])(i);
      TextCell* w = boards_[k][i - 1];
      w->SetText(CellText(c.number));
      w->SetBack(ToRgb(c.back));
    }

  // Middle column.
  Show(lblUnGioco_, s.lblUnGiocoVisible);
  lblScrittaNumeroGioco_->SetText(Q(s.lblScrittaNumeroGioco));
  Show(lblScrittaNumeroGioco_, s.lblScrittaNumeroGiocoVisible);
  Show(lblGiocoTerminato_, s.lblGiocoTerminatoVisible);
  Show(lblLidiaeMassimo_, s.lblLidiaeMassimoVisible);
  Show(ImgLidiaeMassimo_, s.ImgLidiaeMassimoVisible);
  lblNumeroEstrazione_->SetText(Q(s.lblNumeroEstrazione));
  Show(lblNumeroEstrazione_, s.lblNumeroEstrazioneVisible);
  ImgNatale_->SetPicture(s.ImgNatale);

  // The drawn number and the big board.
  lblCommento_->SetText(Q(s.lblCommento));
  lblEstratto_->SetText(CellText(s.lblEstratto));
  lblEstratto2_->SetText(CellText(s.lblEstratto2));
  Show(lblCommento2_, s.lblCommento2Visible);
  Show(lblCommento3_, s.lblCommento3Visible);
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1]->SetBack(ToRgb(s.lblN(n)));

  // Exit question and options.
  for (QWidget* w : answers_) Show(w, s.lblESciVisible);
  Show(lblCiaoCiao_, s.lblCiaoCiaoVisible);
  voceOpzioni_[0]->SetText(Q(YesNo(s.lblVoceOpzioni.musiche)));
  voceOpzioni_[1]->SetText(Q(YesNo(s.lblVoceOpzioni.cartellone)));
  voceOpzioni_[2]->SetText(QString::number(s.lblVoceOpzioni.coloreSfondo));
  for (int i = 1; i <= 3; ++i) voceOpzioni_[i - 1]->SetOpaque(s.lblVoceOpzioniOpaque(i));
  musicLine_->SetText(Q(s.lblScritteVarie6));
  if (s.TxtCaratteristiche != rules_) {
    rules_ = s.TxtCaratteristiche;
    TxtCaratteristiche_->setPlainText(Q(rules_));
  }

  // Panels.
  Show(FraEstratto_, s.FraEstrattoVisible);
  Show(FraCartellone_, s.FraCartelloneVisible);
  Show(FraRegole_, s.FraRegoleVisible);
  Show(FraOpzioni_, s.FraOpzioniVisible);
  Show(FraEsci_, s.FraEsciVisible);
  Show(FraPubblicita_, s.FraPubblicitaVisible);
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
  const Board* boards[3] = {&s.lblL, &s.lblG, &s.lblM};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      const BoardCell& c = (*boards[k])(i);
      BoardCell& told = spokenCells_[k][i - 1];
      if (c.number == told.number && c.back == told.back) continue;
      told = c;
      boards_[k][i - 1]->SetSpoken(SpokenCell(c));
      if (k == 1)
        boards_[k][i - 1]->SetCheck(c.number < 1 ? TextCell::Check::None
                                    : c.back == StateColour::White ? TextCell::Check::Unchecked
                                                                   : TextCell::Check::Checked);
    }
  for (int n = 1; n <= 90; ++n) {
    const int colour = static_cast<int>(s.lblN(n));
    if (spokenBig_[n - 1] == colour) continue;
    spokenBig_[n - 1] = colour;
    bigBoard_[n - 1]->SetSpoken(SpokenBigBoard(n, s.lblN(n)));
  }

  // The menu: its caption, and for the three buttons that stay pressed, whether they are.
  for (int i = 1; i <= 4; ++i) {
    TextCell* b = pulsante_[i - 1];
    if (i == 1) {
      b->SetSpoken(b->text());
      continue;
    }
    const bool pressed = s.lblPulsante(i).fore != kBlack;
    b->SetSpoken(pressed ? b->text() + QStringLiteral(", premuto") : b->text());
    b->SetToggle(pressed ? TextCell::Toggle::Pressed : TextCell::Toggle::Released);
  }

  // Options: "Musiche: Sì", on the name that changes it and on the value itself.
  for (int i = 1; i <= 3; ++i) {
    const QString& value = voceOpzioni_[i - 1]->text();
    const QString spoken = opzione_[i - 1]->text() + QLatin1Char(' ') + value;
    opzione_[i - 1]->SetSpoken(spoken);
    opzione_[i - 1]->SetSpokenValue(value);
    voceOpzioni_[i - 1]->SetSpoken(spoken);
  }
}

}  // namespace brenvola
