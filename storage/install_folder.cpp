// The installation probe over real folders, and the one-time set-up of the player's own
// folder beside a read-only installation.
#include "storage/install_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "storage/data_files.h"
#include "storage/data_format.h"
#include "storage/whole_file.h"

#ifndef BRENVOLA_INSTALL_DATADIR
#define BRENVOLA_INSTALL_DATADIR "/usr/local/share"
#endif

namespace brenvola {
namespace {

// The picture and sound folders, which the player's folder borrows from the installation.
constexpr const char* kSharedFolders[] = {"Immagini", "Natale", "Numeri", "Rumori", "Commenti", "Musiche"};
// The data files in the order a set-up writes them: the marker Nome.txt last, so that a
// set-up cut short is not taken for a finished one.
constexpr std::string_view kSetUpOrder[] = {"Opzioni.txt", "Montepremi.txt", "Classifica.txt", "Gioco.txt",
                                            "Nome.txt"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder.toStdString();
}

// Whether folder lists an entry of exactly this name (letter case included).
bool Lists(const QString& folder, const QString& name, QDir::Filters kind) {
  const QStringList entries = QDir(folder).entryList(kind | QDir::Hidden | QDir::System);
  return entries.contains(name, Qt::CaseSensitive);
}

QString BrenvolaFolder(const std::string& prefix) { return Q(prefix) + QStringLiteral("/Brenvola"); }
std::string DatiFolder(const std::string& prefix) { return prefix + "Brenvola/Dati"; }

// Whether this user may make files in the folder, asked without making one: a second copy
// of the game must leave the folder exactly as it found it.
bool DataFolderWritable(const std::string& prefix) {
  return ::faccessat(AT_FDCWD, DatiFolder(prefix).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameFolder(const std::string& a, const std::string& b) {
  const QFileInfo fa(Q(a)), fb(Q(b));
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Makes the folder and every folder above it that is missing; 0, or why not (an errno value).
int MakeFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0777) == 0) continue;
    const int why = errno;
    struct stat st {};
    if (why == EEXIST && ::stat(part.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return ENOTDIR;
    }
    return why;
  }
  return 0;
}

// Each picture or sound folder the user's folder lacks (or whose link no longer leads
// anywhere) becomes a link to the installation's folder of that name. Returns whether every
// folder the installation has is now reachable from the user's folder.
bool LinkMissingFolders(const std::string& installation, const std::string& userFolder, DataProblems* problems) {
  if (installation.empty()) return true;
  bool all = true;
  for (const char* name : kSharedFolders) {
    const QString link = BrenvolaFolder(userFolder) + QLatin1Char('/') + QLatin1String(name);
    const QFileInfo linkInfo(link);
    if (linkInfo.exists()) continue;
    const QFileInfo target(BrenvolaFolder(installation) + QLatin1Char('/') + QLatin1String(name));
    if (!target.isDir()) continue;
    if (linkInfo.isSymLink()) QFile::remove(link);  // a link left dangling by a moved installation
    const std::string from = QDir::cleanPath(target.absoluteFilePath()).toStdString();
    if (::symlink(from.c_str(), link.toStdString().c_str()) != 0) {
      all = false;
      if (problems) problems->Report({DataProblem::Kind::Links, {}, BrenvolaFolder(userFolder).toStdString(), errno});
    }
  }
  return all;
}

// Copies one data file byte for byte, whole or not at all; only a regular file of a size a
// data file can have (a link, a folder or an oversized file stays behind, and the copy gets
// first contents instead). A failed write is told.
bool CopyDataFile(const std::string& from, const std::string& to, std::string_view name, DataProblems* problems) {
  const FileBytes in = ReadRegularFile(from, kLargestDataFile);
  const QByteArray bytes = in.status == FileBytes::Status::Read && !in.longer ? in.bytes : FirstContents(name);
  int error = 0;
  if (WriteWholeFile(to, bytes, &error)) return true;
  if (problems) problems->Report({DataProblem::Kind::Save, std::string(name), to.substr(0, to.rfind('/')), error});
  return false;
}

// Sets up (or finishes setting up) the user's folder, whose Dati folder exists: the links,
// then the data files from the winner, and the marker last, only when all else is there.
void SetUpUserFolder(const std::string& winner, const std::string& userFolder, DataProblems* problems) {
  bool ready = LinkMissingFolders(winner, userFolder, problems);
  for (std::string_view name : kSetUpOrder) {
    const std::string to = DataFilePath(userFolder, name);
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) continue;  // never replace what the player already has
    if (name == "Nome.txt" && !ready) return;     // not finished: no marker yet
    if (winner.empty()) {
      int error = 0;
      if (!WriteWholeFile(to, FirstContents(name), &error)) {
        ready = false;
        if (problems) problems->Report({DataProblem::Kind::Save, std::string(name), DatiFolder(userFolder), error});
      }
    } else if (!CopyDataFile(DataFilePath(winner, name), to, name, problems)) {
      ready = false;
    }
  }
}

// The last matching candidate other than the user's own folder.
std::string OtherInstallation(const std::vector<std::string>& candidates, const std::string& userFolder) {
  std::vector<std::string> others;
  for (const std::string& c : candidates)
    if (!SameFolder(c, userFolder)) others.push_back(c);
  return ProbeInstallFolder(others);
}

// The home folder the system gives the user when HOME is not set (as for a program
// started by a service); "" when it gives none.
QString HomeFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return QString::fromLocal8Bit(found->pw_dir);
}

std::string ExecutableFolder() {
  if (QCoreApplication::instance()) return WithSlash(QCoreApplication::applicationDirPath());
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : WithSlash(QString::fromStdString(exe.parent_path().string()));
}

}  // namespace

std::string UserDataFolder() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return WithSlash(xdg);
  QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty()) home = HomeFromPasswordDatabase();
  if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
  return WithSlash(home + QStringLiteral("/.local/share"));
}

std::vector<std::string> InstallFolderCandidates() {
  std::vector<std::string> candidates = {WithSlash(QStringLiteral(BRENVOLA_INSTALL_DATADIR))};
  if (const std::string exe = ExecutableFolder(); !exe.empty()) {
    // An installed tree moved elsewhere as a whole (a prefix chosen at install time):
    // <prefix>/bin/brenvola beside <prefix>/share/Brenvola.
    const std::string relocated =
        WithSlash(QDir::cleanPath(Q(exe) + QStringLiteral("/../share")));
    if (relocated != candidates.front()) candidates.push_back(relocated);
    // Debian's layout for games: /usr/games/brenvola beside /usr/share/games/Brenvola.
    candidates.push_back(WithSlash(QDir::cleanPath(Q(exe) + QStringLiteral("/../share/games"))));
    candidates.push_back(exe);
  }
  if (const std::string user = UserDataFolder(); !user.empty()) candidates.push_back(user);
  return candidates;
}

bool HoldsInstallMarker(const std::string& folder) {
  if (folder.empty()) return false;
  const QString brenvola = BrenvolaFolder(folder);
  const QString dati = brenvola + QStringLiteral("/Dati");
  return Lists(Q(folder), QStringLiteral("Brenvola"), QDir::Dirs) &&
         Lists(brenvola, QStringLiteral("Dati"), QDir::Dirs) &&
         Lists(dati, QStringLiteral("Nome.txt"), QDir::AllEntries);
}

std::string ProbeInstallFolder(const std::vector<std::string>& candidates) {
  std::string gameFolder;
  for (const std::string& c : candidates)
    if (HoldsInstallMarker(c)) gameFolder = c;  // no stop: the last match wins
  return gameFolder;
}

int RemoveUnfinishedSaves(const std::string& dati) {
  QDir folder(Q(dati));
  int removed = 0;
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const std::string name = entry.toStdString();
    bool unfinished = false;
    for (std::string_view file : kDataFileNames) unfinished |= IsUnfinishedSave(name, file);
    if (!unfinished) continue;
    const std::string path = dati + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

OpenedFolder OpenDataFolder(const std::vector<std::string>& candidates, const std::string& userFolder,
                            DataProblems* problems) {
  OpenedFolder opened;
  const std::string winner = ProbeInstallFolder(candidates);
  // Takes the lock of the prefix's data folder; false when another game holds it.
  auto lock = [&](const std::string& prefix) {
    opened.dati = DatiFolder(prefix);
    if (opened.lock.Take(opened.dati) == FolderLock::Outcome::HeldByAnother) {
      opened.alreadyOpen = true;
      return false;
    }
    if (opened.lock.held()) RemoveUnfinishedSaves(opened.dati);
    return true;
  };

  if (!winner.empty() && !userFolder.empty() && SameFolder(winner, userFolder)) {
    if (!lock(winner)) return opened;
    opened.gameFolder = winner;
    LinkMissingFolders(OtherInstallation(candidates, userFolder), userFolder, problems);
    return opened;
  }
  if (!winner.empty() && DataFolderWritable(winner)) {
    if (lock(winner)) opened.gameFolder = winner;
    return opened;
  }
  // Nowhere of the installation's to keep the data: the user's own folder.
  opened.gameFolder = winner;  // the pictures and sounds, whatever becomes of the data
  if (userFolder.empty()) {
    opened.canSave = false;
    if (problems) problems->Report({DataProblem::Kind::NoHome, {}, {}, 0});
    return opened;
  }
  if (const int error = MakeFolders(DatiFolder(userFolder)); error != 0) {
    opened.canSave = false;
    if (problems) problems->Report({DataProblem::Kind::Folder, {}, DatiFolder(userFolder), error});
    return opened;
  }
  if (!lock(userFolder)) {
    opened.gameFolder.clear();
    return opened;
  }
  SetUpUserFolder(winner, userFolder, problems);
  // The user's folder from now on, even half set up: the data goes where the next start
  // looks for it, and the links made so far lead to the pictures.
  opened.gameFolder = userFolder;
  return opened;
}

std::string SetUpGameFolder(const std::vector<std::string>& candidates, const std::string& userFolder) {
  return OpenDataFolder(candidates, userFolder).gameFolder;
}


}  // namespace brenvola
