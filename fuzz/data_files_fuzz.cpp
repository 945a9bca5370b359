// Fuzz target for the data-file readers: any bytes as any of the five files must load
// without a crash into valid values; once the game has saved what it loaded (the writer
// makes unstorable characters safe), saving and loading again changes nothing.
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/state.h"
#include "storage/data_files.h"
#include "storage/data_format.h"

namespace {

using namespace brenvola;

// Reports the broken rule on stderr and aborts, so the fuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "data-file fuzz: %s\n", what);
  std::abort();
}

// `which` picks the file: 0 the player's name, stored in the human's standings, 1 options, 2 prize
// table, 3 standings, and anything else the game number.
void Load(DiskDataFiles& f, int which, GameState& s) {
  switch (which) {
    case 0: s.standings(Player::Human).name = f.LoadName(s.gameFolder); break;
    case 1: f.LoadOptions(s); break;
    case 2: f.LoadPrizeTable(s); break;
    case 3: f.LoadStandings(s); break;
    default: f.LoadGameNumber(s); break;
  }
}

void Save(DiskDataFiles& f, int which, const GameState& s) {
  switch (which) {
    case 0: f.SaveName(s); break;
    case 1: f.SaveOptions(s); break;
    case 2: f.SavePrizeTable(s); break;
    case 3: f.SaveStandings(s); break;
    default: f.SaveGameNumber(s); break;
  }
}

// Compares only the fields the chosen file carries, so a round trip of one file ignores the rest
// of the state.
bool SameFileContents(int which, const GameState& a, const GameState& b) {
  switch (which) {
    case 0: return a.standings(Player::Human).name == b.standings(Player::Human).name;
    case 1: return a.options == b.options && a.windowColourNumber == b.windowColourNumber;
    case 2: return a.prizes == b.prizes;
    case 3:
      return a.rankedStandings == b.rankedStandings && a.standings == b.standings;
    default: return a.gameNumber == b.gameNumber;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the file and the rest is its content: with first byte 7, 7 % 5 = 2
  // selects the prize table. An empty input has no selector byte.
  if (size == 0) return 0;
  const int which = data[0] % 5;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

  // The decoder alone: whatever it reads, writing it again and reading back is stable.
  const DataFileContents decoded = DecodeDataFile(bytes);
  std::vector<DataLine> lines;
  // Only lines that decoded to a value are written again, so the count is checked against the kept
  // lines, not the input's.
  for (const auto& v : decoded.values)
    if (v) lines.push_back({*v, true});
  const DataFileContents again = DecodeDataFile(EncodeDataFile(lines));
  if (again.values.size() != lines.size()) Fail("re-encoded file has a different line count");
  // The expected text is the storable form, since the writer may change characters it cannot
  // store.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!again.values[i] || *again.values[i] != StorableText(lines[i].text))
      Fail("re-encoded value reads back differently");

  // The real loaders on a real file.
  static QTemporaryDir dir;
  // The folder is static, created once and shared by every input in the process.
  if (!dir.isValid()) Fail("no temporary folder");
  const std::string gameFolder = dir.path().toStdString() + "/";
  QDir().mkpath(dir.path() + "/Brenvola/Dati");
  const std::string path = DataFilePath(gameFolder, kDataFileNames[which]);
  // Clears files with these suffixes so leftovers from an earlier input in the shared folder don't
  // carry over.
  for (const char* suffix : {".bad", ".bad2", ".bad3"}) std::remove((path + suffix).c_str());
  {
    // The stream closes at the end of this block, so the bytes are on disk before the loader reads
    // them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
  }
  DiskDataFiles files;
  GameState first;
  first.gameFolder = gameFolder;
  Load(files, which, first);
  if (first.options.backgroundColour < 1 || first.options.backgroundColour > 7)
    Fail("colour number outside 1..7 after loading");
  if (first.windowColourNumber > 0xFFFFFF) Fail("window colour number outside 24 bits");
  // The first save turns what was loaded into what the writer produces. The check then compares
  // the second and third loads, which should match once that form is reached.
  Save(files, which, first);
  GameState second;
  second.gameFolder = gameFolder;
  Load(files, which, second);
  Save(files, which, second);
  GameState third;
  third.gameFolder = gameFolder;
  Load(files, which, third);
  if (!SameFileContents(which, second, third)) Fail("what was saved loads back differently");
  return 0;
}
