// The caller's window: its places, its widgets, the caller's actions and the render pass.
#include "ui/caller_window.h"

#include <QAccessible>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "game/text.h"
#include "ui/access/announcer.h"
#include "ui/card_sheets_pdf.h"
#include "ui/jpeg_reader.h"
#include "ui/picture_names.h"

namespace brenvola {

namespace {

constexpr QRgb kInk = 0xFFF8E7;           // cream letters on the green
constexpr QRgb kUnlitInk = 0x7FA58D;      // a number still in the bag: readable, but quiet
constexpr QRgb kLitInk = 0x1A1A1A;        // dark digits on a lit cell
constexpr QRgb kGold = 0xFFD34D;          // the number just drawn, and the focus frame
constexpr QRgb kPanel = 0x174A31;         // the claim check's panel

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }


QFont Face(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(std::max(6, pixels));
  f.setBold(bold);
  return f;
}

void Paint(QWidget* w, QRgb back, QRgb ink) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(back));
  p.setColor(QPalette::WindowText, QColor(ink));
  w->setPalette(p);
}

QString Seconds(int s) { return QStringLiteral("%1 s").arg(s); }

}  // namespace

// The card being checked: its 27 cells with the drawn numbers marked, as on paper.
class CardView final : public QWidget {
 public:
  explicit CardView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
  void Show(std::optional<cards::Cartella> card, const cards::Drawn& drawn) {
    card_ = std::move(card);
    drawn_ = drawn;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!card_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Nine cells across, each 1.3 times as tall as wide, as large as the box allows.
    const double cell = std::min(width() / 9.0, height() / (3 * 1.3));
    const QRectF grid((width() - 9 * cell) / 2, (height() - 3 * 1.3 * cell) / 2, 9 * cell, 3 * 1.3 * cell);
    CardLook look;
    look.drawn = &drawn_;
    PaintCardGrid(p, grid, *card_, look);
  }

 private:
  std::optional<cards::Cartella> card_;
  cards::Drawn drawn_;
};

CallerPlaces PlaceCaller(QSize size, bool claimOpen) {
  CallerPlaces at;
  const int w = std::max(size.width(), 320), h = std::max(size.height(), 240);
  const int m = std::max(4, h / 60);
  const int bar = h * 9 / 100;
  at.buttons = QRect(m, h - bar - m, w - 2 * m, bar);
  const int top = m, bottom = at.buttons.top() - m;  // the area above the commands
  const int tall = bottom - top;

  // Left: the number just drawn, its picture, its meaning, the last five, the count.
  const int left = w * 34 / 100;
  int y = top;
  auto take = [&](int percent) {
    const QRect r(m, y, left - m, tall * percent / 100);
    y += r.height();
    return r;
  };
  at.number = take(30);
  at.picture = take(34);
  at.meaning = take(14);
  at.lastFive = take(9);
  at.count = take(7);
  at.status = QRect(m, y, left - m, bottom - y);

  // Right: the claim check when open, and the board between.
  int right = w - m;
  if (claimOpen) {
    at.claim = QRect(w - m - w * 33 / 100, top, w * 33 / 100, tall);
    right = at.claim.left() - m;
  }
  at.board = QRect(left + 2 * m, top, right - left - 2 * m, tall);
  const int gap = std::max(2, at.board.width() / 300);
  for (int n = 1; n <= 90; ++n) {
    const int row = (n - 1) / 10, col = (n - 1) % 10;
    const int x0 = at.board.left() + at.board.width() * col / 10;
    const int x1 = at.board.left() + at.board.width() * (col + 1) / 10;
    const int y0 = at.board.top() + at.board.height() * row / 9;
    const int y1 = at.board.top() + at.board.height() * (row + 1) / 9;
    at.cells[n] = QRect(x0 + gap, y0 + gap, x1 - x0 - 2 * gap, y1 - y0 - 2 * gap);
  }
  return at;
}

CallerWindow::CallerWindow(CallerRecord& record, RandomGenerator& rng, Clock& clock, CallerServices services)
    : record_(record), draw_(record), rng_(rng), clock_(clock), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Brenvola - Tabellone"));
  setAccessibleName(QStringLiteral("Tabellone"));
  setAutoFillBackground(true);
  Paint(this, kCallerBackground, kInk);
  setMinimumSize(640, 400);
  // The focus frame: thick and golden, to be seen from the sofa.
  setStyleSheet(QStringLiteral(
      "QPushButton { background: #F4E9D0; color: #1A1A1A; border: 3px solid #F4E9D0; border-radius: 8px; }"
      "QPushButton:focus { border: 6px solid #FFD34D; background: #FFFFFF; }"
      "QPushButton:disabled { background: #51705E; color: #9DB5A6; border-color: #51705E; }"
      "QLineEdit { background: #FFFFFF; color: #1A1A1A; border: 3px solid #F4E9D0; }"
      "QLineEdit:focus { border: 6px solid #FFD34D; }"));

  number_ = new QLabel(this);
  number_->setAlignment(Qt::AlignCenter);
  number_->installEventFilter(this);
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  meaning_ = new QLabel(this);
  meaning_->setAlignment(Qt::AlignCenter);
  meaning_->setWordWrap(true);
  meaning_->setTextFormat(Qt::RichText);
  lastFive_ = new QLabel(this);
  lastFive_->setAlignment(Qt::AlignCenter);
  count_ = new QLabel(this);
  count_->setAlignment(Qt::AlignCenter);
  status_ = new QLabel(this);
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);

  board_ = new QWidget(this);
  board_->setAccessibleName(QStringLiteral("Tabellone dei numeri"));
  board_->installEventFilter(this);
  for (int n = 1; n <= 90; ++n) {
    auto* cell = new QLabel(QString::number(n), board_);
    cell->setAlignment(Qt::AlignCenter);
    cell->setAutoFillBackground(true);
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    cells_[n] = cell;
  }

  auto command = [&](const QString& text, void (CallerWindow::*action)()) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(true);  // Enter on a focused command presses it
    connect(b, &QPushButton::clicked, this, action);
    return b;
  };
  drawButton_ = command(QStringLiteral("Estrai (Spazio)"), &CallerWindow::DrawNext);
  autoButton_ = command(QString(), &CallerWindow::SwitchAutoDraw);
  intervalButton_ = new QPushButton(this);
  intervalButton_->setAutoDefault(true);
  connect(intervalButton_, &QPushButton::clicked, this, [this] { ChangeInterval(+1, true); });
  musicButton_ = command(QString(), &CallerWindow::SwitchMusic);
  claimButton_ = command(QStringLiteral("Verifica cartella (V)"), &CallerWindow::SwitchClaimCheck);
  printButton_ = command(QStringLiteral("Stampa cartelle (S)"), &CallerWindow::PrintCards);
  newDrawButton_ = command(QStringLiteral("Nuova estrazione (N)"), &CallerWindow::AskForNewDraw);
  fullScreenButton_ = command(QStringLiteral("Schermo intero (F11)"), &CallerWindow::SwitchFullScreen);
  commands_ = {drawButton_, autoButton_, intervalButton_, musicButton_,
               claimButton_, printButton_, newDrawButton_, fullScreenButton_};

  // The claim check.
  claim_ = new QWidget(this);
  claim_->setAutoFillBackground(true);
  Paint(claim_, kPanel, kInk);
  claim_->setAccessibleName(QStringLiteral("Verifica cartella"));
  auto* column = new QVBoxLayout(claim_);
  claimTitle_ = new QLabel(QStringLiteral("Verifica cartella: scrivi il codice e premi Invio"), claim_);
  claimTitle_->setWordWrap(true);
  code_ = new QLineEdit(claim_);
  code_->setAccessibleName(QStringLiteral("Codice della cartella"));
  code_->setPlaceholderText(QStringLiteral("es. 48213-12-3"));
  claimTitle_->setBuddy(code_);
  code_->installEventFilter(this);  // Enter in the box checks the code, and goes no further
  card_ = new CardView(claim_);
  cardCaption_ = new QLabel(claim_);
  cardCaption_->setAlignment(Qt::AlignCenter);
  verdict_ = new QLabel(claim_);
  verdict_->setWordWrap(true);
  verdict_->setAlignment(Qt::AlignCenter);
  prizes_ = new QLabel(claim_);
  prizes_->setWordWrap(true);
  prizes_->setAlignment(Qt::AlignCenter);
  giveButton_ = new QPushButton(claim_);
  giveButton_->setAutoDefault(true);
  connect(giveButton_, &QPushButton::clicked, this, &CallerWindow::GivePrize);
  closeClaimButton_ = new QPushButton(QStringLiteral("Chiudi (Esc)"), claim_);
  closeClaimButton_->setAutoDefault(true);
  connect(closeClaimButton_, &QPushButton::clicked, this, &CallerWindow::SwitchClaimCheck);
  column->addWidget(claimTitle_);
  column->addWidget(code_);
  column->addWidget(card_, 3);
  column->addWidget(cardCaption_);
  column->addWidget(verdict_, 1);
  column->addWidget(prizes_, 1);
  column->addWidget(giveButton_);
  column->addWidget(closeClaimButton_);
  claim_->hide();

  // Keys for everything. Typing a code into the box keeps its letters: the box takes them
  // before any of these.
  auto key = [this](QKeySequence k, std::function<void()> action) {
    auto* s = new QShortcut(k, this);
    connect(s, &QShortcut::activated, this, std::move(action));
  };
  key(QKeySequence(Qt::Key_P), [this] { SwitchAutoDraw(); });
  key(QKeySequence(Qt::Key_Plus), [this] { ChangeInterval(+1); });
  key(QKeySequence(Qt::Key_Minus), [this] { ChangeInterval(-1); });
  key(QKeySequence(Qt::Key_M), [this] { SwitchMusic(); });
  key(QKeySequence(Qt::Key_N), [this] { AskForNewDraw(); });
  key(QKeySequence(Qt::Key_V), [this] { SwitchClaimCheck(); });
  key(QKeySequence(Qt::Key_A), [this] {
    if (claimOpen_) GivePrize();
  });
  key(QKeySequence(Qt::Key_S), [this] { PrintCards(); });
  key(QKeySequence(Qt::Key_F11), [this] { SwitchFullScreen(); });
  key(QKeySequence(Qt::Key_Escape), [this] {
    if (claimOpen_)
      SwitchClaimCheck();
    else if (isFullScreen())
      SwitchFullScreen();
  });

  autoDraw_.setSingleShot(false);
  connect(&autoDraw_, &QTimer::timeout, this, [this] {
    DrawNext();
    if (draw_.remainingCount() == 0) {
      autoDraw_.stop();
      render();
    }
  });

  announcer_ = std::make_unique<Announcer>(this);
  resize(1280, 720);
  PlaceWidgets();
  render();
  drawButton_->setFocus();
}

CallerWindow::~CallerWindow() = default;

QString CallerWindow::DescribeNumber(int n) const {
  // "45, Il vino buono («'O vino bbuono»)", as the game says its number pictures.
  return brenvola::DescribeNumber(n);
}

void CallerWindow::DrawNext() {
  const int n = draw_.Draw(rng_, clock_);
  if (n == 0) {
    announcer_->Announce(QStringLiteral("Tutti i 90 numeri sono stati estratti"));
    render();
    return;
  }
  Save();
  if (services_.SayNumber) services_.SayNumber(n);
  announcer_->Announce(QStringLiteral("Estratto %1. Estratti %2, rimasti %3")
                           .arg(DescribeNumber(n))
                           .arg(draw_.drawnCount())
                           .arg(draw_.remainingCount()));
  if (claimOpen_ && shownCard_) RefreshClaim();
  render();
}

void CallerWindow::SwitchAutoDraw() {
  if (autoDraw_.isActive()) {
    autoDraw_.stop();
    announcer_->Announce(QStringLiteral("Estrazione automatica in pausa"));
  } else if (draw_.remainingCount() > 0) {
    autoDraw_.start(record_.autoDrawSeconds * 1000);
    announcer_->Announce(
        QStringLiteral("Estrazione automatica ogni %1 secondi").arg(record_.autoDrawSeconds));
  }
  render();
}

void CallerWindow::ChangeInterval(int step, bool round) {
  const auto& choices = kAutoDrawChoices;
  const int count = static_cast<int>(std::size(choices));
  const auto at = std::find(std::begin(choices), std::end(choices), record_.autoDrawSeconds);
  int i = at == std::end(choices) ? 1 : static_cast<int>(at - std::begin(choices));
  i = round ? ((i + step) % count + count) % count : std::clamp(i + step, 0, count - 1);
  record_.autoDrawSeconds = choices[i];
  if (autoDraw_.isActive()) autoDraw_.start(record_.autoDrawSeconds * 1000);
  Save();
  announcer_->Announce(QStringLiteral("Un numero ogni %1 secondi").arg(record_.autoDrawSeconds));
  render();
}

void CallerWindow::SwitchMusic() {
  record_.music = !record_.music;
  if (services_.SwitchMusic) services_.SwitchMusic(record_.music);
  Save();
  announcer_->Announce(record_.music ? QStringLiteral("Musica accesa") : QStringLiteral("Musica spenta"));
  render();
}

void CallerWindow::AskForNewDraw() {
  const bool wasAuto = autoDraw_.isActive();
  autoDraw_.stop();
  const bool yes =
      services_.Ask && services_.Ask(QStringLiteral("Tabellone - nuova estrazione"),
                                     QStringLiteral("Cominciare una nuova estrazione?\n"
                                                    "I %1 numeri estratti finora e i premi assegnati "
                                                    "saranno cancellati.")
                                         .arg(draw_.drawnCount()),
                                     QStringLiteral("Nuova estrazione"), QStringLiteral("Annulla"));
  if (yes) {
    draw_.NewDraw();
    Save();
    if (claimOpen_ && shownCard_) RefreshClaim();
    announcer_->Announce(QStringLiteral("Nuova estrazione: tutti i 90 numeri sono nel sacchetto"));
  } else if (wasAuto) {
    autoDraw_.start(record_.autoDrawSeconds * 1000);
  }
  render();
}

void CallerWindow::OfferToContinue() {
  if (draw_.drawnCount() == 0) return;
  const bool goOn =
      !services_.Ask ||
      services_.Ask(QStringLiteral("Tabellone - estrazione in corso"),
                    QStringLiteral("C'\u00E8 un'estrazione in corso: %1 numeri estratti, l'ultimo \u00E8 il %2.\n"
                                   "Continuarla?")
                        .arg(draw_.drawnCount())
                        .arg(draw_.last()),
                    QStringLiteral("Continua"), QStringLiteral("Nuova estrazione"));
  if (!goOn) {
    draw_.NewDraw();
    Save();
  }
  announcer_->Announce(goOn ? QStringLiteral("Si continua: estratti %1, rimasti %2")
                                  .arg(draw_.drawnCount())
                                  .arg(draw_.remainingCount())
                            : QStringLiteral("Nuova estrazione"));
  render();
}

void CallerWindow::SwitchClaimCheck() {
  claimOpen_ = !claimOpen_;
  claim_->setVisible(claimOpen_);
  PlaceWidgets();
  if (claimOpen_) {
    code_->setFocus();
    code_->selectAll();
    announcer_->Announce(QStringLiteral("Verifica cartella: scrivi il codice e premi Invio"));
  } else {
    drawButton_->setFocus();
  }
  render();
}

void CallerWindow::CheckClaim() {
  RefreshClaim();
  announcer_->Announce(shownCard_ ? Utf8(cards::CardCaption(*shownCard_)) + QStringLiteral(": ") + verdict_->text()
                                  : verdict_->text());
  // A claim that holds: Enter (or A) gives the prize. Otherwise the next code is typed over.
  if (giveButton_->isEnabled()) {
    giveButton_->setFocus();
  } else {
    code_->setFocus();
    code_->selectAll();
  }
}

void CallerWindow::RefreshClaim() {
  shownCard_ = cards::ParseCardCode(code_->text().toStdString(), draw_.lastPrintSeed());
  if (!shownCard_)
    verdict_->setText(QStringLiteral("Codice non valido: scrivi i tre numeri stampati sulla cartella, "
                                     "es. 48213-12-3"));
  else
    verdict_->setText(Utf8(cards::ClaimVerdict(cards::CardOf(*shownCard_), draw_.drawnSet(), draw_.nextPrize())));
  render();
}

QString CallerWindow::verdict() const { return verdict_->text(); }

void CallerWindow::GivePrize() {
  if (!shownCard_) return;
  const cards::Prize next = draw_.nextPrize();
  if (next == cards::Prize::None ||
      !cards::ClaimHolds(cards::CardOf(*shownCard_), draw_.drawnSet(), next))
    return;
  draw_.GiveNextPrize();
  Save();
  RefreshClaim();
  announcer_->Announce(QStringLiteral("%1 assegnato: %2")
                           .arg(Utf8(cards::PrizeName(next)), Utf8(cards::CardCaption(*shownCard_))));
  code_->setFocus();
  code_->selectAll();
}

void CallerWindow::PrintCards() {
  if (!services_.ChoosePrint) return;
  const bool wasAuto = autoDraw_.isActive();
  autoDraw_.stop();
  const auto choice = services_.ChoosePrint();
  if (choice) {
    const auto& [sheets, path] = *choice;
    const int seed = services_.NewPrintSeed ? services_.NewPrintSeed() : 1;
    const QByteArray pdf = CardSheetsPdf(seed, sheets);
    if (pdf.isEmpty() || !services_.WriteFile || !services_.WriteFile(path, pdf)) {
      ShowStatus(QStringLiteral("Non \u00E8 stato possibile scrivere %1").arg(path));
    } else {
      record_.prints.push_back({seed, sheets});
      Save();
      ShowStatus(QStringLiteral("Stampa %1: %2 fogli in %3 (codici da %1-1-1 a %1-%2-6)")
                     .arg(seed)
                     .arg(sheets)
                     .arg(path));
    }
  }
  if (wasAuto) autoDraw_.start(record_.autoDrawSeconds * 1000);
  render();
}

void CallerWindow::SwitchFullScreen() {
  // The window manager makes a full-screen window cover the screen; where there is none
  // (a television driven by a bare X server), the window takes the screen's size itself.
  if (isFullScreen()) {
    showNormal();
    if (normalGeometry_.isValid()) setGeometry(normalGeometry_);
  } else {
    normalGeometry_ = geometry();
    // (Sized first: a new size takes the full-screen state away again.)
    if (QScreen* s = screen()) setGeometry(s->geometry());
    showFullScreen();
  }
  render();
}

void CallerWindow::Save() {
  if (services_.Save && !services_.Save(record_))
    ShowStatus(QStringLiteral("Attenzione: l'estrazione non si riesce a salvare"));
}

void CallerWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  announcer_->Announce(text);
}

void CallerWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PlaceWidgets();
  render();
}

void CallerWindow::keyPressEvent(QKeyEvent* e) {
  // Space and Enter draw, wherever the focus is that does not take them itself.
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (!e->isAutoRepeat()) DrawNext();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool CallerWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == code_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CheckClaim();
      return true;
    }
  }
  if ((watched == board_ || watched == number_) && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    DrawNext();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void CallerWindow::PlaceWidgets() {
  const CallerPlaces at = PlaceCaller(size(), claimOpen_);
  number_->setGeometry(at.number);
  number_->setFont(Face(at.number.height() * 80 / 100, true));
  picture_->setGeometry(at.picture);
  meaning_->setGeometry(at.meaning);
  meaning_->setFont(Face(at.meaning.height() * 26 / 100, true));
  lastFive_->setGeometry(at.lastFive);
  lastFive_->setFont(Face(at.lastFive.height() * 45 / 100, true));
  count_->setGeometry(at.count);
  count_->setFont(Face(at.count.height() * 55 / 100, true));
  status_->setGeometry(at.status);
  status_->setFont(Face(std::min(at.status.height() / 3, at.count.height() * 40 / 100)));
  board_->setGeometry(at.board);
  for (int n = 1; n <= 90; ++n) {
    cells_[n]->setGeometry(at.cells[n].translated(-at.board.topLeft()));
    // Two digits side by side must fit the width as well, when the claim check narrows the board.
    cells_[n]->setFont(Face(std::min(at.cells[n].height() * 55 / 100, at.cells[n].width() * 62 / 100), true));
  }
  const int count = static_cast<int>(commands_.size());
  const int gap = std::max(4, at.buttons.width() / 200);
  for (int i = 0; i < count; ++i) {
    const int x0 = at.buttons.left() + at.buttons.width() * i / count;
    const int x1 = at.buttons.left() + at.buttons.width() * (i + 1) / count;
    commands_[i]->setGeometry(x0 + gap / 2, at.buttons.top(), x1 - x0 - gap, at.buttons.height());
    commands_[i]->setFont(Face(std::min(at.buttons.height() / 4, (x1 - x0) / 11), true));
  }
  if (claimOpen_) {
    claim_->setGeometry(at.claim);
    const int text = std::max(12, at.claim.height() / 28);
    for (QWidget* w : {static_cast<QWidget*>(claimTitle_), static_cast<QWidget*>(prizes_),
                       static_cast<QWidget*>(giveButton_), static_cast<QWidget*>(closeClaimButton_)})
      w->setFont(Face(text, false));
    code_->setFont(Face(text * 3 / 2, true));
    cardCaption_->setFont(Face(text, true));
    verdict_->setFont(Face(text * 3 / 2, true));
  }
  pictureOf_ = -1;  // the picture is scaled again to its new box
}

void CallerWindow::render() {
  const int last = draw_.last();
  const cards::Drawn drawn = draw_.drawnSet();

  number_->setText(last == 0 ? QStringLiteral("\u2013") : QString::number(last));
  Paint(number_, kCallerBackground, last == 0 ? kUnlitInk : kGold);
  number_->setAccessibleName(last == 0 ? QStringLiteral("Nessun numero estratto")
                                       : QStringLiteral("Ultimo estratto: %1").arg(DescribeNumber(last)));

  if (pictureOf_ != last) {
    pictureOf_ = last;
    QPixmap shown;
    if (last != 0) {
      const std::string path = services_.gameFolder + "/Brenvola/Natale/" + TwoDigits(last) + ".jpg";
      QImage img = ReadJpeg(path, QSize());
      if (img.isNull()) img.load(QString::fromStdString(path));
      if (!img.isNull())
        shown = QPixmap::fromImage(
            img.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    picture_->setPixmap(shown);
    picture_->setAccessibleName(last == 0 ? QString() : DescribeNumber(last));
  }

  const Smorfia* meaning = SmorfiaOf(last);
  if (last != 0 && meaning)
    // The Neapolitan words under the Italian, where the table has words of their own.
    meaning_->setText(meaning->neapolitan.isEmpty() || meaning->neapolitan == meaning->italian
                          ? meaning->italian.toHtmlEscaped()
                          : QStringLiteral("%1<br><i>\u00AB%2\u00BB</i>")
                                .arg(meaning->italian.toHtmlEscaped(), meaning->neapolitan.toHtmlEscaped()));
  else
    meaning_->setText(last == 0 ? QStringLiteral("Premi Spazio per estrarre il primo numero") : QString());
  Paint(meaning_, kCallerBackground, kInk);

  QStringList five;
  for (int n : draw_.LastFive()) five << QString::number(n);
  lastFive_->setText(QStringLiteral("Ultimi: ") + (five.isEmpty() ? QStringLiteral("\u2013") : five.join(QStringLiteral("  "))));
  Paint(lastFive_, kCallerBackground, kInk);
  count_->setText(Utf8(DrawCount(draw_.drawnCount(), draw_.remainingCount())));
  Paint(count_, kCallerBackground, kInk);
  Paint(status_, kCallerBackground, kUnlitInk);

  for (int n = 1; n <= 90; ++n) {
    QLabel* cell = cells_[n];
    const bool lit = drawn[n];
    Paint(cell, n == last ? kBoardNewest : lit ? kBoardLit : kBoardUnlit, lit ? kLitInk : kUnlitInk);
    cell->setAccessibleName(lit ? QStringLiteral("%1, estratto").arg(n) : QString::number(n));
  }

  autoButton_->setText(autoDraw_.isActive() ? QStringLiteral("Pausa (P)") : QStringLiteral("Automatico (P)"));
  autoButton_->setEnabled(autoDraw_.isActive() || draw_.remainingCount() > 0);
  intervalButton_->setText(QStringLiteral("Ogni %1 (+ \u2212)").arg(Seconds(record_.autoDrawSeconds)));
  intervalButton_->setAccessibleName(
      QStringLiteral("Intervallo dell'estrazione automatica: %1 secondi").arg(record_.autoDrawSeconds));
  musicButton_->setText(record_.music ? QStringLiteral("Musica: S\u00EC (M)") : QStringLiteral("Musica: No (M)"));
  drawButton_->setEnabled(draw_.remainingCount() > 0);
  fullScreenButton_->setText(isFullScreen() ? QStringLiteral("Finestra (F11)")
                                            : QStringLiteral("Schermo intero (F11)"));

  if (claimOpen_) {
    const cards::Prize next = draw_.nextPrize();
    QStringList given;
    for (cards::Prize p : record_.prizesGiven) given << Utf8(cards::PrizeName(p));
    prizes_->setText(QStringLiteral("Premi assegnati: %1\nProssimo premio: %2")
                         .arg(given.isEmpty() ? QStringLiteral("nessuno") : given.join(QStringLiteral(", ")),
                              next == cards::Prize::None ? QStringLiteral("nessuno, la Tombola \u00E8 fatta")
                                                         : Utf8(cards::PrizeName(next))));
    card_->Show(shownCard_ ? std::optional(cards::CardOf(*shownCard_)) : std::nullopt, drawn);
    cardCaption_->setText(shownCard_ ? Utf8(cards::CardCaption(*shownCard_)) : QString());
    const bool canGive = shownCard_ && next != cards::Prize::None &&
                         cards::ClaimHolds(cards::CardOf(*shownCard_), drawn, next);
    giveButton_->setText(next == cards::Prize::None ? QStringLiteral("Premi tutti assegnati")
                                                    : QStringLiteral("Assegna %1 (A)").arg(Utf8(cards::PrizeName(next))));
    giveButton_->setEnabled(canGive);
  }
}

}  // namespace brenvola
