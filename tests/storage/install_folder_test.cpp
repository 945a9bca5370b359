// The installation probe on real folder trees, and the player's own folder set up beside
// an installation whose data cannot be written.
#include "storage/install_folder.h"

#include <QDir>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "game/state.h"
#include "storage/data_files.h"
#include "storage/data_problems.h"
#include "tests/storage/folders.h"

namespace brenvola {
namespace {

using testing::DataFolder;
using testing::Exists;
using testing::TempRoot;

constexpr const char* kShared[] = {"Immagini", "Natale", "Numeri", "Rumori", "Commenti", "Musiche"};

// An installation prefix with the marker and everything the game reads below it.
std::string Installation(const TempRoot& root, const std::string& name) {
  const DataFolder dir(root, name);
  EXPECT_TRUE(WriteMissingDataFiles(dir.gameFolder));
  for (const char* folder : kShared) testing::MakeFolder(dir.gameFolder, std::string("Brenvola/") + folder);
  testing::WriteBytes(dir.gameFolder + "Brenvola/Natale/07.jpg", "picture");
  return dir.gameFolder;
}

std::string LinkTarget(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).symLinkTarget().toStdString();
}

std::string Clean(const std::string& path) {
  return QDir::cleanPath(QString::fromStdString(path)).toStdString();
}

TEST(InstallFolder, TheLastCandidateWithTheMarkerWins) {
  TempRoot root;
  const std::string a = Installation(root, "a"), b = Installation(root, "b");
  const std::string none = root.Prefix("senza");
  const std::string lower = root.Prefix("minuscolo");
  testing::MakeFolder(lower, "Brenvola/Dati");
  testing::WriteBytes(lower + "Brenvola/Dati/nome.txt", "\"Anna\"\r\n");
  const std::string folderCase = root.Prefix("cartella");
  testing::MakeFolder(folderCase, "brenvola/Dati");
  testing::WriteBytes(folderCase + "brenvola/Dati/Nome.txt", "\"Anna\"\r\n");
  const std::string notAFile = root.Prefix("cartella-nome");
  testing::MakeFolder(notAFile, "Brenvola/Dati/Nome.txt");
  const std::string missing = a + "non-esiste/";

  const struct {
    std::vector<std::string> candidates;
    std::string winner;
  } cases[] = {
      {{a, b}, b},
      {{b, a}, a},
      {{a, none}, a},
      {{none, a, none}, a},
      {{none, missing}, ""},
      {{lower}, ""},      // nome.txt is not Nome.txt
      {{a, lower}, a},
      {{folderCase}, ""},  // brenvola is not Brenvola
      {{notAFile}, notAFile},  // still the game folder, with a damaged Nome.txt
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string list;
    for (const std::string& x : c.candidates) list += x + " ";
    EXPECT_EQ(ProbeInstallFolder(c.candidates), c.winner) << list;
  }
}

TEST(InstallFolder, CandidatesAreThePrefixTheExecutableAndTheUsersDataFolder) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string keptXdg = oldXdg ? oldXdg : "", keptHome = oldHome ? oldHome : "";
  const struct {
    const char* xdg;
    const char* home;
    std::string user;
  } cases[] = {
      {"/srv/dati", "/home/anna", "/srv/dati/"},
      {"/srv/dati/", "/home/anna", "/srv/dati/"},
      {nullptr, "/home/anna", "/home/anna/.local/share/"},
      {"", "/home/anna", "/home/anna/.local/share/"},
      {"relativa/dati", "/home/anna", "/home/anna/.local/share/"},  // not absolute: ignored
  };
  for (const auto& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    const std::vector<std::string> candidates = InstallFolderCandidates();
    // The install prefix's data folder, the data folder beside the executable's own
    // prefix (a tree installed elsewhere), the same in Debian's layout for games
    // (<prefix>/games/brenvola beside <prefix>/share/games/Brenvola), the executable's
    // folder, the user's folder.
    ASSERT_EQ(candidates.size(), 5u);
    EXPECT_TRUE(candidates[0].starts_with("/") && candidates[0].ends_with("/share/")) << candidates[0];
    EXPECT_EQ(candidates[1], QDir::cleanPath(QString::fromStdString(exe) + "/../share").toStdString() + "/");
    EXPECT_EQ(candidates[2],
              QDir::cleanPath(QString::fromStdString(exe) + "/../share/games").toStdString() + "/");
    EXPECT_EQ(candidates[3], exe);
    EXPECT_EQ(candidates[4], c.user);
    EXPECT_EQ(UserDataFolder(), c.user);
  }
  if (oldXdg) setenv("XDG_DATA_HOME", keptXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", keptHome.c_str(), 1); else unsetenv("HOME");
}

TEST(InstallFolder, WithoutHomeTheHomeComesFromThePasswordDatabase) {
  // Run as nobody, whose home the password database gives, and as a user it does not know.
  const std::optional<std::string> nobody = testing::RunAsOrdinaryUser([] {
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    return UserDataFolder();
  });
  const passwd* entry = getpwuid(testing::kNobody);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(nobody, std::string(entry->pw_dir) + "/.local/share/");
  if (geteuid() != 0) GTEST_SKIP() << "only root can become a user the system does not know";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(54321) != 0 || setuid(54321) != 0) _exit(3);
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const std::string folder = UserDataFolder();
    _exit(write(fds[1], folder.data(), folder.size()) == static_cast<ssize_t>(folder.size()) ? 0 : 4);
  }
  close(fds[1]);
  char buf[256];
  const ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(n, 0) << "no home, no folder (and never /.local/share)";
}

TEST(InstallFolder, AWritableWinnerIsUsedAndTheUserFolderLeftAlone) {
  TempRoot root;
  const std::string installed = Installation(root, "installato");
  const std::string user = root.Prefix("utente");
  EXPECT_EQ(SetUpGameFolder({installed, user}, user), installed);
  EXPECT_FALSE(Exists(user + "Brenvola"));
}

TEST(InstallFolder, AReadOnlyWinnerGetsTheUserFolderSetUpAndUsed) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  const DataFolder system{root, "sistema"};
  GameState career;
  career.gameFolder = installed;
  career.standings(Player::Human).name = "Anna";
  career.standings(Player::Human).points = 345;
  DiskDataFiles().SaveStandings(career);
  DiskDataFiles().SaveName(career);
  QFile::remove(QString::fromStdString(system.File("Gioco.txt")));  // this installation lacks one
  std::map<std::string, QByteArray> before;
  for (std::string_view name : kDataFileNames) before[std::string(name)] = system.Bytes(name);

  const std::string user = root.Prefix("xdg");
  testing::OpenToEveryone(user);
  const std::string dati = installed + "Brenvola/Dati";
  testing::MakeReadOnly(dati);
  const std::vector<std::string> candidates = {installed, user};

  // First start: set up and chosen. The save goes to the user folder.
  const std::optional<std::string> first = testing::RunAsOrdinaryUser([&] {
    const std::string gameFolder = SetUpGameFolder(candidates, user);
    GameState s;
    s.gameFolder = gameFolder;
    DiskDataFiles files;
    files.LoadStandings(s);
    s.standings(Player::Human).points += 5;
    files.SaveStandings(s);
    return gameFolder;
  });
  // Next start: the user folder holds the marker itself and wins as the last candidate.
  const std::optional<std::string> second =
      testing::RunAsOrdinaryUser([&] { return SetUpGameFolder(candidates, user); });
  testing::MakeWritable(dati);

  EXPECT_EQ(first, user);
  EXPECT_EQ(second, user);
  const DataFolder mine{root, "xdg"};
  for (std::string_view name : {"Nome.txt", "Opzioni.txt", "Montepremi.txt"})
    EXPECT_EQ(mine.Bytes(name), before[std::string(name)]) << name;
  EXPECT_EQ(mine.Bytes("Gioco.txt"), "\"0\"\r\n");  // first contents for the one it lacked
  GameState loaded;
  loaded.gameFolder = user;
  DiskDataFiles().LoadStandings(loaded);
  EXPECT_EQ(loaded.standings(Player::Human).name, "Anna");
  EXPECT_EQ(loaded.standings(Player::Human).points, 350);
  for (const char* folder : kShared)
    EXPECT_EQ(Clean(LinkTarget(user + "Brenvola/" + folder)), Clean(installed + "Brenvola/" + folder)) << folder;
  EXPECT_EQ(testing::ReadBytes(user + "Brenvola/Natale/07.jpg"), "picture");
  // Nothing was written to the installation.
  for (std::string_view name : kDataFileNames) EXPECT_EQ(system.Bytes(name), before[std::string(name)]) << name;
  EXPECT_EQ(QDir(QString::fromStdString(dati)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
}

TEST(InstallFolder, NothingMatchedSetsUpTheUserFolderWithFirstContents) {
  TempRoot root;
  const std::string user = root.Prefix("xdg");
  EXPECT_EQ(SetUpGameFolder({root.Prefix("vuoto"), user}, user), user);
  const DataFolder mine{root, "xdg"};
  EXPECT_EQ(mine.Bytes("Nome.txt"), "\"Giocatore\"\r\n");
  EXPECT_EQ(mine.Bytes("Gioco.txt"), "\"0\"\r\n");
  EXPECT_EQ(mine.Bytes("Opzioni.txt"), "\"No\"\r\n\"S\xEC\"\r\n\"1\"\r\n13626110\r\n");
  EXPECT_FALSE(Exists(user + "Brenvola/Natale"));
}

TEST(InstallFolder, AnUnfinishedSetUpKeepsWhatThePlayerAlreadyHas) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  const std::string user = root.Prefix("xdg");
  const DataFolder mine{root, "xdg"};
  mine.Write("Classifica.txt", "\"gia' mia\"\r\n");  // no Nome.txt: no match yet
  testing::OpenToEveryone(user);
  testing::OpenToEveryone(user + "Brenvola");
  testing::OpenToEveryone(user + "Brenvola/Dati");
  testing::MakeReadOnly(installed + "Brenvola/Dati");
  const std::optional<std::string> chosen =
      testing::RunAsOrdinaryUser([&] { return SetUpGameFolder({installed, user}, user); });
  testing::MakeWritable(installed + "Brenvola/Dati");
  EXPECT_EQ(chosen, user);
  EXPECT_EQ(mine.Bytes("Classifica.txt"), "\"gia' mia\"\r\n");
  EXPECT_EQ(mine.Bytes("Nome.txt"), "\"Giocatore\"\r\n");
}

TEST(InstallFolder, TheUserFolderGetsBackALinkItLost) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  const std::string user = root.Prefix("xdg");
  ASSERT_TRUE(DataFolder(root, "xdg").gameFolder == user && WriteMissingDataFiles(user));
  // Natale links to an installation that moved away; Musiche is a real folder of the player's.
  QFile::link(QString::fromStdString(root.Prefix("spostato") + "Brenvola/Natale"),
              QString::fromStdString(user + "Brenvola/Natale"));
  testing::MakeFolder(user, "Brenvola/Musiche");
  EXPECT_EQ(SetUpGameFolder({installed, user}, user), user);
  EXPECT_EQ(testing::ReadBytes(user + "Brenvola/Natale/07.jpg"), "picture");
  EXPECT_EQ(Clean(LinkTarget(user + "Brenvola/Immagini")), Clean(installed + "Brenvola/Immagini"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(user + "Brenvola/Musiche")).isDir());
  EXPECT_FALSE(QFileInfo(QString::fromStdString(user + "Brenvola/Musiche")).isSymLink());
}

TEST(InstallFolder, WhenNothingCanBeWrittenTheGameStillReadsTheWinner) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  const std::string user = root.Prefix("xdg");  // not opened to the ordinary user
  testing::MakeReadOnly(user);
  testing::MakeReadOnly(installed + "Brenvola/Dati");
  const std::optional<std::string> chosen =
      testing::RunAsOrdinaryUser([&] { return SetUpGameFolder({installed, user}, user); });
  testing::MakeWritable(installed + "Brenvola/Dati");
  testing::MakeWritable(user);
  EXPECT_EQ(chosen, installed);
  EXPECT_FALSE(Exists(user + "Brenvola"));
}


// A small disk of its own, mounted for the test (only root may), that can be filled up.
class SmallDisk {
 public:
  SmallDisk(const std::string& at, int pages) : at_(at) {
    testing::MakeFolder(at, "");
    const std::string options = "size=" + std::to_string(pages * 4096) + ",mode=0777";
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills the disk up, leaving the given number of pages free.
  void Fill(int pagesLeft) {
    struct statvfs vfs {};
    ::statvfs(at_.c_str(), &vfs);
    const long long free = static_cast<long long>(vfs.f_bavail) * vfs.f_frsize;
    testing::WriteBytes(at_ + "/zavorra", QByteArray(free - pagesLeft * 4096LL, 'z'));
  }
  void Empty() { QFile::remove(QString::fromStdString(at_ + "/zavorra")); }

 private:
  std::string at_;
  bool mounted_ = false;
};

// A full disk at the first start: the set-up gets as far as the disk lets it, tells why it
// stopped, and does not write the marker, so the folder does not count as set up; the game
// still plays from it. At the next start, with room again, the set-up is finished: nothing
// already there is written again, and the marker comes last.
TEST(InstallFolder, ASetUpStoppedByAFullDiskIsFinishedAtTheNextStart) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  testing::MakeReadOnly(installed + "Brenvola/Dati");
  const std::string user = root.Prefix("piccolo");
  SmallDisk disk(user, 16);
  if (!disk.mounted()) GTEST_SKIP() << "only root can mount the small disk";
  disk.Fill(2);  // room for two data files

  const std::vector<std::string> candidates = {installed, user};
  const std::optional<std::string> first = testing::RunAsOrdinaryUser([&] {
    std::string told;
    DataProblems problems([&](const std::string& sentence) { told += sentence + "\n"; });
    const OpenedFolder opened = OpenDataFolder(candidates, user, &problems);
    return opened.gameFolder + "\n" + told;
  });
  EXPECT_EQ(first, user + "\nNon posso salvare la classifica in " + user + "Brenvola/Dati: disco pieno.\n");
  const DataFolder mine{root, "piccolo"};
  EXPECT_EQ(mine.Bytes("Opzioni.txt"), DataFolder(root, "sistema").Bytes("Opzioni.txt"));
  EXPECT_EQ(mine.Bytes("Montepremi.txt"), DataFolder(root, "sistema").Bytes("Montepremi.txt"));
  EXPECT_FALSE(Exists(mine.File("Classifica.txt")));
  EXPECT_FALSE(Exists(mine.File("Nome.txt")));  // not finished: no marker
  EXPECT_FALSE(HoldsInstallMarker(user));
  for (const QString& e : QDir(QString::fromStdString(user + "Brenvola/Dati")).entryList(QDir::Hidden | QDir::Files))
    EXPECT_TRUE(e == ".brenvola.lock" || e == "Opzioni.txt" || e == "Montepremi.txt") << e.toStdString();

  struct stat opzioni {};
  ASSERT_EQ(::lstat(mine.File("Opzioni.txt").c_str(), &opzioni), 0);
  disk.Empty();
  const std::optional<std::string> next = testing::RunAsOrdinaryUser([&] {
    std::string told;
    DataProblems problems([&](const std::string& sentence) { told += sentence; });
    return OpenDataFolder(candidates, user, &problems).gameFolder + told;
  });
  EXPECT_EQ(next, user);
  EXPECT_TRUE(HoldsInstallMarker(user));
  for (std::string_view name : kDataFileNames)
    EXPECT_EQ(mine.Bytes(name), DataFolder(root, "sistema").Bytes(name)) << name;
  struct stat again {};
  ASSERT_EQ(::lstat(mine.File("Opzioni.txt").c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, opzioni.st_ino);  // what was there stayed
  for (const char* folder : kShared)
    EXPECT_EQ(Clean(LinkTarget(user + "Brenvola/" + folder)), Clean(installed + "Brenvola/" + folder)) << folder;
  testing::MakeWritable(installed + "Brenvola/Dati");
}

// Where the data cannot be kept at all, the game says so once and plays from the
// installation without trying to save there.
TEST(InstallFolder, NoFolderForTheDataIsTold) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  testing::MakeReadOnly(installed + "Brenvola/Dati");
  const std::string plain = root.Prefix("semplice") + "un-file";
  testing::WriteBytes(plain, "non una cartella");
  const std::string locked = root.Prefix("chiusa");
  testing::MakeReadOnly(locked);
  const struct {
    const char* what;
    std::string user;
    std::string told;
  } cases[] = {
      {"the user's data folder is a file", plain + "/",
       "Non posso preparare la cartella dei dati " + plain +
           "/Brenvola/Dati: nel percorso c'\xC3\xA8 un file dove serve una cartella. Si gioca senza salvare."},
      {"a home the user may not write in", locked + ".local/share/",
       "Non posso preparare la cartella dei dati " + locked +
           ".local/share/Brenvola/Dati: permesso negato. Si gioca senza salvare."},
      {"no home at all", "",
       "Non trovo la cartella dell'utente dove salvare i dati. Si gioca senza salvare."},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> run = testing::RunAsOrdinaryUser([&] {
      std::string told;
      DataProblems problems([&](const std::string& sentence) { told += sentence; });
      const OpenedFolder opened = OpenDataFolder({installed, c.user}, c.user, &problems);
      return opened.gameFolder + (opened.canSave ? " salva " : " non salva ") + told;
    });
    EXPECT_EQ(run, installed + " non salva " + c.told) << c.what;
  }
  EXPECT_FALSE(Exists(locked + ".local"));
  testing::MakeWritable(locked);
  testing::MakeWritable(installed + "Brenvola/Dati");
}


// The marker waits for the links too: where the picture and sound folders cannot be linked,
// the data files are set up and kept, the player is told, and the folder does not count as
// set up until the links are there.
TEST(InstallFolder, NoMarkerWhileThePicturesCannotBeLinked) {
  TempRoot root;
  const std::string installed = Installation(root, "sistema");
  testing::MakeReadOnly(installed + "Brenvola/Dati");
  const std::string user = root.Prefix("xdg");
  testing::MakeFolder(user, "Brenvola/Dati");
  testing::OpenToEveryone(user + "Brenvola/Dati");
  testing::MakeReadOnly(user + "Brenvola");  // no link can be made beside Dati
  const std::vector<std::string> candidates = {installed, user};
  auto start = [&] {
    return testing::RunAsOrdinaryUser([&] {
      std::string told;
      DataProblems problems([&](const std::string& sentence) { told += sentence; });
      return OpenDataFolder(candidates, user, &problems).gameFolder + " " + told;
    });
  };
  EXPECT_EQ(start(), user + " Non posso collegare le immagini e i suoni in " + user +
                         "Brenvola: permesso negato.");
  const DataFolder mine{root, "xdg"};
  for (std::string_view name : {"Opzioni.txt", "Montepremi.txt", "Classifica.txt", "Gioco.txt"})
    EXPECT_TRUE(Exists(mine.File(name))) << name;
  EXPECT_FALSE(Exists(mine.File("Nome.txt")));
  // With the folder open again, the next start makes the links and then the marker.
  testing::OpenToEveryone(user + "Brenvola");
  EXPECT_EQ(start(), user + " ");
  EXPECT_TRUE(HoldsInstallMarker(user));
  EXPECT_EQ(testing::ReadBytes(user + "Brenvola/Natale/07.jpg"), "picture");
  testing::MakeWritable(installed + "Brenvola/Dati");
}

}  // namespace
}  // namespace brenvola
