// The words of each moment of the game, for the screen reader's ear.
#include "ui/access/narration.h"

#include <QStringList>

#include "game/board_pattern.h"
#include "game/text.h"

namespace brenvola {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Ambo" for 2 up to "Granpieno" for 45.
QString NameOf(Combination target) {
  return QString::fromUtf8(brenvola::CombinationName(target));
}

// "riga 7, colonna 5" of cell i, which runs column by column.
QString Where(int i) {
  return QStringLiteral("riga %1, colonna %2").arg(RowOf(i)).arg(ColumnOf(i));
}

// "te", "Lidia", "te e Massimo", "te, Lidia e Massimo": the players who reached the target.
QString Who(const GameState& s) {
  QStringList names;
  for (Player k : {Player::Human, Player::Lidia, Player::Massimo}) {
    if (!s.turn.reachedTarget(k)) continue;
    names << (k == Player::Human ? QStringLiteral("te") : k == Player::Lidia ? QStringLiteral("Lidia")
                                                               : QStringLiteral("Massimo"));
  }
  if (names.size() <= 1) return names.join(QString());
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

const char* const kPlaces[3] = {"primo", "secondo", "terzo"};

// Sentences in one line: each ends with its own mark, or with a full stop.
QString Join(const QStringList& parts) {
  QString line;
  for (const QString& p : parts) {
    if (p.isEmpty()) continue;
    if (!line.isEmpty()) line += QLatin1Char(' ');
    line += p;
    if (!p.endsWith(QLatin1Char('!')) && !p.endsWith(QLatin1Char('?')) && !p.endsWith(QLatin1Char('.')))
      line += QLatin1Char('.');
  }
  return line;
}

}  // namespace

Narration::Narration(Captions captions) : captions_(std::move(captions)) {}

QString Narration::Place(const GameState& s) {
  // The human is the player whose name is not Lidia's or Massimo's.
  const std::string& name = s.standings(Player::Human).name;
  for (int p = 1; p <= 3; ++p)
    if (s.rankedStandings(p).name == name)
      return QStringLiteral("Sei al %1 posto con %2 punti")
          .arg(QLatin1String(kPlaces[p - 1]))
          .arg(s.rankedStandings(p).points);
  return QStringLiteral("Hai %1 punti").arg(s.standings(Player::Human).points);
}

int Narration::DrawnCell(const GameState& s) {
  // The presence cell stays until the next draw; a new game clears it.
  const int i = s.turn.heldAt(Player::Human);
  return i >= 1 && i <= 81 && s.turn.drawn >= 1 && s.humanBoard(i).number == s.turn.drawn ? i : 0;
}

QString Narration::Drawn(const GameState& s) {
  if (s.turn.drawn < 1 || s.numbersLeft == 90) return QStringLiteral("Nessun numero estratto");
  const QString head = QStringLiteral("Estratto %1: ").arg(s.turn.drawn);
  const int i = DrawnCell(s);
  if (i == 0) return head + QStringLiteral("non ce l'hai");
  return head + QStringLiteral("ce l'hai, ") + Where(i);
}

QString Narration::Status(const GameState& s) {
  QStringList parts;
  if (s.screen.gameOverCaptionVisible) {
    parts << QStringLiteral("Gioco terminato");
  } else if (s.screen.drawCaptionVisible) {
    parts << Q(s.screen.drawCaption);
  }
  if (s.turn.drawn >= 1 && s.numbersLeft < 90) {
    QString last = QStringLiteral("Ultimo numero %1").arg(s.turn.drawn);
    if (const int i = DrawnCell(s))
      last += s.humanBoard(i).state == CellState::Unmarked ? QStringLiteral(", da segnare")
                                                   : QStringLiteral(", segnato");
    parts << last;
  }
  if (!s.screen.gameOverCaptionVisible && s.currentDraw > 0)
    parts << QStringLiteral("Obiettivo: ") + NameOf(s.target);
  parts << Place(s);
  return Join(parts);
}

Narration::Seen Narration::Take(const GameState& s) {
  Seen w;
  w.numbersLeft = s.numbersLeft;
  w.currentDraw = s.currentDraw;
  w.target = s.target;
  w.gameNumber = s.gameNumber;
  w.gameOverShown = s.screen.gameOverCaptionVisible;
  w.exitQuestionOpen = s.menuPanels.exitQuestion;
  w.exitConfirmed = s.exitConfirmed;
  w.dedicationShown = s.dedicationShown;
  w.optionsOpen = s.menuPanels.options;
  w.options = s.options;
  for (int i = 1; i <= 81; ++i) w.human[static_cast<std::size_t>(i - 1)] = s.humanBoard(i).state;
  return w;
}

void Narration::Reset(const GameState& s) { seen_ = Take(s); }

QString Narration::Next(const GameState& s) {
  const Seen was = seen_;
  seen_ = Take(s);
  QStringList parts;

  // A new game: the set-up verifies once, so the draw count starts again at 1.
  if (s.gameNumber != was.gameNumber && s.currentDraw == 1)
    parts << QStringLiteral("Inizia il gioco numero %1").arg(s.gameNumber);

  // A verification closed the turn: who reached the target at the last draw. At the end of
  // the game it follows "Gioco terminato", with the player's place last.
  const bool verified = s.currentDraw == was.currentDraw + 1;
  const QString who = verified ? Who(s) : QString();
  const QString reached = who.isEmpty() ? QString() : NameOf(was.target) + QStringLiteral(" per ") + who;
  if (s.screen.gameOverCaptionVisible && !was.gameOverShown) {
    parts << QStringLiteral("Gioco terminato") << reached;
    if (reached.isEmpty() || was.target != Combination::Granpieno) parts << QStringLiteral("Nessun Granpieno");
    parts << Place(s);
  } else {
    parts << reached;
  }

  // A draw.
  if (s.numbersLeft < was.numbersLeft && s.turn.drawn >= 1) parts << Drawn(s);

  // The player's own mark, with the combination it completes.
  const int i = DrawnCell(s);
  if (i != 0 && was.human[static_cast<std::size_t>(i - 1)] == CellState::Unmarked &&
      s.humanBoard(i).state != CellState::Unmarked) {
    parts << QStringLiteral("%1 segnato").arg(s.turn.drawn);
    if (s.turn.reachedTarget(Player::Human))
      parts << NameOf(s.target) + QLatin1Char('!');
  }

  // An option changed while its panel is open: its new value.
  if (s.menuPanels.options && was.optionsOpen) {
    const QString values[3] = {Q(YesNo(s.options.music)), Q(YesNo(s.options.showBigBoard)),
                               QString::number(s.options.backgroundColour)};
    const bool changed[3] = {s.options.music != was.options.music,
                             s.options.showBigBoard != was.options.showBigBoard,
                             s.options.backgroundColour != was.options.backgroundColour};
    for (int k = 0; k < 3; ++k)
      if (changed[k]) parts << captions_.options[static_cast<std::size_t>(k)] + QLatin1Char(' ') + values[k];
  }

  // The exit question, the farewell and the dedication, as they open.
  if (s.menuPanels.exitQuestion && !was.exitQuestionOpen) parts << captions_.exitQuestion;
  if (s.exitConfirmed && !was.exitConfirmed) parts << captions_.farewell;
  if (s.dedicationShown && !was.dedicationShown) parts << captions_.dedication;
  return Join(parts);
}

}  // namespace brenvola
