// The installation probe over real folders, and the one-time set-up of the player's own
// folder beside a read-only installation.
#include "storage/install_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "game/state.h"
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

bool DataFolderWritable(const std::string& prefix) {
  QTemporaryFile probe(BrenvolaFolder(prefix) + QStringLiteral("/Dati/.scrittura-XXXXXX"));
  return probe.open();  // removed again when probe goes
}

bool SameFolder(const std::string& a, const std::string& b) {
  const QFileInfo fa(Q(a)), fb(Q(b));
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Each picture or sound folder the user's folder lacks (or whose link no longer leads
// anywhere) becomes a link to the installation's folder of that name.
void LinkMissingFolders(const std::string& installation, const std::string& userFolder) {
  if (installation.empty()) return;
  for (const char* name : kSharedFolders) {
    const QString link = BrenvolaFolder(userFolder) + QLatin1Char('/') + QLatin1String(name);
    const QFileInfo linkInfo(link);
    if (linkInfo.exists()) continue;
    const QFileInfo target(BrenvolaFolder(installation) + QLatin1Char('/') + QLatin1String(name));
    if (!target.isDir()) continue;
    if (linkInfo.isSymLink()) QFile::remove(link);  // a link left dangling by a moved installation
    QFile::link(QDir::cleanPath(target.absoluteFilePath()), link);
  }
}

// Copies one data file byte for byte, whole or not at all; only a regular file of a size a
// data file can have (a link, a folder or an oversized file stays behind, and the copy gets
// first contents instead).
bool CopyDataFile(const QString& from, const QString& to) {
  const FileBytes in = ReadRegularFile(from.toStdString(), kLargestDataFile);
  if (in.status != FileBytes::Status::Read || in.longer) return false;
  return WriteWholeFile(to.toStdString(), in.bytes);
}

void SetUpUserFolder(const std::string& winner, const std::string& userFolder) {
  if (!QDir().mkpath(BrenvolaFolder(userFolder) + QStringLiteral("/Dati"))) return;
  if (!winner.empty()) {
    for (std::string_view name : kSetUpOrder) {
      const QString to = Q(DataFilePath(userFolder, name));
      if (QFileInfo::exists(to)) continue;  // never replace what the player already has
      CopyDataFile(Q(DataFilePath(winner, name)), to);
    }
  }
  WriteMissingDataFiles(userFolder);
  LinkMissingFolders(winner, userFolder);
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

std::string SetUpGameFolder(const std::vector<std::string>& candidates, const std::string& userFolder) {
  const std::string winner = ProbeInstallFolder(candidates);
  if (!winner.empty() && !userFolder.empty() && SameFolder(winner, userFolder)) {
    LinkMissingFolders(OtherInstallation(candidates, userFolder), userFolder);
    return winner;
  }
  if (!winner.empty() && DataFolderWritable(winner)) return winner;
  if (userFolder.empty()) {
    // Nowhere to keep the standings: the game is played all the same, and whoever started
    // it from a terminal learns why nothing is kept.
    static bool told = false;
    if (!told)
      std::fputs("brenvola: nessuna cartella dove salvare (la cartella dell'utente non si trova): "
                 "si gioca senza salvare la classifica.\n",
                 stderr);
    told = true;
    return winner;
  }
  SetUpUserFolder(winner, userFolder);
  return HoldsInstallMarker(userFolder) ? userFolder : winner;
}

std::string SetUpGameFolder() { return SetUpGameFolder(InstallFolderCandidates(), UserDataFolder()); }

}  // namespace brenvola
