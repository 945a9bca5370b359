// The five data files on disk: their exact bytes, values read back unchanged, and every
// kind of missing, short or damaged file survived without losing what it held.
#include "storage/data_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <map>
#include <set>

#include "game/standings.h"
#include "game/state.h"
#include "storage/data_problems.h"
#include "tests/storage/folders.h"
#include "ui/colours.h"

namespace brenvola {
namespace {

using testing::DataFolder;
using testing::Exists;
using testing::TempRoot;

// Upper bound of a 32-bit value, used to check that points and prizes at the extremes are written
// in full and that larger values read back are clamped to it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Quoted lines with CR LF, spelled out byte by byte for the expectations.
QByteArray Quoted(const std::vector<std::string>& values) {
  // Wraps each value in double quotes and ends it with CR LF, with no escaping, so callers pass
  // only values without quotes; for example {"12"} gives the bytes 22 31 32 22 0d 0a.
  QByteArray out;
  for (const std::string& v : values) out += QByteArray("\"") + v.c_str() + "\"\r\n";
  return out;
}

// Thirty lines in three blocks of ten: each block is ranked row i followed by player i, and each
// row is place, name, points, T+ wins, T wins.
const QByteArray kFreshStandings = Quoted({"1", "Lidia", "0", "0", "0", "1", "Lidia", "0", "0", "0",          //
                                           "2", "Giocatore", "0", "0", "0", "2", "Giocatore", "0", "0", "0",  //
                                           "3", "Massimo", "0", "0", "0", "3", "Massimo", "0", "0", "0"});
// Three quoted option lines, then the colour number unquoted on a line of its own.
const QByteArray kFreshOptions = Quoted({"No", "S\xEC", "1"}) + "13626110\r\n";

// Compares name, points and both win counts of the ranked table and of the per-player table; place
// numbers are not compared directly.
void ExpectSameStandings(const GameState& a, const GameState& b) {
  EXPECT_EQ(Column(a.rankedStandings, &StandingsRow::name), Column(b.rankedStandings, &StandingsRow::name));
  EXPECT_EQ(Column(a.rankedStandings, &StandingsRow::points), Column(b.rankedStandings, &StandingsRow::points));
  EXPECT_EQ(Column(a.rankedStandings, &StandingsRow::granpienoWins), Column(b.rankedStandings, &StandingsRow::granpienoWins));
  EXPECT_EQ(Column(a.rankedStandings, &StandingsRow::tombolaWins), Column(b.rankedStandings, &StandingsRow::tombolaWins));
  EXPECT_EQ(Column(a.standings, &StandingsRow::name), Column(b.standings, &StandingsRow::name));
  EXPECT_EQ(Column(a.standings, &StandingsRow::points), Column(b.standings, &StandingsRow::points));
  EXPECT_EQ(Column(a.standings, &StandingsRow::granpienoWins), Column(b.standings, &StandingsRow::granpienoWins));
  EXPECT_EQ(Column(a.standings, &StandingsRow::tombolaWins), Column(b.standings, &StandingsRow::tombolaWins));
}

// Standings in the middle of a long career: names with a comma and an accent, points on
// both sides of zero and at the bounds, T+ and T told apart.
GameState Career(const std::string& gameFolder) {
  // Built on a default state, so everything not set here keeps its default contents.
  GameState s;
  s.gameFolder = gameFolder;
  // The comma checks that a name is never split into fields, and the accent is two UTF-8 bytes
  // here.
  s.standings(Player::Human).name = "Rossi, Niccol\xC3\xB2";
  // Index 0 is never read because the loop starts at 1: player 1 gets kMin, player 2 gets -40,
  // player 3 gets kMax.
  const std::int32_t points[] = {0, kMin, -40, kMax};  // Lidia, the human, Massimo
  for (int i = 1; i <= 3; ++i) {
    s.standings(PlayerAt(i)).points = points[i];
    // Player i gets 10*i+1 T+ wins and 10*i+2 T wins, so Massimo (i = 3) holds 31 and 32, which
    // makes each column traceable in the file.
    s.standings(PlayerAt(i)).granpienoWins = 10 * i + 1;
    s.standings(PlayerAt(i)).tombolaWins = 10 * i + 2;
  }
  // Rebuilds the ranked table from the players; the expected bytes below show it ordered by
  // points, highest first.
  SortStandings(s);
  return s;
}

// Each test gets a fresh temporary root with a data folder under it; `root` is declared before
// `dir` because members are initialised in declaration order and `dir` is built from `root`.
class DataFiles : public ::testing::Test {
 protected:
  TempRoot root;
  DataFolder dir{root};
  // Built with no problem reporter; tests that check reported sentences build their own instance
  // around a DataProblems.
  DiskDataFiles files;
  // A default state pointed at the test folder; the missing-file test compares loaded values
  // against this as the first contents.
  GameState Fresh() const {
    GameState s;
    s.gameFolder = dir.gameFolder;
    return s;
  }
};

TEST_F(DataFiles, FirstContentsAreExactBytes) {
  ASSERT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  const std::pair<const char*, QByteArray> expected[] = {
      {"Nome.txt", Quoted({"Giocatore"})},
      {"Opzioni.txt", kFreshOptions},
      {"Montepremi.txt", Quoted({"2", "6", "12", "30", "60", "120"})},
      {"Classifica.txt", kFreshStandings},
      {"Gioco.txt", Quoted({"0"})},
  };
  // Compared as spaced hex so that a failure shows exactly which byte differs, including CR, LF
  // and the non-ASCII option byte.
  for (const auto& [name, bytes] : expected) EXPECT_EQ(dir.Bytes(name).toHex(' '), bytes.toHex(' ')) << name;
  // The first ten lines are Lidia's block: ranked row 1, then player 1, T+ before T.
  EXPECT_TRUE(dir.Bytes("Classifica.txt").startsWith(
      "\"1\"\r\n\"Lidia\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n\"1\"\r\n\"Lidia\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n\"2\"\r\n"));
}

TEST_F(DataFiles, WritingFirstContentsNeverTouchesAnExistingFile) {
  // A readable name and a garbage counter both count as existing files and must survive byte for
  // byte.
  const QByteArray mine = Quoted({"Anna"});
  dir.Write("Nome.txt", mine);
  dir.Write("Gioco.txt", "garbage");
  ASSERT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  EXPECT_EQ(dir.Bytes("Nome.txt"), mine);
  EXPECT_EQ(dir.Bytes("Gioco.txt"), "garbage");
  // The one file that was missing still receives its first contents.
  EXPECT_EQ(dir.Bytes("Classifica.txt"), kFreshStandings);
}

TEST_F(DataFiles, EachFileHoldsItsCellsInOrder) {
  GameState s = Career(dir.gameFolder);
  s.gameNumber = 12;
  for (int k = 1; k <= 6; ++k) s.prizes(k) = 100 * k;
  s.prizes(6) = kMax;
  s.options = {true, false, 4};
  // The expected colour line below has to equal what this stored number is written as.
  s.windowColourNumber = StoredColourNumber(0xEAF5F9);  // colour 4
  // Each file has its own save call; this test writes all five and checks each file's bytes on its
  // own.
  files.SaveGameNumber(s);
  files.SavePrizeTable(s);
  files.SaveOptions(s);
  files.SaveName(s);
  files.SaveStandings(s);

  // The counter 12 is a single quoted line: quote, '1', '2', quote, CR, LF.
  EXPECT_EQ(dir.Bytes("Gioco.txt").toHex(' '), "22 31 32 22 0d 0a");
  EXPECT_EQ(dir.Bytes("Montepremi.txt"), Quoted({"100", "200", "300", "400", "500", "2147483647"}));
  // True is written as S\xEC and false as No, in the order the options were given, then the
  // background number and the unquoted colour.
  EXPECT_EQ(dir.Bytes("Opzioni.txt"), Quoted({"S\xEC", "No", "4"}) + "16381418\r\n");
  // The UTF-8 pair \xC3\xB2 held in the state is written to the file as the single byte \xF2.
  EXPECT_EQ(dir.Bytes("Nome.txt"), Quoted({"Rossi, Niccol\xF2"}));
  // Ranked rows come first in each block, Massimo with kMax at place 1, and kMin is written in
  // full as -2147483648.
  EXPECT_EQ(dir.Bytes("Classifica.txt"),
            Quoted({"1", "Massimo", "2147483647", "31", "32",                                  //
                    "1", "Lidia", "-2147483648", "11", "12",                                   //
                    "2", "Rossi, Niccol\xF2", "-40", "21", "22",                               //
                    "2", "Rossi, Niccol\xF2", "-40", "21", "22",                               //
                    "3", "Lidia", "-2147483648", "11", "12",                                   //
                    "3", "Massimo", "2147483647", "31", "32"}));
}

TEST_F(DataFiles, EverythingSavedLoadsBackExactly) {
  GameState saved = Career(dir.gameFolder);
  saved.gameNumber = kMax;
  // Odd slots get kMin+k and even slots kMax-k, so k = 1 is -2147483647 and k = 2 is 2147483645:
  // values next to both bounds.
  for (int k = 1; k <= 6; ++k) saved.prizes(k) = k % 2 ? kMin + k : kMax - k;
  saved.options = {true, true, 7};
  saved.windowColourNumber = StoredColourNumber(0xFFFFFF);
  files.SaveStandings(saved);
  files.SavePrizeTable(saved);
  files.SaveGameNumber(saved);
  files.SaveOptions(saved);
  files.SaveName(saved);

  // Loading starts from a fresh state, so every match must come from the files.
  GameState loaded = Fresh();
  files.LoadStandings(loaded);
  files.LoadPrizeTable(loaded);
  files.LoadGameNumber(loaded);
  files.LoadOptions(loaded);
  ExpectSameStandings(loaded, saved);
  EXPECT_EQ(loaded.prizes, saved.prizes);
  EXPECT_EQ(loaded.gameNumber, saved.gameNumber);
  EXPECT_EQ(loaded.options, saved.options);
  EXPECT_EQ(loaded.windowColourNumber, saved.windowColourNumber);
  // The name is returned from the folder rather than filled into a state.
  EXPECT_EQ(files.LoadName(dir.gameFolder), saved.standings(Player::Human).name);
}

TEST_F(DataFiles, NamesRoundTripWhole) {
  // Includes leading and trailing spaces, accents in two- and three-name forms, an apostrophe and
  // the empty name, all of which must come back unchanged.
  const char* names[] = {"Rossi, Mario", "Niccol\xC3\xB2", "Zo\xC3\xAB", "  due spazi  ", "", "L'ultimo"};
  for (const char* name : names) {
    GameState s = Fresh();
    s.standings(Player::Human).name = name;
    EXPECT_TRUE(files.CanStoreName(name)) << name;  // what the splash takes as it is
    // Each save replaces the previous name, so only the last one remains in the file afterwards.
    files.SaveName(s);
    EXPECT_EQ(files.LoadName(dir.gameFolder), name);
  }
  EXPECT_EQ(dir.Bytes("Nome.txt"), Quoted({"L'ultimo"}));
}

TEST_F(DataFiles, ANameTheFormatCannotHoldIsWrittenSafely) {
  GameState s = Fresh();
  // Holds double quotes, CR LF and a three-byte UTF-8 character, none of which the quoted line
  // format can carry.
  s.standings(Player::Human).name = "Mario \"Il Grande\"\r\n\xE6\x97\xA5";
  EXPECT_FALSE(files.CanStoreName(s.standings(Player::Human).name));  // the splash refuses it
  s.rankedStandings(2).name = s.standings(Player::Human).name;  // the human's ranked row in fresh standings
  files.SaveName(s);
  files.SaveStandings(s);
  // Each double quote becomes an apostrophe, CR and LF each become a space, and the character the
  // file cannot hold becomes '?'.
  EXPECT_EQ(dir.Bytes("Nome.txt"), Quoted({"Mario 'Il Grande'  ?"}));
  EXPECT_EQ(files.LoadName(dir.gameFolder), "Mario 'Il Grande'  ?");
  GameState back = Fresh();
  files.LoadStandings(back);
  // The mended name comes back in both tables, so the standings file stays consistent with the
  // name file.
  EXPECT_EQ(back.rankedStandings(2).name, "Mario 'Il Grande'  ?");
  EXPECT_EQ(back.standings(Player::Human).name, "Mario 'Il Grande'  ?");
  EXPECT_FALSE(Exists(dir.File("Classifica.txt.bad")));  // what we wrote reads back whole
}

TEST_F(DataFiles, AcceptsLfOnlyLineEnds) {
  QByteArray standings = kFreshStandings;
  // Every line end is turned into a bare LF; the name swap marks both of the human's rows.
  standings.replace("\r\n", "\n");
  standings.replace("\"Giocatore\"", "\"Anna\"");
  dir.Write("Classifica.txt", standings);
  // The colour line here has spaces around the number and no quotes, and it is still read.
  dir.Write("Opzioni.txt", "\"S\xEC\"\n\"No\"\n\"5\"\n 14737632 \n");
  GameState s = Fresh();
  files.LoadStandings(s);
  files.LoadOptions(s);
  EXPECT_EQ(s.rankedStandings(2).name, "Anna");
  EXPECT_EQ(s.standings(Player::Human).name, "Anna");
  // The yes and no words map back to true and false, and background 5 is kept.
  EXPECT_EQ(s.options, (OptionValues{true, false, 5}));
  EXPECT_EQ(s.windowColourNumber, StoredColourNumber(0xE0E0E0));
  // A sound file in another line-end style is not damaged: saving over it keeps nothing aside.
  files.SaveStandings(s);
  EXPECT_FALSE(Exists(dir.File("Classifica.txt.bad")));
  // Saving writes CR LF again; only the name differs from the first contents.
  EXPECT_EQ(dir.Bytes("Classifica.txt"), QByteArray(kFreshStandings).replace("\"Giocatore\"", "\"Anna\""));
}

TEST_F(DataFiles, MissingFilesGiveFirstContents) {
  GameState s = Fresh();
  // Every value is set away from its default first, so the test proves that loading overwrites it
  // rather than leaving it in place.
  s.standings(Player::Lidia).points = 99;
  s.rankedStandings(1).name = "Altro";
  s.prizes(3) = 99;
  s.gameNumber = 99;
  s.options = {true, false, 6};
  s.windowColourNumber = StoredColourNumber(0x123456);
  files.LoadStandings(s);
  files.LoadPrizeTable(s);
  files.LoadGameNumber(s);
  files.LoadOptions(s);
  const GameState first = Fresh();
  ExpectSameStandings(s, first);
  EXPECT_EQ(s.prizes, first.prizes);
  EXPECT_EQ(s.gameNumber, 0);
  EXPECT_EQ(s.options, first.options);
  EXPECT_EQ(s.windowColourNumber, first.windowColourNumber);
  // A missing name file gives the empty name.
  EXPECT_EQ(files.LoadName(dir.gameFolder), "");
}

TEST_F(DataFiles, ShortAndDamagedFilesKeepWhatIsGoodAndMendTheRest) {
  struct Case {
    const char* what;
    const char* file;
    QByteArray bytes;
    std::function<void(const GameState&)> check;
  };
  // Each case damages one file; its check looks only at what came from that file.
  const Case cases[] = {
      {"prizes cut after three lines", "Montepremi.txt", Quoted({"5", "7", "9"}),
       [](const GameState& s) {
         // The three lines that are present are kept, and the missing prizes 4 to 6 take their
         // first-contents values 30, 60 and 120.
         const std::int32_t want[] = {5, 7, 9, 30, 60, 120};
         for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), want[k - 1]) << k;
       }},
      {"a prize that is no number", "Montepremi.txt", Quoted({"5", "sette", "9", "11", "13", "15"}),
       [](const GameState& s) {
         // Only the unreadable slot falls back (to 6, its first-contents value); its neighbours
         // keep their own values.
         const std::int32_t want[] = {5, 6, 9, 11, 13, 15};
         for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.prizes(k), want[k - 1]) << k;
       }},
      {"a prize cut mid-line", "Montepremi.txt", "\"5\"\r\n\"7\"\r\n\"1", [](const GameState& s) {
         // The third line has no closing quote or line end, so it is dropped and prize 3 falls
         // back to 12 while prize 2 is kept.
         EXPECT_EQ(s.prizes(2), 7);
         EXPECT_EQ(s.prizes(3), 12);
       }},
      {"beyond 32 bits", "Montepremi.txt", Quoted({"99999999999", "-99999999999", "1", "2", "3", "4"}),
       [](const GameState& s) {
         // Out-of-range numbers are clamped to the 32-bit bounds rather than rejected or wrapped.
         EXPECT_EQ(s.prizes(1), kMax);
         EXPECT_EQ(s.prizes(2), kMin);
       }},
      {"empty game counter", "Gioco.txt", "", [](const GameState& s) { EXPECT_EQ(s.gameNumber, 0); }},
      {"binary game counter", "Gioco.txt", QByteArray("\x00\xFF\x13\x81", 4),
       [](const GameState& s) { EXPECT_EQ(s.gameNumber, 0); }},
      {"options of another kind", "Opzioni.txt", Quoted({"Forse", "No", "8"}) + "-1\r\n",
       [](const GameState& s) {
         // Options are judged one by one: the second line's No is kept, while the unknown word,
         // background 8 and colour -1 each take the fresh values.
         EXPECT_EQ(s.options, (OptionValues{false, false, 1}));
         EXPECT_EQ(s.windowColourNumber, StoredColourNumber(0xFEEACF));
       }},
      {"options without the colour", "Opzioni.txt", Quoted({"S\xEC", "S\xEC", "3"}),
       [](const GameState& s) {
         // With no colour line, the three options present are still used and only the colour falls
         // back.
         EXPECT_EQ(s.options, (OptionValues{true, true, 3}));
         EXPECT_EQ(s.windowColourNumber, StoredColourNumber(0xFEEACF));
       }},
      {"standings cut inside the second block", "Classifica.txt",
       Quoted({"1", "Lidia", "7", "1", "2", "1", "Lidia", "7", "1", "2", "2", "Anna", "3"}) + "\"0",
       [](const GameState& s) {
         EXPECT_EQ(s.rankedStandings(1).name, "Lidia");
         EXPECT_EQ(s.rankedStandings(1).points, 7);
         EXPECT_EQ(s.standings(Player::Lidia).granpienoWins, 1);
         EXPECT_EQ(s.standings(Player::Lidia).tombolaWins, 2);
         EXPECT_EQ(s.rankedStandings(2).name, "Anna");
         EXPECT_EQ(s.rankedStandings(2).points, 3);
         // The win count whose line was cut, and everything after it, take defaults.
         EXPECT_EQ(s.rankedStandings(2).granpienoWins, 0);
         EXPECT_EQ(s.rankedStandings(3).name, "Massimo");
         EXPECT_EQ(s.standings(Player::Massimo).name, "Massimo");
         EXPECT_EQ(s.standings(Player::Massimo).points, 0);
       }},
      {"standings that are not standings", "Classifica.txt", "PK\x03\x04 not a text file",
       [](const GameState& s) { ExpectSameStandings(s, GameState()); }},
  };
  // Cases run in turn against the same folder, so every other file is missing and loads its first
  // contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(c.file, c.bytes);
    GameState s = Fresh();
    files.LoadPrizeTable(s);
    files.LoadGameNumber(s);
    files.LoadOptions(s);
    files.LoadStandings(s);
    c.check(s);
    // The damaged file is removed so that it cannot affect the next case.
    QFile::remove(QString::fromStdString(dir.File(c.file)));
  }
}

TEST_F(DataFiles, LostRankedRowsAreRebuiltFromThePlayersAndTheOtherWayRound) {
  // The ranked rows and the player rows hold the same three players, so each value appears twice
  // in the file.
  const std::vector<std::string> lines = {
      "1", "Massimo", "50", "1", "2", "1", "Lidia",   "20", "3", "4",  //
      "2", "Anna",    "30", "5", "6", "2", "Anna",    "30", "5", "6",  //
      "3", "Lidia",   "20", "3", "4", "3", "Massimo", "50", "1", "2"};
  GameState whole = Fresh();
  dir.Write("Classifica.txt", Quoted(lines));
  files.LoadStandings(whole);
  // The undamaged file is loaded first to give the reference for both damaged cases.
  EXPECT_EQ(whole.standings(Player::Massimo).points, 50);

  // Line 13, the points of ranked row 2, and line 29, Massimo's own T+.
  for (const auto& [line, junk] : {std::pair{13, "trenta"}, std::pair{29, "x"}}) {
    SCOPED_TRACE(line);
    std::vector<std::string> damaged = lines;
    // The vector is indexed from zero while file lines are counted from one.
    damaged[line - 1] = junk;
    dir.Write("Classifica.txt", Quoted(damaged));
    GameState s = Fresh();
    files.LoadStandings(s);
    // In both cases the bad value is taken from the other table, so the result equals the whole
    // load.
    ExpectSameStandings(s, whole);
  }
}

TEST_F(DataFiles, ADamagedFileIsKeptAsideBeforeItIsSavedOver) {
  struct Case {
    const char* file;
    QByteArray damaged;
    // Lets one loop call whichever save method matches the file being tested.
    void (DiskDataFiles::*save)(const GameState&);
  };
  const Case cases[] = {
      {"Classifica.txt", kFreshStandings.left(100), &DiskDataFiles::SaveStandings},
      {"Montepremi.txt", Quoted({"2", "6", "dodici", "30", "60", "120"}), &DiskDataFiles::SavePrizeTable},
      {"Gioco.txt", Quoted({"12", "13"}), &DiskDataFiles::SaveGameNumber},  // a line too many
      {"Opzioni.txt", Quoted({"No", "S\xEC", "1"}) + "verde\r\n", &DiskDataFiles::SaveOptions},
      {"Nome.txt", "\"Anna", &DiskDataFiles::SaveName},
  };
  // The same fresh state is saved in every case, so the new file contents are the first contents.
  const GameState s = Fresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.Write(c.file, c.damaged);
    (files.*c.save)(s);
    // The damaged bytes are kept aside under the file name plus ".bad".
    const std::string aside = dir.File(c.file) + ".bad";
    // The file kept aside must hold the damaged bytes exactly, not a reformatted copy.
    EXPECT_EQ(testing::ReadBytes(aside), c.damaged);
    const QByteArray fresh = dir.Bytes(c.file);
    // The file now holds the new contents; saving again keeps nothing more aside.
    (files.*c.save)(s);
    // The second save rewrites the same bytes and keeps nothing aside, because the file on disk is
    // now sound.
    EXPECT_EQ(dir.Bytes(c.file), fresh);
    EXPECT_FALSE(Exists(aside + "2"));
  }
  // A second damaged file does not replace the first one kept aside.
  dir.Write("Classifica.txt", "rotto");
  // ".bad" is already taken from the first round, so the new damage goes to ".bad2".
  files.SaveStandings(s);
  EXPECT_EQ(testing::ReadBytes(dir.File("Classifica.txt.bad")), kFreshStandings.left(100));
  EXPECT_EQ(testing::ReadBytes(dir.File("Classifica.txt.bad2")), "rotto");
  EXPECT_EQ(dir.Bytes("Classifica.txt"), kFreshStandings);
}

TEST_F(DataFiles, AnEmptyFileIsKeptAsideAsAnyDamagedOne) {
  // The game never writes an empty file: one that is empty lost what it held.
  dir.Write("Classifica.txt", "");
  files.SaveStandings(Fresh());
  EXPECT_EQ(dir.Bytes("Classifica.txt"), kFreshStandings);
  ASSERT_TRUE(Exists(dir.File("Classifica.txt.bad")));
  EXPECT_EQ(testing::ReadBytes(dir.File("Classifica.txt.bad")), "");
}

TEST_F(DataFiles, SavingWithoutADataFolderWritesNothingAnywhere) {
  GameState s = Fresh();
  // A folder with no data folder inside it, so saving has nowhere to go.
  s.gameFolder = root.Prefix("vuoto");
  files.SaveStandings(s);
  files.SaveName(s);
  // Hidden entries are counted too, so even a hidden temporary file would fail the test.
  EXPECT_TRUE(QDir(QString::fromStdString(s.gameFolder)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(DataFiles, AFailedSaveLeavesTheOldFileAndIsToldOnceWithTheFolderAndTheReason) {
  ASSERT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  const std::string dati = dir.gameFolder + "Brenvola/Dati";
  // Only the data folder is made read-only; the five files inside are left as they are.
  testing::MakeReadOnly(dati);
  // The body runs as an ordinary user and returns what it built, so the folder permissions apply
  // to it.
  const std::optional<std::string> told = testing::RunAsOrdinaryUser([&] {
    GameState s = Career(dir.gameFolder);
    std::string sentences;
    // Every reported sentence is collected, and the expectation below requires exactly one.
    DataProblems problems([&](const std::string& sentence) { sentences += sentence + "\n"; });
    DiskDataFiles child(&problems);
    // At every combination, and then at the exit: the folder refuses them all.
    child.SaveStandings(s);
    child.SaveStandings(s);
    child.SaveName(s);
    child.SaveOptions(s);
    // The marker shows that the calls returned normally after the failures.
    return sentences + "carried on";
  });
  testing::MakeWritable(dati);
  // Only the first failure, for the standings, is reported; the second standings save and the name
  // and options saves add nothing.
  EXPECT_EQ(told, "Non posso salvare la classifica in " + dati + ": permesso negato.\ncarried on");
  // Both old files are unchanged, so a failed save did not truncate them.
  EXPECT_EQ(dir.Bytes("Classifica.txt"), kFreshStandings);
  EXPECT_EQ(dir.Bytes("Nome.txt"), Quoted({"Giocatore"}));
  // Exactly the five data files are present: no temporary or leftover file was created.
  EXPECT_EQ(QDir(QString::fromStdString(dati)).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

// A file the player cannot read (another owner, mode 600) is not damage: it is neither moved
// aside nor written over, not at the first save nor at later ones. Loading gives first
// contents for the run, and the player is told once.
TEST_F(DataFiles, AnUnreadableFileIsKeptAsItIsAndTold) {
  // Holds Anna with 102 points, so the test can show that these values are never loaded but never
  // lost either.
  const QByteArray old = Quoted({"1", "Lidia", "0", "0", "0", "1", "Lidia", "0", "0", "0",  //
                                 "2", "Anna", "102", "0", "1", "2", "Anna", "102", "0", "1",  //
                                 "3", "Massimo", "0", "0", "0", "3", "Massimo", "0", "0", "0"});
  dir.Write("Classifica.txt", old);
  dir.Write("Gioco.txt", Quoted({"41"}));
  const std::string path = dir.File("Classifica.txt");
  chmod(path.c_str(), 0600);  // root's, and not for anyone else
  // Inode and mode are taken now; if either changes, the file was renamed over or had its mode
  // changed.
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  const std::string dati = dir.gameFolder + "Brenvola/Dati";
  // The ordinary user must be able to write the other files in this folder.
  testing::OpenToEveryone(dati);
  const std::optional<std::string> run = testing::RunAsOrdinaryUser([&] {
    GameState s;
    s.gameFolder = dir.gameFolder;
    std::string out;
    DataProblems problems([&](const std::string& sentence) { out += sentence + "\n"; });
    DiskDataFiles child(&problems);
    child.LoadStandings(s);
    child.LoadGameNumber(s);
    // Shows what loading produced: the default name and 0 points, not Anna's 102.
    out += "loaded " + s.standings(Player::Human).name + " " + std::to_string(s.standings(Player::Human).points) + "\n";
    s.standings(Player::Human).points = 7;  // a combination
    SortStandings(s);
    s.gameNumber = 42;
    // Saving standings twice and saving changes in between must leave the unreadable file
    // untouched and add no further sentences.
    child.SaveStandings(s);
    child.SaveChanged(s);
    child.SaveStandings(s);  // the next combination
    return out;
  });
  // One sentence from loading, then the loaded line; the saves report nothing.
  EXPECT_EQ(run, "Non posso leggere la classifica in " + dati +
                     ": permesso negato. Il file resta com'\xC3\xA8 e non verr\xC3\xA0 sovrascritto.\n"
                     "loaded Giocatore 0\n");
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(dir.Bytes("Classifica.txt"), old);
  EXPECT_FALSE(Exists(path + ".bad"));
  EXPECT_EQ(dir.Bytes("Gioco.txt"), Quoted({"42"}));  // the other files are saved as usual
  // No entry in the data folder contains ".bad", so nothing was moved aside.
  for (const QString& entry : QDir(QString::fromStdString(dati)).entryList(QDir::AllEntries | QDir::Hidden))
    EXPECT_FALSE(entry.contains(".bad")) << entry.toStdString();
}

// Saving what changed: after every event only the files whose contents the record changed
// are written (a rename gives the file a new inode); a file not read whole at the start is
// written at the first check, a damaged one moved aside first.
TEST_F(DataFiles, OnlyTheFilesTheRecordChangedAreSaved) {
  ASSERT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  // A quote and a digit with no closing quote or line end.
  dir.Write("Gioco.txt", "\"4");  // cut short
  // Gives 0 for a missing file, so a file that appears or disappears also counts as written.
  auto inode = [&](const char* name) {
    struct stat st {};
    return ::lstat(dir.File(name).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  GameState s = Fresh();
  files.LoadStandings(s);
  files.LoadPrizeTable(s);
  files.LoadGameNumber(s);
  files.LoadOptions(s);
  EXPECT_EQ(files.LoadName(dir.gameFolder), "Giocatore");
  // The cases share one state and run in order, so each expected set relies on the changes made
  // before it.
  const struct {
    const char* what;
    std::function<void(GameState&)> change;
    std::set<std::string> written;
  } cases[] = {
      {"the damaged counter, at the first check", [](GameState&) {}, {"Gioco.txt"}},
      {"nothing", [](GameState&) {}, {}},
      {"the colour", [](GameState& g) { g.options.backgroundColour = 3; }, {"Opzioni.txt"}},
      {"a new game", [](GameState& g) {
         ++g.gameNumber;
         GrowPrizeTable(g);
       }, {"Gioco.txt", "Montepremi.txt"}},
      {"the name handed over", [](GameState& g) {
         g.standings(Player::Human).name = "Anna";
         g.rankedStandings(2).name = "Anna";
       }, {"Classifica.txt", "Nome.txt"}},
      {"the same again", [](GameState&) {}, {}},
  };
  for (const auto& c : cases) {
    std::map<std::string, ino_t> before;
    for (std::string_view name : kDataFileNames) before[std::string(name)] = inode(std::string(name).c_str());
    c.change(s);
    files.SaveChanged(s);
    std::set<std::string> written;
    for (std::string_view name : kDataFileNames)
      if (inode(std::string(name).c_str()) != before[std::string(name)]) written.insert(std::string(name));
    EXPECT_EQ(written, c.written) << c.what;
  }
  // The cut counter was moved aside before being replaced.
  EXPECT_EQ(dir.Bytes("Gioco.txt.bad"), "\"4");
  EXPECT_EQ(dir.Bytes("Gioco.txt"), Quoted({"1"}));
  EXPECT_EQ(dir.Bytes("Nome.txt"), Quoted({"Anna"}));
  // The background option is the third line; the colour line keeps its first-contents value.
  EXPECT_EQ(dir.Bytes("Opzioni.txt"), Quoted({"No", "S\xEC", "3"}) + "13626110\r\n");
}

// Nothing is written once saving has stopped (no folder to keep the data in), nor anywhere
// when the record has no game folder.
TEST_F(DataFiles, NoFolderNoSave) {
  GameState s;  // gameFolder ""
  s.options.backgroundColour = 5;
  // Any reported sentence fails the test, so neither case may report anything.
  DataProblems problems([](const std::string& sentence) { ADD_FAILURE() << sentence; });
  DiskDataFiles quiet(&problems);
  quiet.SaveChanged(s);
  quiet.SaveOptions(s);
  // With an empty game folder the data path would start at the filesystem root, and nothing may
  // appear there.
  EXPECT_FALSE(Exists("/Brenvola"));
  s.gameFolder = dir.gameFolder;
  // Even with a real folder, nothing is saved once saving has been stopped.
  quiet.StopSaving();
  quiet.SaveChanged(s);
  quiet.SaveOptions(s);
  EXPECT_FALSE(Exists(dir.File("Opzioni.txt")));
}

TEST_F(DataFiles, StandingsSavedAtEveryTurnComeBackAtTheNextStart) {
  // Saved at the end of a run: 120, 80, 50.
  GameState run = Fresh();
  run.standings(Player::Human).name = "Anna";
  run.standings(Player::Lidia).points = 50;
  run.standings(Player::Human).points = 120;
  run.standings(Player::Massimo).points = 80;
  run.standings(Player::Massimo).tombolaWins = 4;
  run.standings(Player::Lidia).granpienoWins = 1;
  // Ranked order becomes Anna 120, Massimo 80, Lidia 50.
  SortStandings(run);
  files.SaveStandings(run);
  // The next start loads them and simplifies the scores.
  GameState next = Fresh();
  files.LoadStandings(next);
  ExpectSameStandings(next, run);
  // Every score drops by the lowest one, 50: 120 becomes 70, 80 becomes 30 and 50 becomes 0, while
  // order and win counts stay the same.
  SimplifyScores(next);
  EXPECT_EQ(Column(next.rankedStandings, &StandingsRow::name), Column(run.rankedStandings, &StandingsRow::name));
  const std::int32_t ranked[] = {70, 30, 0};
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(next.rankedStandings(p).points, ranked[p - 1]) << p;
  EXPECT_EQ(next.standings(Player::Lidia).points, 0);
  EXPECT_EQ(next.standings(Player::Human).points, 70);
  EXPECT_EQ(next.standings(Player::Massimo).points, 30);
  EXPECT_EQ(next.standings(Player::Massimo).tombolaWins, 4);
  EXPECT_EQ(next.standings(Player::Lidia).granpienoWins, 1);
}

}  // namespace
}  // namespace brenvola
