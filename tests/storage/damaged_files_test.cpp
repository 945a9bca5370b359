// The standings through everything a disk can do to them: files cut short at every byte,
// replaced by folders, links, random bytes, nothing or far too much, a disk that fills up
// during a save, and names far longer than any player types.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "game/standings.h"
#include "game/state.h"
#include "game/text.h"
#include "storage/data_files.h"
#include "tests/storage/folders.h"
#include "ui/colours.h"

namespace brenvola {
namespace {

using testing::DataFolder;
using testing::Exists;
using testing::ReadBytes;
using testing::TempRoot;

// A career whose every value has digits of its own, so that a stump of one ("63" of "630")
// cannot pass for another value.
GameState Career(const std::string& gameFolder) {
  GameState s;
  s.gameFolder = gameFolder;
  s.standings(Player::Human).name = "Niccol\xC3\xB2";
  const std::int32_t points[] = {0, 65, 121, 630}, grand[] = {0, 7, 1, 2}, tombola[] = {0, 4, 3, 58};
  for (int k = 1; k <= 3; ++k) {
    s.standings(PlayerAt(k)).points = points[k];
    s.standings(PlayerAt(k)).granpienoWins = grand[k];
    s.standings(PlayerAt(k)).tombolaWins = tombola[k];
  }
  SortStandings(s);
  const std::int32_t prizes[] = {0, 1234, 5678, 9012, 34567, 89012, 345678};
  for (int k = 1; k <= 6; ++k) s.prizes(k) = prizes[k];
  s.gameNumber = 4321;
  s.options = {true, false, 5};
  s.windowColourNumber = StoredColourNumber(0x123456);  // any colour: the file keeps the number as it is
  return s;
}

void SaveAll(DiskDataFiles& files, const GameState& s) {
  files.SavePrizeTable(s);
  files.SaveGameNumber(s);
  files.SaveStandings(s);
  files.SaveOptions(s);
  files.SaveName(s);
}

GameState LoadAll(DiskDataFiles& files, const std::string& gameFolder, std::string* name = nullptr) {
  GameState s;
  s.gameFolder = gameFolder;
  files.LoadStandings(s);
  files.LoadPrizeTable(s);
  files.LoadGameNumber(s);
  files.LoadOptions(s);
  if (name) *name = files.LoadName(gameFolder);
  return s;
}

// Each value either as saved or as first contents: never a stump, never another's.
template <typename T>
void ExpectSavedOrFirst(const T& got, const T& saved, const T& first, const char* what) {
  EXPECT_TRUE(got == saved || got == first) << what << ": " << ::testing::PrintToString(got) << " is neither " << ::testing::PrintToString(saved) << " nor " << ::testing::PrintToString(first);
}

// What the standings table shows: Lidia, Massimo and the human once each, every ranked row
// the same as its player's own row, every value as saved or as first contents.
void ExpectSoundStandings(const GameState& s, const GameState& saved) {
  const GameState first;
  std::set<std::string> names;
  for (int p = 1; p <= 3; ++p) {
    const std::string& name = s.rankedStandings(p).name;
    names.insert(name);
    const Player k = name == "Lidia" ? Player::Lidia : name == "Massimo" ? Player::Massimo : Player::Human;
    EXPECT_EQ(s.standings(k).name, name) << p;
    EXPECT_EQ(s.rankedStandings(p).points, s.standings(k).points) << p;
    EXPECT_EQ(s.rankedStandings(p).granpienoWins, s.standings(k).granpienoWins) << p;
    EXPECT_EQ(s.rankedStandings(p).tombolaWins, s.standings(k).tombolaWins) << p;
    if (p > 1) {
      EXPECT_GE(s.rankedStandings(p - 1).points, s.rankedStandings(p).points);
    }
  }
  EXPECT_EQ(names.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    ExpectSavedOrFirst(s.standings(PlayerAt(k)).name, saved.standings(PlayerAt(k)).name, first.standings(PlayerAt(k)).name, "name");
    ExpectSavedOrFirst(s.standings(PlayerAt(k)).points, saved.standings(PlayerAt(k)).points, first.standings(PlayerAt(k)).points, "points");
    ExpectSavedOrFirst(s.standings(PlayerAt(k)).granpienoWins, saved.standings(PlayerAt(k)).granpienoWins, first.standings(PlayerAt(k)).granpienoWins, "T+");
    ExpectSavedOrFirst(s.standings(PlayerAt(k)).tombolaWins, saved.standings(PlayerAt(k)).tombolaWins, first.standings(PlayerAt(k)).tombolaWins, "T");
  }
}

void ExpectSoundRest(const GameState& s, const GameState& saved) {
  const GameState first;
  for (int k = 1; k <= 6; ++k)
    ExpectSavedOrFirst(s.prizes(k), saved.prizes(k), kBasePrize[k], "prize");
  ExpectSavedOrFirst(s.gameNumber, saved.gameNumber, first.gameNumber, "game");
  ExpectSavedOrFirst(s.options.music, saved.options.music, first.options.music, "music");
  ExpectSavedOrFirst(s.options.showBigBoard, saved.options.showBigBoard,
                     first.options.showBigBoard, "board");
  ExpectSavedOrFirst(s.options.backgroundColour, saved.options.backgroundColour,
                     first.options.backgroundColour, "colour number");
  ExpectSavedOrFirst(s.windowColourNumber, saved.windowColourNumber, first.windowColourNumber, "window colour");
}

TEST(DamagedFiles, AFileCutAtAnyByteNeverMixesOrLosesWhatItsWholeLinesHold) {
  TempRoot root;
  const DataFolder dir(root);
  DiskDataFiles files;
  const GameState saved = Career(dir.gameFolder);
  SaveAll(files, saved);
  const std::string savedName = saved.standings(Player::Human).name;
  QByteArray wholes[5];
  for (int i = 0; i < 5; ++i) wholes[i] = dir.Bytes(kDataFileNames[i]);

  for (std::string_view file : kDataFileNames) {
    const QByteArray whole = dir.Bytes(file);
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(cut));
      dir.Write(file, whole.left(cut));
      std::string name;
      const GameState s = LoadAll(files, dir.gameFolder, &name);
      ExpectSoundStandings(s, saved);
      ExpectSavedOrFirst(name, savedName, std::string(), "saved name");
      ExpectSoundRest(s, saved);
      // The exit saves everything: the stump is kept aside and a whole file takes its
      // place. Only a cut between the last CR and LF leaves a file that reads whole.
      SaveAll(files, s);
      if (Exists(dir.File(file) + ".bad")) {
        ASSERT_EQ(ReadBytes(dir.File(file) + ".bad"), whole.left(cut));
        QFile::remove(QString::fromStdString(dir.File(file) + ".bad"));
      } else {
        EXPECT_EQ(cut, whole.size() - 1);
        EXPECT_EQ(Column(s.standings, &StandingsRow::points), Column(saved.standings, &StandingsRow::points));
        EXPECT_EQ(dir.Bytes(file), whole);
      }
      std::string again;
      const GameState back = LoadAll(files, dir.gameFolder, &again);
      ExpectSoundStandings(back, s);
      EXPECT_EQ(Column(back.rankedStandings, &StandingsRow::points), Column(s.rankedStandings, &StandingsRow::points));
      EXPECT_FALSE(Exists(dir.File(file) + ".bad"));
      for (int i = 0; i < 5; ++i) dir.Write(kDataFileNames[i], wholes[i]);
    }
  }

  // The cut the players met: the standings stopped inside Lidia's name, after the whole
  // first ranked row, Massimo's 630. Massimo keeps them; the others start from nothing.
  const QByteArray standings = dir.Bytes("Classifica.txt");
  dir.Write("Classifica.txt", standings.left(43));
  const GameState s = LoadAll(files, dir.gameFolder);
  EXPECT_EQ(s.rankedStandings(1).name, "Massimo");
  EXPECT_EQ(s.rankedStandings(1).points, 630);
  EXPECT_EQ(s.standings(Player::Massimo).tombolaWins, 58);
  EXPECT_EQ(s.standings(Player::Lidia).points, 0);
  // A window colour cut to its first digits is no colour.
  const QByteArray options = dir.Bytes("Opzioni.txt");
  dir.Write("Opzioni.txt", options.left(options.size() - 5));
  EXPECT_EQ(LoadAll(files, dir.gameFolder).windowColourNumber, GameState().windowColourNumber);
}

// What may stand where a data file should be, and what the game must leave of it.
struct OddFile {
  const char* what;
  std::function<void(const std::string& path, const std::string& outside)> make;
  // Whether the thing is kept aside whole: a folder keeps its contents, a link its target.
  std::function<void(const std::string& aside, const std::string& outside)> kept;
};

TEST(DamagedFiles, WhatIsNoDataFileGivesFirstContentsIsKeptAsideAndIsNeverFollowed) {
  TempRoot root;
  const std::string outside = root.Prefix("fuori") + "passwd";
  const QByteArray outsideBytes = "root:x:0:0:root:/root:/bin/bash\n";
  std::mt19937 rng(1225);
  QByteArray noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());

  const OddFile kinds[] = {
      {"a folder",
       [](const std::string& path, const std::string&) {
         testing::MakeFolder(path, "/dentro");
       },
       [](const std::string& aside, const std::string&) {
         EXPECT_TRUE(QFileInfo(QString::fromStdString(aside + "/dentro")).isDir());
       }},
      {"a link out of the data folder",
       [](const std::string& path, const std::string& out) {
         ASSERT_EQ(symlink(out.c_str(), path.c_str()), 0);
       },
       [](const std::string& aside, const std::string& out) {
         EXPECT_EQ(QFileInfo(QString::fromStdString(aside)).symLinkTarget().toStdString(), out);
       }},
      {"a link to a file that reads as a good value",
       [](const std::string& path, const std::string& out) {
         testing::WriteBytes(out + ".valore", "\"7\"\r\n");
         ASSERT_EQ(symlink((out + ".valore").c_str(), path.c_str()), 0);
       },
       [](const std::string& aside, const std::string& out) {
         EXPECT_EQ(QFileInfo(QString::fromStdString(aside)).symLinkTarget().toStdString(), out + ".valore");
         EXPECT_EQ(ReadBytes(out + ".valore"), "\"7\"\r\n");
       }},
      {"a dangling link",
       [](const std::string& path, const std::string& out) {
         ASSERT_EQ(symlink((out + ".nessuno").c_str(), path.c_str()), 0);
       },
       [](const std::string& aside, const std::string&) {
         EXPECT_TRUE(QFileInfo(QString::fromStdString(aside)).isSymLink());
       }},
      {"random bytes",
       [&](const std::string& path, const std::string&) { testing::WriteBytes(path, noise); },
       [&](const std::string& aside, const std::string&) { EXPECT_EQ(ReadBytes(aside), noise); }},
      {"zero bytes", [](const std::string& path, const std::string&) { testing::WriteBytes(path, ""); },
       [](const std::string& aside, const std::string&) { EXPECT_EQ(ReadBytes(aside), ""); }},
      {"100 MB",
       [](const std::string& path, const std::string&) {
         testing::WriteBytes(path, "\"7\"\r\n");
         ASSERT_EQ(truncate(path.c_str(), 100 << 20), 0);
       },
       [](const std::string& aside, const std::string&) {
         EXPECT_EQ(QFileInfo(QString::fromStdString(aside)).size(), 100 << 20);
       }},
  };

  DiskDataFiles files;
  const GameState first;
  for (const OddFile& kind : kinds) {
    for (std::string_view file : kDataFileNames) {
      SCOPED_TRACE(std::string(kind.what) + " as " + std::string(file));
      testing::WriteBytes(outside, outsideBytes);
      const DataFolder dir(root, std::string("gioco-") + std::to_string(std::hash<std::string>()(
                                                            std::string(kind.what) + std::string(file))));
      const GameState saved = Career(dir.gameFolder);
      SaveAll(files, saved);
      const std::string path = dir.File(file);
      QFile::remove(QString::fromStdString(path));
      kind.make(path, outside);

      std::string name;
      const GameState s = LoadAll(files, dir.gameFolder, &name);
      ExpectSoundStandings(s, saved);
      ExpectSoundRest(s, saved);
      if (file == "Nome.txt") {
        EXPECT_EQ(name, "");
      }
      if (file == "Classifica.txt") {
        EXPECT_EQ(Column(s.standings, &StandingsRow::name), Column(first.standings, &StandingsRow::name));
        EXPECT_EQ(Column(s.standings, &StandingsRow::points), Column(first.standings, &StandingsRow::points));
      }
      if (file == "Gioco.txt") {
        EXPECT_EQ(s.gameNumber, 0);
      }

      SaveAll(files, saved);
      kind.kept(path + ".bad", outside);
      EXPECT_EQ(ReadBytes(outside), outsideBytes);  // nothing outside the folder was written
      EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isFile());
      EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isSymLink());
      const GameState back = LoadAll(files, dir.gameFolder, &name);
      EXPECT_EQ(Column(back.standings, &StandingsRow::points), Column(saved.standings, &StandingsRow::points));
      EXPECT_EQ(back.prizes, saved.prizes);
      EXPECT_EQ(name, saved.standings(Player::Human).name);
    }
  }
}

TEST(DamagedFiles, OnlyTheLatestThreeDamagedCopiesAreKeptAndSavingNeverStops) {
  TempRoot root;
  const DataFolder dir(root);
  DiskDataFiles files;
  const GameState s = Career(dir.gameFolder);
  for (int n = 1; n <= 6; ++n) {
    dir.Write("Gioco.txt", "rotto " + QByteArray::number(n));
    files.SaveGameNumber(s);
    EXPECT_EQ(dir.Bytes("Gioco.txt"), "\"4321\"\r\n") << n;
  }
  EXPECT_EQ(ReadBytes(dir.File("Gioco.txt.bad")), "rotto 4");
  EXPECT_EQ(ReadBytes(dir.File("Gioco.txt.bad2")), "rotto 5");
  EXPECT_EQ(ReadBytes(dir.File("Gioco.txt.bad3")), "rotto 6");
  EXPECT_FALSE(Exists(dir.File("Gioco.txt.bad4")));
}

// Saving while writes fail for real: the old file stays, whole, and nothing is left beside it.
struct WriteFailure {
  const char* what;
  // Runs save with writing failing; false when this machine cannot make it fail so.
  std::function<bool(const DataFolder&, const std::function<void()>& save)> during;
};

bool OnAFullDisk(const DataFolder& dir, const std::function<void()>& save) {
  const std::string dati = dir.gameFolder + "Brenvola/Dati";
  const std::string kept = dir.gameFolder + "copia";
  testing::MakeFolder(kept, "");
  for (std::string_view f : kDataFileNames) testing::WriteBytes(kept + "/" + std::string(f), dir.Bytes(f));
  if (mount("tmpfs", dati.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
  for (std::string_view f : kDataFileNames)
    testing::WriteBytes(dati + "/" + std::string(f), ReadBytes(kept + "/" + std::string(f)));
  // Fill what is left of the disk.
  {
    QFile filler(QString::fromStdString(dati + "/riempitivo"));
    filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
  }
  save();
  // What the disk holds now, copied out before it goes.
  for (std::string_view f : kDataFileNames)
    testing::WriteBytes(kept + "/" + std::string(f) + ".dopo", ReadBytes(dati + "/" + std::string(f)));
  const QStringList left = QDir(QString::fromStdString(dati)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  umount(dati.c_str());
  for (std::string_view f : kDataFileNames)
    dir.Write(f, ReadBytes(kept + "/" + std::string(f) + ".dopo"));
  EXPECT_EQ(left.size(), 6) << left.join(' ').toStdString();  // the five files and the filler
  return true;
}

bool BeyondTheFileSizeLimit(const DataFolder&, const std::function<void()>& save) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing the game
    const rlimit limit{4, 4};  // less than any data file
    setrlimit(RLIMIT_FSIZE, &limit);
    save();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return true;
}

TEST(DamagedFiles, AFullDiskNeverEmptiesAFile) {
  const WriteFailure failures[] = {{"a file size limit", BeyondTheFileSizeLimit},
                                   {"a full disk", OnAFullDisk}};
  for (const WriteFailure& failure : failures) {
    SCOPED_TRACE(failure.what);
    TempRoot root;
    const DataFolder dir(root);
    DiskDataFiles files;
    GameState before = Career(dir.gameFolder);
    SaveAll(files, before);
    QByteArray old[5];
    for (int i = 0; i < 5; ++i) old[i] = dir.Bytes(kDataFileNames[i]);

    GameState after = before;
    after.standings(Player::Human).points = 999999;
    after.standings(Player::Human).name = "Un nome nuovo, un po' pi\xC3\xB9 lungo";
    SortStandings(after);
    after.gameNumber = 4322;
    for (int k = 1; k <= 6; ++k) after.prizes(k) += 1000;
    if (!failure.during(dir, [&] {
          DiskDataFiles child;
          SaveAll(child, after);
        })) {
      GTEST_SKIP() << "cannot mount a small disk here";
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dir.Bytes(kDataFileNames[i]), old[i]) << kDataFileNames[i];
    const QStringList left = QDir(QString::fromStdString(dir.gameFolder + "Brenvola/Dati"))
                                 .entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 5) << left.join(' ').toStdString();
    // With room again the next save goes through.
    SaveAll(files, after);
    EXPECT_EQ(Column(LoadAll(files, dir.gameFolder).standings, &StandingsRow::points), Column(after.standings, &StandingsRow::points));
  }
}

TEST(DamagedFiles, AVeryLongNameIsCutAndComesBackWhole) {
  TempRoot root;
  const DataFolder dir(root);
  DiskDataFiles files;
  // 32,767 characters, as many as a text box takes, with an accent to count by characters.
  std::string typed;
  for (int i = 0; i < 32767; ++i) typed += i % 7 == 0 ? "\xC3\xB2" : "a";
  GameState s = Career(dir.gameFolder);
  s.standings(Player::Human).name = FitName(typed);
  SortStandings(s);
  for (int turn = 0; turn < 45; ++turn) SaveAll(files, s);
  EXPECT_EQ(QString::fromStdString(s.standings(Player::Human).name).size(), 40);

  std::string name;
  const GameState back = LoadAll(files, dir.gameFolder, &name);
  EXPECT_EQ(name, s.standings(Player::Human).name);
  EXPECT_EQ(Column(back.rankedStandings, &StandingsRow::name), Column(s.rankedStandings, &StandingsRow::name));
  EXPECT_EQ(Column(back.standings, &StandingsRow::points), Column(s.standings, &StandingsRow::points));
  EXPECT_EQ(Column(back.standings, &StandingsRow::tombolaWins), Column(s.standings, &StandingsRow::tombolaWins));
  EXPECT_EQ(Column(back.standings, &StandingsRow::granpienoWins), Column(s.standings, &StandingsRow::granpienoWins));
  EXPECT_FALSE(Exists(dir.File("Classifica.txt.bad")));

  // A long name already in Nome.txt, from before names were cut, is offered cut.
  dir.Write("Nome.txt", "\"" + QByteArray(5000, 'b') + "\"\r\n");
  EXPECT_EQ(files.LoadName(dir.gameFolder), std::string(40, 'b'));
}

TEST(DamagedFiles, NamesAreCutByCharactersAndBlanksAreNoName) {
  const std::pair<std::string, std::string> cases[] = {
      {"Anna", "Anna"},
      {"", ""},
      {"   ", ""},
      {" \t ", ""},
      {" Anna ", " Anna "},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(41, 'x'), std::string(40, 'x')},
      {std::string(45, ' ') + "x", ""},
      {[] { std::string s; for (int i = 0; i < 41; ++i) s += "\xC3\xA8"; return s; }(),
       [] { std::string s; for (int i = 0; i < 40; ++i) s += "\xC3\xA8"; return s; }()},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FitName(in), out) << in;
}

}  // namespace
}  // namespace brenvola
