// Each data file as lines of values: what is written from the record, and how a file read
// back fills the record, value by value, mending what is missing or damaged.
#include "storage/data_files.h"

#include <limits>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "game/standings.h"
#include "game/state.h"
#include "game/text.h"
#include "storage/data_format.h"

namespace brenvola {
namespace {

constexpr int kStandingsLines = 30;
constexpr int kBlock = 10;  // lines per player block of Classifica.txt

// The values of a file read back, taken line by line. Any line asked for that is missing
// or not a fit for its place spoils the file: it is then not read whole.
class Values {
 public:
  Values(const DataFileContents& f, int lines)
      : f_(f),
        whole_(f.status == DataFileContents::Status::Read && f.complete &&
               f.values.size() <= static_cast<std::size_t>(lines)) {}

  // Line n (from 1), or nothing.
  std::optional<std::string> Text(int n) {
    if (n > static_cast<int>(f_.values.size()) || !f_.values[n - 1]) return Spoil();
    return f_.values[n - 1];
  }
  std::optional<std::int32_t> Number(int n) {
    return Number(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  }
  std::optional<std::int32_t> Number(int n, std::int64_t lo, std::int64_t hi) {
    const std::optional<std::string> t = Text(n);
    if (!t) return std::nullopt;
    const std::optional<std::int32_t> v = ParseStoredNumber(*t);
    if (!v || *v < lo || *v > hi) return Spoil();
    return v;
  }
  // "Sì" or "No".
  std::optional<bool> Truth(int n) {
    const std::optional<std::string> t = Text(n);
    if (!t) return std::nullopt;
    if (*t == kYes) return true;
    if (*t == kNo) return false;
    return Spoil();
  }
  // A line that must hold exactly this text, such as the rank "2" on line 11.
  void Expect(int n, const std::string& expected) {
    const std::optional<std::string> t = Text(n);
    if (t && *t != expected) Spoil();
  }
  bool whole() const { return whole_; }

 private:
  std::nullopt_t Spoil() {
    whole_ = false;
    return std::nullopt;
  }
  const DataFileContents& f_;
  bool whole_;
};

// Puts v into cell when there is one, otherwise the first contents; tells which.
template <typename T, typename U>
bool Take(T& cell, const std::optional<U>& v, const T& first) {
  cell = v ? static_cast<T>(*v) : first;
  return v.has_value();
}

// --- Classifica.txt: three blocks of ten lines, ranked row i then player i -------------------

std::vector<DataLine> StandingsLines(const GameState& s) {
  std::vector<DataLine> lines;
  for (int i = 1; i <= 3; ++i) {
    lines.push_back({s.lblClassN(i)});
    lines.push_back({s.lblClassNome(i)});
    lines.push_back({Text(s.lblClassPunti(i))});
    lines.push_back({Text(s.lblClassTombsa(i))});  // T+ before T
    lines.push_back({Text(s.lblClassTomb(i))});
    lines.push_back({s.lblClassN2(i)});
    lines.push_back({s.lblClassNome2(i)});
    lines.push_back({Text(s.lblClassPunti2(i))});
    lines.push_back({Text(s.lblClassTombsa2(i))});
    lines.push_back({Text(s.lblClassTomb2(i))});
  }
  return lines;
}

// The by-player cells again from the ranked rows, when each of the three names in the
// rows stands for a different player (the names decide, as at start-up).
void ByPlayerFromRanked(GameState& s) {
  int player[4] = {0, 0, 0, 0};
  bool taken[4] = {false, false, false, false};
  for (int p = 1; p <= 3; ++p) {
    const std::string& name = s.lblClassNome(p);
    player[p] = name == "Lidia" ? kLidia : name == "Massimo" ? kMassimo : kHuman;
    if (taken[player[p]]) return;
    taken[player[p]] = true;
  }
  for (int p = 1; p <= 3; ++p) {
    const int k = player[p];
    s.lblClassN2(k) = Text(k);
    s.lblClassNome2(k) = s.lblClassNome(p);
    s.lblClassPunti2(k) = s.lblClassPunti(p);
    s.lblClassTombsa2(k) = s.lblClassTombsa(p);
    s.lblClassTomb2(k) = s.lblClassTomb(p);
  }
}

bool ParseStandings(const DataFileContents& f, GameState& s) {
  const GameState first;
  Values v(f, kStandingsLines);
  bool rankedWhole = true, byPlayerWhole = true;
  for (int i = 1; i <= 3; ++i) {
    const int b = (i - 1) * kBlock;
    s.lblClassN(i) = Text(i);  // the rank never changes; only a check that the line is it
    v.Expect(b + 1, Text(i));
    rankedWhole &= Take(s.lblClassNome(i), v.Text(b + 2), first.lblClassNome(i));
    rankedWhole &= Take(s.lblClassPunti(i), v.Number(b + 3), first.lblClassPunti(i));
    rankedWhole &= Take(s.lblClassTombsa(i), v.Number(b + 4), first.lblClassTombsa(i));
    rankedWhole &= Take(s.lblClassTomb(i), v.Number(b + 5), first.lblClassTomb(i));
    s.lblClassN2(i) = Text(i);
    v.Expect(b + 6, Text(i));
    byPlayerWhole &= Take(s.lblClassNome2(i), v.Text(b + 7), first.lblClassNome2(i));
    byPlayerWhole &= Take(s.lblClassPunti2(i), v.Number(b + 8), first.lblClassPunti2(i));
    byPlayerWhole &= Take(s.lblClassTombsa2(i), v.Number(b + 9), first.lblClassTombsa2(i));
    byPlayerWhole &= Take(s.lblClassTomb2(i), v.Number(b + 10), first.lblClassTomb2(i));
  }
  // The file holds every standing twice; a copy lost in part is rebuilt from a whole one.
  if (!rankedWhole && byPlayerWhole)
    SortStandings(s);
  else if (rankedWhole && !byPlayerWhole)
    ByPlayerFromRanked(s);  // when the names do not tell the players apart, first contents stay
  return v.whole();
}

// --- Montepremi.txt: the six prizes, Ambo to Granpieno ---------------------------------------

std::vector<DataLine> PrizeLines(const GameState& s) {
  std::vector<DataLine> lines;
  for (int k = 1; k <= 6; ++k) lines.push_back({Text(s.lblCombPunti(k))});
  return lines;
}

bool ParsePrizes(const DataFileContents& f, GameState& s) {
  Values v(f, 6);
  for (int k = 1; k <= 6; ++k) Take(s.lblCombPunti(k), v.Number(k), kBasePrize[k]);
  return v.whole();
}

// --- Gioco.txt: the game counter -----------------------------------------------------------

std::vector<DataLine> GameNumberLines(const GameState& s) { return {{Text(s.lblNumeroGioco)}}; }

bool ParseGameNumber(const DataFileContents& f, GameState& s) {
  Values v(f, 1);
  Take(s.lblNumeroGioco, v.Number(1), std::int32_t{0});
  return v.whole();
}

// --- Opzioni.txt: music, big board, colour number, then the window colour bare --------------

std::vector<DataLine> OptionLines(const GameState& s) {
  const OptionValues& o = s.lblVoceOpzioni;
  return {{YesNo(o.musiche)},
          {YesNo(o.cartellone)},
          {Text(o.coloreSfondo)},
          {Text(StoredColourNumber(s.backColor)), false}};
}

bool ParseOptions(const DataFileContents& f, GameState& s) {
  const GameState first;
  Values v(f, 4);
  OptionValues& o = s.lblVoceOpzioni;
  Take(o.musiche, v.Truth(1), first.lblVoceOpzioni.musiche);
  Take(o.cartellone, v.Truth(2), first.lblVoceOpzioni.cartellone);
  Take(o.coloreSfondo, v.Number(3, 1, 7), first.lblVoceOpzioni.coloreSfondo);
  const std::optional<std::int32_t> colour = v.Number(4, 0, 0xFFFFFF);
  s.backColor = colour ? FromStoredColourNumber(static_cast<std::uint32_t>(*colour)) : first.backColor;
  return v.whole();
}

// --- Nome.txt: the human's name --------------------------------------------------------------

std::vector<DataLine> NameLines(const GameState& s) { return {{s.lblClassNome2(kHuman)}}; }

bool ParseName(const DataFileContents& f, std::string& name) {
  Values v(f, 1);
  name = v.Text(1).value_or("");
  return v.whole();
}

// --- Saving ------------------------------------------------------------------------------------

using Check = bool (*)(const DataFileContents&);

template <bool (*Parse)(const DataFileContents&, GameState&)>
bool ReadsWhole(const DataFileContents& f) {
  GameState scratch;
  return Parse(f, scratch);
}
bool NameReadsWhole(const DataFileContents& f) {
  std::string scratch;
  return ParseName(f, scratch);
}

// Moves a damaged file out of the way under the first free name "<file>.bad", ".bad2" …
bool KeepAside(const QString& path) {
  for (int n = 1; n <= 99; ++n) {
    const QString aside = path + QStringLiteral(".bad") + (n == 1 ? QString() : QString::number(n));
    const QFileInfo info(aside);
    if (info.exists() || info.isSymLink()) continue;
    return QFile::rename(path, aside);
  }
  return false;
}

// Replaces the file at path with the given lines, whole or not at all, silently.
void Save(const std::string& path, const std::vector<DataLine>& lines, Check readsWhole) {
  const QString file = QString::fromStdString(path);
  const DataFileContents old = ReadDataFile(path);
  const bool damaged = old.status == DataFileContents::Status::Unreadable ||
                       (old.status == DataFileContents::Status::Read && !old.empty && !readsWhole(old));
  if (damaged && !KeepAside(file)) return;  // never write over what could not be read
  const QByteArray bytes = EncodeDataFile(lines);
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return;
  }
  out.commit();  // the old file stays in place if this fails
}

}  // namespace

std::string DataFilePath(const std::string& lblDir, std::string_view file) {
  return lblDir + "/Brenvola/Dati/" + std::string(file);
}

void DiskDataFiles::LoadStandings(GameState& s) {
  ParseStandings(ReadDataFile(DataFilePath(s.lblDir, "Classifica.txt")), s);
}
void DiskDataFiles::SaveStandings(const GameState& s) {
  Save(DataFilePath(s.lblDir, "Classifica.txt"), StandingsLines(s), ReadsWhole<ParseStandings>);
}
void DiskDataFiles::LoadPrizeTable(GameState& s) {
  ParsePrizes(ReadDataFile(DataFilePath(s.lblDir, "Montepremi.txt")), s);
}
void DiskDataFiles::SavePrizeTable(const GameState& s) {
  Save(DataFilePath(s.lblDir, "Montepremi.txt"), PrizeLines(s), ReadsWhole<ParsePrizes>);
}
void DiskDataFiles::LoadGameNumber(GameState& s) {
  ParseGameNumber(ReadDataFile(DataFilePath(s.lblDir, "Gioco.txt")), s);
}
void DiskDataFiles::SaveGameNumber(const GameState& s) {
  Save(DataFilePath(s.lblDir, "Gioco.txt"), GameNumberLines(s), ReadsWhole<ParseGameNumber>);
}
void DiskDataFiles::LoadOptions(GameState& s) {
  ParseOptions(ReadDataFile(DataFilePath(s.lblDir, "Opzioni.txt")), s);
}
void DiskDataFiles::SaveOptions(const GameState& s) {
  Save(DataFilePath(s.lblDir, "Opzioni.txt"), OptionLines(s), ReadsWhole<ParseOptions>);
}
void DiskDataFiles::SaveName(const GameState& s) {
  Save(DataFilePath(s.lblDir, "Nome.txt"), NameLines(s), NameReadsWhole);
}
std::string DiskDataFiles::LoadName(const std::string& lblDir) {
  std::string name;
  ParseName(ReadDataFile(DataFilePath(lblDir, "Nome.txt")), name);
  return name;
}

bool WriteMissingDataFiles(const std::string& lblDir) {
  GameState first;
  first.lblDir = lblDir;
  DiskDataFiles files;
  using SaveFn = void (DiskDataFiles::*)(const GameState&);
  const std::pair<std::string_view, SaveFn> saves[] = {
      {"Opzioni.txt", &DiskDataFiles::SaveOptions},
      {"Montepremi.txt", &DiskDataFiles::SavePrizeTable},
      {"Classifica.txt", &DiskDataFiles::SaveStandings},
      {"Gioco.txt", &DiskDataFiles::SaveGameNumber},
      {"Nome.txt", &DiskDataFiles::SaveName},  // last: its presence marks a finished folder
  };
  bool all = true;
  for (const auto& [name, save] : saves) {
    const QFileInfo info(QString::fromStdString(DataFilePath(lblDir, name)));
    if (!info.exists() && !info.isSymLink()) (files.*save)(first);
    all &= QFileInfo::exists(info.filePath());
  }
  return all;
}

}  // namespace brenvola
