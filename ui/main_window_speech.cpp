// What the main window tells screen readers: each board cell as its number and state with its
// board named, the big board's numbers drawn or not, the menu with its pressed state, the
// options with their values, and what happens in the game, said through the announcer.
#include <QAccessibleWidget>
#include <QKeySequence>
#include <climits>
#include <utility>

#include "game/board_pattern.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"

namespace brenvola {

namespace {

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

}  // namespace

// The window is a frame to screen readers, named after its title.
QAccessibleInterface* MainWindowInterface(QObject* object) {
  if (auto* w = dynamic_cast<MainWindow*>(object)) return new QAccessibleWidget(w, QAccessible::Window);
  return nullptr;
}

void MainWindow::BuildSpeech() {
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
    optionNames_[i - 1]->SetRole(QAccessible::Button);
    optionNames_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
    optionValues_[i - 1]->setAccessibleDescription(QStringLiteral("Opzioni"));
  }
  for (int i = 1; i <= 2; ++i) {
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
