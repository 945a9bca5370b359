// One game per data folder on real folders and real processes: the lock, a second start that
// changes nothing, a lock left by a killed game taken over, the leftovers of cut saves
// removed under the lock, and what the player is told when the folder lets the game down.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <QDir>

#include "storage/data_files.h"
#include "storage/data_problems.h"
#include "storage/folder_lock.h"
#include "storage/install_folder.h"
#include "storage/whole_file.h"
#include "tests/storage/folders.h"

namespace brenvola {
namespace {

using testing::DataFolder;
using testing::Exists;
using testing::TempRoot;

// Every entry of a folder tree with what a change would show: kind, size, inode, times.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  struct stat top {};
  if (::lstat(folder.c_str(), &top) == 0)
    entries["."] = std::to_string(top.st_mtim.tv_sec) + "." + std::to_string(top.st_mtim.tv_nsec);
  QDir dir(QString::fromStdString(folder));
  for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const std::string path = folder + "/" + e.toStdString();
    struct stat st {};
    ::lstat(path.c_str(), &st);
    entries[e.toStdString()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                               std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                               std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_nsec);
    if (S_ISDIR(st.st_mode))
      for (const auto& [name, what] : Snapshot(path)) entries[e.toStdString() + "/" + name] = what;
  }
  return entries;
}

// A child process that takes the lock of dati and holds it until it is killed. Returns its
// pid once it holds the lock, or -1.
pid_t HoldInAnotherProcess(const std::string& dati) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    FolderLock lock;
    const char answer = lock.Take(dati) == FolderLock::Outcome::Locked ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char answer = 0;
  const bool locked = read(ready[0], &answer, 1) == 1 && answer == 'y';
  close(ready[0]);
  if (!locked) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(OneGame, ASecondGameOnTheFolderIsToldAndChangesNothing) {
  TempRoot root;
  const DataFolder game(root, "gioco");
  ASSERT_TRUE(WriteMissingDataFiles(game.gameFolder));
  const std::string dati = game.gameFolder + "Brenvola/Dati";
  const std::string user = root.Prefix("utente");
  const pid_t first = HoldInAnotherProcess(dati);
  ASSERT_GT(first, 0);

  // A writable game folder, or the user's own folder that won: the same answer, and no
  // byte, name or time changes anywhere.
  const std::vector<std::vector<std::string>> candidates = {{game.gameFolder, user}, {user, game.gameFolder}};
  for (const std::vector<std::string>& c : candidates) {
    const auto before = Snapshot(game.gameFolder), userBefore = Snapshot(user);
    int told = 0;
    DataProblems problems([&](const std::string&) { ++told; });
    OpenedFolder second = OpenDataFolder(c, c.back() == user ? user : game.gameFolder, &problems);
    EXPECT_TRUE(second.alreadyOpen);
    EXPECT_FALSE(second.lock.held());
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(second.dati)).toStdString(),
              QDir::cleanPath(QString::fromStdString(dati)).toStdString());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(Snapshot(game.gameFolder), before);
    EXPECT_EQ(Snapshot(user), userBefore);
  }

  // The first game killed: the lock it held is taken by the next start.
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  OpenedFolder next = OpenDataFolder({game.gameFolder, user}, user);
  EXPECT_FALSE(next.alreadyOpen);
  EXPECT_TRUE(next.lock.held());
  EXPECT_EQ(next.gameFolder, game.gameFolder);
  // ...and while it plays, a further start is the second one.
  EXPECT_TRUE(OpenDataFolder({game.gameFolder, user}, user).alreadyOpen);
  next.lock.Release();
  EXPECT_FALSE(OpenDataFolder({game.gameFolder, user}, user).alreadyOpen);
}

// The user's folder of a read-only installation, half set up by a first game that still
// runs: a second start finishes nothing and writes nothing.
TEST(OneGame, ASecondStartDoesNotTouchAHalfSetUpFolder) {
  TempRoot root;
  const DataFolder installed(root, "sistema");
  ASSERT_TRUE(WriteMissingDataFiles(installed.gameFolder));
  const std::string user = root.Prefix("xdg");
  const DataFolder mine(root, "xdg");
  mine.Write("Opzioni.txt", "\"No\"\r\n");  // no marker yet
  testing::MakeReadOnly(installed.gameFolder + "Brenvola/Dati");
  testing::OpenToEveryone(user);
  testing::OpenToEveryone(user + "Brenvola");
  testing::OpenToEveryone(user + "Brenvola/Dati");
  const pid_t first = HoldInAnotherProcess(user + "Brenvola/Dati");
  ASSERT_GT(first, 0);
  const auto before = Snapshot(user);
  const std::optional<std::string> second = testing::RunAsOrdinaryUser([&] {
    return OpenDataFolder({installed.gameFolder, user}, user).alreadyOpen ? std::string("aperto") : std::string("no");
  });
  EXPECT_EQ(second, "aperto");
  EXPECT_EQ(Snapshot(user), before);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  testing::MakeWritable(installed.gameFolder + "Brenvola/Dati");
}

TEST(OneGame, LeftoversOfCutSavesAreRemovedUnderTheLock) {
  TempRoot root;
  const DataFolder game(root, "gioco");
  ASSERT_TRUE(WriteMissingDataFiles(game.gameFolder));
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".Classifica.txt.4711.1", true},
      {".Classifica.txt.4711.28", true},
      {".Nome.txt.1.2", true},
      {".Opzioni.txt.123456.7", true},
      {".Montepremi.txt.99.100", true},
      {".Gioco.txt.5.5", true},
      {".Classifica.txt.4711", false},      // not a name a save gives
      {"Classifica.txt.4711.1", false},     // no leading dot
      {".Classifica.txt.47a1.1", false},
      {".Classifica.txt.4711.1.bad", false},
      {".Altro.txt.1.2", false},            // not a data file of the game
      {"Classifica.txt.bad", false},        // a damaged file kept for the player
      {"appunti.txt", false},
  };
  for (const auto& c : cases) game.Write(c.name, "resto");
  testing::MakeFolder(game.gameFolder, "Brenvola/Dati/.Gioco.txt.9.9");  // a folder is not a leftover
  const pid_t other = HoldInAnotherProcess(game.gameFolder + "Brenvola/Dati");
  ASSERT_GT(other, 0);
  // Another game holds the folder: its saves may be under way, nothing is removed.
  EXPECT_TRUE(OpenDataFolder({game.gameFolder}, "").alreadyOpen);
  for (const auto& c : cases) EXPECT_TRUE(Exists(game.File(c.name))) << c.name;
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);

  OpenedFolder opened = OpenDataFolder({game.gameFolder}, "");
  ASSERT_TRUE(opened.lock.held());
  for (const auto& c : cases) EXPECT_EQ(Exists(game.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(Exists(game.File(".Gioco.txt.9.9")));
  for (std::string_view name : kDataFileNames) EXPECT_TRUE(Exists(game.File(name))) << name;
}

TEST(OneGame, ProblemsAreSaidInItalianWithTheFolderAndTheReason) {
  const struct {
    DataProblem problem;
    std::string sentence;
  } cases[] = {
      {{DataProblem::Kind::Save, "Classifica.txt", "/home/anna/.local/share/Brenvola/Dati", EACCES},
       "Non posso salvare la classifica in /home/anna/.local/share/Brenvola/Dati: permesso negato."},
      {{DataProblem::Kind::Save, "Montepremi.txt", "/media/usb//Brenvola/Dati/", ENOSPC},
       "Non posso salvare il montepremi in /media/usb/Brenvola/Dati: disco pieno."},
      {{DataProblem::Kind::Save, "Gioco.txt", "/x/Brenvola/Dati", EROFS},
       "Non posso salvare il numero del gioco in /x/Brenvola/Dati: disco in sola lettura."},
      {{DataProblem::Kind::Save, "Nome.txt", "/x/Brenvola/Dati", ENAMETOOLONG},
       "Non posso salvare il nome in /x/Brenvola/Dati: percorso troppo lungo."},
      {{DataProblem::Kind::Save, "Opzioni.txt", "/x/Brenvola/Dati", 9999},
       "Non posso salvare le opzioni in /x/Brenvola/Dati: errore di sistema 9999."},
      {{DataProblem::Kind::Read, "Classifica.txt", "/x/Brenvola/Dati", EACCES},
       "Non posso leggere la classifica in /x/Brenvola/Dati: permesso negato. Il file resta com'\xC3\xA8 e non "
       "verr\xC3\xA0 sovrascritto."},
      {{DataProblem::Kind::Folder, "", "/tmp/file/Brenvola/Dati", ENOTDIR},
       "Non posso preparare la cartella dei dati /tmp/file/Brenvola/Dati: nel percorso c'\xC3\xA8 un file dove "
       "serve una cartella. Si gioca senza salvare."},
      {{DataProblem::Kind::Links, "", "/media/chiavetta/Brenvola", EPERM},
       "Non posso collegare le immagini e i suoni in /media/chiavetta/Brenvola: operazione non permessa."},
      {{DataProblem::Kind::NoHome, "", "", 0},
       "Non trovo la cartella dell'utente dove salvare i dati. Si gioca senza salvare."},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(c.problem), c.sentence);

  // Each problem once: the same folder refusing the next file for the same reason is not
  // told again; another reason, another folder or another unreadable file is.
  std::vector<std::string> told;
  DataProblems problems([&](const std::string& s) { told.push_back(s); });
  problems.Report({DataProblem::Kind::Save, "Montepremi.txt", "/d", EACCES});
  problems.Report({DataProblem::Kind::Save, "Classifica.txt", "/d", EACCES});
  problems.Report({DataProblem::Kind::Save, "Classifica.txt", "/d/", EACCES});
  problems.Report({DataProblem::Kind::Save, "Classifica.txt", "/d", ENOSPC});
  problems.Report({DataProblem::Kind::Read, "Classifica.txt", "/d", EACCES});
  problems.Report({DataProblem::Kind::Read, "Classifica.txt", "/d", EACCES});
  problems.Report({DataProblem::Kind::Read, "Gioco.txt", "/d", EACCES});
  EXPECT_EQ(told.size(), 4u);
  EXPECT_EQ(problems.told(), 4);
}

}  // namespace
}  // namespace brenvola
