// The words of each moment of the game, for the screen reader's ear.
#include "ui/narration.h"

#include <QStringList>

#include "game/text.h"

namespace brenvola {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Ambo" for 2 up to "Granpieno" for 45.
QString NameOf(int target) {
  return QString::fromUtf8(brenvola::CombinationName(target));
}

// "riga 7, colonna 5" of cell i, which runs column by column.
QString Where(int i) {
  return QStringLiteral("riga %1, colonna %2").arg((i - 1) % 9 + 1).arg((i - 1) / 9 + 1);
}

// "te", "Lidia", "te e Massimo", "te, Lidia e Massimo": the players who reached the target.
QString Who(const GameState& s) {
  QStringList names;
  for (int k : {kHuman, kLidia, kMassimo}) {
    if (s.lblPresenza(k).back != StateColour::Yellow) continue;
    names << (k == kHuman ? QStringLiteral("te") : k == kLidia ? QStringLiteral("Lidia")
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
  const std::string& name = s.lblClassNome2(kHuman);
  for (int p = 1; p <= 3; ++p)
    if (s.lblClassNome(p) == name)
      return QStringLiteral("Sei al %1 posto con %2 punti")
          .arg(QLatin1String(kPlaces[p - 1]))
          .arg(s.lblClassPunti(p));
  return QStringLiteral("Hai %1 punti").arg(s.lblClassPunti2(kHuman));
}

int Narration::DrawnCell(const GameState& s) {
  // The presence cell stays until the next draw; a new game clears it.
  const int i = s.lblPresenza(kHuman).value;
  return i >= 1 && i <= 81 && s.lblEstratto >= 1 && s.lblG(i).number == s.lblEstratto ? i : 0;
}

QString Narration::Drawn(const GameState& s) {
  if (s.lblEstratto < 1 || s.lblNumeriRimasti == 90) return QStringLiteral("Nessun numero estratto");
  const QString head = QStringLiteral("Estratto %1: ").arg(s.lblEstratto);
  const int i = DrawnCell(s);
  if (i == 0) return head + QStringLiteral("non ce l'hai");
  return head + QStringLiteral("ce l'hai, ") + Where(i);
}

QString Narration::Status(const GameState& s) {
  QStringList parts;
  if (s.lblGiocoTerminatoVisible) {
    parts << QStringLiteral("Gioco terminato");
  } else if (s.lblNumeroEstrazioneVisible) {
    parts << Q(s.lblNumeroEstrazione);
  }
  if (s.lblEstratto >= 1 && s.lblNumeriRimasti < 90) {
    QString last = QStringLiteral("Ultimo numero %1").arg(s.lblEstratto);
    if (const int i = DrawnCell(s))
      last += s.lblG(i).back == StateColour::White ? QStringLiteral(", da segnare")
                                                   : QStringLiteral(", segnato");
    parts << last;
  }
  if (!s.lblGiocoTerminatoVisible && s.lblNEstratti > 0)
    parts << QStringLiteral("Obiettivo: ") + NameOf(s.lblObiettivo);
  parts << Place(s);
  return Join(parts);
}

Narration::Seen Narration::Take(const GameState& s) {
  Seen w;
  w.numeriRimasti = s.lblNumeriRimasti;
  w.nEstratti = s.lblNEstratti;
  w.obiettivo = s.lblObiettivo;
  w.numeroGioco = s.lblNumeroGioco;
  w.giocoTerminato = s.lblGiocoTerminatoVisible;
  w.esci = s.FraEsciVisible;
  w.ciaoCiao = s.lblCiaoCiaoVisible;
  w.pubblicita = s.FraPubblicitaVisible;
  w.opzioni = s.FraOpzioniVisible;
  w.voci = s.lblVoceOpzioni;
  for (int i = 1; i <= 81; ++i) w.human[static_cast<std::size_t>(i - 1)] = s.lblG(i).back;
  return w;
}

void Narration::Reset(const GameState& s) { seen_ = Take(s); }

QString Narration::Next(const GameState& s) {
  const Seen was = seen_;
  seen_ = Take(s);
  QStringList parts;

  // A new game: the set-up verifies once, so the draw count starts again at 1.
  if (s.lblNumeroGioco != was.numeroGioco && s.lblNEstratti == 1)
    parts << QStringLiteral("Inizia il gioco numero %1").arg(s.lblNumeroGioco);

  // A verification closed the turn: who reached the target at the last draw. At the end of
  // the game it follows "Gioco terminato", with the player's place last.
  const bool verified = s.lblNEstratti == was.nEstratti + 1;
  const QString who = verified ? Who(s) : QString();
  const QString reached = who.isEmpty() ? QString() : NameOf(was.obiettivo) + QStringLiteral(" per ") + who;
  if (s.lblGiocoTerminatoVisible && !was.giocoTerminato) {
    parts << QStringLiteral("Gioco terminato") << reached;
    if (reached.isEmpty() || was.obiettivo != 45) parts << QStringLiteral("Nessun Granpieno");
    parts << Place(s);
  } else {
    parts << reached;
  }

  // A draw.
  if (s.lblNumeriRimasti < was.numeriRimasti && s.lblEstratto >= 1) parts << Drawn(s);

  // The player's own mark, with the combination it completes.
  const int i = DrawnCell(s);
  if (i != 0 && was.human[static_cast<std::size_t>(i - 1)] == StateColour::White &&
      s.lblG(i).back != StateColour::White) {
    parts << QStringLiteral("%1 segnato").arg(s.lblEstratto);
    if (s.lblPresenza(kHuman).back == StateColour::Yellow)
      parts << NameOf(s.lblObiettivo) + QLatin1Char('!');
  }

  // An option changed while its panel is open: its new value.
  if (s.FraOpzioniVisible && was.opzioni) {
    const QString values[3] = {Q(YesNo(s.lblVoceOpzioni.musiche)), Q(YesNo(s.lblVoceOpzioni.cartellone)),
                               QString::number(s.lblVoceOpzioni.coloreSfondo)};
    const bool changed[3] = {s.lblVoceOpzioni.musiche != was.voci.musiche,
                             s.lblVoceOpzioni.cartellone != was.voci.cartellone,
                             s.lblVoceOpzioni.coloreSfondo != was.voci.coloreSfondo};
    for (int k = 0; k < 3; ++k)
      if (changed[k]) parts << captions_.options[static_cast<std::size_t>(k)] + QLatin1Char(' ') + values[k];
  }

  // The exit question, the farewell and the dedication, as they open.
  if (s.FraEsciVisible && !was.esci) parts << captions_.exitQuestion;
  if (s.lblCiaoCiaoVisible && !was.ciaoCiao) parts << captions_.farewell;
  if (s.FraPubblicitaVisible && !was.pubblicita) parts << captions_.dedication;
  return Join(parts);
}

}  // namespace brenvola
