// Each data file as lines of values: what is written from the record, and how a file read
// back fills the record, value by value, mending what is missing or damaged.
#include "storage/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include <QFileInfo>

#include "game/standings.h"
#include "game/state.h"
#include "game/text.h"
#include "storage/data_format.h"
#include "storage/whole_file.h"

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
        whole_(f.status == DataFileContents::Status::Read && f.complete && !f.cut &&
               f.values.size() <= static_cast<std::size_t>(lines)) {}

  // Line n (from 1), or nothing. The last line of a file cut short gives nothing either:
  // what it holds may be the beginning of a longer value; nor does any line of a file far
  // larger than a data file, which is something else altogether.
  std::optional<std::string> Text(int n) {
    const int count = static_cast<int>(f_.values.size());
    if (!f_.complete || n > count || !f_.values[n - 1] || (f_.cut && n == count)) return Spoil();
    return f_.values[n - 1];
  }
  // A name: cut to the longest a name may be; nothing when it is blank.
  std::optional<std::string> Name(int n) {
    const std::optional<std::string> t = Text(n);
    if (!t) return std::nullopt;
    std::string name = FitName(*t);
    if (name.empty()) return Spoil();
    return name;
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
  // Values that are each fine but do not agree with one another.
  void Damage() { whole_ = false; }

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
    lines.push_back({Text(i)});
    lines.push_back({s.rankedStandings(i).name});
    lines.push_back({Text(s.rankedStandings(i).points)});
    lines.push_back({Text(s.rankedStandings(i).granpienoWins)});  // T+ before T
    lines.push_back({Text(s.rankedStandings(i).tombolaWins)});
    lines.push_back({Text(i)});
    lines.push_back({s.standings(PlayerAt(i)).name});
    lines.push_back({Text(s.standings(PlayerAt(i)).points)});
    lines.push_back({Text(s.standings(PlayerAt(i)).granpienoWins)});
    lines.push_back({Text(s.standings(PlayerAt(i)).tombolaWins)});
  }
  return lines;
}

// One row of standings as read: any of its values may be missing or damaged.
struct ReadRow {
  std::optional<std::string> name;
  std::optional<std::int32_t> points, grand, tombola;  // grand: Granpieno wins, column T+
};

template <typename T>
const std::optional<T>& Either(const std::optional<T>& a, const std::optional<T>& b) {
  return a ? a : b;
}

// Whether the ranked rows as read name the three players once each, in order of points,
// with exactly the values of their by-player cells.
bool RankedRowsAgree(const GameState& s, const ReadRow (&ranked)[4]) {
  bool seen[4] = {false, false, false, false};
  for (int p = 1; p <= 3; ++p) {
    const ReadRow& r = ranked[p];
    if (!r.name || !r.points || !r.grand || !r.tombola) return false;
    const int k = Index(PlayerNamed(*r.name));
    if (seen[k]) return false;
    seen[k] = true;
    if (*r.name != s.standings(PlayerAt(k)).name || *r.points != s.standings(PlayerAt(k)).points ||
        *r.grand != s.standings(PlayerAt(k)).granpienoWins || *r.tombola != s.standings(PlayerAt(k)).tombolaWins)
      return false;
    if (p > 1 && *r.points > *ranked[p - 1].points) return false;
  }
  return true;
}

bool ParseStandings(const DataFileContents& f, GameState& s) {
  const GameState first;
  Values v(f, kStandingsLines);
  ReadRow ranked[4], own[4];
  for (int i = 1; i <= 3; ++i) {
    const int b = (i - 1) * kBlock;
    v.Expect(b + 1, Text(i));  // the rank never changes; only a check that the line is it
    ranked[i] = {v.Name(b + 2), v.Number(b + 3), v.Number(b + 4), v.Number(b + 5)};
    v.Expect(b + 6, Text(i));
    own[i] = {v.Name(b + 7), v.Number(b + 8), v.Number(b + 9), v.Number(b + 10)};
    // Lidia's and Massimo's rows bear their names; the human's any other.
    if (own[i].name && Index(PlayerNamed(*own[i].name)) != i) {
      own[i].name.reset();
      v.Damage();
    }
  }
  // Every standing is in the file twice: a player's own row first, and where a value of it
  // is lost, the same value from the ranked row that names the player, when exactly one
  // does. Only what neither copy holds gets its first contents.
  int rankedRowOf[4] = {0, 0, 0, 0}, namings[4] = {0, 0, 0, 0};
  for (int p = 1; p <= 3; ++p)
    if (ranked[p].name) {
      const int k = Index(PlayerNamed(*ranked[p].name));
      rankedRowOf[k] = p;
      ++namings[k];
    }
  for (int k = 1; k <= 3; ++k) {
    const ReadRow other = namings[k] == 1 ? ranked[rankedRowOf[k]] : ReadRow{};
    s.standings(PlayerAt(k)).name = Either(own[k].name, other.name).value_or(first.standings(PlayerAt(k)).name);
    s.standings(PlayerAt(k)).points = Either(own[k].points, other.points).value_or(first.standings(PlayerAt(k)).points);
    s.standings(PlayerAt(k)).granpienoWins = Either(own[k].grand, other.grand).value_or(first.standings(PlayerAt(k)).granpienoWins);
    s.standings(PlayerAt(k)).tombolaWins = Either(own[k].tombola, other.tombola).value_or(first.standings(PlayerAt(k)).tombolaWins);
  }
  // The ranked rows stay as read only when they agree with the players' rows; otherwise
  // they are ranked again, so the table always shows the three players once each.
  if (RankedRowsAgree(s, ranked)) {
    for (int p = 1; p <= 3; ++p) {
      s.rankedStandings(p).name = *ranked[p].name;
      s.rankedStandings(p).points = *ranked[p].points;
      s.rankedStandings(p).granpienoWins = *ranked[p].grand;
      s.rankedStandings(p).tombolaWins = *ranked[p].tombola;
    }
  } else {
    SortStandings(s);
    v.Damage();
  }
  return v.whole();
}

// --- Montepremi.txt: the six prizes, Ambo to Granpieno ---------------------------------------

std::vector<DataLine> PrizeLines(const GameState& s) {
  std::vector<DataLine> lines;
  for (int k = 1; k <= 6; ++k) lines.push_back({Text(s.prizes(k))});
  return lines;
}

bool ParsePrizes(const DataFileContents& f, GameState& s) {
  Values v(f, 6);
  for (int k = 1; k <= 6; ++k) Take(s.prizes(k), v.Number(k), kBasePrize[k]);
  return v.whole();
}

// --- Gioco.txt: the game counter -----------------------------------------------------------

std::vector<DataLine> GameNumberLines(const GameState& s) { return {{Text(s.gameNumber)}}; }

bool ParseGameNumber(const DataFileContents& f, GameState& s) {
  Values v(f, 1);
  Take(s.gameNumber, v.Number(1), std::int32_t{0});
  return v.whole();
}

// --- Opzioni.txt: music, big board, colour number, then the window colour bare --------------

std::vector<DataLine> OptionLines(const GameState& s) {
  const OptionValues& o = s.options;
  return {{YesNo(o.music)},
          {YesNo(o.showBigBoard)},
          {Text(o.backgroundColour)},
          {Text(s.windowColourNumber), false}};
}

bool ParseOptions(const DataFileContents& f, GameState& s) {
  const GameState first;
  Values v(f, 4);
  OptionValues& o = s.options;
  Take(o.music, v.Truth(1), first.options.music);
  Take(o.showBigBoard, v.Truth(2), first.options.showBigBoard);
  Take(o.backgroundColour, v.Number(3, 1, 7), first.options.backgroundColour);
  const std::optional<std::int32_t> colour = v.Number(4, 0, 0xFFFFFF);
  s.windowColourNumber = colour ? static_cast<std::uint32_t>(*colour) : first.windowColourNumber;
  return v.whole();
}

// --- Nome.txt: the human's name --------------------------------------------------------------

std::vector<DataLine> NameLines(const GameState& s) { return {{s.standings(Player::Human).name}}; }

// The saved name only from a whole file: from anything else (a stray file, random bytes,
// a second line) nothing is taken, and the player is offered the default name.
bool ParseName(const DataFileContents& f, std::string& name) {
  Values v(f, 1);
  name = v.Name(1).value_or("");
  if (!v.whole()) name.clear();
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

// How many damaged copies of one file are kept: the latest ones.
constexpr int kKeptAside = 3;

std::string AsideName(const std::string& path, int n) {
  return path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
}

bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames whatever is at from, a link or a folder as well as a file, never following it.
bool Move(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

// Moves a damaged file out of the way, under the first free name of "<file>.bad", ".bad2"
// and ".bad3", so the names go from the oldest to the latest. When all three are taken, the
// oldest goes, the other two move down a name, and the file becomes the last.
bool KeepAside(const std::string& path) {
  for (int n = 1; n <= kKeptAside; ++n)
    if (!Taken(AsideName(path, n))) return Move(path, AsideName(path, n));
  const std::string oldest = AsideName(path, 1);
  if (::unlink(oldest.c_str()) != 0 && ::rmdir(oldest.c_str()) != 0) return false;
  for (int n = 2; n <= kKeptAside; ++n)
    if (!Move(AsideName(path, n), AsideName(path, n - 1))) return false;
  return Move(path, AsideName(path, kKeptAside));
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::string DataFilePath(const std::string& gameFolder, std::string_view file) {
  return gameFolder + "/Brenvola/Dati/" + std::string(file);
}

void DiskDataFiles::Report(DataProblem::Kind kind, const std::string& path, int error) {
  if (problems_) problems_->Report({kind, NameOf(path), FolderOf(path), error});
}

void DiskDataFiles::Save(const std::string& path, const std::vector<DataLine>& lines, Check readsWhole) {
  if (!saving_ || kept_.count(path)) return;
  const DataFileContents old = ReadDataFile(path);
  // A file the player has but the game may not read is theirs, not damage: it stays as it
  // is, now and for the rest of the run, even if it becomes readable meanwhile (what the
  // game would write then was never loaded from it).
  if (old.status == DataFileContents::Status::Inaccessible) {
    kept_.insert(path);
    Report(DataProblem::Kind::Read, path, old.error);
    return;
  }
  // Anything there that the game could not have written whole, an empty file included,
  // is kept for the player rather than written over.
  const bool damaged = old.status == DataFileContents::Status::Unreadable ||
                       (old.status == DataFileContents::Status::Read && (old.empty || !readsWhole(old)));
  if (damaged && !KeepAside(path)) {  // never write over what could not be read
    Report(DataProblem::Kind::Save, path, errno);
    return;
  }
  const QByteArray bytes = EncodeDataFile(lines);
  int error = 0;
  if (WriteWholeFile(path, bytes, &error))
    known_[path] = bytes;
  else
    Report(DataProblem::Kind::Save, path, error);  // the old file stays as it was
}

void DiskDataFiles::Loaded(const std::string& path, const DataFileContents& f, bool whole,
                           const std::vector<DataLine>& lines) {
  if (f.status == DataFileContents::Status::Inaccessible) {
    kept_.insert(path);
    Report(DataProblem::Kind::Read, path, f.error);
  }
  // Only a file read whole is known: anything else is written again at the next change
  // check, a damaged file moved aside first.
  if (whole)
    known_[path] = EncodeDataFile(lines);
  else
    known_.erase(path);
}

void DiskDataFiles::LoadStandings(GameState& s) {
  const std::string path = DataFilePath(s.gameFolder, "Classifica.txt");
  const DataFileContents f = ReadDataFile(path);
  const bool whole = ParseStandings(f, s);
  Loaded(path, f, whole, StandingsLines(s));
}
void DiskDataFiles::SaveStandings(const GameState& s) {
  if (!s.gameFolder.empty()) Save(DataFilePath(s.gameFolder, "Classifica.txt"), StandingsLines(s), ReadsWhole<ParseStandings>);
}
void DiskDataFiles::LoadPrizeTable(GameState& s) {
  const std::string path = DataFilePath(s.gameFolder, "Montepremi.txt");
  const DataFileContents f = ReadDataFile(path);
  const bool whole = ParsePrizes(f, s);
  Loaded(path, f, whole, PrizeLines(s));
}
void DiskDataFiles::SavePrizeTable(const GameState& s) {
  if (!s.gameFolder.empty()) Save(DataFilePath(s.gameFolder, "Montepremi.txt"), PrizeLines(s), ReadsWhole<ParsePrizes>);
}
void DiskDataFiles::LoadGameNumber(GameState& s) {
  const std::string path = DataFilePath(s.gameFolder, "Gioco.txt");
  const DataFileContents f = ReadDataFile(path);
  const bool whole = ParseGameNumber(f, s);
  Loaded(path, f, whole, GameNumberLines(s));
}
void DiskDataFiles::SaveGameNumber(const GameState& s) {
  if (!s.gameFolder.empty()) Save(DataFilePath(s.gameFolder, "Gioco.txt"), GameNumberLines(s), ReadsWhole<ParseGameNumber>);
}
void DiskDataFiles::LoadOptions(GameState& s) {
  const std::string path = DataFilePath(s.gameFolder, "Opzioni.txt");
  const DataFileContents f = ReadDataFile(path);
  const bool whole = ParseOptions(f, s);
  Loaded(path, f, whole, OptionLines(s));
}
void DiskDataFiles::SaveOptions(const GameState& s) {
  if (!s.gameFolder.empty()) Save(DataFilePath(s.gameFolder, "Opzioni.txt"), OptionLines(s), ReadsWhole<ParseOptions>);
}
void DiskDataFiles::SaveName(const GameState& s) {
  if (!s.gameFolder.empty()) Save(DataFilePath(s.gameFolder, "Nome.txt"), NameLines(s), NameReadsWhole);
}
bool DiskDataFiles::CanStoreName(const std::string& name) const { return StoredAsItIs(name); }

std::string DiskDataFiles::LoadName(const std::string& gameFolder) {
  const std::string path = DataFilePath(gameFolder, "Nome.txt");
  const DataFileContents f = ReadDataFile(path);
  std::string name;
  const bool whole = ParseName(f, name);
  Loaded(path, f, whole, {{name}});
  return name;
}

void DiskDataFiles::SaveChanged(const GameState& s) {
  if (!saving_ || s.gameFolder.empty()) return;
  auto changed = [&](std::string_view file, const std::vector<DataLine>& lines) {
    const auto known = known_.find(DataFilePath(s.gameFolder, file));
    return known == known_.end() || known->second != EncodeDataFile(lines);
  };
  if (changed("Montepremi.txt", PrizeLines(s))) SavePrizeTable(s);
  if (changed("Gioco.txt", GameNumberLines(s))) SaveGameNumber(s);
  if (changed("Classifica.txt", StandingsLines(s))) SaveStandings(s);
  if (changed("Opzioni.txt", OptionLines(s))) SaveOptions(s);
  if (changed("Nome.txt", NameLines(s))) SaveName(s);
}

QByteArray FirstContents(std::string_view file) {
  const GameState first;
  if (file == "Nome.txt") return EncodeDataFile(NameLines(first));
  if (file == "Opzioni.txt") return EncodeDataFile(OptionLines(first));
  if (file == "Montepremi.txt") return EncodeDataFile(PrizeLines(first));
  if (file == "Classifica.txt") return EncodeDataFile(StandingsLines(first));
  if (file == "Gioco.txt") return EncodeDataFile(GameNumberLines(first));
  return {};
}

bool WriteMissingDataFiles(const std::string& gameFolder, DataProblems* problems) {
  // Nome.txt last: its presence marks a finished folder.
  constexpr std::string_view kOrder[] = {"Opzioni.txt", "Montepremi.txt", "Classifica.txt", "Gioco.txt", "Nome.txt"};
  bool all = true;
  for (std::string_view name : kOrder) {
    const std::string path = DataFilePath(gameFolder, name);
    const QFileInfo info(QString::fromStdString(path));
    if (info.exists() || info.isSymLink()) continue;
    if (name == "Nome.txt" && !all) return false;  // the folder is not finished: no marker yet
    int error = 0;
    if (!WriteWholeFile(path, FirstContents(name), &error)) {
      all = false;
      if (problems) problems->Report({DataProblem::Kind::Save, std::string(name), FolderOf(path), error});
    }
  }
  return all;
}

}  // namespace brenvola
