// A game killed in the middle of saving its standings: the file must hold the old
// standings or the new ones, complete, never a mixture or a stump.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include <QDir>

#include "game/standings.h"
#include "game/state.h"
#include "storage/data_files.h"
#include "storage/install_folder.h"
#include "storage/whole_file.h"
#include "tests/storage/folders.h"

namespace brenvola {
namespace {

using testing::DataFolder;
using testing::TempRoot;

GameState Standings(const std::string& gameFolder, const std::string& name, std::int32_t points) {
  GameState s;
  s.gameFolder = gameFolder;
  s.standings(Player::Human).name = name;
  for (int i = 1; i <= 3; ++i) {
    s.standings(PlayerAt(i)).points = points * i;
    s.standings(PlayerAt(i)).tombolaWins = points + i;
  }
  SortStandings(s);
  return s;
}

TEST(InterruptedSave, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempRoot root;
  const DataFolder dir(root), reference(root, "riferimento");
  const GameState before = Standings(dir.gameFolder, "Anna", 7);
  const GameState after = Standings(dir.gameFolder, "Bartolomeo Maria, detto il Lungo", 123456);

  // The two complete files, made in a folder of their own.
  DiskDataFiles files;
  GameState ref = before;
  ref.gameFolder = reference.gameFolder;
  files.SaveStandings(ref);
  const QByteArray oldBytes = reference.Bytes("Classifica.txt");
  ref = after;
  ref.gameFolder = reference.gameFolder;
  files.SaveStandings(ref);
  const QByteArray newBytes = reference.Bytes("Classifica.txt");
  ASSERT_NE(oldBytes, newBytes);

  // Kill moments spread over a few saves, whatever this disk's speed.
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 10; ++k) files.SaveStandings(ref);
  const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(
      (std::chrono::steady_clock::now() - start) / 10);
  std::mt19937 rng(20241224);
  std::uniform_int_distribution<long> wait(0, 4 * perSave.count() + 50);

  constexpr int kRounds = 200;
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      DiskDataFiles child;
      child.SaveStandings(before);
      if (write(ready[1], "!", 1) != 1) _exit(1);
      for (;;) {
        child.SaveStandings(after);
        child.SaveStandings(before);
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(wait(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const QByteArray now = dir.Bytes("Classifica.txt");
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.toStdString();
    (now == oldBytes ? sawOld : sawNew)++;
    // The next start reads it whole: saving over it keeps nothing aside.
    GameState next;
    next.gameFolder = dir.gameFolder;
    files.LoadStandings(next);
    files.SaveStandings(next);
    ASSERT_FALSE(testing::Exists(dir.File("Classifica.txt.bad"))) << "round " << round;
  }
  // Both outcomes happened, so the kills did land inside the saving loop.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);

  // A kill between the new file's creation and its rename leaves the new file behind. The
  // next start, holding the folder's lock, removes every one of them and nothing else.
  ASSERT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  const QByteArray kept = dir.Bytes("Classifica.txt");
  auto leftovers = [&] {
    int n = 0;
    for (const QString& e : QDir(QString::fromStdString(dir.gameFolder + "Brenvola/Dati")).entryList(QDir::Files | QDir::Hidden))
      n += IsUnfinishedSave(e.toStdString(), "Classifica.txt");
    return n;
  };
  const int left = leftovers();
  std::printf("%d kills left %d unfinished saves behind\n", kRounds, left);
  RecordProperty("leftovers", left);
  {
    const OpenedFolder next = OpenDataFolder({dir.gameFolder}, "");
    EXPECT_TRUE(next.lock.held());
    EXPECT_EQ(next.gameFolder, dir.gameFolder);
  }
  EXPECT_EQ(leftovers(), 0);
  EXPECT_EQ(dir.Bytes("Classifica.txt"), kept);
}

}  // namespace
}  // namespace brenvola
