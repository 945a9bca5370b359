// Tabellone.txt: written and read back line by line.
#include "storage/caller_file.h"

#include <QList>
#include <QString>

#include "storage/whole_file.h"

namespace brenvola {
namespace {

// ParseCallerFile refuses any file whose first line is not exactly this.
constexpr char kFirstLine[] = "Tabellone di Brenvola";
// Far more than the longest file the caller writes (90 numbers and some hundred prints).
constexpr qint64 kLongestFile = 64 * 1024;

// A prize word must match a prize's name byte for byte, so case and accents count.
std::optional<cards::Prize> PrizeNamed(const QByteArray& name) {
  for (cards::Prize p : cards::kPrizesInOrder)
    if (name == QByteArray::fromStdString(std::string(cards::PrizeName(p)))) return p;
  return std::nullopt;
}

// The words after "Key: " on a line that starts so; nothing when the line is another.
std::optional<QList<QByteArray>> WordsAfter(const QByteArray& line, const QByteArray& key) {
  // Any text may follow the colon directly. The rest is whitespace-simplified, so "Premi:" alone
  // gives an empty list rather than nothing, which is how an empty list written by CallerFileBytes
  // reads back.
  if (!line.startsWith(key + ":")) return std::nullopt;
  const QByteArray rest = line.mid(key.size() + 1).simplified();
  if (rest.isEmpty()) return QList<QByteArray>{};
  return rest.split(' ');
}

std::optional<int> Whole(const QByteArray& word) {
  bool ok = false;
  const int n = word.toInt(&ok);
  // toInt would also take signs and surrounding blanks; requiring a leading digit accepts only
  // plain digits such as "7" or "007" and rejects "-3" or "+3".
  if (!ok || word.isEmpty() || word.front() < '0' || word.front() > '9') return std::nullopt;
  return n;
}

}  // namespace

std::string CallerFilePath(const std::string& gameFolder) { return gameFolder + "/Brenvola/Dati/Tabellone.txt"; }

QByteArray CallerFileBytes(const CallerRecord& r) {
  QByteArray out = QByteArray(kFirstLine) + "\n";
  out += "Estratti:";
  for (int n : r.drawn) out += " " + QByteArray::number(n);
  out += "\nPremi:";
  for (cards::Prize p : r.prizesGiven) out += " " + QByteArray::fromStdString(std::string(cards::PrizeName(p)));
  out += "\nStampe:";
  // A print is written as its seed, an 'x', and its series, e.g. seed 48213 with series 12 becomes
  // "48213x12".
  for (const CardPrint& p : r.prints) out += " " + QByteArray::number(p.seed) + "x" + QByteArray::number(p.series);
  out += "\nSecondi: " + QByteArray::number(r.autoDrawSeconds);
  out += QByteArray("\nMusica: ") + (r.music ? "S\xC3\xAC" : "No") + "\n";
  return out;
}

std::optional<CallerRecord> ParseCallerFile(const QByteArray& bytes) {
  // A whole file ends in a newline. Chopping it before splitting yields exactly six lines, so a
  // file cut at a line end fails the count instead.
  if (!bytes.endsWith('\n')) return std::nullopt;  // cut short
  const QList<QByteArray> lines = bytes.chopped(1).split('\n');
  if (lines.size() != 6 || lines[0] != kFirstLine) return std::nullopt;
  CallerRecord r;
  const auto drawn = WordsAfter(lines[1], "Estratti");
  const auto prizes = WordsAfter(lines[2], "Premi");
  const auto prints = WordsAfter(lines[3], "Stampe");
  const auto seconds = WordsAfter(lines[4], "Secondi");
  const auto music = WordsAfter(lines[5], "Musica");
  if (!drawn || !prizes || !prints || !seconds || !music) return std::nullopt;
  for (const QByteArray& w : *drawn) {
    const auto n = Whole(w);
    if (!n) return std::nullopt;
    r.drawn.push_back(*n);
  }
  for (const QByteArray& w : *prizes) {
    const auto p = PrizeNamed(w);
    if (!p) return std::nullopt;
    r.prizesGiven.push_back(*p);
  }
  for (const QByteArray& w : *prints) {
    const QList<QByteArray> parts = w.split('x');
    // "48213x12" splits into two parts; "12" or "1x2x3" does not.
    if (parts.size() != 2) return std::nullopt;
    const auto seed = Whole(parts[0]), series = Whole(parts[1]);
    if (!seed || !series) return std::nullopt;
    r.prints.push_back({*seed, *series});
  }
  // Secondi and Musica each hold a single word.
  if (seconds->size() != 1 || music->size() != 1) return std::nullopt;
  const auto s = Whole(seconds->front());
  if (!s) return std::nullopt;
  r.autoDrawSeconds = *s;
  if (music->front() == "S\xC3\xAC")
    r.music = true;
  else if (music->front() == "No")
    r.music = false;
  else
    return std::nullopt;
  // Even a file that parses cleanly is refused when IsSound rejects the record.
  if (!IsSound(r)) return std::nullopt;
  return r;
}

std::optional<CallerRecord> LoadCallerRecord(const std::string& gameFolder) {
  const FileBytes file = ReadRegularFile(CallerFilePath(gameFolder), kLongestFile);
  // A file that was not read, or is longer than kLongestFile, gives nothing, so a partial file is
  // never parsed.
  if (file.status != FileBytes::Status::Read || file.longer) return std::nullopt;
  return ParseCallerFile(file.bytes);
}

bool SaveCallerRecord(const std::string& gameFolder, const CallerRecord& record) {
  // The record is written as a whole file to the path shown above, and the result reports whether
  // WriteWholeFile succeeded.
  return WriteWholeFile(CallerFilePath(gameFolder), CallerFileBytes(record));
}

}  // namespace brenvola
