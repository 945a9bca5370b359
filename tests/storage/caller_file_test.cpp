// Tabellone.txt on real files: its exact bytes, a record read back as it was saved, damaged
// files taken for none, and a folder that cannot be written left as it was.
#include <gtest/gtest.h>

#include "storage/caller_file.h"
#include "tests/storage/folders.h"

namespace brenvola {
namespace {

using cards::Prize;
using testing::DataFolder;
using testing::TempRoot;

CallerRecord AnEvening() {
  CallerRecord r;
  r.drawn = {7, 90, 1, 45};
  r.prizesGiven = {Prize::Ambo, Prize::Terno};
  r.prints = {{48213, 12}, {5, 1}};
  r.autoDrawSeconds = 15;
  r.music = true;
  return r;
}

const QByteArray kAnEveningBytes =
    "Tabellone di Brenvola\n"
    "Estratti: 7 90 1 45\n"
    "Premi: Ambo Terno\n"
    "Stampe: 48213x12 5x1\n"
    "Secondi: 15\n"
    "Musica: S\xC3\xAC\n";

TEST(CallerFile, ExactBytesAndBackAgain) {
  EXPECT_EQ(CallerFileBytes(AnEvening()), kAnEveningBytes);
  EXPECT_EQ(ParseCallerFile(kAnEveningBytes), AnEvening());
  const QByteArray fresh = "Tabellone di Brenvola\nEstratti:\nPremi:\nStampe:\nSecondi: 10\nMusica: No\n";
  EXPECT_EQ(CallerFileBytes(CallerRecord{}), fresh);
  EXPECT_EQ(ParseCallerFile(fresh), CallerRecord{});
}

TEST(CallerFile, DamagedFilesAreTakenForNone) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QByteArray noEnd = kAnEveningBytes;
  noEnd.chop(1);
  const Case cases[] = {
      {"empty", ""},
      {"cut short in a line", kAnEveningBytes.left(30)},
      {"cut short at a line's end", kAnEveningBytes.left(kAnEveningBytes.indexOf("Premi"))},
      {"no last line end", noEnd},
      {"another first line", QByteArray(kAnEveningBytes).replace("Tabellone", "Tabellino")},
      {"a number twice", QByteArray(kAnEveningBytes).replace("7 90 1 45", "7 90 7")},
      {"a number out of the bag", QByteArray(kAnEveningBytes).replace("7 90 1 45", "7 91")},
      {"a word for a number", QByteArray(kAnEveningBytes).replace("7 90 1 45", "7 novanta")},
      {"a negative number", QByteArray(kAnEveningBytes).replace("7 90 1 45", "-7")},
      {"terno before ambo", QByteArray(kAnEveningBytes).replace("Ambo Terno", "Terno")},
      {"an unknown prize", QByteArray(kAnEveningBytes).replace("Ambo Terno", "Ambo Sestina")},
      {"a print without its series", QByteArray(kAnEveningBytes).replace("5x1", "5")},
      {"seconds not offered", QByteArray(kAnEveningBytes).replace("Secondi: 15", "Secondi: 3")},
      {"music neither yes nor no", QByteArray(kAnEveningBytes).replace("Musica: S\xC3\xAC", "Musica: Forse")},
      {"lines swapped", QByteArray(kAnEveningBytes).replace("Premi: Ambo Terno\nStampe: 48213x12 5x1",
                                                            "Stampe: 48213x12 5x1\nPremi: Ambo Terno")},
      {"a line more", kAnEveningBytes + "Estratti: 3\n"},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseCallerFile(c.bytes).has_value()) << c.name;
}

TEST(CallerFile, SavedThenLoadedOnDisk) {
  TempRoot root;
  DataFolder dir(root);
  EXPECT_FALSE(LoadCallerRecord(dir.gameFolder).has_value()) << "nothing saved yet";
  ASSERT_TRUE(SaveCallerRecord(dir.gameFolder, AnEvening()));
  EXPECT_EQ(dir.Bytes("Tabellone.txt"), kAnEveningBytes);
  EXPECT_EQ(LoadCallerRecord(dir.gameFolder), AnEvening());
  CallerRecord more = AnEvening();
  more.drawn.push_back(33);
  ASSERT_TRUE(SaveCallerRecord(dir.gameFolder, more));
  EXPECT_EQ(LoadCallerRecord(dir.gameFolder), more);
  dir.Write("Tabellone.txt", kAnEveningBytes.left(40));
  EXPECT_FALSE(LoadCallerRecord(dir.gameFolder).has_value());
}

TEST(CallerFile, AnUnwritableFolderKeepsTheOldFile) {
  TempRoot root;
  DataFolder dir(root);
  ASSERT_TRUE(SaveCallerRecord(dir.gameFolder, AnEvening()));
  testing::OpenToEveryone(dir.gameFolder + "Brenvola/Dati");
  chmod(dir.File("Tabellone.txt").c_str(), 0666);
  testing::MakeReadOnly(dir.gameFolder + "Brenvola/Dati");
  const auto saved = testing::RunAsOrdinaryUser([&] {
    CallerRecord other;
    other.drawn = {1};
    return std::string(SaveCallerRecord(dir.gameFolder, other) ? "saved" : "refused");
  });
  testing::MakeWritable(dir.gameFolder + "Brenvola/Dati");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, "refused");
  EXPECT_EQ(dir.Bytes("Tabellone.txt"), kAnEveningBytes);
}

}  // namespace
}  // namespace brenvola
