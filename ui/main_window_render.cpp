// The main window's render pass: after every handler it mirrors the record on the widgets
// (captions, colours, pictures, the boards and the big board, the standings and the prizes, the
// panels that show), and tells the player once when the data files cannot be saved.
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <optional>

#include "game/text.h"
#include "ui/access/quiet_events.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"

namespace brenvola {

namespace {

// A panel shows and hides as one object to screen readers, not as each of its children.
void Show(QWidget* w, bool visible) {
  // Returns when the widget already stands as asked (hidden and not to be shown, or shown and to
  // be shown), so an unchanged widget has no events held and sends none.
  if (w->isHidden() != visible) return;
  // The guard holds the show and hide events for as long as setVisible runs, since it lives until
  // the function returns.
  QuietEvents quiet(w, QuietEvents::Hold::ShowAndHide);
  w->setVisible(visible);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The table puts the empty text at index 0, "X" at index 1 and number n at index n + 1; for
// example, 7 reads texts[8], "7". It is built once, on the first call, and the returned reference
// stays valid for the rest of the program.
const QString& CellText(int number) {
  static const std::array<QString, 92> texts = [] {
    std::array<QString, 92> t;
    t[0] = QString();
    t[1] = QStringLiteral("X");
    for (int n = 1; n <= 90; ++n) t[static_cast<std::size_t>(n + 1)] = QString::number(n);
    return t;
  }();
  // Outside 1..90, kPlaceholder gives "X" and every other value gives the empty text.
  if (number < 1 || number > 90) return number == kPlaceholder ? texts[1] : texts[0];
  return texts[static_cast<std::size_t>(number + 1)];
}

void MainWindow::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  // Only the damaged rectangle is filled, in the colour the last render set.
  p.fillRect(ev->rect(), ToQColor(back_));
}

void MainWindow::render(const GameState& s) {
  std::optional<QuietEvents> quiet;
  // While the window cannot be seen, every event the render pass causes is held.
  if (!isVisible()) quiet.emplace(this, QuietEvents::Hold::Everything);
  // The window repaints only when the stored colour number maps to a different colour.
  if (const Rgb colour = FromStoredColourNumber(s.windowColourNumber); colour != back_) {
    back_ = colour;
    update();
  }
  if (s.gameFolder != gameFolder_) {
    gameFolder_ = s.gameFolder;
    // Each design picture is loaded from the new folder joined with its own relative path, and
    // only when the folder changes.
    for (auto& [box, relative] : designPictures_) box->SetPicture(s.gameFolder + relative);
  }

  // Top bar.
  for (int i = 1; i <= 4; ++i) {
    const MenuButtonLook& b = s.menuButton(i);
    menuButtons_[i - 1]->SetText(Q(b.text));
    menuButtons_[i - 1]->SetFore(MenuButtonFore(b.pressed));
    menuButtonShapes_[i - 1]->SetFill(MenuButtonShape(b.pressed));
  }
  Show(titlePicture_, s.screen.titlePictureVisible);
  combinationTitle_->SetText(Q(s.screen.combinationTitle));

  // Standings and prize table.
  for (int i = 1; i <= 3; ++i) {
    // Row i is the i-th place: its rank text, name, points, granpieno wins and tombola wins.
    auto& row = standings_[i - 1];
    row[0]->SetText(Q(Text(i)));
    row[1]->SetText(Q(s.rankedStandings(i).name));
    row[2]->SetText(QString::number(s.rankedStandings(i).points));
    row[3]->SetText(QString::number(s.rankedStandings(i).granpienoWins));
    row[4]->SetText(QString::number(s.rankedStandings(i).tombolaWins));
  }
  for (int k = 1; k <= 6; ++k) {
    prizePoints_[k - 1]->SetText(QString::number(s.prizes(k)));
    // The three cells of a prize row share one colour.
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
    // Cheering overrides each player's own caption colours.
    const CaptionColours c = s.screen.nameCaptionCheering(who) ? kCheeringCaption
                             : k == 0                   ? kLidiaCaption
                                                        : kMassimoCaption;
    nameCaptions_[k]->SetBack(c.back);
    nameCaptions_[k]->SetFore(c.fore);
  }

  // The three boards.
  const Board* boards[3] = {&s.lidiaBoard, &s.humanBoard, &s.massimoBoard};
  // Index k follows the same order as boards_: Lidia, the human, Massimo.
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
  // The drawn number appears in both panels, with the same empty or "X" text when it lies outside
  // 1..90.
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
  // The text is replaced only when it changes, because setPlainText swaps the whole document and
  // would throw away the reader's place on every render.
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
  // This must come after the panels are shown or hidden, because each mask depends on whether its
  // panel shows.
  HideCoveredEdges();

  Speak(s);
  // This also runs after the panels, so the focus leaves a panel that just closed and moves into a
  // question that just opened.
  KeepFocusReachable();
  // The first render only sets the narration to the record, so nothing is announced for the
  // opening scene; each later render announces what Next gives.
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
  // While there is a problem, screen readers hear the problem itself rather than the warning line.
  savedLine_->SetSpoken(problem.empty() ? savedLine_->text() : Q(problem));
  // A box opens once for each new problem and only while the window is visible. Because
  // problemTold_ changes only when a box opens, a problem found earlier is told at the first
  // render once the window can be seen.
  if (problem.empty() || problem == problemTold_ || !isVisible()) return;
  problemTold_ = problem;
  // A box of its own that leaves the game going on behind it.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Brenvola: dati non salvati"), Q(problem),
                              QMessageBox::Ok, this);
  // The box is non-modal and parented to the window, and it deletes itself when closed.
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

}  // namespace brenvola
